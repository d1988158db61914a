/*
 * Answers two locale questions about Windows-1251 texts, which byte separates decimals and which
 * of two texts sorts first, by asking Qt and converting through QtText.h.
 */
#include "platform/widgets/Locale.h"

#include <QCollator>
#include <QLocale>
#include <memory>

#include "platform/widgets/QtText.h"

char DecimalSeparator() { return DecimalSeparatorOf(QLocale::system()); }

char DecimalSeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  const std::string byte = FromQString(point);
  // "?" stands for a character Windows-1251 lacks, unless the locale really uses "?".
  if (byte.size() != 1 || (byte == "?" && point != QStringLiteral("?"))) return '.';
  return byte[0];
}

std::function<bool(const std::string&, const std::string&)> NaturalTextOrder() {
  auto collator = std::make_shared<QCollator>(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
  collator->setNumericMode(true);
  // Copies of the returned function share this one collator.
  return [collator](const std::string& a, const std::string& b) {
    const int order = collator->compare(ToQString(a), ToQString(b));
    // Without the byte comparison a sorted set would merge different texts the collator finds
    // equal.
    return order != 0 ? order < 0 : a < b;
  };
}
