/*
 * Checks how names and sub-units become codes, and that no name, rank or note gets past the
 * coding. The first tests drive a CodeSheet alone: bytes are parsed, codes are asked for, and the
 * bytes it then gives are compared, new rows lying behind the old ones. The others pass a sample
 * test through PseudonymisedContents and search what is written from the result, by way of a
 * TestDocument and its network graph where an export needs them. The sheet is the state that links
 * the steps: asking for a new name changes it, so two tests share codes only through one sheet or
 * its reparsed bytes.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "network/NetworkFile.h"
#include "network/NetworkGraph.h"
#include "network/NetworkWriters.h"
#include "pseudonyms/CodeSheet.h"
#include "pseudonyms/Pseudonymisation.h"
#include "report/TextExport.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// The header a sheet begun from nothing writes: UTF-8 without a byte order mark, a comma as
// separator, CRLF at the end.
constexpr char kNewSheet[] = "код,прізвище та ініціали\r\n";

TEST(CodeSheet, NewNamesGetTheNextCodesAndKnownNamesKeepTheirs) {
  CodeSheet sheet;
  // A name given twice in one call stands for two persons, so the third entry gets О-003 and not
  // О-001 again.
  EXPECT_EQ(sheet.PersonCodes({"Іваненко І. І.", "Петренко П.", "Іваненко І. І."}),
            (std::vector<std::string>{"О-001", "О-002", "О-003"}));
  ASSERT_TRUE(sheet.Changed());
  const std::string first = sheet.Bytes();
  EXPECT_EQ(first,
            std::string(kNewSheet) + "О-001,Іваненко І. І.\r\nО-002,Петренко П.\r\nО-003,Іваненко І. І.\r\n");

  // The next test of the unit: the same persons in another order and spelling, namesakes in their
  // order, and one person new.
  CodeSheet again = CodeSheet::Parse(first);
  EXPECT_FALSE(again.Changed());
  // Case and spacing do not matter in the match. "ІВАНЕНКО І.І." takes the first row of that name,
  // О-001, and the padded spelling after it takes the second, О-003. The new name gets О-004, one
  // past the highest number in the sheet, though it is asked for second.
  EXPECT_EQ(again.PersonCodes({"петренко п.", "Сидоренко С.", "ІВАНЕНКО І.І.", "  Іваненко І. І. "}),
            (std::vector<std::string>{"О-002", "О-004", "О-001", "О-003"}));
  EXPECT_EQ(again.Bytes(), first + "О-004,Сидоренко С.\r\n");
  CodeSheet unchanged = CodeSheet::Parse(first);
  // Only known names are asked for, so no row is added, Changed() stays false and the bytes come
  // back as they were read.
  EXPECT_EQ(unchanged.PersonCodes({"Петренко П."}), std::vector<std::string>{"О-002"});
  EXPECT_FALSE(unchanged.Changed());
  EXPECT_EQ(unchanged.Bytes(), first);
}

TEST(CodeSheet, ASheetFromASpreadsheetKeepsItsEncodingSeparatorAndOwnCodes) {
  // Windows-1251, semicolons, no line break at the end, a code of the user's own and a gap.
  const std::string bytes =
      Ansi("код;прізвище та ініціали\r\nО-017;\"Дем'яненко; О.\"\r\nA1;Коваль К.\r\nП-002;1 взвод");
  CodeSheet sheet = CodeSheet::Parse(bytes);
  // The quoted name holds the separator and is still one field. The new person gets 18, one past
  // the highest number 17: the gap below it is not filled, and the user's own A1 does not count.
  EXPECT_EQ(sheet.PersonCodes({"Коваль К.", "Дем'яненко; О.", "Нова Н."}),
            (std::vector<std::string>{"A1", "О-017", "О-018"}));
  // Sub-units have numbers of their own: after П-002 comes П-003, though П-001 is free. An empty
  // sub-unit keeps an empty code. Unlike a person's name, a sub-unit given twice is the same one
  // and gets the same code twice.
  EXPECT_EQ(sheet.SubunitCodes({"1 взвод", "", "2 взвод", "2 взвод"}),
            (std::vector<std::string>{"П-002", "", "П-003", "П-003"}));
  // The old last row had no line break, so one goes in before the first new row. Without it the
  // new code would run on from "1 взвод".
  EXPECT_EQ(sheet.Bytes(), bytes + Ansi("\r\nО-018;Нова Н.\r\nП-003;2 взвод\r\n"));
}

std::string Utf16Le(std::string_view utf8) {
  std::string out;
  // Low byte first, two bytes a character: О, U+041E, becomes 1E 04. This holds only up to U+FFFF,
  // as no surrogate pairs are made, so the texts given here must stay below that.
  for (const char32_t c : DecodeUtf8(utf8)) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

TEST(CodeSheet, AUtf16SheetGetsItsRowsInUtf16) {
  // The byte order mark is put on here and not in Utf16Le, so that the same helper can give the
  // appended row, which must carry no second mark.
  const std::string bytes = "\xFF\xFE" + Utf16Le("код\tпрізвище та ініціали\r\nО-001\tАндрієнко А.\r\n");
  CodeSheet sheet = CodeSheet::Parse(bytes);
  EXPECT_EQ(sheet.PersonCodes({"Андрієнко А.", "Бойко Б."}), (std::vector<std::string>{"О-001", "О-002"}));
  EXPECT_EQ(sheet.Bytes(), bytes + Utf16Le("О-002\tБойко Б.\r\n"));
  // Reading the extended sheet again shows that the appended row can be found like the old ones.
  EXPECT_EQ(CodeSheet::Parse(sheet.Bytes()).PersonCodes({"Бойко Б."}), std::vector<std::string>{"О-002"});
}

TEST(CodeSheet, ATableOfAnotherKindIsRefused) {
  // In turn: a header with other column names, a header of one column, and a quote that is opened
  // and never closed.
  for (const char* bytes : {"ім'я,прізвище\r\nА,Б\r\n", "код\r\n", "\"код,прізвище та ініціали\r\n"})
    EXPECT_NE(ErrorOf([&] { CodeSheet::Parse(bytes); }), "") << bytes;
  // A header with no rows is a valid sheet, also with a UTF-8 byte order mark and a bare line
  // feed.
  EXPECT_EQ(ErrorOf([] {
              CodeSheet::Parse(
                  "\xEF\xBB\xBF"
                  "код,прізвище та ініціали\n");
            }),
            "");
}

class CodeSheetFileTest : public TempFolderTest {};

TEST_F(CodeSheetFileTest, AMissingFileIsANewSheetAndSavingReplacesItWhole) {
  const std::string path = PathOf("коди.csv");
  CodeSheet sheet = ReadCodeSheet(path);
  sheet.PersonCodes({"А"});
  SaveCodeSheet(path, sheet);
  EXPECT_EQ(ReadBytes(path), std::string(kNewSheet) + "О-001,А\r\n");
  CodeSheet read = ReadCodeSheet(path);
  EXPECT_EQ(read.PersonCodes({"А"}), std::vector<std::string>{"О-001"});
  WriteBytes(PathOf("інше.csv"), "a,b\r\n");
  // A file that exists but is no code sheet must raise an error naming its path. Were it taken for
  // a new sheet, as a missing file is, the next save would replace the user's table.
  const std::string message = ErrorOf([&] { ReadCodeSheet(PathOf("інше.csv")); });
  EXPECT_NE(message.find("кодову таблицю \"" + PathOf("інше.csv") + "\""), std::string::npos) << message;
}

// A test of four whose every text is one to keep inside the unit: ranks, names (two of them
// namesakes), notes, a sub-unit, a report text with the user's own words, stray texts in the tables.
TestDocument::Contents SensitiveTest() {
  TestDocument::Contents test = TestDocument::Blank();
  // The count is 4 while the roster gets five persons in rows 1 to 5, so the fifth lies outside
  // the group.
  test.countText = "4";
  test.roster.SetRowCount(6);
  const char* ranks[] = {"старший лейтенант", "сержант", "солдат", "прапорщик", "полковник"};
  const char* names[] = {"Мельничук Богдан", "Ярошенко Віра", "Ярошенко Віра", "Оліфіренко Ґ.",
                         "Запасний З."};
  for (int k = 1; k <= 5; ++k) {
    test.roster.SetCells(0, k, Ansi(ranks[k - 1]));
    test.roster.SetCells(1, k, Ansi(names[k - 1]));
    // The details count from 0 and the table rows from 1: k == 2 sets "no answer" for details[1],
    // the second person.
    test.details.push_back(
        {Ansi("взвод Сокіл"), Ansi("примітка про Мельничука ") + std::to_string(k), k == 2, {}, ""});
  }
  // The table must be built before the marks are set in it, and the tallies come last because they
  // count those marks. Cells take the column first: (2, 1) is person 1 choosing person 2.
  BuildSociomatrix(test.sociomatrix, test.roster, "4");
  test.sociomatrix.SetCells(2, 1, "+");
  test.sociomatrix.SetCells(3, 1, "-");
  test.sociomatrix.SetCells(1, 4, "+");
  test.sociomatrix.SetCells(4, 3, Ansi("Мельничук"));  // a stray text in a choice cell
  ComputeTallies(test.sociomatrix, "4");
  test.reportText = Ansi("Висновок: Мельничук Богдан — лідер.");
  test.unknownFields = Ansi("{\"коментар\":\"Ярошенко\"}");
  test.properties.question = Ansi("Кого б ви взяли?");
  return test;
}

// The texts that must not leave the unit: every rank, name and note, also pieces of them.
std::vector<std::string> SensitiveTexts() {
  // The fifth person's rank and name are listed too, so someone outside the count of 4 must not
  // slip through either. The sub-unit is left out, as SubunitCoding::Keep lets it stay.
  return {"старший лейтенант", "сержант", "солдат",     "прапорщик", "полковник", "Мельничук", "Богдан",
          "Ярошенко",          "Віра",    "Оліфіренко", "Запасний",  "примітка",  "Висновок",  "коментар"};
}

TEST(Pseudonymisation, NoNameRankOrNoteReachesAnyExport) {
  CodeSheet sheet;
  const TestDocument::Contents coded =
      PseudonymisedContents(SensitiveTest(), sheet, SubunitCoding::Code, ',');
  TestDocument test;
  test.Replace(coded, "test");
  const NetworkGraph graph = BuildNetworkGraph(test);
  std::vector<std::pair<const char*, std::string>> exports;
  // These writers share one signature and run from a table. The text export takes the coded table
  // and report instead of the graph, so it is added by hand below. A new export is checked only
  // once it is listed here.
  for (const auto& [name, write] : std::initializer_list<
           std::pair<const char*, void (*)(const NetworkGraph&, TextWriter&, const ProgressCallback&)>>{
           {"graphml", WriteGraphml},
           {"gexf", WriteGexf},
           {"pajek", WritePajek},
           {"dl", WriteDl},
           {"csv", WriteCsvEdges},
           {"nodes", WriteCsvNodes}}) {
    StringWriter out;
    write(graph, out, {});
    exports.emplace_back(name, out.Bytes());
  }
  StringWriter text;
  WriteTextExport(text, coded.sociomatrix, coded.reportText);
  exports.emplace_back("text export", text.Bytes());
  for (const auto& [name, bytes] : exports) {
    for (const std::string& secret : SensitiveTexts()) {
      // The contents hold Windows-1251 and the graph UTF-8, so each text is searched for in both
      // encodings; a search in one alone would overlook a leak in the other.
      EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << name;
      EXPECT_EQ(bytes.find(Ansi(secret)), std::string::npos) << secret << " in " << name;
    }
    EXPECT_EQ(bytes.find("Сокіл"), std::string::npos) << name;
  }
  // What stays: codes for names (namesakes apart), the marks, "no answer", the question, the figures.
  ASSERT_EQ(graph.persons.size(), 4u);
  EXPECT_EQ(graph.persons[0].name, "О-001");
  EXPECT_EQ(graph.persons[1].name, "О-002");
  EXPECT_EQ(graph.persons[2].name, "О-003");
  EXPECT_EQ(graph.persons[0].rank, "");
  EXPECT_EQ(graph.persons[0].subunit, "П-001");
  EXPECT_TRUE(graph.persons[1].noAnswer);
  EXPECT_EQ(graph.criteria[0].question, "Кого б ви взяли?");
  // Three marks: 1 chose 2, 1 rejected 3 and 4 chose 1. The stray text in column 4, row 3 makes
  // none.
  EXPECT_EQ(graph.criteria[0].marks.size(), 3u);
  EXPECT_EQ(graph.persons[1].choicesReceived, 1);
  EXPECT_EQ(graph.persons[2].rejectionsReceived, 1);
  EXPECT_NE(coded.reportText.find(Ansi("О-001")), std::string::npos);
  EXPECT_EQ(Cp1251ToUtf8(coded.sociomatrix.Cells(0, 1)), "О-001");
}

TEST(Pseudonymisation, SubunitsKeptWhenAskedAndTwoTestsOfOneUnitShareTheirCodes) {
  CodeSheet sheet;
  const TestDocument::Contents first =
      PseudonymisedContents(SensitiveTest(), sheet, SubunitCoding::Keep, '.');
  EXPECT_EQ(Cp1251ToUtf8(first.details[0].subunit), "взвод Сокіл");
  TestDocument::Contents later = SensitiveTest();
  // The first person becomes someone new and the first test's person 1 moves to row 4, so the
  // checks below show that a code follows the name and not the row.
  later.roster.SetCells(1, 1, Ansi("Новак Н."));
  later.roster.SetCells(1, 4, Ansi("Мельничук Богдан"));
  CodeSheet reread = CodeSheet::Parse(sheet.Bytes());
  const TestDocument::Contents second = PseudonymisedContents(later, reread, SubunitCoding::Keep, '.');
  EXPECT_EQ(Cp1251ToUtf8(second.roster.Cells(1, 4)), "О-001");
  EXPECT_EQ(Cp1251ToUtf8(second.roster.Cells(1, 2)), "О-002");
  EXPECT_EQ(Cp1251ToUtf8(second.roster.Cells(1, 1)), "О-005");  // after the four of the first test
  TestDocument::Contents broken = SensitiveTest();
  broken.countText = "x";
  CodeSheet untouched;
  // The bad count must throw before any code is given out, or a failed run would leave rows in the
  // sheet.
  EXPECT_THROW(PseudonymisedContents(broken, untouched, SubunitCoding::Code, '.'), PlatformError);
  EXPECT_FALSE(untouched.Changed());
}

// Every criterion of the test goes, coded as the first: its terms, its marks in a table built for
// the codes, its respondents' order of answers; no name reaches the test file or the network.
TEST(Pseudonymisation, EveryCriterionGoesWithItsMarksAndOrder) {
  TestDocument::Contents test = SensitiveTest();
  test.kind = CriterionKind::Service;
  test.records = {{{2}, {3}, {}, {}}};
  for (const char* question : {"З ким у відпустку?", "Кого командиром?"}) {
    Criterion criterion;
    criterion.terms.question = Ansi(question);
    criterion.terms.kind = CriterionKind::Personal;
    criterion.terms.choiceLimit = 2;
    criterion.terms.unknownFields = Ansi("{\"автор\":\"Мельничук\"}");
    criterion.sociomatrix = test.sociomatrix.Detached();
    // Person 1's row is emptied, its name in column 0 included, so the name is set again. The
    // marks left are 2 choosing 3 and 4, 4 rejecting 2, and 4 choosing 1 from the copied table.
    criterion.sociomatrix.ClearRow(1);
    criterion.sociomatrix.SetCells(0, 1, Ansi("Мельничук Богдан"));
    criterion.sociomatrix.SetCells(3, 2, "+");
    criterion.sociomatrix.SetCells(4, 2, "+");
    criterion.sociomatrix.SetCells(2, 4, "-");
    // Five records for a group of four. The second is person 2's, who chose 4 first and 3 second;
    // the fifth must be dropped.
    criterion.records = {{}, {{4, 3}, {}, {1}, {}}, {}, {}, {{5}, {}, {}, {}}};
    // The first later criterion's report names persons; the second has none.
    if (test.moreCriteria.empty()) criterion.reportText = Ansi("Висновок: Ярошенко Віра — зірка.");
    test.moreCriteria.push_back(std::move(criterion));
  }
  CodeSheet sheet;
  const TestDocument::Contents coded = PseudonymisedContents(test, sheet, SubunitCoding::Code, '.');
  ASSERT_EQ(coded.moreCriteria.size(), 2u);
  EXPECT_EQ(coded.kind, CriterionKind::Service);
  // Records hold persons' numbers and no names, so they pass unchanged.
  EXPECT_EQ(coded.records, test.records);
  for (const Criterion& criterion : coded.moreCriteria) {
    EXPECT_EQ(criterion.terms.kind, CriterionKind::Personal);
    EXPECT_EQ(criterion.terms.choiceLimit, 2);
    EXPECT_EQ(criterion.terms.unknownFields, "");
    EXPECT_EQ(Cp1251ToUtf8(criterion.sociomatrix.Cells(0, 1)), "О-001");
    EXPECT_EQ(criterion.sociomatrix.Cells(3, 2), "+");
    EXPECT_EQ(criterion.sociomatrix.Cells(2, 4), "-");
    // The first criterion has "+" in this cell. Empty here, it shows that each criterion's marks
    // come from its own table.
    EXPECT_EQ(criterion.sociomatrix.Cells(2, 1), "");
    // Persons 1..4 only: person 5 is outside the group.
    ASSERT_EQ(criterion.records.size(), 4u);
    EXPECT_EQ(criterion.records[1], (RespondentRecord{{4, 3}, {}, {1}, {}}));
  }
  EXPECT_EQ(Cp1251ToUtf8(coded.moreCriteria[1].terms.question), "Кого командиром?");
  // A report is written anew for the coded persons, none where there was none.
  EXPECT_NE(coded.moreCriteria[0].reportText.find(Ansi("О-002")), std::string::npos);
  EXPECT_EQ(coded.moreCriteria[1].reportText, "");
  TestDocument document;
  document.Replace(coded, "test");
  ASSERT_EQ(document.CriterionCount(), 3);
  const NetworkGraph graph = BuildNetworkGraph(document);
  ASSERT_EQ(graph.criteria.size(), 3u);
  EXPECT_EQ(graph.criteria[1].question, "З ким у відпустку?");
  ASSERT_EQ(graph.criteria[1].marks.size(), 4u);  // with 4 choosing 1, kept from the copy
  // The marks follow the table's columns, 3 before 4, while the rank comes from the place in the
  // record {4, 3}: 3 is second and 4 is first.
  EXPECT_EQ(graph.criteria[1].marks[0].rank, 2);  // 2 chose 3 second
  EXPECT_EQ(graph.criteria[1].marks[1].rank, 1);
  const std::string bytes = TestFileBytes(coded);
  for (const std::string& secret : SensitiveTexts()) {
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    EXPECT_EQ(bytes.find(Ansi(secret)), std::string::npos) << secret;
  }
}

}  // namespace
