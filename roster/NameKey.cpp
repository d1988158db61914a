/*
 * Reduces names to comparable keys and measures how far apart two keys are, to suggest which names
 * of two lists are misspellings of each other. Each decoded character passes through space
 * removal, apostrophe folding, lower-casing and look-alike replacement in turn. The pairing works
 * on finished keys and relies on the distance function giving up early on keys that are too
 * different.
 */
#include "roster/NameKey.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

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
    // Lower-casing must come first, since CyrillicLookAlike knows lower-case letters only; a
    // capital Latin one would otherwise stay Latin.
    key.push_back(IsApostrophe(c) ? U'\'' : CyrillicLookAlike(LowerCase(c)));
  }
  return key;
}

std::u32string NameKeyOfCp1251(std::string_view cp1251) { return NameKey(Cp1251ToUtf8(cp1251)); }

// Edit distance kept in a single row: before its update row[j] belongs to the previous letter of
// a, and diagonal saves the old row[j - 1] that has just been overwritten. With limit 2, lengths 4
// and 7 return 3 at once, as three insertions are needed at least.
int NameKeyDistance(const std::u32string& a, const std::u32string& b, int limit) {
  const auto lengthGap = static_cast<int>(a.size()) - static_cast<int>(b.size());
  if (std::abs(lengthGap) > limit) return limit + 1;
  std::vector<int> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    int smallest = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
      smallest = std::min(smallest, row[j]);
    }
    // The smallest value of a row never falls in later rows, so the result can no longer come back
    // within the limit.
    if (smallest > limit) return limit + 1;
  }
  return std::min(row.back(), limit + 1);
}

std::vector<std::pair<int, int>> SuggestedNamePairs(const std::vector<std::u32string>& earlier,
                                                    const std::vector<std::u32string>& later,
                                                    const std::function<bool(int, int)>& may) {
  constexpr size_t kShortest = 4;
  std::vector<int> partnerOfEarlier(earlier.size(), -1), partnerOfLater(later.size(), -1);
  std::vector<int> countOfEarlier(earlier.size(), 0), countOfLater(later.size(), 0);
  for (int i = 0; i < static_cast<int>(earlier.size()); ++i) {
    if (earlier[i].size() < kShortest) continue;
    for (int j = 0; j < static_cast<int>(later.size()); ++j) {
      // A pair refused by `may` is skipped before counting, so it cannot make another match
      // ambiguous.
      if (later[j].size() < kShortest || (may && !may(i, j))) continue;
      // Equal keys have distance 0 and count as matches too.
      if (NameKeyDistance(earlier[i], later[j], kSuggestedNameDistance) > kSuggestedNameDistance) continue;
      partnerOfEarlier[i] = j;
      partnerOfLater[j] = i;
      ++countOfEarlier[i];
      ++countOfLater[j];
    }
  }
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < static_cast<int>(earlier.size()); ++i) {
    const int j = partnerOfEarlier[i];
    // The count is tested first because j is -1 for a key without a match. An earlier key close to
    // two later ones has count 2 and gets no pair.
    if (countOfEarlier[i] == 1 && countOfLater[j] == 1) pairs.emplace_back(i, j);
  }
  return pairs;
}
