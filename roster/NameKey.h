#pragma once

#include <string>
#include <string_view>

// The form under which two writings of a person's name are the same name, wherever names are
// matched: answers imported or typed, persons of two tests compared. Case is folded (Ukrainian and
// Russian letters, "Ґ", "Ё", Latin), every space (also a non-breaking one) is dropped, the
// apostrophes ' ’ ʼ ‘ ` ´ are made one, and a Latin letter whose capital looks like a Cyrillic
// capital is taken as that letter ("Iванов I.I." with Latin I is "Іванов І.І.").
std::u32string NameKey(std::string_view utf8);
// The same for a name in Windows-1251, as the roster keeps it.
std::u32string NameKeyOfCp1251(std::string_view cp1251);
