/*
 * Cuts text into lines at its breaks and joins lines again, so mixed line breaks come back as CR
 * LF.
 */
#include "platform/core/LineList.h"

LineList SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  LineList lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    // CR LF is stepped over as one break; otherwise its LF would add an empty line.
    pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::string JoinLines(const LineList& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
