#pragma once

#include <QFutureWatcher>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

#include "testdocument/TestDocument.h"

class QWidget;

// The crash copy of a test with unsaved changes: written atomically, off the GUI thread, to the
// user's own state folder (the folder 0700, the file 0600), soon after the test first changes and
// then at most once a minute while it keeps changing; removed as soon as the test is saved or its
// changes are given up, and on a clean exit. Nothing else is ever written outside the files the
// user chose.
// Each running program keeps a copy of its own, "recovery-<process id>-<start time>.hurtohraf",
// beside a lock file (QLockFile, "<copy>.lock") held while the program runs: a copy whose lock is
// held belongs to a live program, and only the others are left by programs that did not end
// cleanly.
// How long after the first unsaved change the first copy is written, and the least time between
// two copies, in milliseconds.
inline constexpr int kFirstRecoveryCopyDelay = 5000;
inline constexpr int kRecoveryCopyInterval = 60000;

struct RecoveryCopyOptions {
  int firstCopyDelay = kFirstRecoveryCopyDelay;
  int copyInterval = kRecoveryCopyInterval;
  // Writes a copy to a path, on another thread, throwing PlatformError when it cannot; empty: the
  // test file's writer.
  std::function<void(const std::string& path, const TestDocument::Contents& contents)> write;
};

class RecoveryCopy : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFirstCopyDelay = kFirstRecoveryCopyDelay;
  static constexpr int kCopyInterval = kRecoveryCopyInterval;
  using Options = RecoveryCopyOptions;

  // Follows the test, which must outlive this object, with a copy in `folder` (made when missing)
  // whose lock it holds until it is destroyed.
  RecoveryCopy(TestDocument& test, const QString& folder, Options options = {}, QObject* parent = nullptr);
  ~RecoveryCopy() override;

  // Where the copies are kept: the user's application data folder.
  static QString DefaultFolder();
  const QString& Folder() const { return m_folder; }
  // This program's own copy.
  const QString& Path() const { return m_path; }
  // Removes this program's copy, e.g. on a clean exit; waits for a copy being written.
  void Remove();
  // Makes a copy another program left this program's own (it is renamed to Path()), so that it
  // stays until this program's next copy replaces it or the test is saved. Returns whether it could.
  bool Adopt(const QString& copy);

 private:
  bool Locked();
  void TestChanged();
  void WriteCopy();

  TestDocument& m_test;
  QString m_folder;
  QString m_path;
  QLockFile m_lock;
  Options m_options;
  int m_listener = 0;
  QTimer m_timer;
  QFutureWatcher<void> m_writing;
  qint64 m_lastWrite = 0;  // when the last copy was begun (ms since the epoch), 0: none yet
  bool m_dirty = false;    // the test changed since the last copy
};

// At start-up: for each copy in the folder of `own` that a program no longer running left (newest
// first; a copy of an older version's single name "recovery.hurtohraf" counts as one), asks
// whether to restore it ("Відновити") into the test, as a change not yet saved, or to delete it
// ("Видалити"). A restored copy becomes the program's own; a copy that cannot be read is reported
// with its path and kept, and the next is offered. Copies of live programs are never touched.
// Returns whether a test was restored; once one is, the rest wait for the next start.
bool OfferRecovery(QWidget* owner, TestDocument& test, RecoveryCopy& own);
