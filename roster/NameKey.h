#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The form under which two writings of a person's name are the same name, wherever names are
// matched: answers imported or typed, persons of two tests compared. Case is folded (Ukrainian and
// Russian letters, "Ґ", "Ё", Latin), every space (also a non-breaking one) is dropped, the
// apostrophes ' ’ ʼ ‘ ` ´ are made one, and a Latin letter whose capital looks like a Cyrillic
// capital is taken as that letter ("Iванов I.I." with Latin I is "Іванов І.І.").
std::u32string NameKey(std::string_view utf8);
// The same for a name in Windows-1251, as the roster keeps it.
std::u32string NameKeyOfCp1251(std::string_view cp1251);

// How many letters (inserted, dropped or changed) two keys are apart, limit + 1 when more.
int NameKeyDistance(const std::u32string& a, const std::u32string& b, int limit);

// Likely misspellings of one name: pairs (i, j) of earlier[i] and later[j] one or two letters
// apart, each the only such key for the other among those that `may` allow. Keys shorter than four
// letters are never paired: short names are too alike. Sorted by i.
inline constexpr int kSuggestedNameDistance = 2;
std::vector<std::pair<int, int>> SuggestedNamePairs(const std::vector<std::u32string>& earlier,
                                                    const std::vector<std::u32string>& later,
                                                    const std::function<bool(int, int)>& may = {});
