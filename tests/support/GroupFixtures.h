#pragma once

// Groups the core tests and the window tests share: the three-person worked example with its
// report and its exported table, and an asymmetric group whose received and given counts differ,
// so that a swap of rows and columns fails. Qt-free and free of any test framework.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/CellTable.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "roster/Roster.h"
#include "sociomatrix/Sociomatrix.h"

// Persons of a roster: rank and name, in Windows-1251 bytes.
using Persons = std::vector<std::pair<std::string, std::string>>;

// The roster table as the roster window holds it, with a row for each person.
inline CellTable RosterTable(const Persons& persons) {
  CellTable table;
  ShapeRosterTable(table);
  WriteRosterHeaders(table);
  table.SetRowCount(static_cast<int>(persons.size()) + 1);
  for (size_t k = 0; k < persons.size(); ++k) {
    table.SetCells(0, static_cast<int>(k) + 1, persons[k].first);
    table.SetCells(1, static_cast<int>(k) + 1, persons[k].second);
  }
  return table;
}

// Person `giver` gives `mark` ("+" or "-") to person `receiver`; the sociomatrix holds it in
// cell (receiver, giver).
struct Mark {
  int giver;
  int receiver;
  const char* mark;
};

// A group: its persons and the marks they gave.
struct GroupFixture {
  Persons persons;
  std::vector<Mark> marks;

  // The group size as the count field holds it.
  std::string Size() const { return IntToStr(static_cast<long long>(persons.size())); }
  CellTable Roster() const { return RosterTable(persons); }
  // The sociomatrix built for the group and marked, not yet tallied.
  CellTable MarkedMatrix() const {
    CellTable matrix;
    BuildSociomatrix(matrix, Roster(), Size());
    for (const Mark& m : marks) matrix.SetCells(m.receiver, m.giver, m.mark);
    return matrix;
  }
};

// The worked example: солдат Перший, сержант Другий and лейтенант Третій. Person 1 chooses 2 and
// rejects 3; person 2 chooses 1 and 3; person 3 rejects 1 and chooses 2.
inline GroupFixture WorkedExampleGroup() {
  return {{{Ansi("солдат"), Ansi("Перший")},
           {Ansi("сержант"), Ansi("Другий")},
           {Ansi("лейтенант"), Ansi("Третій")}},
          {{1, 2, "+"}, {1, 3, "-"}, {2, 1, "+"}, {2, 3, "+"}, {3, 1, "-"}, {3, 2, "+"}}};
}

// Windows-1251 text from UTF-8 source lines, every LF becoming CR LF.
inline std::string AnsiCrLf(std::string_view utf8) {
  std::string text;
  for (char c : utf8) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return Ansi(text);
}

// The worked example's report, with the given decimal separator.
inline std::string WorkedExampleReport(char separator) {
  std::string text = AnsiCrLf(
      "Опитано: 3 в/с.\n"
      "\n"
      "Статуси індивідів:\n"
      "солдат Перший -  індекс статусу: 0  Зацькований,  індекс сумісності: 0\n"
      "сержант Другий -  індекс статусу: 1  Зірка,  індекс сумісності: 1\n"
      "лейтенант Третій -  індекс статусу: 0  Зацькований,  індекс сумісності: 0\n"
      "\n"
      "\n"
      "Індекс єдності = 0#666666666666667\n"
      "Індекс розрідності = 0#333333333333333\n"
      "Індекс згуртованості = 0#333333333333333\n");
  std::replace(text.begin(), text.end(), '#', separator);
  return text;
}

// The table section of the worked example's text export: the size line and the tallied table
// with its rewritten header row.
inline std::string WorkedExampleTableSection() {
  return AnsiCrLf(
      "7\t7\n"
      "\tПерший\tДругий\tТретій\tСума \"+\":\tСума \"-\":\tЗагальна сума:\t\n"
      "Перший\t\t+\t-\t1\t1\t2\t\n"
      "Другий\t+\t\t+\t2\t0\t2\t\n"
      "Третій\t-\t+\t\t1\t1\t2\t\n"
      "Сума \"+\":\t1\t2\t1\t\t\t\t\n"
      "Сума \"-\":\t1\t0\t1\t\t\t\t\n"
      "Загальна сума:\t2\t2\t2\t\t\t\t\n");
}

// A group whose marks received differ from the marks given, person by person: Антон chooses Борис
// and Віктор; Борис chooses Віктор; Віктор rejects Антон and Борис; Григорій gives nothing.
// Received: Антон +0 -1, Борис +1 -1, Віктор +2 -0, Григорій nothing.
// Given:    Антон +2 -0, Борис +1 -0, Віктор +0 -2, Григорій nothing.
inline GroupFixture AsymmetricGroup() {
  return {{{Ansi("солдат"), Ansi("Антон")},
           {Ansi("солдат"), Ansi("Борис")},
           {Ansi("сержант"), Ansi("Віктор")},
           {Ansi("сержант"), Ansi("Григорій")}},
          {{1, 2, "+"}, {1, 3, "+"}, {2, 3, "+"}, {3, 1, "-"}, {3, 2, "-"}}};
}
