#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// Overwrites a text's characters where they lie, then empties it: for a secret once it is used. A
// text whose characters are shared with another string or are read-only is only emptied.
void WipeText(QString& text);

// The psychologist's PIN of a running survey. Only a salted digest of it is kept, in memory, never
// the PIN; a PIN handed in is wiped once the lock has read it. After wrong PINs the lock takes no
// other for a while (SurveyPinWaitSeconds), so that guessing takes days.
class SurveyLock {
 public:
  // Locks with `pin` (see IsSurveyPin) and wipes it.
  explicit SurveyLock(QString& pin);

  // Whether `pin` opens the lock; wipes it. While the lock waits after wrong PINs, none opens it
  // and none counts as another failure. A wrong one starts the wait; the right one ends the count.
  bool Opens(QString& pin);
  // The milliseconds before the lock takes a PIN again; 0 when it takes one now.
  qint64 RemainingWait() const;

 private:
  QByteArray Digest(const QString& pin) const;

  QByteArray m_salt;
  QByteArray m_digest;
  int m_failures = 0;
  QDeadlineTimer m_nextTry;
};
