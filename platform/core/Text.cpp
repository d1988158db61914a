/*
 * Converts between Windows-1251 and UTF-8, shortens long texts for display and tells whether bytes
 * are UTF-8. The conversions share one pair of lookup tables, built from iconv at first use, and
 * pass ASCII through without consulting them. One decoder serves the table building and the
 * conversions from UTF-8; it never fails but yields U+FFFD for malformed bytes. The detector is
 * separate and stricter, and decides whether a file's bytes are converted or returned as they are.
 */
#include "platform/core/Text.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// iconv_open's failure value, as its interface defines it.
// NOLINTNEXTLINE(performance-no-int-to-ptr): the cast is the interface's, not ours to avoid.
const iconv_t kIconvFailed = reinterpret_cast<iconv_t>(-1);

// The code page's 256 characters as UTF-8, asked of iconv once rather than typed in by hand.
struct Cp1251Tables {
  std::array<std::string, 256> toUtf8;
  std::unordered_map<char32_t, char> fromCodePoint;

  Cp1251Tables() {
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
    for (int byte = 0; byte < 256; ++byte) {
      char in = static_cast<char>(byte);
      char out[8] = {};
      char* inPtr = &in;
      char* outPtr = out;
      size_t inLeft = 1;
      size_t outLeft = sizeof out;
      bool converted =
          cd != kIconvFailed && iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
      // A byte iconv cannot convert reads as U+FFFD and gets no reverse entry, so U+FFFD never
      // maps back to a byte. If iconv_open failed, this holds for the whole table.
      toUtf8[byte] = converted ? std::string(out, outPtr) : std::string("\xEF\xBF\xBD");
      if (converted) fromCodePoint.emplace(DecodeOne(toUtf8[byte]), in);
    }
    if (cd != kIconvFailed) iconv_close(cd);
  }

  static char32_t DecodeOne(std::string_view utf8) {
    size_t pos = 0;
    return NextCodePoint(utf8, pos);
  }

  // Decodes one UTF-8 sequence at pos and advances past it; a malformed byte gives U+FFFD.
  static char32_t NextCodePoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // The length test comes before any following byte is read, so a sequence cut off at the end of
    // the text is not read past it. Skipping just one byte lets decoding resume at the next
    // character.
    if (length == 0 || pos + length > s.size()) {
      ++pos;
      return 0xFFFD;
    }
    // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. D0 AF gives 0x10, then 0x10 << 6 | 0x2F = U+042F.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      unsigned char next = byte(pos + i);
      if ((next & 0xC0) != 0x80) {
        ++pos;
        return 0xFFFD;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    pos += length;
    return cp;
  }
};

const Cp1251Tables& Tables() {
  // Built on the first call and only read afterwards.
  static const Cp1251Tables tables;
  return tables;
}

// UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts characters.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Where the character after the first `characters` of a UTF-8 text begins.
std::size_t AfterCharacters(std::string_view utf8, std::size_t characters) {
  std::size_t at = 0;
  // Stops at the first byte of the next character, so the kept part never ends inside one. A text
  // with no more than that many characters gives its full size.
  for (; at < utf8.size(); ++at)
    if (StartsCharacter(utf8[at]) && characters-- == 0) break;
  return at;
}

// Where the last `characters` of a UTF-8 text begin.
std::size_t BeforeLastCharacters(std::string_view utf8, std::size_t characters) {
  std::size_t at = utf8.size();
  while (at > 0 && characters > 0)
    if (StartsCharacter(utf8[--at])) --characters;
  return at;
}

// One line as ShownUtf8Lines shows it, added to `shown`; whether anything was cut.
bool AppendShownLine(std::string_view line, std::string& shown) {
  // Works in two passes: overlong words are cut while copying, then a line that is still too long
  // loses its middle.
  std::string words;
  words.reserve(std::min(line.size(), kMaxShownLineChars * 4 + 4));
  bool cut = false;
  std::size_t wordChars = 0;
  std::size_t lineChars = 0;
  for (const char byte : line) {
    if (byte == ' ' || byte == '\t') {
      wordChars = 0;
    } else if (StartsCharacter(byte) && ++wordChars == kMaxShownTextChars + 1) {
      words += "…";
      ++lineChars;
      cut = true;
    }
    if (wordChars > kMaxShownTextChars) continue;
    if (StartsCharacter(byte)) ++lineChars;
    words += byte;
  }
  if (lineChars <= kMaxShownLineChars) {
    shown += words;
    return cut;
  }
  const std::string_view kept(words);
  // The line has more characters than the limit, so the two halves cannot overlap.
  shown += kept.substr(0, AfterCharacters(kept, kMaxShownLineChars / 2));
  shown += "…";
  shown += kept.substr(BeforeLastCharacters(kept, kMaxShownLineChars / 2));
  return true;
}

}  // namespace

std::optional<std::string> ShownUtf8Lines(std::string_view utf8) {
  std::string shown;
  bool cut = false;
  // CR and LF each end a line here and are copied as found; the empty line between the two of a CR
  // LF adds nothing.
  for (std::size_t at = 0; at <= utf8.size();) {
    const std::size_t end = std::min(utf8.find_first_of("\r\n", at), utf8.size());
    // The call stands before `|| cut` so that it runs for later lines too, once something has been
    // cut.
    cut = AppendShownLine(utf8.substr(at, end - at), shown) || cut;
    if (end < utf8.size()) shown += utf8[end];
    at = end + 1;
  }
  if (!cut) return std::nullopt;
  return shown;
}

std::string ShownText(std::string_view text) {
  if (text.size() <= kMaxShownTextChars) return std::string(text);
  // One byte is one character in Windows-1251, so a byte count cuts cleanly.
  return std::string(text.substr(0, kMaxShownTextChars)) + "\x85";  // "…" in Windows-1251
}

std::string ShownUtf8Text(std::string_view utf8) {
  const std::size_t end = AfterCharacters(utf8, kMaxShownTextChars);
  return end == utf8.size() ? std::string(utf8) : std::string(utf8.substr(0, end)) + "…";
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  const auto& tables = Tables();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out.push_back(c);
    else
      out += tables.toUtf8[byte];
  }
  return out;
}

bool FitsCp1251(std::string_view utf8) {
  const auto& tables = Tables();
  size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      // A malformed byte decodes to U+FFFD, which is not in the table, so malformed text does not
      // fit either.
      ++pos;
    } else if (!tables.fromCodePoint.contains(Cp1251Tables::NextCodePoint(utf8, pos))) {
      return false;
    }
  }
  return true;
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string codePoints;
  codePoints.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) codePoints.push_back(Cp1251Tables::NextCodePoint(utf8, pos));
  return codePoints;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  const auto& tables = Tables();
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      out.push_back(utf8[pos++]);
      continue;
    }
    char32_t cp = Cp1251Tables::NextCodePoint(utf8, pos);
    auto found = tables.fromCodePoint.find(cp);
    // Each character outside the code page, and each malformed byte, becomes one '?'.
    out.push_back(found != tables.fromCodePoint.end() ? found->second : '?');
  }
  return out;
}

void Utf8Detector::Feed(std::string_view bytes) {
  const char* pos = bytes.data();
  const char* const end = pos + bytes.size();
  // The state of an unfinished sequence lives in the members, so a character may be split between
  // two calls. After the first invalid byte the rest is ignored.
  while (pos < end && m_valid) {
    // Plain ASCII, most of a file, passes eight bytes at a time.
    if (m_needed == 0 && end - pos >= 8) {
      std::uint64_t word;
      std::memcpy(&word, pos, sizeof word);
      // A set high bit in any of the eight bytes marks non-ASCII and sends them through the
      // byte-by-byte path.
      if ((word & 0x8080808080808080ULL) == 0) {
        pos += 8;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(*pos++);
    if (m_needed > 0) {
      m_valid = byte >= m_low && byte <= m_high;
      // Only the byte right after the lead can have a narrowed range; later ones take 80 to BF.
      m_low = 0x80;
      m_high = 0xBF;
      --m_needed;
      continue;
    }
    if (byte < 0x80) continue;
    m_nonAscii = true;
    // Lead bytes and the range of the byte after them, which rules out overlong forms,
    // surrogates and code points above U+10FFFF.
    if (byte >= 0xC2 && byte <= 0xDF) {
      m_needed = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      m_needed = 2;
      // E0 9F BF would spell U+07FF, which fits in two bytes, so the second byte must start at A0.
      if (byte == 0xE0) m_low = 0xA0;
      if (byte == 0xED) m_high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      m_needed = 3;
      if (byte == 0xF0) m_low = 0x90;
      if (byte == 0xF4) m_high = 0x8F;
    } else {
      // Reached by a continuation byte with no lead, by C0 and C1, and by F5 and above.
      m_valid = false;
    }
  }
}

std::string FileTextToAnsi(std::string bytes) {
  Utf8Detector detector;
  detector.Feed(bytes);
  // Bytes that are not UTF-8 are taken to be in the ANSI code page already and go back unchanged.
  if (!detector.IsUtf8()) return bytes;
  std::string_view text = bytes;
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  return Utf8ToCp1251(text);
}
