#include <gtest/gtest.h>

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
  std::vector<std::tuple<int, int, std::string>> cells;
  bool operator==(const TableState&) const = default;
};

TableState StateOf(const CellTable& table) {
  TableState state{table.RowCount(), table.ColCount(), table.FixedRows(), table.FixedCols(), {}};
  for (int row = 0; row < table.RowCount(); ++row)
    table.ForEachInRow(row, [&](int col, const std::string& text) {
      if (col < table.ColCount()) state.cells.emplace_back(col, row, text);
    });
  return state;
}

void ExpectSameTest(const TestDocument::Contents& a, const TestDocument::Contents& b) {
  EXPECT_EQ(StateOf(a.sociomatrix), StateOf(b.sociomatrix));
  EXPECT_EQ(StateOf(a.roster), StateOf(b.roster));
  EXPECT_EQ(a.countText, b.countText);
  EXPECT_EQ(a.reportText, b.reportText);
  EXPECT_EQ(a.properties, b.properties);
  EXPECT_EQ(a.details, b.details);
  EXPECT_EQ(a.unknownFields, b.unknownFields);
}

TestDocument::Contents RoundTrip(const TestDocument::Contents& contents) {
  return ReadTestDocumentBytes(TestFileBytes(contents), "test.hurtohraf");
}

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
  contents.roster.SetCells(0, 1, Ansi("старший солдат"));
  contents.roster.SetCells(1, 2, Ansi("Ґудзь Є.Ї. д'Артаньян"));
  ComputeTallies(contents.sociomatrix, contents.countText);
  contents.reportText = Ansi("Звіт\r\nрядок другий\r\n");
  contents.properties = {Ansi("1 рота, 2 взвод"), "2026-12-16", Ansi("З ким би ви пішли в розвідку?"), 3, 2};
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
    stale.roster.SetRowCount(6);
    cases.push_back({"a count and roster changed after the build", std::move(stale)});
  }
  {
    TestDocument::Contents typed = GroupContents(WorkedExampleGroup());
    typed.countText = "abc";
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
  for (int k = 1; k <= n; ++k) persons.emplace_back(Ansi("солдат"), Ansi("Особа ") + IntToStr(k));
  contents.roster = RosterTable(persons);
  contents.countText = IntToStr(n);
  BuildSociomatrix(contents.sociomatrix, contents.roster, contents.countText);
  for (int giver = 1; giver <= n; ++giver)
    for (int step = 1; step <= 8; ++step)
      contents.sociomatrix.SetCells((giver + step * 997 - 1) % n + 1, giver, step <= 5 ? "+" : "-");
  const std::string bytes = TestFileBytes(contents);
  ExpectSameTest(ReadTestDocumentBytes(bytes, "big.hurtohraf"), contents);
}

TEST(TestDocumentFileTest, KeepsUnknownFieldsOfTheSameMajorVersion) {
  std::string bytes = TestFileBytes(GroupContents(WorkedExampleGroup()));
  bytes.replace(bytes.find("\"version\": \"1.0\""), 16, "\"version\": \"1.7\", \"colour\": {\"a\": [1, 2]}");
  bytes.replace(bytes.find("\"number\":2,"), 11, "\"number\":2,\"shoeSize\":44,");
  const TestDocument::Contents read = ReadTestDocumentBytes(bytes, "newer.hurtohraf");
  const std::string again = TestFileBytes(read);
  EXPECT_NE(again.find("\"colour\": {\"a\":[1,2]}"), std::string::npos) << again;
  EXPECT_NE(again.find("\"shoeSize\":44"), std::string::npos) << again;
  ExpectSameTest(ReadTestDocumentBytes(again, "again.hurtohraf"), read);
}

TEST(TestDocumentFileTest, RefusesDamagedAndForeignFiles) {
  const std::string good = TestFileBytes(FullContents());
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string bytes = good;
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* messagePart;
  };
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
    EXPECT_NE(message.find("bad.hurtohraf"), std::string::npos) << message;
  }
}

TEST(TestDocumentFileTest, RefusesATextOverTheLimitNamingWhereItIs) {
  const std::string atLimit(kMaxCellTextBytes, '\xE6');  // two bytes a letter in the file's UTF-8
  const std::string over = atLimit + "x";
  using Change = std::function<void(TestDocument::Contents&)>;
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
      EXPECT_NE(message.find("long.hurtohraf\" не є тестом Гуртографа: " + std::string(c.error) + "."),
                std::string::npos)
          << message;
    }
  }
}

class TestDocumentFileOnDiskTest : public TempFolderTest {};

TEST_F(TestDocumentFileOnDiskTest, OpensBothKindsOfSavedTest) {
  const TestDocument::Contents contents = FullContents();
  const std::string testFile = PathOf("рота.hurtohraf");
  SaveTestDocumentFile(testFile, contents);
  ExpectSameTest(LoadAnyTest(testFile), contents);

  // A text export opens as before, by its content, whatever its name says.
  const std::string exportFile = PathOf("export.hurtohraf");
  CellTable exported = contents.sociomatrix.Detached();
  RewriteHeaderRow(exported, contents.countText);
  WriteTextExport(exportFile, exported, contents.reportText);
  const TestDocument::Contents opened = LoadAnyTest(exportFile);
  EXPECT_EQ(opened.countText, "3");
  EXPECT_EQ(opened.sociomatrix.Cells(2, 1), "+");
  EXPECT_EQ(opened.reportText, contents.reportText);
}

TEST(TestDocumentTest, UndoesDetailsAndPropertiesAndTellsItsListenersOncePerStep) {
  TestDocument test;
  int heard = 0;
  test.AddChangeListener([&heard] { ++heard; });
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
  EXPECT_FALSE(test.IsModified());
  test.History().Redo();
  EXPECT_EQ(test.Properties().choiceLimit, 3);
  EXPECT_TRUE(test.Details(3).noAnswer);
}

TEST(TestDocumentTest, ReplaceIsOneStepThatKeepsTheShownSizes) {
  TestDocument test;
  test.SociomatrixForGrid().SetDefaultRowHeight(20);
  test.SociomatrixForGrid().SetColWidths(1, 25);
  test.SetDetails(5, {Ansi("стара"), "", false, PinnedPosition{1, 2}, ""});
  test.MarkSaved();

  TestDocument::Contents opened = FullContents();
  opened.unknownFields = R"({"colour":"green"})";
  test.Replace(opened, "відкриття тесту");
  EXPECT_EQ(test.History().UndoName(), "відкриття тесту");
  EXPECT_EQ(test.Sociomatrix().Cells(2, 1), "+");
  EXPECT_EQ(test.Sociomatrix().DefaultRowHeight(), 20);
  EXPECT_EQ(test.Sociomatrix().ColWidths(1), 25);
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
  test.SetSplit(split);
  EXPECT_TRUE(test.IsModified());
  EXPECT_EQ(test.Snapshot().split, split);
  test.MarkSaved();
  EXPECT_FALSE(test.IsModified());

  test.SetSurveySeed(12345);
  EXPECT_EQ(test.Snapshot().surveySeed, 12345u);
  test.Replace(TestDocument::Blank(), "новий тест");
  EXPECT_FALSE(test.Split().has_value());
  EXPECT_EQ(test.SurveySeed(), 0u);
  test.History().Undo();
  EXPECT_EQ(test.SurveySeed(), 12345u);
}

TEST(TestDocumentTest, AStepJoinedWithTheLastOneUndoesBoth) {
  TestDocument test;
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
  test.EditSociomatrixJoiningLast("відповіді №1", mark(5, "+"));
  EXPECT_EQ(test.History().StepCount(), 3u);
  test.History().Undo();
  EXPECT_EQ(test.Sociomatrix().Cells(4, 1), "+");
  test.History().Undo();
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
