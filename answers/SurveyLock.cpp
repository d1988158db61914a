/*
 * Hashes, compares and slows down attempts at the survey PIN. The constructor draws a random salt
 * and keeps only the digest of salt and PIN; Opens hashes each typed PIN with the same salt and
 * compares the digests. Failures in a row move a deadline that Opens consults before it hashes
 * anything.
 */
#include "answers/SurveyLock.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>
#include <cstring>
#include <string_view>

#include "answers/Survey.h"

namespace {

std::string_view BytesOf(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

void WipeText(QString& text) {
  // On shared characters data() would detach, and only the fresh copy would be overwritten.
  if (text.isDetached() && text.data_ptr().isMutable())
    std::memset(static_cast<void*>(text.data()), 0, static_cast<std::size_t>(text.size()) * sizeof(QChar));
  text = QString();
}

SurveyLock::SurveyLock(QString& pin) {
  std::array<quint32, 4> salt{};
  QRandomGenerator::system()->fillRange(salt.data(), static_cast<qsizetype>(salt.size()));
  // 4 × 4 = 16 random bytes, set before Digest first reads them.
  m_salt = QByteArray(reinterpret_cast<const char*>(salt.data()), static_cast<qsizetype>(sizeof salt));
  m_digest = Digest(pin);
  WipeText(pin);
}

bool SurveyLock::Opens(QString& pin) {
  if (RemainingWait() > 0) {
    WipeText(pin);
    return false;
  }
  const bool right = EqualInConstantTime(BytesOf(Digest(pin)), BytesOf(m_digest));
  WipeText(pin);
  if (right) {
    m_failures = 0;
    // A default deadline has already expired, so RemainingWait gives 0 at once.
    m_nextTry = QDeadlineTimer();
    return true;
  }
  ++m_failures;
  m_nextTry = QDeadlineTimer(std::chrono::seconds(SurveyPinWaitSeconds(m_failures)));
  return false;
}

qint64 SurveyLock::RemainingWait() const { return m_nextTry.remainingTime(); }

QByteArray SurveyLock::Digest(const QString& pin) const {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(m_salt);
  // The characters as they lie: no copy of the PIN is made to hash it.
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(pin.constData()),
                              pin.size() * static_cast<qsizetype>(sizeof(QChar))));
  return hash.result();
}
