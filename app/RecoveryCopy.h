#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;
class TestDocument;

// The crash copy of a test with unsaved changes: written atomically, off the GUI thread, to the
// user's own state folder (the folder 0700, the file 0600), soon after the test first changes and
// then at most once a minute while it keeps changing; removed as soon as the test is saved or its
// changes are given up, and on a clean exit. Nothing else is ever written outside the files the
// user chose.
class RecoveryCopy : public QObject {
  Q_OBJECT

 public:
  // How long after the first unsaved change the first copy is written, and the least time between
  // two copies, in milliseconds.
  static constexpr int kFirstCopyDelay = 5000;
  static constexpr int kCopyInterval = 60000;

  // Follows the test, which must outlive this object.
  RecoveryCopy(TestDocument& test, QString path, QObject* parent = nullptr);
  ~RecoveryCopy() override;

  // Where the copy is kept: the user's application data folder.
  static QString DefaultPath();
  // Removes the copy, e.g. on a clean exit; waits for a copy being written.
  void Remove();

 private:
  void TestChanged();
  void WriteCopy();

  TestDocument& m_test;
  QString m_path;
  int m_listener = 0;
  QTimer m_timer;
  QFutureWatcher<void> m_writing;
  qint64 m_lastWrite = 0;  // when the last copy was begun (ms since the epoch), 0: none yet
  bool m_dirty = false;    // the test changed since the last copy
};

// At start-up: when a copy left by a program that did not end cleanly exists at `path`, asks
// whether to restore it ("Відновити") into the test, as a change not yet saved, or to delete it
// ("Видалити"). Returns whether a test was restored. A copy that cannot be read is reported and
// kept.
bool OfferRecovery(QWidget* owner, TestDocument& test, const QString& path);
