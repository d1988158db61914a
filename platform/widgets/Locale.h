#pragma once

class QLocale;

// The decimal separator of the user's locale as a Windows-1251 byte; a full stop when the locale
// gives none that Windows-1251 can hold.
char DecimalSeparator();
// The same for a given locale.
char DecimalSeparatorOf(const QLocale& locale);
