#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The program's texts are Windows-1251 bytes, as its files hold them. These convert to and from
// UTF-8, which messages and the widgets use. A character Windows-1251 lacks becomes "?"; a byte
// Windows-1251 leaves undefined becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view utf8);

// Whether Windows-1251 has a byte for every character of the UTF-8 text, so that converting it
// changes nothing into "?".
bool FitsCp1251(std::string_view utf8);

// The code points of a UTF-8 text; a malformed byte gives U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

// The most characters of a text that a window or a document shows: more never fits a screen or a
// page, and laying out millions of characters takes Qt seconds and gigabytes.
inline constexpr std::size_t kMaxShownTextChars = 256;

// The longest text one cell of a file may hold, in the program's encoding (a byte a character): no
// name, rank, note or mark comes near it, and longer texts would only slow every view of them. Every
// reader refuses a longer one with a message naming where it is.
inline constexpr std::size_t kMaxCellTextBytes = std::size_t{1} << 20;

// A Windows-1251 text as it is shown: whole when it has at most kMaxShownTextChars characters,
// otherwise its beginning and "…". Only what is shown is cut, never what tables and files keep.
std::string ShownText(std::string_view text);
// The same for a UTF-8 text, cut between characters.
std::string ShownUtf8Text(std::string_view utf8);

// The most characters of one line that a text field or a page lays out: some pages of prose, far
// more than any report line, typed paragraph or question holds.
inline constexpr std::size_t kMaxShownLineChars = 10'000;

// A UTF-8 text of lines as a text field or a page lays it out: every word (a run without a space)
// longer than kMaxShownTextChars characters cut as ShownUtf8Text cuts it, and every line still longer
// than kMaxShownLineChars characters cut to its beginning and its end with "…" between, so that the
// rest of a report line (a person's figures) still shows. Nothing when every line shows whole. Qt
// lays out a word wrapped across lines in time that grows with the square of its length: a word of
// a megabyte keeps a window busy for minutes.
std::optional<std::string> ShownUtf8Lines(std::string_view utf8);

// Shorthand for the program's own Ukrainian texts, written in UTF-8 in the sources.
inline std::string Ansi(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Files from outside (a roster or test typed on another desktop, saved by a spreadsheet) come in
// either of two encodings: bytes that are well-formed UTF-8 and hold at least one byte above 127
// are UTF-8; all others are Windows-1251, the program's own encoding.

// Tells, fed a text in pieces of any size, whether it is UTF-8 by that rule.
class Utf8Detector {
 public:
  void Feed(std::string_view bytes);
  // Whether everything fed is well-formed UTF-8 (no sequence left open) and holds a byte above 127.
  bool IsUtf8() const { return m_valid && m_needed == 0 && m_nonAscii; }

 private:
  bool m_valid = true;
  bool m_nonAscii = false;
  int m_needed = 0;            // continuation bytes still expected
  unsigned char m_low = 0x80;  // the range the next continuation byte must lie in
  unsigned char m_high = 0xBF;
};

// The UTF-8 byte-order mark, which a file in UTF-8 may begin with.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The text of a file's bytes in the program's encoding: UTF-8 by the rule above is converted
// (without its byte-order mark), anything else is returned as it is.
std::string FileTextToAnsi(std::string bytes);
