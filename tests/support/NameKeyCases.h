#pragma once

// Two writings of a name and whether they are one person's name: the one table of cases that the
// answers import and the comparison of two tests are both tested with, so that both match names
// by the same rule. Texts are UTF-8 and every one can be written in Windows-1251, as the roster
// keeps names.

struct NameKeyCase {
  const char* name;
  const char* first;
  const char* second;
  bool same;
};

inline constexpr NameKeyCase kNameKeyCases[] = {
    {"case", "Іванов І.І.", "іванов і.і.", true},
    {"spaces around and inside", "Іванов І.І.", "  Іванов   І. І. ", true},
    {"no space after the surname", "ІвановІ.І.", "Іванов І.І.", true},
    {"non-breaking space", "Іванов\u00A0І.І.", "Іванов І.І.", true},
    {"Я lower-cased", "ЯКОВЕНКО Я.Я.", "яковенко я.я.", true},
    {"Ґ, Є, Ї lower-cased", "ҐЕЛЕТА Є.Ї.", "ґелета є.ї.", true},
    {"Ё lower-cased", "Щур Ё.", "щур ё.", true},
    {"right single quotation mark", "Мар'яненко С.П.", "мар’яненко с.п.", true},
    {"grave accent and left quotation mark", "Мар`яненко С.П.", "Мар‘яненко С.П.", true},
    {"Latin I for Ukrainian І", "Iванов I.I.", "Іванов І.І.", true},
    {"Latin look-alikes in capitals and small letters", "KoBaль A.A.", "Коваль А.А.", true},
    {"a Latin name in capitals", "Smith J.", "SMITH   j.", true},
    {"other initials", "Іванов І.І.", "Іванов І.П.", false},
    {"other surname", "Іванов І.І.", "Іваненко І.І.", false},
    {"і and и apart", "Ківа І.І.", "Кива І.І.", false},
};
