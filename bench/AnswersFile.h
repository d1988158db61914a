#pragma once

// A form's answers file for the import benchmarks: a roster of n persons and one row per person,
// each naming three persons chosen and three rejected; one name in fifty has a letter wrong and one
// in thirty is typed in lower case, as forms typed by hand come.

#include <string>

#include "platform/core/CellTable.h"
#include "platform/core/Text.h"

// Distinct Ukrainian-looking surnames with initials: syllables by the digits of the number.
inline std::string PersonName(int k) {
  static const char* const kSyllables[] = {"Бо", "Ва", "Ге", "Да", "Жу", "За", "Ко", "Ле", "Ми", "На",
                                           "Ос", "Пе", "Ро", "Са", "Ти", "Фе", "Ха", "Це", "Чу", "Ша"};
  static const char* const kEndings[] = {"енко", "чук", "ський", "ович", "ук"};
  static const char* const kInitials[] = {"А.", "В.", "І.", "О.", "П.", "С."};
  std::string surname;
  for (int rest = k; rest > 0 || surname.empty(); rest /= 20) surname += kSyllables[rest % 20];
  return surname + kEndings[k % 5] + " " + kInitials[k % 6] + kInitials[(k / 6) % 6];
}

// A name as a respondent types it: now and then with a letter wrong or in lower case.
inline std::string AsTyped(int person, int occurrence) {
  std::string name = PersonName(person);
  if (occurrence % 50 == 7) name.replace(name.find(' ') - 4, 2, "и");  // one Cyrillic letter for another
  if (occurrence % 30 == 11) {
    std::string bytes = Utf8ToCp1251(name);
    for (char& c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0xC0 && byte <= 0xDF) c = static_cast<char>(byte + 0x20);  // А..Я to а..я
    }
    name = "  " + Cp1251ToUtf8(bytes) + " ";
  }
  return name;
}

struct Company {
  CellTable roster;
  std::string countText;
  std::string file;
};

// With `asForm`, the file is as a form's export has it: a time stamp first, the form's headers,
// and one name in a hundred of someone the roster does not have.
inline Company MakeCompany(int n, bool asForm = false) {
  Company company;
  company.roster.SetColCount(2);
  company.roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) company.roster.SetCells(1, k, Utf8ToCp1251(PersonName(k)));
  company.countText = std::to_string(n);
  company.file = asForm ? "\xEF\xBB\xBFПозначка часу;Ваше прізвище та ініціали;Вибір (з ким би пішли);"
                          "Відхилення (з ким би не пішли)\r\n"
                        : "\xEF\xBB\xBFПІБ;Обирає (+);Відхиляє (-)\r\n";
  int occurrence = 0;
  const auto named = [&](int person) {
    if (asForm && occurrence % 100 == 42) return "Незнайомий " + std::to_string(occurrence++);
    return AsTyped((person - 1) % n + 1, occurrence++);
  };
  for (int r = 1; r <= n; ++r) {
    if (asForm)
      company.file +=
          "05.03.2024 " + std::to_string(10 + r % 10) + ":" + std::to_string(10 + r % 50) + ":00;";
    company.file += named(r) + ";\"" + named(r + 1) + "; " + named(r + 2) + "; " + named(r + 3) + "\";\"" +
                    named(r + 4) + ", " + named(r + 5) + ", " + named(r + 6) + "\"\r\n";
  }
  return company;
}
