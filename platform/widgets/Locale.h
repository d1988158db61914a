#pragma once

#include <functional>
#include <string>

class QLocale;

// The decimal separator of the user's locale as a Windows-1251 byte; a full stop when the locale
// gives none that Windows-1251 can hold.
char DecimalSeparator();
// The same for a given locale.
char DecimalSeparatorOf(const QLocale& locale);

// The natural order of Ukrainian texts (Windows-1251), as Qt's collator with numbers compared by
// value gives it: "2-й взвод" before "10-й взвод", "Ґ" after "Г". Texts the collator finds equal
// keep byte order, so that the order is strict. Each call makes its own collator, for the thread
// it is used on.
std::function<bool(const std::string&, const std::string&)> NaturalTextOrder();
