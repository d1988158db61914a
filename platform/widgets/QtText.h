#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Text.h"

// The one crossing between the program's Windows-1251 texts and Qt's strings: a control converts
// when it shows a text or hands one back. A character Windows-1251 lacks becomes "?".
inline QString ToQString(std::string_view bytes) { return QString::fromStdString(Cp1251ToUtf8(bytes)); }
inline std::string FromQString(const QString& text) { return Utf8ToCp1251(text.toStdString()); }

// The same for a text already in Qt's string, cut between characters, never inside one.
inline QString ShownText(const QString& text) {
  auto shown = static_cast<qsizetype>(kMaxShownTextChars);
  if (text.size() <= shown) return text;
  if (text.at(shown - 1).isHighSurrogate()) --shown;
  return text.first(shown) + QChar(0x2026);
}
// A UTF-8 text of lines as a text field or a page lays it out (ShownUtf8Lines), in Qt's string.
inline QString ShownLines(const std::string& utf8) {
  const std::optional<std::string> shown = ShownUtf8Lines(utf8);
  return QString::fromStdString(shown ? *shown : utf8);
}
// A Windows-1251 text as shown, in Qt's string.
inline QString ToShownQString(std::string_view bytes) { return ToQString(ShownText(bytes)); }
