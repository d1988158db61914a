/*
 * Checks the whole way from a saved questionnaire to marks in a sociomatrix. ParseDelimitedText
 * turns bytes into UTF-8 rows, ProfileColumns and GuessAnswerColumns decide what each column
 * holds, and MatchAnswerRows resolves the names in the cells to roster numbers through a
 * NameMatchCache over a NameMatcher. CollectImportedAnswers then reduces the rows to one set of
 * answers per respondent, which WriteImportedAnswers puts into the matrix. Persons, matrix rows
 * and matrix columns are numbered from 1, while file columns and criteria are numbered from 0.
 * Each test builds its own tables, so none depends on another having run.
 */
#include "answers/Answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "answers/AnswerImport.h"
#include "answers/DelimitedText.h"
#include "answers/NameMatcher.h"
#include "tests/core/TestSupport.h"
#include "tests/support/NameKeyCases.h"

// Columns as a failed check shows them.
void PrintTo(const AnswerColumns& columns, std::ostream* out) {
  // GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
  // AnswerColumns; inside the unnamed namespace below it would not be picked up and failures would
  // print raw bytes.
  const auto list = [out](const char* name, const std::vector<int>& cols) {
    *out << ' ' << name << '{';
    for (int col : cols) *out << col << ',';
    *out << '}';
  };
  *out << "respondent " << columns.respondent;
  list("choices", columns.choices);
  list("rejections", columns.rejections);
  list("expectedChoosers", columns.expectedChoosers);
  list("expectedRejecters", columns.expectedRejecters);
  *out << " criteria{";
  // Pairs of column and criterion, both from 0: "3:1," says that column 3 belongs to the second
  // criterion.
  for (const auto& [col, criterion] : columns.criterionOf) *out << col << ':' << criterion << ',';
  *out << '}';
}

namespace {

// A roster with the traps matching has to avoid: two Петренко, an apostrophe, a short surname.
NameMatcher Roster() {
  // A person's number is the position in this list, and the expectations in many tests are written
  // with these numbers. Append new names at the end, and check that they don't make an existing
  // surname or near miss ambiguous.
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

// A UTF-8 text in UTF-16 with its byte-order mark, as a spreadsheet saves "Unicode text".
std::string Utf16(const std::string& utf8, bool bigEndian) {
  // The mark itself is written by hand in the chosen byte order; everything after it goes through
  // `unit`, which keeps the same order.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](char32_t value) {
    const char high = static_cast<char>(value >> 8);
    const char low = static_cast<char>(value & 0xFF);
    // The braces build the string from two chars, so a zero byte is kept. ASCII characters have a
    // zero high byte, and a conversion from a C string would lose it.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  };
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c < 0x10000) {
      unit(c);
    } else {
      // Code points past 0xFFFF need two units, the high surrogate first. For 𝔸, U+1D538,
      // subtracting 0x10000 leaves 0xD538: the upper bits give 0xD800 + 0x35 = 0xD835 and the low
      // ten bits give 0xDC00 + 0x138 = 0xDD38.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

// `person` is the expected roster number, with 0 both when nobody matches and when several do;
// `kind` tells these two apart.
struct MatchCase {
  const char* name;
  const char* text;
  MatchKind kind;
  int person;
};

TEST(NameMatcherTest, FindsEachKindAndRefusesAmbiguity) {
  // "Маряненко" has to come out as a typo, not as a plain surname match: kinds of apostrophe are
  // equal to each other, but a missing one is still a missing letter. "Коваьл" has two
  // neighbouring letters swapped, which BoundedEditDistance counts as two edits. Tolerance shrinks
  // with length: "Кім" is one edit from "Ким" and is accepted, "Кот" is two edits away and is not.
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
  // An ambiguous match has person 0, so the numbers of those it could mean are available from
  // `candidates`, here in roster order.
  EXPECT_EQ(matcher.Match("Петренко").candidates, (std::vector<int>{1, 2}));
}

// Runs the shared list of name pairs twice over, by comparing keys directly and by a lookup in a
// one-person roster, so that the matcher can't drift from NameKey.
TEST(NameMatcherTest, MatchesByTheNameKeyOfTheComparison) {
  for (const NameKeyCase& c : kNameKeyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameKey(c.first) == NameKey(c.second), c.same);
    // A roster name in Windows-1251, as the roster keeps it, and an answer in UTF-8.
    const CellTable roster = RosterTable({{Ansi("солдат"), Ansi(c.first)}});
    const NameMatch match = NameMatcher::FromRoster(roster, 1).Match(c.second);
    // The expected kind is Normalised, not Exact, so a pair marked as the same in kNameKeyCases
    // must differ in spelling. Its first name must also be expressible in Windows-1251, because it
    // goes through Ansi above.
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
  // The lower-case spelling forces the lookup through the normalised key. That key belongs to two
  // persons, and both must be reported instead of the first one winning.
  const NameMatch match = matcher.Match("іванов і.і.");
  EXPECT_EQ(match.kind, MatchKind::Ambiguous);
  EXPECT_EQ(match.candidates, (std::vector<int>{1, 2}));
}

TEST(NameMatcherTest, RosterNamesAreWindows1251) {
  const CellTable roster =
      RosterTable({{Ansi("солдат"), Ansi("Мар'яненко С.П.")}, {Ansi("солдат"), Ansi("Коваль А.А.")}});
  const NameMatcher matcher = NameMatcher::FromRoster(roster, 2);
  // Names go in as Windows-1251 and come out as UTF-8, so they compare equal to the literals of
  // this source and to the cells of a parsed answers file.
  EXPECT_EQ(matcher.Name(1), "Мар'яненко С.П.");
  EXPECT_EQ(matcher.Match("марʼяненко").person, 1);
}

TEST(NameMatcherTest, CompletesNumbersAndNameStarts) {
  std::vector<std::string> names;
  // Person 12 gets a different name so that the name searches below can tell a hit on a number
  // from a hit on a name.
  for (int k = 1; k <= 25; ++k) names.push_back(k == 12 ? "Мар'яненко С.П." : "Особа" + std::to_string(k));
  const NameMatcher matcher(names);
  // Digits are taken as the start of a roster number: "2" gives 2 and then 20 to 25. That is seven
  // results, below the limit of ten, so nothing is cut off.
  EXPECT_EQ(matcher.Complete("2", 10), (std::vector<int>{2, 20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(matcher.Complete("12", 10), (std::vector<int>{12}));
  EXPECT_EQ(matcher.Complete("26", 10), (std::vector<int>{}));
  // 99999999999 does not fit in a 32-bit int. It must give an empty list, not wrap round to some
  // existing number.
  EXPECT_EQ(matcher.Complete("99999999999", 10), (std::vector<int>{}));
  EXPECT_EQ(matcher.Complete("МАР’Я", 10), (std::vector<int>{12}));
  // The names starting so are those of persons 1, 10, 11 and 13 to 19; the limit of 3 keeps the
  // lowest three.
  EXPECT_EQ(matcher.Complete("особа1", 3), (std::vector<int>{1, 10, 11}));
}

TEST(NameMatcherTest, EditDistanceIsBounded) {
  EXPECT_EQ(BoundedEditDistance(U"коваль", U"коваль", 2), 0);
  EXPECT_EQ(BoundedEditDistance(U"коваль", U"ковальь", 2), 1);
  EXPECT_EQ(BoundedEditDistance(U"коваль", U"кавалл", 2), 2);
  // The distance is counted only as far as the limit. The result 3, one more than the limit of 2,
  // means "too far", so callers should compare it with the limit and not read it as the true
  // distance.
  EXPECT_EQ(BoundedEditDistance(U"коваль", U"шевченко", 2), 3);
  // Swapping two neighbours has no discount: it costs two edits, which is already over a limit of
  // 1.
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
    // Text of ASCII characters alone reads the same in UTF-8 and Windows-1251. Without a mark it
    // is reported as Windows1251, which is why the plain "a,b" cases expect that value.
    TextEncoding encoding;
    // Expected cells are UTF-8 whatever the source encoding. Blank lines make no row, but empty
    // cells inside a row stay as "", since dropping them would shift later cells into the wrong
    // columns. Quoted cells lose the outer quotes, a doubled quote becomes one, and a line break
    // inside keeps its bytes: "x,""y""" is read as x,"y".
    std::vector<std::vector<std::string>> rows;
  };
  const std::vector<Case> cases = {
      {"comma, UTF-8 with BOM",
       "\xEF\xBB\xBFПІБ,Обирає (+)\r\nКоваль А.А.,\"Ким Т.О., Петренко О.І.\"\r\n",
       ',',
       TextEncoding::Utf8,
       {{"ПІБ", "Обирає (+)"}, {"Коваль А.А.", "Ким Т.О., Петренко О.І."}}},
      {"semicolon, UTF-8 without BOM, last line unended",
       "ПІБ;Обирає\nКоваль;Ким",
       ';',
       TextEncoding::Utf8,
       {{"ПІБ", "Обирає"}, {"Коваль", "Ким"}}},
      {"TAB, Windows-1251",
       Ansi("ПІБ\tВідхиляє\r\nМар'яненко\tКим\r\n"),
       '\t',
       TextEncoding::Windows1251,
       {{"ПІБ", "Відхиляє"}, {"Мар'яненко", "Ким"}}},
      {"quoted separators, quotes and line breaks",
       "a,b\n\"x,\"\"y\"\"\",\"1\r\n2\"\n",
       ',',
       TextEncoding::Windows1251,
       {{"a", "b"}, {"x,\"y\"", "1\r\n2"}}},
      {"empty lines and CR line ends skipped",
       "a;b\r\r\n\nc;d\r",
       ';',
       TextEncoding::Windows1251,
       {{"a", "b"}, {"c", "d"}}},
      {"semicolons outnumber commas in the header",
       "a,b;c;d\n",
       ';',
       TextEncoding::Windows1251,
       {{"a,b", "c", "d"}}},
      {"empty cells kept", "a,,c\n,,z\n", ',', TextEncoding::Windows1251, {{"a", "", "c"}, {"", "", "z"}}},
      {"UTF-16 little-endian, TAB, an apostrophe Windows-1251 lacks",
       Utf16("ПІБ\tВідхиляє\r\nМарʼяненко\t\"Ким, Коваль\"\r\n", false),
       '\t',
       TextEncoding::Utf16Le,
       {{"ПІБ", "Відхиляє"}, {"Марʼяненко", "Ким, Коваль"}}},
      {"UTF-16 big-endian with a character beyond the basic plane",
       Utf16("ПІБ;Обирає\nКим 𝔸;Коваль\n", true),
       ';',
       TextEncoding::Utf16Be,
       {{"ПІБ", "Обирає"}, {"Ким 𝔸", "Коваль"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The separator is judged from the header: "a,b;c;d" has two semicolons against one comma, so
    // it splits at semicolons and the comma stays inside the first cell.
    const DelimitedTable table = ParseDelimitedText(c.bytes);
    EXPECT_EQ(table.separator, c.separator);
    EXPECT_EQ(table.encoding, c.encoding);
    EXPECT_EQ(Rows(table), c.rows);
  }
}

TEST(DelimitedTextTest, RefusesAnOpenQuoteAndOversizedTables) {
  EXPECT_EQ(ErrorOf([] { ParseDelimitedText("a,b\n\"x\ny,z\n"); }),
            "У файлі відповідей лапки, відкриті в рядку 2, не закрито до кінця файлу.");
  // As many commas as the limit make one cell more than the limit, which is the narrowest row that
  // must be refused.
  const std::string wide = std::string(kMaxDelimitedColumns, ',') + "x";
  EXPECT_EQ(ErrorOf([&] { ParseDelimitedText(wide); }),
            "Файл відповідей завеликий: комірок у рядку більше 1000.");
  std::string tall;
  // The `<=` adds one row beyond kMaxDelimitedRows, the smallest table that is too tall.
  for (size_t i = 0; i <= kMaxDelimitedRows; ++i) tall += "x\n";
  EXPECT_EQ(ErrorOf([&] { ParseDelimitedText(tall); }), "Файл відповідей завеликий: рядків більше 200000.");
}

TEST(DelimitedTextTest, RefusesTextItCannotDecode) {
  const std::string again = " Збережіть таблицю ще раз як CSV у UTF-8.";
  // Twelve characters of two bytes each after a two-byte mark: 26 bytes. Anything appended
  // therefore starts at offset 26, counted from 0, which is the byte the messages below name. In
  // the UTF-8 case the offset is 3 for the mark, 6 for "ПІБ" and 1 for the semicolon, so 10.
  const std::string utf16 = Utf16("ПІБ\tОбирає\r\n", false);
  const struct {
    const char* name;
    // Several inputs contain zero bytes, so the literals that hold them are given with an explicit
    // length, 4 or 8. Without it the string would end at the first zero and the case would test
    // something else.
    std::string bytes;
    std::string error;
  } cases[] = {
      {"a UTF-8 mark over Windows-1251 bytes", std::string(kUtf8Bom) + "ПІБ;" + Ansi("Обирає"),
       "Файл відповідей позначено як UTF-8, але байт 10 і далі не є текстом UTF-8." + again},
      {"UTF-16 cut in the middle of a character", utf16 + "\x1F",
       "Файл відповідей позначено як UTF-16, але байт 26 і далі не є текстом UTF-16." + again},
      {"UTF-16 with a lone low surrogate", utf16 + std::string("\x00\xDC\x41\x00", 4),
       "Файл відповідей позначено як UTF-16, але байт 26 і далі не є текстом UTF-16." + again},
      {"UTF-16 without its mark", Utf16("ПІБ\tОбирає\r\n", false).substr(2),
       "Файл відповідей не є текстом у UTF-8, UTF-16 з позначкою порядку байтів чи Windows-1251: у ньому є "
       "нульові символи." +
           again},
      {"a workbook chosen instead of its CSV",
       std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml",
       "Файл відповідей не є текстом у UTF-8, UTF-16 з позначкою порядку байтів чи Windows-1251: у ньому є "
       "нульові символи." +
           again},
      {"UTF-32 read as UTF-16", std::string("\xFF\xFE\x00\x00\x1F\x04\x00\x00", 8),
       "Файл відповідей не є текстом у UTF-8, UTF-16 з позначкою порядку байтів чи Windows-1251: у ньому є "
       "нульові символи." +
           again},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { ParseDelimitedText(c.bytes); }), c.error);
  }
}

TEST(DelimitedTextTest, RefusesACellOverTheLimitNamingItsLine) {
  // The limit applies to one cell after unquoting and decoding, not to its bytes in the file, so
  // the cases sit exactly on it and one past it in each encoding.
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

TEST(DelimitedTextTest, ReadingAndProfilingReportProgress) {
  // Four line breaks stand outside quotes, the one ending the blank line among them, and the end
  // of the text adds a fifth report. The break inside the quoted cell does not count.
  const std::string bytes = "ПІБ,Обирає\nКоваль А.А.,Ким\n\nКим Т.О.,\"Коваль,\nСидорчук\"\n";
  std::vector<std::pair<long long, long long>> calls;
  const ProgressCallback record = [&](long long done, long long total) { calls.emplace_back(done, total); };
  const DelimitedTable table = ParseDelimitedText(bytes, record);
  const auto size = static_cast<long long>(bytes.size());
  // A row ends at each line break outside quotes and at the end.
  ASSERT_EQ(calls.size(), 5U);
  // Pairs compare by their first member first, so a sorted list shows that the position never
  // moves back.
  EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
  EXPECT_EQ(calls.back(), std::make_pair(size, size));
  calls.clear();
  const NameMatcher matcher = Roster();
  NameMatchCache names(matcher);
  ProfileColumns(table, names, record);
  // The blank line gave no row, so the table has a header and two rows of data. Profiling reports
  // the two data rows by index, while the total of 3 includes the header; there is no call with 3
  // of 3.
  EXPECT_EQ(calls, (std::vector<std::pair<long long, long long>>{{1, 3}, {2, 3}}));
}

TEST(DelimitedTextTest, HostileQuotesCostOnePass) {
  // A million doubled quotes in one cell: quadratic work here would take minutes.
  std::string bytes = "\"";
  // Each pair stands for one quote in the cell, hence the expected size of 1'000'000. The count
  // has to stay within kMaxCellTextBytes, or the text would be refused for its length before the
  // test shows anything about speed.
  for (int i = 0; i < 1'000'000; ++i) bytes += "\"\"";
  bytes += "\"\n";
  const DelimitedTable table = ParseDelimitedText(bytes);
  ASSERT_EQ(table.rows.size(), 1U);
  EXPECT_EQ(table.rows[0][0].size(), 1'000'000U);
}

TEST_F(TempFolderTest, ReadsAnswersFileFromDisk) {
  WriteBytes(PathOf("answers.csv"), Ansi("ПІБ;Обирає\r\nКоваль;Ким\r\n"));
  // Row 0 is the header, so the first respondent is in row 1. The file is written in Windows-1251
  // and compared with a UTF-8 literal, which covers decoding on the way from disk too.
  EXPECT_EQ(ReadDelimitedFile(PathOf("answers.csv")).rows[1][0], "Коваль");
  EXPECT_NE(ErrorOf([&] { ReadDelimitedFile(PathOf("missing.csv")); }).find("Cannot open file"),
            std::string::npos);
}

TEST(DelimitedTextTest, SplitsSeveralNamesInACell) {
  // Semicolons, commas and line breaks all separate names; a space doesn't, because it stands
  // between a surname and its initials. Pieces are trimmed and empty ones dropped. The results are
  // views, so the text being split must outlive them.
  EXPECT_EQ(SplitNames(" Ким Т.О.; Коваль А.А. ,Петренко\r\nСидорчук;; "),
            (std::vector<std::string_view>{"Ким Т.О.", "Коваль А.А.", "Петренко", "Сидорчук"}));
  EXPECT_EQ(SplitNames(""), std::vector<std::string_view>{});
}

TEST(AnswerImportTest, GuessesColumnsFromHeaders) {
  struct Case {
    const char* name;
    std::vector<std::string> header;
    // Given as respondent, choices, rejections, with columns counted from 0. Wording outranks
    // signs: "Вибір (-)" is a choice in spite of its minus. A negation turns a choosing word into
    // a rejection, as in "Кого не хотіли б обирати", but "не" alone decides nothing, so "Хто не
    // піде" stays unassigned.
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
      {"a form: surname, choices and rejections by who one would go with",
       {"Позначка часу", "Ваше прізвище та ініціали", "Вибір 1 (з ким би пішли на завдання)",
        "Вибір 2 (з ким би пішли на завдання)", "Відхилення 1 (з ким би не пішли)",
        "Відхилення 2 (з ким би не пішли)"},
       {1, {2, 3}, {4, 5}}},
      {"'з ким би' and 'з ким би не' alone",
       {"З ким би не хотіли служити", "Ім’я", "З ким би хотіли служити", "Хто не піде"},
       {1, {2}, {0}}},
      {"other respondent stems", {"Обирає", "Прізвище, ім'я"}, {1, {0}, {}}},
      {"a negative answer", {"ПІБ", "Негативний вибір"}, {0, {}, {1}}},
      {"words before signs", {"ПІБ - повністю", "Вибір (-)", "-", "+"}, {0, {1, 3}, {2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty profile list means that no cells are known, so the guess rests on the headers
    // alone. With no respondent wording it then falls back to the first column.
    EXPECT_EQ(GuessAnswerColumns(c.header, {}), c.columns);
  }
}

TEST(AnswerImportTest, GuessesCriteriaAndExpectedAnswersFromHeaders) {
  // Headers count these questions from 1 and the code from 0, so "Критерій 2" means questions[1].
  const std::vector<std::string> questions = {"З ким би ви пішли на бойове завдання?",
                                              "З ким би ви провели відпустку?",
                                              "Кого б ви обрали командиром?"};
  struct Case {
    const char* name;
    std::vector<std::string> header;
    // Taken by columns whose header points to no criterion, and by those that point to one that
    // doesn't exist: "Критерій 9" among three questions goes to the default. Columns of criterion
    // 0 are left out of the expected map, so an empty map means that everything belongs to the
    // first criterion.
    int defaultCriterion;
    AnswerColumns columns;
  };
  const std::vector<Case> cases = {
      {"expected answers by their stems",
       {"ПІБ", "Обирає", "Хто, на вашу думку, обере вас?", "Хто, на вашу думку, відхилить вас?",
        "Очікую, що оберуть", "Очікую, що відхилять", "На вашу думку, хто не обере вас?"},
       0,
       {0, {1}, {}, {2, 4}, {3, 5, 6}, {}}},
      {"criteria by their questions, rank columns left to right",
       {"ПІБ", "Вибір 1 (з ким би пішли на завдання)", "Вибір 2 (з ким би пішли на завдання)",
        "Відпустка: вибір 1", "Відхилення 1 (відпустку провели б не з)", "Кого б ви обрали командиром?"},
       0,
       {0, {1, 2, 3, 5}, {4}, {}, {}, {{3, 1}, {4, 1}, {5, 2}}}},
      {"criteria by number, the rest to the default one",
       {"Респондент", "Критерій 2: вибір 1", "2. Відхиляє", "Питання №3 — хто, на вашу думку, обере вас?",
        "Вибір 1", "Критерій 9: вибір"},
       1,
       {0, {1, 4, 5}, {2}, {3}, {}, {{1, 1}, {2, 1}, {3, 2}, {4, 1}, {5, 1}}}},
      {"a question's common words name no criterion",
       {"ПІБ", "Кого обираєте?", "Вибір (з ким би ви хотіли)", "Кого з них відхиляєте"},
       1,
       {0, {1, 2}, {3}, {}, {}, {{1, 1}, {2, 1}, {3, 1}}}},
      {"one word of three is chance",
       {"ПІБ", "Відхилення (з ким би не пішли)", "Підрозділ"},
       0,
       {0, {}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Questions are recognised by shared telling words: "пішли" and "завдання" lead to the first
    // question, "відпустка" to the second. Words such as "кого" or "з ким би" occur in many
    // questions and must not lead to any.
    EXPECT_EQ(GuessAnswerColumns(c.header, {}, questions, c.defaultCriterion), c.columns);
  }
  // Without questions a header names a criterion only by its number, and only one that exists.
  EXPECT_EQ(HeaderCriterion("Критерій 2: вибір 1", {}), std::nullopt);
  EXPECT_EQ(HeaderCriterion("Критерій 2: вибір 1", {"a", "b"}), 1);
  // The 2 here is the rank of the choice, not the number of a criterion, so a number after "Вибір"
  // is not enough even though a second criterion exists.
  EXPECT_EQ(HeaderCriterion("Вибір 2", {"a", "b"}), std::nullopt);
  EXPECT_EQ(HeaderCriterion("10:15", {"a", "b"}), std::nullopt);
}

TEST(AnswerImportTest, KeepsTheOrderOfAnswersAsRanksPerCriterion) {
  // Two criteria: choices in two columns and within a cell, rejections, expected answers.
  const DelimitedTable table = ParseDelimitedText(
      "ПІБ,Вибір 1,Вибір 2,Відхиляє,Критерій 2: обирає,Критерій 2: відхиляє,Хто на вашу думку обере вас,"
      "Хто на вашу думку відхилить вас\n"
      "Коваль А.А.,\"Сидорчук; Ким\",Мар'яненко,Сидоренко,\"Ким, Сидоренко\",,\"Ким; Коваль\",Сидорчук\n"
      "Ким Т.О.,Коваль,,,,Коваль,,\n"
      "Сидоренко М.Ю.,Ким,,,Ким,Ким,,\n");  // chooses and rejects Ким on criterion 2
  const NameMatcher matcher = Roster();
  NameMatchCache names(matcher);
  // The questions "x" and "y" share no words with the headers, so columns 4 and 5 can get
  // criterion 1 only from the number in their headers.
  AnswerColumns columns = GuessAnswerColumns(table.rows[0], ProfileColumns(table, names), {"x", "y"});
  ASSERT_EQ(columns, (AnswerColumns{0, {1, 2, 4}, {3, 5}, {6}, {7}, {{4, 1}, {5, 1}}}));
  // The order of choosing the columns makes no rank: the file's order does.
  columns.choices = {4, 2, 1};
  // The last argument is the size of the group.
  const ImportOutcome outcome = CollectImportedAnswers(MatchAnswerRows(table, columns, names), columns, 7);
  // One entry per criterion. The first flag says that the file has choices or rejections for it,
  // the second that it has expected answers; criterion 2 has no columns of the second sort.
  EXPECT_EQ(outcome.parts, (std::vector<ImportedParts>{{true, true}, {true, false}}));
  ASSERT_EQ(outcome.answers.size(), 2U);
  EXPECT_EQ(outcome.answers[0].first, 4);
  // One record per criterion, holding choices, rejections, expected choosers and expected
  // rejecters. The choices 7, 5, 3 come from "Сидорчук; Ким" in column 1 followed by Мар'яненко in
  // column 2. Коваль named himself among the expected choosers, so only 5 remains there.
  EXPECT_EQ(outcome.answers[0].second,
            (std::vector<RespondentRecord>{{{7, 5, 3}, {6}, {5}, {7}}, {{5, 6}, {}, {}, {}}}));
  EXPECT_EQ(outcome.answers[1].first, 5);
  EXPECT_EQ(outcome.answers[1].second, (std::vector<RespondentRecord>{{{4}, {}, {}, {}}, {{}, {4}, {}, {}}}));
  EXPECT_EQ(outcome.notes,
            (std::vector<std::string>{
                "Рядок 2: респондент називає себе, пропущено.",
                "Рядок 4: Критерій 2: Не можна водночас обрати й відхилити особу №5. Рядок пропущено.",
            }));
  // Counts what is kept: column 1 has two marks from Коваль and one from Ким. The dropped row adds
  // nothing.
  EXPECT_EQ(outcome.marksByColumn,
            (std::map<int, int>{{1, 3}, {2, 1}, {3, 1}, {4, 2}, {5, 1}, {6, 1}, {7, 1}}));

  // Criterion 2's marks go into its own sociomatrix, with the file's marks only.
  CellTable matrix;
  BuildSociomatrix(matrix, RosterTable(Persons(7, {"", "x"})), "7");
  WriteImportedAnswers(matrix, 7, outcome, 1);
  EXPECT_EQ(AnswersOf(matrix, 7, 4), (RespondentAnswers{{5, 6}, {}}));
  EXPECT_EQ(AnswersOf(matrix, 7, 5), (RespondentAnswers{{}, {4}}));
  // A criterion the file gives no marks for is left as it is.
  matrix.SetCells(1, 2, "+");
  WriteImportedAnswers(matrix, 7, outcome, 2);
  EXPECT_EQ(AnswersOf(matrix, 7, 2), (RespondentAnswers{{1}, {}}));
}

TEST(AnswerImportTest, ImportedPartsReplaceOnlyTheirOwnFields) {
  const RespondentRecord earlier{{1, 2}, {3}, {4}, {5}};
  const RespondentRecord imported{{6}, {}, {7}, {}};
  // A part present in the file replaces both of its lists even when a new one is empty, so the
  // earlier rejection of 3 goes. The expected answers keep their earlier values because their flag
  // is false.
  EXPECT_EQ(ImportedRecord(earlier, imported, {true, false}), (RespondentRecord{{6}, {}, {4}, {5}}));
  EXPECT_EQ(ImportedRecord(earlier, imported, {false, true}), (RespondentRecord{{1, 2}, {3}, {7}, {}}));
  EXPECT_EQ(ImportedRecord(earlier, imported, {true, true}), imported);
  EXPECT_EQ(ImportedRecord(earlier, imported, {}), earlier);
}

TEST(AnswerImportTest, TellsDatesAndTimesFromNames) {
  // One number or two joined by a hyphen are not enough for a stamp, since they may be answers.
  // Letters are accepted where they belong to a stamp, as in "AM GMT+2", while a name beside a
  // time makes the cell a name.
  const struct {
    const char* cell;
    bool stamp;
  } cases[] = {
      {"05.03.2024 10:15:11", true},
      {"2024/03/05 10:15:11 AM GMT+2", true},
      {"2024-03-05T10:15:11Z", true},
      {"10:15", true},
      {" 5/3/2024 ", true},
      {"12", false},
      {"3-1", false},
      {"Коваль А.А.", false},
      {"Sydorenko 10:15", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(LooksLikeDateOrTime(c.cell), c.stamp);
  }
}

TEST(AnswerImportTest, GuessesTheRespondentFromTheCells) {
  struct Case {
    const char* name;
    std::string file;
    // A respondent of -1 means that no column qualifies: where every other column is taken and the
    // remaining one holds time stamps, no guess is better than a wrong one.
    AnswerColumns columns;
    // A warning list for the user: the commander's column names a known person in each row but
    // repeats the same one, so it loses to the column with a different person per row and is
    // listed here. Columns whose cells match nobody are not listed.
    std::vector<int> unused;  // columns naming persons that the guess leaves out
  };
  const std::vector<Case> cases = {
      {"a time stamp first, no respondent header",
       "Позначка часу,Хто ви,Обирає\n"
       "05.03.2024 10:15:11,Коваль А.А.,Ким\n"
       "05.03.2024 10:16:40,Ким Т.О.,Коваль\n",
       {1, {2}, {}},
       {}},
      {"stamps are never the respondent, even with its header",
       "Респондент,Обирає\n10:15,Ким\n10:16,Коваль\n",
       {-1, {1}, {}},
       {}},
      {"the cells beat a header that names no one",
       "ПІБ,Підрозділ,Особа,Вибір\nхтось,1 взвод,Коваль А.А.,Ким\nхтось,1 взвод,Ким Т.О.,Коваль\n",
       {2, {3}, {}},
       {}},
      {"one person a row: the commander named in every row is no respondent",
       "Командир,Хто,Вибір\n"
       "Сидоренко М.Ю.,Коваль А.А.,Ким\n"
       "Сидоренко М.Ю.,Ким Т.О.,Коваль\n"
       "Сидоренко М.Ю.,Сидорчук М.Ю.,Ким\n",
       {1, {2}, {}},
       {0}},
      {"a header says respondent where the cells tie",
       "Номер,Прізвище,Думка\n7,Коваль А.А.,Ким\n8,Ким Т.О.,Коваль\n",
       {1, {}, {}},
       {2}},
      {"nothing matches: the first column that is no stamp",
       "Час,Хто,Обирає\n10:15,Іванов,Петров\n",
       {1, {2}, {}},
       {}},
  };
  const NameMatcher matcher = Roster();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DelimitedTable table = ParseDelimitedText(c.file);
    NameMatchCache names(matcher);
    const std::vector<ColumnProfile> profiles = ProfileColumns(table, names);
    const AnswerColumns columns = GuessAnswerColumns(table.rows[0], profiles);
    EXPECT_EQ(columns, c.columns);
    // Works from the same profiles as the guess, so the two must be computed from the same table
    // and roster.
    EXPECT_EQ(UnusedNameColumns(columns, profiles), c.unused);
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
  NameMatchCache names(matcher);
  const AnswerColumns columns = GuessAnswerColumns(table.rows[0], ProfileColumns(table, names));
  ASSERT_EQ(columns, (AnswerColumns{0, {1}, {2}}));
  std::vector<ImportedRow> rows = MatchAnswerRows(table, columns, names);
  ASSERT_EQ(rows.size(), 6U);
  EXPECT_EQ(rows[0].choices[1].match.kind, MatchKind::Surname);
  EXPECT_EQ(rows[0].rejections[0].match.kind, MatchKind::Exact);
  // Names come in order of first appearance and include respondents as well as those chosen.
  // "Петренко" is here because it fits two persons, "Ковальчук" because it is three edits from
  // "Коваль", too many for a typo.
  EXPECT_EQ(UnmatchedNames(rows), (std::vector<std::string>{"Шевченко", "Петренко", "Ковальчук"}));

  // A name paired by hand stays among those to pair; a name some rule found is not paired over.
  names.Pair("Ковальчук", 2);
  names.Pair("Коваль", 1);
  // Rows keep the match they got when they were built, so pairing a name in the cache changes
  // nothing in them until they are matched again or passed to RematchName.
  rows = MatchAnswerRows(table, columns, names);
  EXPECT_EQ(rows[4].choices[1].match.kind, MatchKind::Manual);
  // "Коваль" was found by its surname, so the pairing with person 1 has no effect and the match
  // stays 4.
  EXPECT_EQ(rows[3].rejections[0].match.person, 4);
  EXPECT_EQ(UnmatchedNames(rows), (std::vector<std::string>{"Шевченко", "Петренко", "Ковальчук"}));
  // Person 0 takes the pairing back, and the name is unmatched again.
  names.Pair("Ковальчук", 0);
  EXPECT_EQ(MatchAnswerRows(table, columns, names)[4].choices[1].match.kind, MatchKind::None);
  // Updating the rows in place gives what matching them again gives.
  names.Pair("Ковальчук", 2);
  std::vector<ImportedRow> updated = MatchAnswerRows(table, columns, names);
  names.Pair("Ковальчук", 0);
  RematchName(updated, "Ковальчук", names);
  EXPECT_EQ(updated[4].choices[1].match.kind, MatchKind::None);
  names.Pair("Ковальчук", 2);
  RematchName(updated, "Ковальчук", names);
  EXPECT_EQ(updated[4].choices[1].match.person, 2);

  // `rows` still dates from when "Ковальчук" was paired with person 2; the later changes went to
  // other copies. This is where the choice of 2 by person 3 comes from.
  const ImportOutcome outcome = CollectImportedAnswers(rows, columns, 7);
  // Respondents keep the order of their first row, so Коваль stays first although his answers come
  // from the last line. Ким has an empty record and is not left out: he did answer, and his row in
  // the matrix is to be replaced.
  const std::vector<std::pair<int, std::vector<RespondentRecord>>> expected = {
      {4, {{{5}, {}, {}, {}}}},  // the later row of Коваль replaced the earlier
      {5, {{}}},
      {3, {{{2}, {}, {}, {}}}},
  };
  EXPECT_EQ(outcome.answers, expected);
  EXPECT_EQ(outcome.parts, (std::vector<ImportedParts>{{true, false}}));
  EXPECT_EQ(outcome.notes, (std::vector<std::string>{
                               "Рядок 3: респондент називає себе, пропущено.",
                               "Рядок 4: респондент «Шевченко»: не знайдено, рядок пропущено.",
                               "Рядок 5: Не можна водночас обрати й відхилити особу №4. Рядок пропущено.",
                               "Рядок 6: «Петренко»: неоднозначно, пропущено.",
                               "Рядок 7: респондент «коваль а.а.» уже був вище; враховано цей рядок.",
                           }));
  // The two marks are Ким chosen by Коваль and person 2 chosen by Мар'яненко. Marks of Коваль's
  // replaced row are not counted, so column 2 has no entry at all.
  EXPECT_EQ(outcome.marksByColumn, (std::map<int, int>{{1, 2}}));
}

TEST(AnswerImportTest, CountsTheMarksEachColumnWrites) {
  const DelimitedTable table = ParseDelimitedText(
      "ПІБ,Вибір 1,Вибір 2,Відхилення 1,Відхилення 2\n"
      "Коваль А.А.,Ким,Ким,Сидоренко,Сидорчук\n"  // Ким twice: counted for the first column
      "Ким Т.О.,Коваль,,Ким,\n"                   // names self: that rejection is not written
      "Сидоренко М.Ю.,Коваль,,Коваль,\n"          // chooses and rejects: nothing written
      "Сидорчук М.Ю.,,Ким,,Коваль\n"
      "Сидорчук М.Ю.,Коваль,,,\n");  // replaces the row above
  const NameMatcher matcher = Roster();
  NameMatchCache names(matcher);
  const AnswerColumns columns{0, {1, 2}, {3, 4}};
  const std::vector<ImportedRow> rows = MatchAnswerRows(table, columns, names);
  const ImportOutcome outcome = CollectImportedAnswers(rows, columns, 7);
  ASSERT_EQ(outcome.answers.size(), 3U);
  // Column 1 counts one mark each from Коваль, Ким and the last row of Сидорчук. Column 2 is
  // missing because its first Ким repeats column 1 and its second stood in the replaced row.
  EXPECT_EQ(outcome.marksByColumn, (std::map<int, int>{{1, 3}, {3, 1}, {4, 1}}));
}

// --- the answer-to-row writer

TEST(AnswersTest, WritingReplacesTheRowsMarksAndLeavesTheRest) {
  // SetCells takes the column first, then the row. Column 0 holds the name, columns 1 to 4 the
  // persons, and what follows belongs to the tallies, so a write for person 2 may touch columns 1,
  // 3 and 4 of row 2.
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
  // The "?" in column 4 is gone: anything in a person's column is cleared, not just plus and minus
  // signs. The last check shows that AnswersOf skips the diagonal, since the "+" in column 2 is
  // not listed as a choice.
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
    // A mark the refused write would have cleared. If checking and writing were interleaved, it
    // could be lost before the error was raised.
    matrix.SetCells(4, c.respondent, "+");
    EXPECT_EQ(ErrorOf([&] { WriteAnswers(matrix, 4, c.respondent, c.answers); }), c.message);
    EXPECT_EQ(RowCells(matrix, c.respondent), (std::vector<std::pair<int, std::string>>{{4, "+"}}));
  }
}

TEST(AnswersTest, LimitsAreWarnedAbout) {
  EXPECT_EQ(LimitWarning({{1, 2, 3}, {4}}, 3, 1), "");
  // The persons are counted, not named, and both excesses go into one text. Being exactly at the
  // limit gives no warning, and a limit of 0 turns the check off.
  EXPECT_EQ(LimitWarning({{1, 2, 3, 5}, {4, 6}}, 3, 1), "Обрано 4 при межі 3. Відхилено 2 при межі 1.");
  EXPECT_EQ(LimitWarning({{1, 2, 3, 5}, {4, 6}}, 0, 0), "");
}

TEST(AnswersTest, MarksAreListedInTheOrderGivenThenInColumnOrder) {
  struct Case {
    const char* name;
    std::vector<int> marked;
    std::vector<int> order;
    std::vector<int> listed;
  };
  // The marks decide who is listed, the order only where. With 2, 5, 7, 9 marked and the order 9,
  // 5, the ranked ones come first and the others follow in column order: 9, 5, 2, 7.
  const Case cases[] = {
      {"no order", {2, 5, 7}, {}, {2, 5, 7}},
      {"the whole order", {2, 5, 7}, {7, 2, 5}, {7, 2, 5}},
      {"marks beyond the order follow it", {2, 5, 7, 9}, {9, 5}, {9, 5, 2, 7}},
      {"ranked persons no longer marked are left out", {5}, {7, 5, 2}, {5}},
      {"a person twice in the order counts once", {2, 5}, {5, 5, 2}, {5, 2}},
      {"nothing marked", {}, {3, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InAnswerOrder(c.marked, c.order), c.listed);
  }
  // The first occurrence stays in its place; sorting first to remove duplicates would destroy the
  // ranks.
  EXPECT_EQ(Distinct({4, 1, 4, 3, 1}), (std::vector<int>{4, 1, 3}));
}

TEST(AnswerImportTest, ImportedAnswersLandInTheirRows) {
  CellTable matrix;
  BuildSociomatrix(matrix, RosterTable(Persons(3, {"", "x"})), "3");
  // An earlier rejection of person 2 by person 1. The file has answers from person 1, so this mark
  // has to disappear even though they don't mention person 2.
  matrix.SetCells(2, 1, "-");
  ImportOutcome outcome;
  outcome.answers = {{1, {{{3}, {}, {}, {}}}}, {3, {{{1}, {2}, {}, {}}}}};
  outcome.parts = {{true, false}};
  // With the criterion left out, the answers of the first one are written. Person 2 is not in the
  // outcome, and that row stays as it was.
  WriteImportedAnswers(matrix, 3, outcome);
  EXPECT_EQ(AnswersOf(matrix, 3, 1), (RespondentAnswers{{3}, {}}));
  EXPECT_EQ(AnswersOf(matrix, 3, 2), (RespondentAnswers{}));
  EXPECT_EQ(AnswersOf(matrix, 3, 3), (RespondentAnswers{{1}, {2}}));
}

}  // namespace
