/*
 * Tests the reading of exported test files, mostly by round trip: bytes are opened as a test, the
 * header row is refilled, the text is written again and the result is compared with the expected
 * bytes. ExportAgain carries that path, so a case fails whether the reader loses something or the
 * writer changes it. The inputs are fixture files, edited copies of them made line by line, and
 * exports written on the spot. Further cases check the wording of refusals and the decision
 * whether a file's bytes are UTF-8 or already Windows-1251.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/TextFile.h"
#include "report/TestFile.h"
#include "report/TextExport.h"

namespace {

// Gives the file's raw bytes, because the round trips compare line breaks and encoding as well as
// text.
std::string Fixture(const char* name) { return ReadBytes(std::string(TEST_DATA_DIR "/test/") + name); }

// What exporting an opened test at once writes, as the export command does it.
std::string ExportAgain(OpenedTest test) {
  // The header row is part of the table section, so it is refilled before writing. The test comes
  // in by value, which leaves the caller's copy as it was read.
  RewriteHeaderRow(test.sociomatrix, test.groupSizeText);
  StringWriter out;
  WriteTextExport(out, test.sociomatrix, test.reportText);
  return out.Bytes();
}

// `from` must not be empty: an empty string is found at every position and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that contains `from` is not
  // replaced again: each quote becomes two quotes and no more.
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
  return text;
}

// The worked example's file with the lines from `first` (counted from 0) changed by `change`.
std::string WithLines(const std::string& bytes, size_t first, size_t last,
                      const std::function<std::string(std::string)>& change) {
  // `last` is included, and a `last` past the end changes nothing more because the loop also stops
  // at the last line. Joining gives the result CR LF breaks whatever `bytes` had.
  LineList lines = SplitLines(bytes);
  for (size_t i = first; i <= last && i < lines.size(); ++i) lines[i] = change(lines[i]);
  return JoinLines(lines);
}

TEST(TestFile, TheWorkedExampleOpensToItsTestAndExportsToTheSameBytes) {
  const std::string bytes = Fixture("worked-example.txt");
  const OpenedTest test = ReadTestBytes(bytes, "worked-example.txt");
  // The size line holds the table's size, not the group's: 7 rows are one header row, three
  // persons and three totals, which leaves a group of 3.
  EXPECT_EQ(test.groupSizeText, "3");

  // The same test built in memory serves as the expected value, so the reader is held to what a
  // build gives and not only to its own output.
  const WorkedExample built = WorkedExample().Tally();
  for (int row = 1; row < 7; ++row)
    EXPECT_EQ(RowCells(test.sociomatrix, row), RowCells(built.matrix, row)) << "row " << row;
  EXPECT_EQ(RowCells(test.sociomatrix, 0), RowCells(built.matrix, 0))
      << "the header row as a build writes it";
  EXPECT_EQ(test.sociomatrix.RowCount(), 7);
  EXPECT_EQ(test.sociomatrix.ColCount(), 7);
  EXPECT_EQ(test.sociomatrix.FixedRows(), 1);
  EXPECT_EQ(test.sociomatrix.FixedCols(), 1);
  EXPECT_EQ(test.sociomatrix.RowHeights(0), 150);
  EXPECT_EQ(test.sociomatrix.ColWidths(0), 150);
  EXPECT_EQ(test.sociomatrix.RowHeights(1), 20);

  // Rows 0 to 3 are the roster's heading and the three persons. It is compared with the built
  // roster although the file has no roster section: names and ranks are gathered from the table
  // and the report.
  for (int row = 0; row <= 3; ++row) EXPECT_EQ(RowCells(test.roster, row), RowCells(built.roster, row));
  EXPECT_EQ(test.roster.RowCount(), 4);
  EXPECT_EQ(test.roster.FixedRows(), 1);
  // The first three breaks in a row are the end of the last table row and the two empty lines. The
  // report starts after those 6 bytes and is kept unchanged.
  EXPECT_EQ(test.reportText, bytes.substr(bytes.find("\r\n\r\n\r\n") + 6));

  EXPECT_EQ(ExportAgain(test), bytes);
}

// A rank such as "старший солдат" contains a space, so a reader that cut the person line at its
// first space would move half of the rank into the name. Cells takes the column first: column 0 is
// the rank and column 1 the name.
TEST(TestFile, TheEndToEndExportOpensWithRanksOfSeveralWords) {
  const std::string bytes = Fixture("e2e-export.txt");
  const OpenedTest test = ReadTestBytes(bytes, "e2e-export.txt");
  EXPECT_EQ(test.groupSizeText, "5");
  EXPECT_EQ(test.roster.Cells(0, 3), Ansi("старший солдат"));
  EXPECT_EQ(test.roster.Cells(1, 3), Ansi("Мельник А.С."));
  EXPECT_EQ(test.roster.Cells(0, 4), Ansi("молодший сержант"));
  EXPECT_EQ(ExportAgain(test), bytes);
}

TEST(TestFile, OddCellsAndEditedReportsSurviveTheRoundTrip) {
  // The marks below are texts a normal build would not put there. They must come back as they are,
  // above all the quotes, which the reader also has to undo in files a spreadsheet saved.
  WorkedExample example = WorkedExample().Tally();
  example.matrix.SetCells(1, 1, "+");  // a mark on the diagonal
  example.matrix.SetCells(2, 2, "x y");
  example.matrix.SetCells(3, 3, "\"quoted\"");
  example.matrix.SetCells(4, 3, "\"\"\"\"\"\"");  // as a spreadsheet would quote a cell of two quotes
  example.matrix.SetCells(5, 4, "\"a\"\"b\"");
  example.matrix.SetCells(6, 6, "corner");
  example.matrix.SetCells(0, 0, "top-left");
  // ExportAgain refills the header row as well. Without this call the first file could differ from
  // the second in row 0 for a reason that has nothing to do with reading.
  RewriteHeaderRow(example.matrix, "3");
  // The reports are empty, without a final break, made of breaks only, and with blanks and TABs at
  // line ends, where trimming would show.
  for (const std::string report : {"", "edited\r\nno final break", "\r\n\r\n", "a  \r\n\tb\t\r\n"}) {
    SCOPED_TRACE(report);
    StringWriter file;
    WriteTextExport(file, example.matrix, report);
    // The expected bytes take their line breaks from SplitLines and JoinLines, so the comparison
    // does not hang on how the report's last line ended.
    const std::string normalised = JoinLines(SplitLines(file.Bytes()));
    EXPECT_EQ(ExportAgain(ReadTestBytes(normalised, "t.txt")), normalised);
  }
}

TEST(TestFile, ReadInPiecesGivesWhatReadAtOnceGives) {
  const std::string bytes = Fixture("e2e-export.txt");
  // Pieces of 1 byte part each CR from its LF, and the other sizes cut at shifting places, so the
  // reader has to carry its state from one Feed to the next. Finish is called once, after the last
  // piece; substr shortens that piece to what is left.
  for (size_t piece : {1, 2, 3, 7, 4096}) {
    TestFileReader reader("t.txt");
    for (size_t pos = 0; pos < bytes.size(); pos += piece)
      reader.Feed(std::string_view(bytes).substr(pos, piece));
    EXPECT_EQ(ExportAgain(reader.Finish()), bytes) << piece;
  }
}

TEST(TestFile, RanksComeFromThePersonLinesThatNameThePerson) {
  const std::string bytes = Fixture("worked-example.txt");
  const std::string swapped = WithLines(bytes, 13, 14, [](const std::string& line) {
    return line.starts_with(Ansi("солдат")) ? Replaced(line, Ansi("солдат Перший"), Ansi("сержант Другий"))
                                            : Replaced(line, Ansi("сержант Другий"), Ansi("солдат Перший"));
  });
  const OpenedTest reordered = ReadTestBytes(swapped, "t.txt");
  // The name in the table stays in row 1, so its rank must be looked up by name. A reader that
  // went by position would give this person "сержант".
  EXPECT_EQ(reordered.roster.Cells(0, 1), Ansi("солдат")) << "found on another line";
  EXPECT_EQ(reordered.roster.Cells(0, 2), Ansi("сержант"));

  // With the line gone the rank is left blank and the file still opens, because the name itself
  // comes from the table.
  const std::string edited = WithLines(bytes, 15, 15, [](const std::string&) { return std::string("lost"); });
  const OpenedTest withoutLine = ReadTestBytes(edited, "t.txt");
  EXPECT_EQ(withoutLine.roster.Cells(0, 3), "") << "no line names the person";
  EXPECT_EQ(withoutLine.roster.Cells(1, 3), Ansi("Третій"));
}

TEST(TestFile, RefusedFilesNameTheFileAndTheReason) {
  const std::string example = Fixture("worked-example.txt");
  const LineList lines = SplitLines(example);
  const auto without = [&](size_t from, size_t count) {
    LineList kept = lines;
    kept.erase(kept.begin() + static_cast<long>(from), kept.begin() + static_cast<long>(from + count));
    return JoinLines(kept);
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "у першому рядку немає розміру таблиці"},
      {"no size line", without(0, 1), "у першому рядку немає розміру таблиці"},
      {"size line without TAB", "7 7\r\n", "у першому рядку немає розміру таблиці"},
      {"rows other than columns", "7\t8\r\n", "таблиця має 7 рядків і 8 стовпців"},
      {"a roster file", ReadBytes(TEST_DATA_DIR "/roster/three-persons.GrpLst"), "рядків і 2 стовпців"},
      {"fewer than five rows", "4\t4\r\n\t\t\t\t\r\n\t\t\t\t\r\n\t\t\t\t\r\n\t\t\t\t\r\n", "щонайменше 5"},
      {"more rows than the largest group", "46346\t46346\r\n", "більше за найбільшу можливу (46345)"},
      {"table shorter than its size line", without(5, 3), "у таблиці 4 рядків, а не 7"},
      {"table of empty lines", "5\t5\r\n\r\n\r\n", "у таблиці 0 рядків, а не 5"},
      {"table section cut off", JoinLines(LineList(lines.begin(), lines.begin() + 3)), "у таблиці 2 рядків"},
      {"a cell beyond the columns",
       WithLines(example, 2, 2, [](const std::string& l) { return l + "extra\t"; }),
       "рядок 3 має більше клітинок, ніж 7 стовпців"},
      {"text after the table", without(8, 1), "після таблиці немає двох порожніх рядків"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = ErrorOf([&] { ReadTestBytes(c.bytes, "/tmp/bad test.txt"); });
    EXPECT_TRUE(message.starts_with("Файл \"/tmp/bad test.txt\" не є тестом: ")) << message;
    // The reason may stand anywhere after the prefix, so a case can give just the part that tells
    // it from the others.
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST(TestFile, FilesASpreadsheetSavedOpenToTheSameTest) {
  const std::string example = Fixture("worked-example.txt");
  const auto dropTrailingTabs = [](std::string line) {
    while (line.ends_with('\t')) line.pop_back();
    return line;
  };
  // Quotes a cell as spreadsheets do: inner quotes are doubled and the whole is enclosed, so Сума
  // "+": becomes "Сума ""+"":". The sum labels are the cells of this file that contain quotes.
  const auto quoteLabels = [](std::string line) {
    for (const char* label : {"Сума \"+\":", "Сума \"-\":"})
      line = Replaced(line, Ansi(label), Replaced(Ansi(label), "\"", "\"\"").insert(0, "\"") + "\"");
    return line;
  };
  const std::string spreadsheet = WithLines(WithLines(example, 1, 7, dropTrailingTabs), 0, 7, quoteLabels);
  const std::string utf8 = Cp1251ToUtf8(example);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"LF line ends", Replaced(example, "\r\n", "\n")},
      {"CR line ends", Replaced(example, "\r\n", "\r")},
      {"row lines without their last TABs", WithLines(example, 1, 7, dropTrailingTabs)},
      {"as a spreadsheet saves it", spreadsheet},
      {"empty lines as TABs",
       WithLines(spreadsheet, 8, 9, [](const std::string&) { return std::string("\t\t\t"); })},
      {"size line with empty cells after it",
       WithLines(example, 0, 0, [](const std::string& l) { return l + "\t\t\t\t\t"; })},
      {"UTF-8", utf8},
      {"UTF-8 with byte-order mark", std::string(kUtf8Bom) + utf8},
      {"UTF-8 with LF, as a spreadsheet saves it", Replaced(Cp1251ToUtf8(spreadsheet), "\r\n", "\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected bytes are the original's in each case: export writes CR LF, closing TABs and
    // Windows-1251 whatever form the opened file had.
    EXPECT_EQ(ExportAgain(ReadTestBytes(c.bytes, "edited.txt")), example);
  }
}

TEST(FileEncoding, UnicodeTextIsTakenOnlyWhenItIsWellFormedAndNotPlainAscii) {
  // `utf8` is the detector's expected answer. Plain ASCII counts as not UTF-8, which costs nothing
  // because both encodings have the same bytes for it. "Пер" has two bytes per letter, so its
  // first three bytes end in the middle of the second letter.
  const struct {
    const char* name;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"ASCII only", "7\t7\r\nabc\t", false},
      {"Cyrillic in UTF-8", "Перший", true},
      {"byte-order mark only", std::string(kUtf8Bom), true},
      {"Cyrillic in Windows-1251", Ansi("Перший"), false},
      {"sequence cut off at the end", std::string("Пер").substr(0, 3), false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"four-byte sequence", "\xF0\x9F\x98\x80", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Utf8Detector detector;
    detector.Feed(c.bytes);
    // The answer is asked for after the last bytes, so a sequence still waiting for its end counts
    // as malformed.
    EXPECT_EQ(detector.IsUtf8(), c.utf8);
    // Text taken as UTF-8 is converted without its three-byte mark, which would otherwise land in
    // the first cell. Other bytes pass through unchanged.
    EXPECT_EQ(FileTextToAnsi(c.bytes), c.utf8 ? Utf8ToCp1251(std::string_view(c.bytes).substr(
                                                    std::string_view(c.bytes).starts_with(kUtf8Bom) ? 3 : 0))
                                              : c.bytes);
  }
}

}  // namespace
