/*
 * Checks that a test comes back unchanged from its file, that bad files are refused with a message
 * naming the file and the fault, and that changes to an open document undo in whole steps.
 * Contents is the value that travels: TestFileBytes writes it, ReadTestDocumentBytes reads it and
 * ExpectSameTest compares the two ends. Faulty files are made by editing the text of a good one,
 * so these tests depend on the writer's exact spacing and order of members. Table texts use one
 * byte a letter, made by Ansi, while the file holds UTF-8; persons count from 1 in the file.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "report/TextExport.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"
#include "tests/core/TestSupport.h"

namespace {

// Every stored text of a table within its size, with the size and fixed cells: what a test is.
struct TableState {
  int rows, cols, fixedRows, fixedCols;
  // Column, row and text of each stored cell, in the order they are visited; equality depends on
  // that order too.
  std::vector<std::tuple<int, int, std::string>> cells;
  bool operator==(const TableState&) const = default;
};

TableState StateOf(const CellTable& table) {
  TableState state{table.RowCount(), table.ColCount(), table.FixedRows(), table.FixedCols(), {}};
  for (int row = 0; row < table.RowCount(); ++row)
    table.ForEachInRow(row, [&](int col, const std::string& text) {
      // A table can store texts beyond its present width. They are not part of the test, so they
      // are left out; rows beyond the height are never visited.
      if (col < table.ColCount()) state.cells.emplace_back(col, row, text);
    });
  return state;
}

// Leaves out the split and the survey seed, so tests about those compare them separately. The test
// of dropped splits relies on this when it compares a file read without its split to contents that
// have one.
void ExpectSameTest(const TestDocument::Contents& a, const TestDocument::Contents& b) {
  EXPECT_EQ(StateOf(a.sociomatrix), StateOf(b.sociomatrix));
  EXPECT_EQ(StateOf(a.roster), StateOf(b.roster));
  EXPECT_EQ(a.countText, b.countText);
  EXPECT_EQ(a.reportText, b.reportText);
  EXPECT_EQ(a.properties, b.properties);
  EXPECT_EQ(a.details, b.details);
  EXPECT_EQ(a.unknownFields, b.unknownFields);
}

// The bytes with the first `from` in them replaced by `to`.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  // If `from` is absent, find returns npos and replace throws std::out_of_range, so a change in
  // the file's format cannot quietly leave the bytes undamaged.
  bytes.replace(bytes.find(from), from.size(), to);
  return bytes;
}

TestDocument::Contents RoundTrip(const TestDocument::Contents& contents) {
  // The name is used for messages; nothing is read from disk here.
  return ReadTestDocumentBytes(TestFileBytes(contents), "test.hurtohraf");
}

// Worked from the fixture alone: the details, properties and report stay at their defaults.
TestDocument::Contents GroupContents(const GroupFixture& group) {
  TestDocument::Contents contents;
  contents.roster = group.Roster();
  contents.sociomatrix = group.MarkedMatrix();
  contents.countText = group.Size();
  return contents;
}

// A test with every field filled: Ukrainian letters in every text, a note with a TAB and a line
// break, ranks that no report carries, tallies, a pin and a person who gave no answer.
TestDocument::Contents FullContents() {
  TestDocument::Contents contents = GroupContents(WorkedExampleGroup());
  // In the roster column 0 is the rank and column 1 the name, and row 0 is the header, so row 1 is
  // the first person.
  contents.roster.SetCells(0, 1, Ansi("старший солдат"));
  contents.roster.SetCells(1, 2, Ansi("Ґудзь Є.Ї. д'Артаньян"));
  ComputeTallies(contents.sociomatrix, contents.countText);
  contents.reportText = Ansi("Звіт\r\nрядок другий\r\n");
  contents.properties = {Ansi("1 рота, 2 взвод"), "2026-12-16", Ansi("З ким би ви пішли в розвідку?"), 3, 2};
  // The entries go by position, first person first, so the empty middle one is needed to keep the
  // third person's details in place. The pin's 12.5 is also the text that the pin test looks for
  // in the file, and -0.1 has no exact binary form, which shows whether the written number reads
  // back to the same double.
  contents.details = {PersonDetails{Ansi("1 відділення"), Ansi("примітка\tз TAB\r\nі рядком"), false,
                                    PinnedPosition{12.5, -0.1}, ""},
                      PersonDetails{}, PersonDetails{Ansi("2 відділення"), "", true, std::nullopt, ""}};
  return contents;
}

TEST(TestDocumentFileTest, RoundTripsEveryField) {
  struct Case {
    const char* name;
    TestDocument::Contents contents;
  };
  // Each case is written, read and compared, so a reader that repaired or rebuilt anything on the
  // way would show up as a difference.
  std::vector<Case> cases;
  cases.push_back({"every field", FullContents()});
  cases.push_back({"an empty test", TestDocument::Contents{}});
  {
    TestDocument fresh;
    cases.push_back({"a fresh document", fresh.Snapshot()});
  }
  {
    TestDocument::Contents one;
    one.roster = RosterTable({{Ansi("солдат"), Ansi("Один")}});
    // Built from the roster and the count, as the program does, so the smallest group has real
    // headers and not hand-set cells.
    BuildSociomatrix(one.sociomatrix, one.roster, "1");
    one.countText = "1";
    cases.push_back({"n = 1", std::move(one)});
  }
  {
    // The count field changed after the build, and the roster after it too: the tables are kept
    // as they stand, not rebuilt from the count.
    TestDocument::Contents stale = GroupContents(WorkedExampleGroup());
    stale.countText = "7";
    stale.roster.SetCells(1, 1, Ansi("Перейменований"));
    // Three persons need four rows with the header; the table now has six while the count says 7,
    // so neither number can be derived from the other.
    stale.roster.SetRowCount(6);
    cases.push_back({"a count and roster changed after the build", std::move(stale)});
  }
  {
    TestDocument::Contents typed = GroupContents(WorkedExampleGroup());
    typed.countText = "abc";
    // Column 2, row 2 is a person marking themselves. Such a cell is kept although it is no
    // answer, as is the "x" below.
    typed.sociomatrix.SetCells(2, 2, "+");  // a diagonal mark
    typed.sociomatrix.SetCells(1, 3, "x");  // a text that is no mark
    cases.push_back({"a count that is no number and odd cells", std::move(typed)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameTest(RoundTrip(c.contents), c.contents);
  }
}

TEST(TestDocumentFileTest, RoundTripsTheLargestGroup) {
  constexpr int n = 46341;
  TestDocument::Contents contents;
  Persons persons;
  // The number in the name makes each person's text different, so rows that were swapped or lost
  // would be noticed.
  for (int k = 1; k <= n; ++k) persons.emplace_back(Ansi("солдат"), Ansi("Особа ") + IntToStr(k));
  contents.roster = RosterTable(persons);
  contents.countText = IntToStr(n);
  BuildSociomatrix(contents.sociomatrix, contents.roster, contents.countText);
  // Each person marks the eight others that lie 997, 1994, ... 7976 places further on, wrapping at
  // n: for the last giver step 1 gives (46341 + 997 - 1) % n + 1 = 997. The offsets stay below n,
  // so nobody marks themselves and no receiver repeats.
  for (int giver = 1; giver <= n; ++giver)
    for (int step = 1; step <= 8; ++step)
      contents.sociomatrix.SetCells((giver + step * 997 - 1) % n + 1, giver, step <= 5 ? "+" : "-");
  const std::string bytes = TestFileBytes(contents);
  ExpectSameTest(ReadTestDocumentBytes(bytes, "big.hurtohraf"), contents);
}

TEST(TestDocumentFileTest, KeepsUnknownFieldsOfTheSameMajorVersion) {
  std::string bytes = TestFileBytes(GroupContents(WorkedExampleGroup()));
  // 16 and 11 are the lengths of the two texts searched for, and must change with them. One
  // unknown member goes to the top level and one to a person, as these are kept in different
  // places.
  bytes.replace(bytes.find("\"version\": \"1.0\""), 16, "\"version\": \"1.7\", \"colour\": {\"a\": [1, 2]}");
  bytes.replace(bytes.find("\"number\":2,"), 11, "\"number\":2,\"shoeSize\":44,");
  const TestDocument::Contents read = ReadTestDocumentBytes(bytes, "newer.hurtohraf");
  const std::string again = TestFileBytes(read);
  // Kept as the very bytes the newer program wrote, blanks and all.
  EXPECT_NE(again.find("\"colour\": {\"a\": [1, 2]}"), std::string::npos) << again;
  EXPECT_NE(again.find("\"shoeSize\":44"), std::string::npos) << again;
  ExpectSameTest(ReadTestDocumentBytes(again, "again.hurtohraf"), read);
}

TEST(TestDocumentFileTest, RefusesDamagedAndForeignFiles) {
  // FullContents has no split, so the file says version 1.0; the version cases below search for
  // exactly that.
  const std::string good = TestFileBytes(FullContents());
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    return Replaced(good, from, to);
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* messagePart;
  };
  // The replacements hit the first match only. The first "chooses":[2] belongs to a person who
  // already rejects 3, so adding 3 makes the contradiction, and 4 lies beyond a group of three.
  // The 100000 brackets must be refused by their depth, before nesting can exhaust the stack. The
  // byte 0xFF occurs in no UTF-8 text.
  const std::vector<Case> cases = {
      {"cut short", good.substr(0, good.size() / 2), "обрізано"},
      {"cut at the last brace", good.substr(0, good.rfind('}')), "обрізано"},
      {"not JSON", "hello", "не JSON"},
      {"a JSON array", "[1, 2]", "не об'єкт"},
      {"another format", replaced("hurtohraf-test", "other-test"), "позначки формату"},
      {"a newer major version", replaced("\"1.0\"", "\"2.0\""), "новішою версією"},
      {"no version", replaced("\"version\": \"1.0\",", ""), "версію"},
      {"a mark beyond the group", replaced("\"chooses\":[2]", "\"chooses\":[4]"), "поза соціоматрицею"},
      {"a mark that is no number", replaced("\"chooses\":[2]", "\"chooses\":[\"2\"]"), "поза соціоматрицею"},
      {"choosing and rejecting one person", replaced("\"chooses\":[2]", "\"chooses\":[2,3]"),
       "і обирає, і відхиляє"},
      {"persons out of order", replaced("\"number\":2", "\"number\":5"), "по порядку"},
      {"a cell beyond the table", replaced("\"cells\":[]", "\"cells\":[[99,0,\"x\"]]"), "поза таблицею"},
      {"a table of no size", replaced("\"rows\":7", "\"rows\":0"), "поза межами"},
      {"a number no number type holds", replaced("\"rows\":7", "\"rows\":4644444444444444444444.4e44478"),
       "завелике"},
      {"a nested bomb", std::string(100000, '[') + std::string(100000, ']'), "рівнів вкладення"},
      {"invalid UTF-8", replaced("\"unit\": \"", "\"unit\": \"\xff"), "не JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = ErrorOf([&] { ReadTestDocumentBytes(c.bytes, "bad.hurtohraf"); });
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    // The message has to name the file as well as the fault.
    EXPECT_NE(message.find("bad.hurtohraf"), std::string::npos) << message;
  }
}

TEST(TestDocumentFileTest, RefusesATextOverTheLimitNamingWhereItIs) {
  // The limit counts the bytes of the text as the program stores it, not as the file does: this
  // name takes twice the limit in the file and still opens.
  const std::string atLimit(kMaxCellTextBytes, '\xE6');  // two bytes a letter in the file's UTF-8
  const std::string over = atLimit + "x";
  using Change = std::function<void(TestDocument::Contents&)>;
  // Saving does not refuse a long text; the limit is applied on reading, so each case can be
  // written first. The report and the cells of the sociomatrix are not bound by it: the report
  // here is more than twice the limit, and the header cell three times.
  const struct {
    const char* name;
    Change change;
    const char* error;  // "" when the file opens
  } cases[] = {
      {"a name at the limit", [&](auto& c) { c.roster.SetCells(1, 2, atLimit); }, ""},
      {"a report over the limit", [&](auto& c) { c.reportText = over + over; }, ""},
      {"a name over", [&](auto& c) { c.roster.SetCells(1, 2, over); }, "поле \"name\" особи 2 довше за 1 МБ"},
      {"a rank over", [&](auto& c) { c.roster.SetCells(0, 3, over); }, "поле \"rank\" особи 3 довше за 1 МБ"},
      {"a note over", [&](auto& c) { c.details[0].note = over; }, "поле \"note\" особи 1 довше за 1 МБ"},
      {"a sub-unit over", [&](auto& c) { c.details[2].subunit = over; },
       "поле \"subunit\" особи 3 довше за 1 МБ"},
      {"the unit over", [&](auto& c) { c.properties.unit = over; }, "поле \"unit\" довше за 1 МБ"},
      {"the question over", [&](auto& c) { c.properties.question = over; },
       "поле \"question\" довше за 1 МБ"},
      // A header cell holds the vertical form of a name, three times its length.
      {"a cell of the sociomatrix over",
       [&](auto& c) { c.sociomatrix.SetCells(1, 0, VerticalForm(atLimit)); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDocument::Contents contents = FullContents();
    c.change(contents);
    const std::string bytes = TestFileBytes(contents);
    const std::string message = ErrorOf([&] { ReadTestDocumentBytes(bytes, "long.hurtohraf"); });
    if (*c.error == '\0') {
      EXPECT_EQ(message, "");
      ExpectSameTest(ReadTestDocumentBytes(bytes, "long.hurtohraf"), contents);
    } else {
      // Checked with the name before it and the full stop after it, so that the reason is the
      // whole of the message's explanation.
      EXPECT_NE(message.find("long.hurtohraf\" не є тестом Гуртографа: " + std::string(c.error) + "."),
                std::string::npos)
          << message;
    }
  }
}

// A split of the worked example's three persons into two groups, with one condition of each kind.
TestSplit ExampleSplit() {
  // The split keeps its own conditions: 0 and 2 share group 0, person 1 is in group 1 and so apart
  // from 2, and the sizes 2 and 1 lie within 1..2.
  TestSplit split;
  split.constraints.groupCount = 2;
  split.constraints.minSize = 1;
  split.constraints.maxSize = 2;
  split.constraints.together = {{0, 2}};
  split.constraints.apart = {{1, 2}};
  split.constraints.fixed = {{1, 1}};
  split.groupCount = 2;
  split.participants = {0, 1, 2};
  split.groupOf = {0, 1, 0};
  split.proven = true;
  split.movedByHand = false;
  return split;
}

TEST(TestDocumentFileTest, KeepsTheSplitAndTheSurveySeed) {
  TestDocument::Contents contents = FullContents();
  contents.split = ExampleSplit();
  // The largest value of 32 unsigned bits, which a reader going through a signed int would spoil.
  contents.surveySeed = 4294967295u;
  const std::string bytes = TestFileBytes(contents);
  EXPECT_NE(bytes.find("\"version\": \"1.1\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\"surveySeed\": 4294967295"), std::string::npos) << bytes;
  // The file counts persons and groups from 1, so participants {0, 1, 2} become [1,2,3] and the
  // person fixed as {1, 1} becomes [2,2]. Sizes and counts are written as they are.
  EXPECT_NE(
      bytes.find("\"split\": {\"groupCount\":2,\"participants\":[1,2,3],\"groups\":[1,2,1],\"proven\":true,"
                 "\"movedByHand\":false,\"conditions\":{\"groupCount\":2,\"minSize\":1,\"maxSize\":2,"
                 "\"together\":[[1,3]],\"apart\":[[2,3]],\"fixed\":[[2,2]]}}"),
      std::string::npos)
      << bytes;
  // Starts with a text to show that a successful read clears it; otherwise an earlier warning
  // could be shown for a good file.
  std::string warning = "earlier";
  const TestDocument::Contents read = ReadTestDocumentBytes(bytes, "split.hurtohraf", {}, &warning);
  ExpectSameTest(read, contents);
  EXPECT_EQ(read.split, contents.split);
  EXPECT_EQ(read.surveySeed, contents.surveySeed);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(TestFileBytes(read), bytes);

  // Without either the file is what a 1.0 program wrote, and such a program keeps both as members
  // it does not know.
  contents.split.reset();
  // 0 stands for no seed. Version 1.1 is written only when the test has something that 1.0 lacks.
  contents.surveySeed = 0;
  EXPECT_NE(TestFileBytes(contents).find("\"version\": \"1.0\""), std::string::npos);
  EXPECT_EQ(TestFileBytes(contents).find("split"), std::string::npos);
}

// The file with its split's value replaced by an array.
std::string WithoutSplitBody(std::string bytes) {
  // 9 is the length of the searched text, so `at` is where the value starts. The value runs up to
  // the comma before "persons", which follows the split in the file.
  const std::size_t at = bytes.find("\"split\": ") + 9;
  bytes.replace(at, bytes.find(",\n  \"persons\"") - at, "[1]");
  return bytes;
}

TEST(TestDocumentFileTest, LeavesOutASplitThatDoesNotFitTheTestAndSaysWhy) {
  TestDocument::Contents contents = FullContents();
  contents.split = ExampleSplit();
  const std::string good = TestFileBytes(contents);
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    return Replaced(good, from, to);
  };
  // A split that does not fit costs only the split: the test opens and the warning gives the
  // reason. The cases cover what the reader must check before turning numbers into indexes from 0:
  // a person numbered 0 would become -1, and group 3 of 2 would lie past the end.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a person beyond the group", replaced("\"participants\":[1,2,3]", "\"participants\":[1,2,4]"),
       "полі \"participants\""},
      {"a person numbered 0", replaced("\"participants\":[1,2,3]", "\"participants\":[0,2,3]"),
       "полі \"participants\""},
      {"participants out of order", replaced("\"participants\":[1,2,3]", "\"participants\":[2,1,3]"),
       "за зростанням"},
      {"a group beyond the count", replaced("\"groups\":[1,2,1]", "\"groups\":[1,3,1]"), "полі \"groups\""},
      {"fewer groups than participants", replaced("\"groups\":[1,2,1]", "\"groups\":[1,2]"), "стільки"},
      {"a count the conditions do not ask for",
       replaced("\"conditions\":{\"groupCount\":2", "\"conditions\":{\"groupCount\":1"), "кількість груп"},
      {"sizes the wrong way round", replaced("\"minSize\":1,\"maxSize\":2", "\"minSize\":3,\"maxSize\":2"),
       "розмір"},
      {"a pair with one person", replaced("\"together\":[[1,3]]", "\"together\":[[3,3]]"), "сама з собою"},
      {"a pair beyond the group", replaced("\"apart\":[[2,3]]", "\"apart\":[[2,9]]"), "полі \"apart\""},
      {"a person fixed to no group", replaced("\"fixed\":[[2,2]]", "\"fixed\":[[2,5]]"), "поза межами"},
      {"no object", WithoutSplitBody(good), "не об'єкт"},
      {"a flag that is no flag", replaced("\"proven\":true", "\"proven\":1"), "поле \"proven\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string warning;
    TestDocument::Contents read;
    ASSERT_EQ(ErrorOf([&] { read = ReadTestDocumentBytes(c.bytes, "split.hurtohraf", {}, &warning); }), "");
    EXPECT_FALSE(read.split.has_value());
    EXPECT_NE(warning.find("split.hurtohraf\", не відповідає тестові ("), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
    ExpectSameTest(read, contents);
  }
  // A bad seed, unlike a bad split, refuses the whole file. The values are one below the range,
  // one above it (2 to the power 32), a fraction and a string. The field is inserted by hand
  // because these contents have no seed.
  for (const char* seed : {"-1", "4294967296", "1.5", "\"7\""}) {
    SCOPED_TRACE(seed);
    const std::string bytes =
        replaced("\"split\": {", std::string("\"surveySeed\": ") + seed + ",\n  \"split\": {");
    const std::string message = ErrorOf([&] { ReadTestDocumentBytes(bytes, "seed.hurtohraf"); });
    EXPECT_NE(message.find("не є тестом Гуртографа: поле \"surveySeed\""), std::string::npos) << message;
  }
}

TEST(TestDocumentFileTest, OpensTablesOfEverySizeThatCanBeSavedAndNoLarger) {
  // The roster holds a header row and the largest group; the sociomatrix four rows and columns more.
  const std::string good = TestFileBytes(TestDocument::Contents{});
  // Replaces the table's whole line but for its final comma, which is why one is taken from the
  // position of the line break. It relies on the writer putting each table on a line of its own.
  // The table has no cells, so even the largest costs little text.
  const auto withTable = [&good](const char* table, int rows, int columns) {
    std::string bytes = good;
    const std::size_t at = bytes.find(std::string("\"") + table + "\": {\"rows\":");
    bytes.replace(at, bytes.find('\n', at) - 1 - at,
                  std::string("\"") + table + "\": {\"rows\":" + IntToStr(rows) + ",\"columns\":" +
                      IntToStr(columns) + ",\"fixedRows\":0,\"fixedColumns\":0,\"cells\":[]}");
    return bytes;
  };
  // A roster goes up to 46341 + 1 = 46342 and a sociomatrix up to 46341 + 4 = 46345, in rows and
  // in columns alike. The cases stand on the limit and one past it, in one direction at a time.
  const struct {
    const char* table;
    int rows, columns;
    bool opens;
  } cases[] = {
      {"roster", 1, 1, true},           {"roster", 46342, 46342, true},   {"roster", 46343, 2, false},
      {"roster", 2, 46343, false},      {"sociomatrix", 1, 1, true},      {"sociomatrix", 46345, 46345, true},
      {"sociomatrix", 46346, 7, false}, {"sociomatrix", 7, 46346, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + IntToStr(c.rows) + "x" + IntToStr(c.columns));
    const std::string bytes = withTable(c.table, c.rows, c.columns);
    TestDocument::Contents read;
    const std::string message = ErrorOf([&] { read = ReadTestDocumentBytes(bytes, "size.hurtohraf"); });
    if (c.opens) {
      EXPECT_EQ(message, "");
      const CellTable& table = std::string(c.table) == "roster" ? read.roster : read.sociomatrix;
      EXPECT_EQ(table.RowCount(), c.rows);
      EXPECT_EQ(table.ColCount(), c.columns);
    } else {
      EXPECT_NE(message.find("поза межами 1…"), std::string::npos) << message;
    }
  }
  // The writer's largest: a group of 46 341 has a roster of 46 342 rows (see RoundTripsTheLargestGroup).
}

TEST(TestDocumentFileTest, BringsAPinBeyondThePicturesReachToItsEdge) {
  const std::string good = TestFileBytes(FullContents());
  // Coordinates are brought into -1e6..1e6 one by one: in the third case x stays 4 while y =
  // -2.5e7 becomes -1e6. A value just inside, 999999.5, must not be rounded.
  const struct {
    const char* pin;
    PinnedPosition read;
  } cases[] = {
      {"{\"x\":1e308,\"y\":-1e308}", {1e6, -1e6}},
      {"{\"x\":-1e6,\"y\":999999.5}", {-1e6, 999999.5}},
      {"{\"x\":4,\"y\":-2.5e7}", {4, -1e6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin);
    std::string bytes = good;
    const std::size_t at = bytes.find("\"pinned\":");
    // The pin holds no inner object, so the first closing brace after it is its own.
    bytes.replace(at, bytes.find('}', at) + 1 - at, std::string("\"pinned\":") + c.pin);
    const TestDocument::Contents read = ReadTestDocumentBytes(bytes, "pin.hurtohraf");
    ASSERT_TRUE(read.details[0].pinned.has_value());
    EXPECT_EQ(*read.details[0].pinned, c.read);
  }
  // JSON has no NaN or infinity; a number too large for a double is refused as any such number.
  std::string bytes = good;
  // Changes x of the first person's pin, which is the first "12.5" in the file.
  bytes.replace(bytes.find("12.5"), 4, "1e999");
  EXPECT_NE(ErrorOf([&] { ReadTestDocumentBytes(bytes, "pin.hurtohraf"); }).find("завелике"),
            std::string::npos);
  for (const char* literal : {"NaN", "Infinity", "-inf"}) {
    std::string named = good;
    named.replace(named.find("12.5"), 4, literal);
    EXPECT_NE(ErrorOf([&] { ReadTestDocumentBytes(named, "pin.hurtohraf"); }).find("не JSON"),
              std::string::npos);
  }
}

TEST(TestDocumentFileTest, KeepsUnknownMembersAsTheirBytes) {
  std::string bytes = TestFileBytes(GroupContents(WorkedExampleGroup()));
  // The odd blanks, the TAB, 1.50e2 and the escapes would be lost if the values were parsed and
  // written anew. The brace and the quotes inside the string would mislead a reader that looked
  // for the end of a value without following strings.
  const std::string topLevel = "\"list\": [0 ,0,\t0 ]";
  const std::string textual = "\"text\": \"a \\\"quoted\\\" \\u0436 }\"";
  // Replacing zero characters inserts the new members in front of "persons".
  bytes.replace(bytes.find("\"persons\""), 0, topLevel + ",\n  \"n\": 1.50e2,\n  " + textual + ",\n  ");
  bytes.replace(bytes.find("\"number\":3,"), 11, "\"number\":3,\"deep\": {\"a\": [[], {}]},\"z\":true,");
  const TestDocument::Contents read = ReadTestDocumentBytes(bytes, "kept.hurtohraf");
  const std::string again = TestFileBytes(read);
  for (const std::string& part : {topLevel, std::string("\"n\": 1.50e2"), textual})
    EXPECT_NE(again.find("\n  " + part + ",\n"), std::string::npos) << part << "\n" << again;
  // Inside a person only the value keeps its bytes: the blank after "deep": is gone, and the
  // unknown members come after the known ones, at the end of the person's object.
  EXPECT_NE(again.find("],\"deep\":{\"a\": [[], {}]},\"z\":true}"), std::string::npos) << again;
  // Writing what was just read has to give the same bytes, so repeated saving does not slowly
  // alter a file.
  EXPECT_EQ(TestFileBytes(ReadTestDocumentBytes(again, "again.hurtohraf")), again);
}

class TestDocumentFileOnDiskTest : public TempFolderTest {};

TEST_F(TestDocumentFileOnDiskTest, OpensBothKindsOfSavedTest) {
  const TestDocument::Contents contents = FullContents();
  const std::string testFile = PathOf("рота.hurtohraf");
  SaveTestDocumentFile(testFile, contents);
  ExpectSameTest(LoadAnyTest(testFile), contents);

  // A text export opens as before, by its content, whatever its name says.
  const std::string exportFile = PathOf("export.hurtohraf");
  // The export is made from a separate copy, because RewriteHeaderRow changes the table it is
  // given and the contents are compared afterwards.
  CellTable exported = contents.sociomatrix.Detached();
  RewriteHeaderRow(exported, contents.countText);
  WriteTextExport(exportFile, exported, contents.reportText);
  const TestDocument::Contents opened = LoadAnyTest(exportFile);
  // Only the count, the marks and the report are expected here, as these are what was handed to
  // the export.
  EXPECT_EQ(opened.countText, "3");
  EXPECT_EQ(opened.sociomatrix.Cells(2, 1), "+");
  EXPECT_EQ(opened.reportText, contents.reportText);
}

TEST(TestDocumentTest, UndoesDetailsAndPropertiesAndTellsItsListenersOncePerStep) {
  TestDocument test;
  int heard = 0;
  test.AddChangeListener([&heard] { ++heard; });
  // Eleven changes run inside one step: listeners are told once, when it is over, and one Undo
  // takes all of them back.
  test.RunStep("властивості", [&] {
    test.SetProperties({Ansi("рота"), "2026-12-16", Ansi("питання"), 3, 3});
    for (int person = 1; person <= 10; ++person) test.SetDetails(person, {Ansi("взвод"), "", true, {}, ""});
  });
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(test.IsModified());
  EXPECT_EQ(test.Details(10).subunit, Ansi("взвод"));
  EXPECT_EQ(test.DetailedPersonCount(), 10);

  test.History().Undo();
  EXPECT_EQ(test.Properties(), TestProperties{});
  EXPECT_EQ(test.Details(10), PersonDetails{});
  // Undo returns to the state the document started in, so it counts as unmodified again and not as
  // changed twice.
  EXPECT_FALSE(test.IsModified());
  test.History().Redo();
  EXPECT_EQ(test.Properties().choiceLimit, 3);
  EXPECT_TRUE(test.Details(3).noAnswer);
}

TEST(TestDocumentTest, ReplaceIsOneStepThatKeepsTheShownSizes) {
  TestDocument test;
  // Row heights and column widths belong to the window and not to the test. Replace has to keep
  // them although it takes every text from the opened contents.
  test.SociomatrixForGrid().SetDefaultRowHeight(20);
  test.SociomatrixForGrid().SetColWidths(1, 25);
  test.SetDetails(5, {Ansi("стара"), "", false, PinnedPosition{1, 2}, ""});
  // Marks this state as saved, so that the last check can tell whether Undo really returns to it.
  test.MarkSaved();

  TestDocument::Contents opened = FullContents();
  opened.unknownFields = R"({"colour":"green"})";
  test.Replace(opened, "відкриття тесту");
  EXPECT_EQ(test.History().UndoName(), "відкриття тесту");
  EXPECT_EQ(test.Sociomatrix().Cells(2, 1), "+");
  EXPECT_EQ(test.Sociomatrix().DefaultRowHeight(), 20);
  EXPECT_EQ(test.Sociomatrix().ColWidths(1), 25);
  // The opened test has details for three persons only, so nothing of the old person 5 may remain.
  EXPECT_EQ(test.Details(5), PersonDetails{});
  EXPECT_EQ(test.Properties().question, Ansi("З ким би ви пішли в розвідку?"));
  ExpectSameTest(test.Snapshot(), opened);

  test.History().Undo();
  EXPECT_EQ(test.Snapshot().unknownFields, "") << "the opened file's fields go with its undo";
  EXPECT_EQ(test.Details(5).subunit, Ansi("стара"));
  EXPECT_EQ(test.CountText(), "0");
  EXPECT_FALSE(test.IsModified());
}

}  // namespace

TEST(TestDocumentTest, ASplitBelongsToItsTestAndCountsAsAChange) {
  TestDocument test;
  TestSplit split;
  split.groupCount = 2;
  split.participants = {0, 1, 2};
  split.groupOf = {0, 1, 1};
  split.constraints.apart = {{0, 1}};
  // Setting a split alone, with no cell changed, has to make the document modified, or it could be
  // lost on closing.
  test.SetSplit(split);
  EXPECT_TRUE(test.IsModified());
  EXPECT_EQ(test.Snapshot().split, split);
  test.MarkSaved();
  EXPECT_FALSE(test.IsModified());

  test.SetSurveySeed(12345);
  EXPECT_EQ(test.Snapshot().surveySeed, 12345u);
  // Replacing the test drops the split and the seed, which would not fit other persons; Undo
  // brings the seed back with the rest.
  test.Replace(TestDocument::Blank(), "новий тест");
  EXPECT_FALSE(test.Split().has_value());
  EXPECT_EQ(test.SurveySeed(), 0u);
  test.History().Undo();
  EXPECT_EQ(test.SurveySeed(), 12345u);
}

namespace {

std::string FileText(const std::string& path) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
  // which differs from the text expected below.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TestDocumentFileOnDiskTest, SaysWhatFailedAndWhereWhenASaveCannotBeWritten) {
  const std::string file = PathOf("рота.hurtohraf");
  { std::ofstream(file) << "earlier"; }
  // Small in spite of its name: it holds the worked example and stays under the limit set below.
  // The megabyte of report makes the other one exceed it.
  const TestDocument::Contents big = GroupContents(WorkedExampleGroup());
  TestDocument::Contents large = big;
  large.reportText = std::string(1 << 20, 'x');

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored the write fails with an error instead, so this has to come before the limit is
  // lowered.
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process can raise it again without special rights.
  small.rlim_cur = rlim_t{64} * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // No assertion stands between setting and restoring the limit: one that returned early would
  // leave later tests in this process with 64 KB files.
  const std::string message = ErrorOf([&] { SaveTestDocumentFile(file, large); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
  EXPECT_NE(
      message.find("Не вдалося зберегти тест у файл \"" + file + "\". Файл, що був там раніше, не змінено."),
      std::string::npos)
      << message;
  EXPECT_NE(message.find("перевищив найбільший дозволений розмір"), std::string::npos) << message;
  // The message names the folder too, in full, since that is where the writing failed.
  EXPECT_NE(message.find(ExpandFileName(PathOf(""))), std::string::npos) << message;
  EXPECT_EQ(message.find("Stream write error"), std::string::npos) << message;
  // The earlier file has to survive the failed save byte for byte.
  EXPECT_EQ(FileText(file), "earlier");

  // This save fails for want of its folder, and the size limit is already lifted, so the two
  // causes cannot be confused.
  const std::string missing = PathOf("немає/рота.hurtohraf");
  const std::string noFolder = ErrorOf([&] { SaveTestDocumentFile(missing, big); });
  EXPECT_NE(noFolder.find("Не вдалося зберегти тест у файл"), std::string::npos) << noFolder;
  EXPECT_NE(noFolder.find("не існує"), std::string::npos) << noFolder;
}

TEST_F(TestDocumentFileOnDiskTest, SaysWhatAPathIsWhenItIsNoTestFile) {
  const std::string fifo = PathOf("канал.hurtohraf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string utf16 = PathOf("юнікод.txt");
  {
    std::ofstream out(utf16, std::ios::binary);
    // The length is given because the text contains zero bytes, which would otherwise end it: two
    // bytes of mark and three characters of two bytes make 8. The literal is cut in two because
    // "\xFE3" would be read as one longer hexadecimal escape.
    out << std::string(
        "\xFF\xFE"
        "3\0\r\0\n\0",
        8);
  }
  const std::string utf16BigEndian = PathOf("юнікод-be.txt");
  {
    std::ofstream out(utf16BigEndian, std::ios::binary);
    // Cut before the 3 for a similar reason: "\03" would be one octal escape and not a zero byte
    // followed by a digit.
    out << std::string(
        "\xFE\xFF\0"
        "3",
        4);
  }
  // None of these may be read as a text export: a device can have no end, and a UTF-16 text would
  // give a misleading complaint about its first line, which the second check excludes.
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {fifo, "— це іменований канал (FIFO), а не файл тесту"},
      {"/dev/zero", "\"/dev/zero\" — це пристрій, а не файл тесту"},
      {"/dev/null", "\"/dev/null\" — це пристрій, а не файл тесту"},
      {utf16, "записано в кодуванні UTF-16"},
      {utf16BigEndian, "записано в кодуванні UTF-16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Opening never waits for a writer to a named pipe.
    const std::string message = ErrorOf([&] { LoadAnyTest(c.path); });
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(message.find("у першому рядку"), std::string::npos) << message;
  }
}

}  // namespace

TEST(TestDocumentTest, AStepJoinedWithTheLastOneUndoesBoth) {
  TestDocument test;
  // Returns an edit that writes one cell of person 1's row, so that the steps below differ only in
  // column and text.
  const auto mark = [](int col, const char* text) {
    return [col, text](CellTable& sociomatrix) { sociomatrix.SetCells(col, 1, text); };
  };
  test.EditSociomatrix("відповіді №1", mark(2, "+"));
  test.EditSociomatrixJoiningLast("відповіді №1", mark(3, "-"));
  EXPECT_EQ(test.History().StepCount(), 1u);
  EXPECT_EQ(test.Sociomatrix().Cells(3, 1), "-");
  test.History().Undo();
  EXPECT_EQ(test.Sociomatrix().Cells(2, 1), "");
  EXPECT_EQ(test.Sociomatrix().Cells(3, 1), "");

  // A last step of another name, or one taken back, is not joined: the write is a step of its own.
  test.History().Redo();
  test.EditSociomatrix("позначка", mark(4, "+"));
  // The last step is now "позначка", so the names differ and this becomes the third step, which
  // the next Undo takes back alone.
  test.EditSociomatrixJoiningLast("відповіді №1", mark(5, "+"));
  EXPECT_EQ(test.History().StepCount(), 3u);
  test.History().Undo();
  EXPECT_EQ(test.Sociomatrix().Cells(4, 1), "+");
  test.History().Undo();
  // Two steps have been undone and the last one still in force has the same name, yet the write is
  // not joined to it. It becomes a new step in place of the undone ones: one step plus this one
  // gives 2, where joining would give 1.
  test.EditSociomatrixJoiningLast("відповіді №1", mark(6, "+"));
  EXPECT_EQ(test.Sociomatrix().Cells(3, 1), "-");
  EXPECT_EQ(test.History().StepCount(), 2u);

  // The state id tells a command whether its own step is still the last one.
  const auto reached = test.StepStateId();
  test.History().Undo();
  EXPECT_NE(test.StepStateId(), reached);
  test.History().Redo();
  EXPECT_EQ(test.StepStateId(), reached);
}
