#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "report/TestFile.h"

namespace {

std::string WorkedExample() { return ReadBytes(std::string(TEST_DATA_DIR "/test/worked-example.txt")); }

// The worked example with line `index` (from 0) replaced.
std::string WithLine(size_t index, const std::string& line) {
  LineList lines = SplitLines(WorkedExample());
  lines[index] = line;
  return JoinLines(lines);
}

// The worked example with text inserted before the person lines' marker of line `index`.
std::string WithBeforeMarker(size_t index, const std::string& inserted) {
  LineList lines = SplitLines(WorkedExample());
  lines[index].insert(lines[index].find(Ansi(" -  індекс")), inserted);
  return JoinLines(lines);
}

TEST(HostileTestFiles, CutOrOversizedFilesAreRefusedNamingTheLine) {
  const std::string example = WorkedExample();
  const size_t lastRowEnd = example.find("\r\n\r\n");  // the end of the table's last row line
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"cut inside the last row", example.substr(0, lastRowEnd - 3),
       "файл обірвано посеред рядка 8, у таблиці"},
      {"cut right before the last row's line break", example.substr(0, lastRowEnd),
       "файл обірвано посеред рядка 8, у таблиці"},
      {"cut inside an earlier row", example.substr(0, example.find(Ansi("Третій\t-")) + 4),
       "файл обірвано посеред рядка 5, у таблиці"},
      {"table stops short of its size", example.substr(0, example.find(Ansi("Сума"), 100)),
       "у таблиці 4 рядків"},
      {"a name over 1 MB", WithLine(2, Ansi("Перший") + std::string(1 << 20, 'x') + "\t\t+\t-\t1\t1\t2\t"),
       "рядок 3 має клітинку, довшу за 1 МБ"},
      {"an endless cell, no line break", example.substr(0, 30) + std::string(3 << 20, 'x'),
       "рядок 2 має клітинку, довшу за 1 МБ"},
      {"a report line over 4 MB", WithLine(11, std::string(5 << 20, ' ')), "рядок 12 звіту довший за 4 МБ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = ErrorOf([&] { ReadTestBytes(c.bytes, "/tmp/t.txt"); });
    EXPECT_TRUE(message.starts_with("Файл \"/tmp/t.txt\" не є тестом: ")) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST(HostileTestFiles, OddButWholeFilesOpenWithTheirRanks) {
  const std::string example = WorkedExample();
  std::string manyBreaks = example;
  manyBreaks.insert(manyBreaks.find(Ansi("Індекс єдності")), std::string(1 << 20, '\n'));
  const struct {
    const char* name;
    std::string bytes;
    std::string rankOfFirst;
  } cases[] = {
      {"a spreadsheet's LF lines, last line unended",
       [&] {
         std::string lf = example;
         for (size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at)) lf.erase(at, 1);
         lf.pop_back();
         return lf;
       }(),
       Ansi("солдат")},
      // Spaces before the marker make every split of the line a candidate name.
      {"many spaces before the marker", WithBeforeMarker(13, std::string(1 << 20, ' ')), ""},
      {"a person line of spaces naming nobody",
       WithLine(13, std::string(1 << 20, ' ') + Ansi("Хтось -  індекс статусу: 1")), ""},
      {"a million line breaks in the report", manyBreaks, Ansi("солдат")},
      // More than a cell may hold: no rank, so that the test saves as a file that opens again.
      {"a rank over 1 MB",
       WithLine(13, std::string(kMaxCellTextBytes + 1, 'x') + Ansi(" Перший -  індекс статусу: 1")), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenedTest test = ReadTestBytes(c.bytes, "t.txt");
    EXPECT_EQ(test.roster.Cells(1, 1), Ansi("Перший"));
    EXPECT_EQ(test.roster.Cells(0, 1), c.rankOfFirst);
    EXPECT_EQ(test.roster.Cells(0, 2), Ansi("сержант"));
    EXPECT_EQ(test.encodingWarning, "");
  }
}

TEST(HostileTestFiles, EachTextIsDecodedOnItsOwnAndAMixtureIsTold) {
  const std::string example = WorkedExample();
  const std::string utf8 = Cp1251ToUtf8(example);
  // One name typed on a Windows-1251 desktop in an otherwise UTF-8 file.
  std::string mixed = utf8;
  mixed.replace(mixed.find("Другий\t"), std::string("Другий").size(), Ansi("Другий"));
  const struct {
    const char* name;
    std::string bytes;
    long long utf8Texts;
    long long cp1251Texts;
    bool warned;
  } cases[] = {
      {"Windows-1251 throughout", example, 0, 20, false},
      {"UTF-8 throughout", utf8, 20, 0, false},
      {"UTF-8 with one Windows-1251 name", mixed, 19, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenedTest test = ReadTestBytes(c.bytes, "t.txt");
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(test.sociomatrix.Cells(0, k), ReadTestBytes(example, "t").sociomatrix.Cells(0, k));
    EXPECT_EQ(test.reportText, ReadTestBytes(example, "t").reportText);
    EXPECT_EQ(test.utf8Texts, c.utf8Texts);
    EXPECT_EQ(test.cp1251Texts, c.cp1251Texts);
    if (c.warned) {
      EXPECT_EQ(test.encodingWarning,
                "Файл змішує два кодування: 19 текстів прочитано як UTF-8, 1 — як "
                "Windows-1251. Перевірте імена та звання.");
    } else {
      EXPECT_EQ(test.encodingWarning, "");
    }
  }
}

// No fixed count of filled cells bounds a file any more: only what its cells would take in memory,
// against a budget (by default half of the computer's memory). A file of one-letter cells made to
// fill the memory is refused as soon as its cells pass the budget, before they take it.
TEST(HostileTestFiles, FilledCellsAreBoundedByTheMemoryTheyWouldTake) {
  const std::string example = WorkedExample();
  const auto read = [&](std::size_t budget) {
    TestFileReader reader("/tmp/t.txt", budget);
    reader.Feed(example);
    return reader.Finish();
  };
  EXPECT_EQ(read(std::size_t{1} << 20).sociomatrix.Cells(2, 1), "+");
  const std::string message = ErrorOf([&] { read(100); });
  EXPECT_TRUE(message.starts_with("Файл \"/tmp/t.txt\" не є тестом: ")) << message;
  EXPECT_NE(message.find("пам'яті"), std::string::npos) << message;
  EXPECT_GE(TestTableMemoryBudget(), std::size_t{64} << 20);
}

}  // namespace
