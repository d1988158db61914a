#include "roster/NameKey.h"

#include "platform/core/Text.h"

namespace {

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0x00A0 || c == 0x2007 || c == 0x2009 ||
         c == 0x202F;
}

bool IsApostrophe(char32_t c) {
  return c == U'\'' || c == U'`' || c == 0x00B4 || c == 0x02BC || c == 0x2018 || c == 0x2019 || c == 0x02B9;
}

char32_t LowerCase(char32_t c) {
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (c == 0x0490) return 0x0491;
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c == 0x00CF) return 0x00EF;  // Ï
  return c;
}

// The Cyrillic letter a lower-case Latin one stands for when its capital looks like a Cyrillic
// capital, or the letter itself: taken by the capital, so that "SMITH" and "Smith" are one key.
char32_t CyrillicLookAlike(char32_t c) {
  switch (c) {
    case U'a':
      return 0x0430;
    case U'b':
      return 0x0432;
    case U'c':
      return 0x0441;
    case U'e':
      return 0x0435;
    case U'h':
      return 0x043D;
    case U'i':
      return 0x0456;
    case U'k':
      return 0x043A;
    case U'm':
      return 0x043C;
    case U'o':
      return 0x043E;
    case U'p':
      return 0x0440;
    case U't':
      return 0x0442;
    case U'x':
      return 0x0445;
    case U'y':
      return 0x0443;
    case 0x00EF:
      return 0x0457;  // ï
    default:
      return c;
  }
}

}  // namespace

std::u32string NameKey(std::string_view utf8) {
  std::u32string key;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (IsSpace(c)) continue;
    key.push_back(IsApostrophe(c) ? U'\'' : CyrillicLookAlike(LowerCase(c)));
  }
  return key;
}

std::u32string NameKeyOfCp1251(std::string_view cp1251) { return NameKey(Cp1251ToUtf8(cp1251)); }
