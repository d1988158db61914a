#include "answers/Answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/AnswerImport.h"
#include "answers/DelimitedText.h"
#include "answers/NameMatcher.h"
#include "tests/core/TestSupport.h"
#include "tests/support/NameKeyCases.h"

namespace {

// A roster with the traps matching has to avoid: two Петренко, an apostrophe, a short surname.
NameMatcher Roster() {
  return NameMatcher({
      "Петренко О.І.",    // 1
      "Петренко В.В.",    // 2
      "Мар'яненко С.П.",  // 3
      "Коваль А.А.",      // 4
      "Ким Т.О.",         // 5
      "Сидоренко М.Ю.",   // 6
      "Сидорчук М.Ю.",    // 7
  });
}

// `letter` (UTF-8) `count` times.
std::string RepeatedLetter(const std::string& letter, size_t count) {
  std::string text;
  text.reserve(letter.size() * count);
  for (size_t i = 0; i < count; ++i) text += letter;
  return text;
}

struct MatchCase {
  const char* name;
  const char* text;
  MatchKind kind;
  int person;
};

TEST(NameMatcherTest, FindsEachKindAndRefusesAmbiguity) {
  const MatchCase cases[] = {
      {"exact", "Петренко О.І.", MatchKind::Exact, 1},
      {"exact with spaces around", "  Коваль А.А. ", MatchKind::Exact, 4},
      {"case", "ПЕТРЕНКО о.і.", MatchKind::Normalised, 1},
      {"spaces inside", "Петренко О. І.", MatchKind::Normalised, 1},
      {"right single quotation mark", "Мар’яненко С.П.", MatchKind::Normalised, 3},
      {"modifier letter apostrophe", "Марʼяненко С.П.", MatchKind::Normalised, 3},
      {"Latin look-alikes", "KoBaль A.A.", MatchKind::Normalised, 4},
      {"Latin i for Ukrainian і", "Петренко O.i.", MatchKind::Normalised, 1},
      {"unique surname", "Коваль", MatchKind::Surname, 4},
      {"surname with a fitting first name", "Петренко Олег", MatchKind::Surname, 1},
      {"surname shared by two", "Петренко", MatchKind::Ambiguous, 0},
      {"one letter wrong", "Коваьл А.А.", MatchKind::Typo, 4},
      {"one letter missing, surname alone", "Маряненко", MatchKind::Typo, 3},
      {"two letters wrong", "Ситоренка М.Ю.", MatchKind::Typo, 6},
      {"one letter extra", "Сидоренкко М.Ю.", MatchKind::Typo, 6},
      {"surname with initials that fit", "Сидоренко М.", MatchKind::Surname, 6},
      {"close to two persons", "Петренка", MatchKind::Ambiguous, 0},
      {"short surname: one letter forgiven", "Кім", MatchKind::Typo, 5},
      {"short surname: no second letter forgiven", "Кот", MatchKind::None, 0},
      {"nobody", "Шевченко Т.Г.", MatchKind::None, 0},
      {"empty", "  ", MatchKind::None, 0},
  };
  const NameMatcher matcher = Roster();
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NameMatch match = matcher.Match(c.text);
    EXPECT_EQ(match.kind, c.kind);
    EXPECT_EQ(match.person, c.person);
  }
  EXPECT_EQ(matcher.Match("Петренко").candidates, (std::vector<int>{1, 2}));
}

TEST(NameMatcherTest, MatchesByTheNameKeyOfTheComparison) {
  for (const NameKeyCase& c : kNameKeyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameKey(c.first) == NameKey(c.second), c.same);
    // A roster name in Windows-1251, as the roster keeps it, and an answer in UTF-8.
    const CellTable roster = RosterTable({{Ansi("солдат"), Ansi(c.first)}});
    const NameMatch match = NameMatcher::FromRoster(roster, 1).Match(c.second);
    if (c.same) {
      EXPECT_EQ(match.kind, MatchKind::Normalised);
      EXPECT_EQ(match.person, 1);
    } else {
      // At most a loose match (a typo), never the same name.
      EXPECT_NE(match.kind, MatchKind::Exact);
      EXPECT_NE(match.kind, MatchKind::Normalised);
    }
  }
}

TEST(NameMatcherTest, SameNameTwiceInTheRosterIsAmbiguous) {
  const NameMatcher matcher({"Іванов І.І.", "Іванов І.І."});
  const NameMatch match = matcher.Match("іванов і.і.");
  EXPECT_EQ(match.kind, MatchKind::Ambiguous);
  EXPECT_EQ(match.candidates, (std::vector<int>{1, 2}));
}

TEST(NameMatcherTest, RosterNamesAreWindows1251) {
  const CellTable roster =
      RosterTable({{Ansi("солдат"), Ansi("Мар'яненко С.П.")}, {Ansi("солдат"), Ansi("Коваль А.А.")}});
  const NameMatcher matcher = NameMatcher::FromRoster(roster, 2);
  EXPECT_EQ(matcher.Name(1), "Мар'яненко С.П.");
  EXPECT_EQ(matcher.Match("марʼяненко").person, 1);
}

TEST(NameMatcherTest, CompletesNumbersAndNameStarts) {
  std::vector<std::string> names;
  for (int k = 1; k <= 25; ++k) names.push_back(k == 12 ? "Мар'яненко С.П." : "Особа" + std::to_string(k));
  const NameMatcher matcher(names);
  EXPECT_EQ(matcher.Complete("2", 10), (std::vector<int>{2, 20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(matcher.Complete("12", 10), (std::vector<int>{12}));
  EXPECT_EQ(matcher.Complete("26", 10), (std::vector<int>{}));
  EXPECT_EQ(matcher.Complete("99999999999", 10), (std::vector<int>{}));
  EXPECT_EQ(matcher.Complete("МАР’Я", 10), (std::vector<int>{12}));
  EXPECT_EQ(matcher.Complete("особа1", 3), (std::vector<int>{1, 10, 11}));
}

TEST(NameMatcherTest, EditDistanceIsBounded) {
  EXPECT_EQ(BoundedEditDistance(U"коваль", U"коваль", 2), 0);
  EXPECT_EQ(BoundedEditDistance(U"коваль", U"ковальь", 2), 1);
  EXPECT_EQ(BoundedEditDistance(U"коваль", U"кавалл", 2), 2);
  EXPECT_EQ(BoundedEditDistance(U"коваль", U"шевченко", 2), 3);
  EXPECT_EQ(BoundedEditDistance(U"ab", U"ba", 1), 2);
  EXPECT_EQ(BoundedEditDistance(U"", U"ab", 2), 2);
}

// --- the answers file

std::vector<std::vector<std::string>> Rows(const DelimitedTable& table) { return table.rows; }

TEST(DelimitedTextTest, ReadsFormsAsSpreadsheetsSaveThem) {
  struct Case {
    const char* name;
    std::string bytes;
    char separator;
    bool utf8;
    std::vector<std::vector<std::string>> rows;
  };
  const std::vector<Case> cases = {
      {"comma, UTF-8 with BOM",
       "\xEF\xBB\xBFПІБ,Обирає (+)\r\nКоваль А.А.,\"Ким Т.О., Петренко О.І.\"\r\n",
       ',',
       true,
       {{"ПІБ", "Обирає (+)"}, {"Коваль А.А.", "Ким Т.О., Петренко О.І."}}},
      {"semicolon, UTF-8 without BOM, last line unended",
       "ПІБ;Обирає\nКоваль;Ким",
       ';',
       true,
       {{"ПІБ", "Обирає"}, {"Коваль", "Ким"}}},
      {"TAB, Windows-1251",
       Ansi("ПІБ\tВідхиляє\r\nМар'яненко\tКим\r\n"),
       '\t',
       false,
       {{"ПІБ", "Відхиляє"}, {"Мар'яненко", "Ким"}}},
      {"quoted separators, quotes and line breaks",
       "a,b\n\"x,\"\"y\"\"\",\"1\r\n2\"\n",
       ',',
       false,
       {{"a", "b"}, {"x,\"y\"", "1\r\n2"}}},
      {"empty lines and CR line ends skipped", "a;b\r\r\n\nc;d\r", ';', false, {{"a", "b"}, {"c", "d"}}},
      {"semicolons outnumber commas in the header", "a,b;c;d\n", ';', false, {{"a,b", "c", "d"}}},
      {"empty cells kept", "a,,c\n,,z\n", ',', false, {{"a", "", "c"}, {"", "", "z"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DelimitedTable table = ParseDelimitedText(c.bytes);
    EXPECT_EQ(table.separator, c.separator);
    EXPECT_EQ(table.utf8, c.utf8);
    EXPECT_EQ(Rows(table), c.rows);
  }
}

TEST(DelimitedTextTest, RefusesAnOpenQuoteAndOversizedTables) {
  EXPECT_EQ(ErrorOf([] { ParseDelimitedText("a,b\n\"x\ny,z\n"); }),
            "У файлі відповідей лапки, відкриті в рядку 2, не закрито до кінця файлу.");
  const std::string wide = std::string(kMaxDelimitedColumns, ',') + "x";
  EXPECT_EQ(ErrorOf([&] { ParseDelimitedText(wide); }),
            "Файл відповідей завеликий: комірок у рядку більше 1000.");
  std::string tall;
  for (size_t i = 0; i <= kMaxDelimitedRows; ++i) tall += "x\n";
  EXPECT_EQ(ErrorOf([&] { ParseDelimitedText(tall); }), "Файл відповідей завеликий: рядків більше 200000.");
}

TEST(DelimitedTextTest, RefusesACellOverTheLimitNamingItsLine) {
  const size_t limit = kMaxCellTextBytes;
  const std::string header = "ПІБ;Обирає\r\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* error;  // "" when the file is read
  } cases[] = {
      {"a cell at the limit", header + "Коваль;" + std::string(limit, 'x') + "\r\n", ""},
      {"a cell one byte over", header + "Коваль;" + std::string(limit + 1, 'x') + "\r\n",
       "У файлі відповідей рядок 2 має клітинку, довшу за 1 МБ."},
      {"a quoted cell over, named by the line it starts on",
       header + "Ким;\"Коваль\nМельник\"\r\nКоваль;\"" + std::string(limit, 'y') + "\n\"\"\"\r\n",
       "У файлі відповідей рядок 4 має клітинку, довшу за 1 МБ."},
      // Two bytes a letter in UTF-8, one as the program keeps the text: characters are what count.
      {"UTF-8 letters at the limit in characters", header + "Коваль;" + RepeatedLetter("ж", limit) + "\r\n",
       ""},
      {"UTF-8 letters one over", header + "Коваль;" + RepeatedLetter("ж", limit + 1) + "\r\n",
       "У файлі відповідей рядок 2 має клітинку, довшу за 1 МБ."},
      {"Windows-1251 letters one over", Ansi(header + "Коваль;") + std::string(limit + 1, '\xE6') + "\r\n",
       "У файлі відповідей рядок 2 має клітинку, довшу за 1 МБ."},
      {"a header cell over, no line break", std::string(limit + 1, 'x'),
       "У файлі відповідей рядок 1 має клітинку, довшу за 1 МБ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { ParseDelimitedText(c.bytes); }), c.error);
  }
}

TEST(DelimitedTextTest, HostileQuotesCostOnePass) {
  // A million doubled quotes in one cell: quadratic work here would take minutes.
  std::string bytes = "\"";
  for (int i = 0; i < 1'000'000; ++i) bytes += "\"\"";
  bytes += "\"\n";
  const DelimitedTable table = ParseDelimitedText(bytes);
  ASSERT_EQ(table.rows.size(), 1U);
  EXPECT_EQ(table.rows[0][0].size(), 1'000'000U);
}

TEST_F(TempFolderTest, ReadsAnswersFileFromDisk) {
  WriteBytes(PathOf("answers.csv"), Ansi("ПІБ;Обирає\r\nКоваль;Ким\r\n"));
  EXPECT_EQ(ReadDelimitedFile(PathOf("answers.csv")).rows[1][0], "Коваль");
  EXPECT_NE(ErrorOf([&] { ReadDelimitedFile(PathOf("missing.csv")); }).find("Cannot open file"),
            std::string::npos);
}

TEST(DelimitedTextTest, SplitsSeveralNamesInACell) {
  EXPECT_EQ(SplitNames(" Ким Т.О.; Коваль А.А. ,Петренко\r\nСидорчук;; "),
            (std::vector<std::string>{"Ким Т.О.", "Коваль А.А.", "Петренко", "Сидорчук"}));
  EXPECT_EQ(SplitNames(""), std::vector<std::string>{});
}

TEST(AnswerImportTest, GuessesColumnsFromHeaders) {
  struct Case {
    const char* name;
    std::vector<std::string> header;
    AnswerColumns columns;
  };
  const std::vector<Case> cases = {
      {"words", {"Позначка часу", "ПІБ", "Кого обираєте?", "Кого відхиляєте?"}, {1, {2}, {3}}},
      {"signs and several columns", {"Респондент", "Вибір 1", "+2", "-1", "-2"}, {0, {1, 2}, {3, 4}}},
      {"no respondent header: the first column", {"Хто", "Обирає", "Не хотів би"}, {0, {1}, {2}}},
      {"a rejection worded with 'обирати'", {"ПІБ", "Кого не хотіли б обирати"}, {0, {}, {1}}},
      {"upper case", {"ПІБ", "ОБИРАЮ", "ВІДХИЛЯЮ"}, {0, {1}, {2}}},
      {"nothing recognised", {"a", "b"}, {0, {}, {}}},
      {"a hyphen inside a word is no sign",
       {"ПІБ", "E-mail", "Обирає (+)", "Відхиляє -", "Взвод-рота"},
       {0, {2}, {3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GuessAnswerColumns(c.header), c.columns);
  }
}

TEST(AnswerImportTest, MatchesPairsAndCollectsRows) {
  const DelimitedTable table = ParseDelimitedText(
      "ПІБ,Обирає (+),Відхиляє (-)\n"
      "Коваль А.А.,\"Ким; Марʼяненко\",Сидоренко М.Ю.\n"  // 2: all matched
      "Ким Т.О.,Ким,\n"                                   // 3: names self
      "Шевченко,Коваль,\n"                                // 4: unknown respondent
      "Сидорчук М.Ю.,Коваль,Коваль\n"                     // 5: chooses and rejects the same
      "Марʼяненко С.П.,Петренко;Ковальчук,\n"             // 6: ambiguous, unknown
      "коваль а.а.,Ким,\n");                              // 7: Коваль again
  const NameMatcher matcher = Roster();
  std::vector<ImportedRow> rows = MatchAnswerRows(table, GuessAnswerColumns(table.rows[0]), matcher);
  ASSERT_EQ(rows.size(), 6U);
  EXPECT_EQ(rows[0].choices[1].match.kind, MatchKind::Surname);
  EXPECT_EQ(rows[0].rejections[0].match.kind, MatchKind::Exact);
  EXPECT_EQ(UnmatchedNames(rows), (std::vector<std::string>{"Шевченко", "Петренко", "Ковальчук"}));

  PairName(rows, "Ковальчук", 2);
  EXPECT_EQ(rows[4].choices[1].match.kind, MatchKind::Manual);
  EXPECT_EQ(UnmatchedNames(rows), (std::vector<std::string>{"Шевченко", "Петренко"}));

  const ImportOutcome outcome = CollectImportedAnswers(rows, 7);
  const std::vector<std::pair<int, RespondentAnswers>> expected = {
      {4, {{5}, {}}},  // the later row of Коваль replaced the earlier
      {5, {{}, {}}},
      {3, {{2}, {}}},
  };
  EXPECT_EQ(outcome.answers, expected);
  EXPECT_EQ(outcome.notes, (std::vector<std::string>{
                               "Рядок 3: респондент називає себе, пропущено.",
                               "Рядок 4: респондент «Шевченко»: не знайдено, рядок пропущено.",
                               "Рядок 5: Не можна водночас обрати й відхилити особу №4. Рядок пропущено.",
                               "Рядок 6: «Петренко»: неоднозначно, пропущено.",
                               "Рядок 7: респондент «коваль а.а.» уже був вище; враховано цей рядок.",
                           }));
}

// --- the answer-to-row writer

TEST(AnswersTest, WritingReplacesTheRowsMarksAndLeavesTheRest) {
  CellTable matrix;
  const CellTable roster = RosterTable(Persons(4, {Ansi("солдат"), Ansi("Особа")}));
  BuildSociomatrix(matrix, roster, "4");
  matrix.SetCells(1, 2, "+");
  matrix.SetCells(3, 2, "-");
  matrix.SetCells(4, 2, "?");
  matrix.SetCells(2, 2, "+");  // a diagonal mark from elsewhere stays
  matrix.SetCells(5, 2, "9");  // a stale tally stays
  matrix.SetCells(3, 1, "+");  // another row stays
  WriteAnswers(matrix, 4, 2, {{3}, {1}});
  EXPECT_EQ(RowCells(matrix, 2), (std::vector<std::pair<int, std::string>>{
                                     {0, Ansi("Особа")}, {1, "-"}, {2, "+"}, {3, "+"}, {5, "9"}}));
  EXPECT_EQ(matrix.Cells(3, 1), "+");
  EXPECT_EQ(AnswersOf(matrix, 4, 2), (RespondentAnswers{{3}, {1}}));
}

TEST(AnswersTest, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    int respondent;
    RespondentAnswers answers;
    const char* message;
  };
  const Case cases[] = {
      {"self-choice", 2, {{2}, {}}, "Респондент не може обирати чи відхиляти себе."},
      {"self-rejection", 2, {{}, {2}}, "Респондент не може обирати чи відхиляти себе."},
      {"chosen and rejected", 1, {{2, 3}, {3}}, "Не можна водночас обрати й відхилити особу №3."},
      {"person outside the group", 1, {{5}, {}}, "Особи №5 немає в списку з 4 осіб."},
      {"respondent outside the group", 0, {{1}, {}}, "Респондента №0 немає в списку з 4 осіб."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellTable matrix;
    matrix.SetCells(4, c.respondent, "+");
    EXPECT_EQ(ErrorOf([&] { WriteAnswers(matrix, 4, c.respondent, c.answers); }), c.message);
    EXPECT_EQ(RowCells(matrix, c.respondent), (std::vector<std::pair<int, std::string>>{{4, "+"}}));
  }
}

TEST(AnswersTest, LimitsAreWarnedAbout) {
  EXPECT_EQ(LimitWarning({{1, 2, 3}, {4}}, 3, 1), "");
  EXPECT_EQ(LimitWarning({{1, 2, 3, 5}, {4, 6}}, 3, 1), "Обрано 4 при межі 3. Відхилено 2 при межі 1.");
  EXPECT_EQ(LimitWarning({{1, 2, 3, 5}, {4, 6}}, 0, 0), "");
}

TEST(AnswerImportTest, ImportedAnswersLandInTheirRows) {
  CellTable matrix;
  BuildSociomatrix(matrix, RosterTable(Persons(3, {"", "x"})), "3");
  matrix.SetCells(2, 1, "-");
  ImportOutcome outcome;
  outcome.answers = {{1, {{3}, {}}}, {3, {{1}, {2}}}};
  WriteImportedAnswers(matrix, 3, outcome);
  EXPECT_EQ(AnswersOf(matrix, 3, 1), (RespondentAnswers{{3}, {}}));
  EXPECT_EQ(AnswersOf(matrix, 3, 2), (RespondentAnswers{}));
  EXPECT_EQ(AnswersOf(matrix, 3, 3), (RespondentAnswers{{1}, {2}}));
}

}  // namespace
