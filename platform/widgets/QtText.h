#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/core/Text.h"

// The one crossing between the program's Windows-1251 texts and Qt's strings: a control converts
// when it shows a text or hands one back. A character Windows-1251 lacks becomes "?".
inline QString ToQString(std::string_view bytes) { return QString::fromStdString(Cp1251ToUtf8(bytes)); }
inline std::string FromQString(const QString& text) { return Utf8ToCp1251(text.toStdString()); }
