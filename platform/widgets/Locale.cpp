#include "platform/widgets/Locale.h"

#include <QLocale>

#include "platform/widgets/QtText.h"

char DecimalSeparator() { return DecimalSeparatorOf(QLocale::system()); }

char DecimalSeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  const std::string byte = FromQString(point);
  // "?" stands for a character Windows-1251 lacks, unless the locale really uses "?".
  if (byte.size() != 1 || (byte == "?" && point != QStringLiteral("?"))) return '.';
  return byte[0];
}
