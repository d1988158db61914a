#include "platform/widgets/Locale.h"

#include <QLocale>

#include "platform/core/Text.h"

char DecimalSeparator() { return DecimalSeparatorOf(QLocale::system()); }

char DecimalSeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  const std::string byte = Utf8ToCp1251(point.toStdString());
  // "?" stands for a character Windows-1251 lacks, unless the locale really uses "?".
  if (byte.size() != 1 || (byte == "?" && point != QStringLiteral("?"))) return '.';
  return byte[0];
}
