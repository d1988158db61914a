#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <utility>

// An image painted on another thread, one at a time, with the key it was painted for (what it
// shows, at what size), for a widget whose picture takes too long to paint on the GUI thread. A
// request while one is painted is dropped: the widget asks again when `ready` repaints it and the
// key it shows then differs from the image's.
template <typename Key>
class BackgroundImage {
 public:
  explicit BackgroundImage(std::function<void()> ready) {
    QObject::connect(&m_watcher, &QFutureWatcher<QImage>::finished, [this, ready = std::move(ready)] {
      m_image = m_watcher.result();
      m_key = m_pendingKey;
      m_painting = false;
      ready();
    });
  }
  ~BackgroundImage() { m_watcher.waitForFinished(); }
  BackgroundImage(const BackgroundImage&) = delete;
  BackgroundImage& operator=(const BackgroundImage&) = delete;

  // The last image painted (null before the first, or after Clear) and its key.
  const QImage& Image() const { return m_image; }
  const Key& ImageKey() const { return m_key; }
  // Whether an image is being painted, until `ready` has taken it.
  bool Painting() const { return m_painting; }
  void Clear() { m_image = QImage(); }

  // Paints paint(key) on Qt's thread pool unless an image is being painted already.
  template <typename Paint>
  void Request(Key key, Paint paint) {
    if (m_painting) return;
    m_pendingKey = key;
    m_painting = true;
    m_watcher.setFuture(
        QtConcurrent::run([key = std::move(key), paint = std::move(paint)] { return paint(key); }));
  }

 private:
  QImage m_image;
  Key m_key;
  Key m_pendingKey;
  bool m_painting = false;
  QFutureWatcher<QImage> m_watcher;
};
