// The fast reader of the test file against the reader by events, the reference: on every file it
// takes, the same test (saved, the same bytes); the program's own files it takes; anything else it
// leaves to the reference, whose messages and kept members stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Convert.h"
#include "testdocument/LockedTestFile.h"
#include "testdocument/TestDocumentFile.h"
#include "testdocument/TestFileFastReader.h"

namespace {

// What a reader made of the bytes: the test saved again and the warning, or the message.
std::string Outcome(const std::function<TestDocument::Contents(std::string* warning)>& read) {
  // Only PlatformError becomes a "refused" text. Anything else a reader throws passes through and
  // fails the running test. The two prefixes keep a refusal from ever comparing equal to an opened
  // file.
  try {
    std::string warning;
    const TestDocument::Contents contents = read(&warning);
    return "opened: " + TestFileBytes(contents) + "\nwarning: " + warning;
  } catch (const PlatformError& error) {
    return std::string("refused: ") + error.what();
  }
}

// Both wrappers pass the same file name and empty options, so a difference between their outcomes
// can come only from the way the bytes are read.
std::string ByEvents(const std::string& bytes) {
  return Outcome(
      [&](std::string* warning) { return ReadTestDocumentBytesByEvents(bytes, "t.hurtohraf", {}, warning); });
}

std::string Read(const std::string& bytes) {
  return Outcome(
      [&](std::string* warning) { return ReadTestDocumentBytes(bytes, "t.hurtohraf", {}, warning); });
}

// Whether the fast reader takes the bytes, and when it does, that it gives what the reference gives.
bool TakenAlike(const std::string& bytes) {
  // Passing the bare size claims no spare room behind the bytes. The roomy string further down
  // passes its capacity instead.
  const std::optional<TestDocument::Contents> fast = ReadTestFileFast(bytes, bytes.size());
  const std::string reference = ByEvents(bytes);
  // Compared before the early return, so a file the fast reader declines is still checked through
  // the ordinary entry.
  EXPECT_EQ(Read(bytes), reference);
  if (!fast) return false;
  // The empty warning is part of the expectation: a file the reference warns about must not be
  // taken. A mismatch fails the test here, while the returned true still says only that the file
  // was taken.
  EXPECT_EQ("opened: " + TestFileBytes(*fast) + "\nwarning: ", reference);
  // Layouts are compared on their own, so a difference the saved bytes would not show is still
  // caught.
  EXPECT_EQ(fast->roster.Layout(), ReadTestDocumentBytesByEvents(bytes, "t").roster.Layout());
  EXPECT_EQ(fast->sociomatrix.Layout(), ReadTestDocumentBytesByEvents(bytes, "t").sociomatrix.Layout());
  return true;
}

// A test of n persons as the program holds one: ranks and names, marks and their tallies, every
// kind of detail, records, and `criteria` criteria in all.
TestDocument::Contents WrittenTest(int n, int criteria, unsigned seed) {
  // The seed repeats the same marks from run to run, but uniform_int_distribution may map the
  // draws differently in another standard library, so no test should count on particular marks.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> person(1, n);
  TestDocument::Contents test = TestDocument::Blank();
  test.properties.unit = Ansi("2 рота \"Б\"\tз табом");
  test.properties.date = "2026-12-16";
  test.properties.question = Ansi("З ким би ви пішли в розвідку?");
  test.properties.choiceLimit = 3;
  // Persons are numbered from 1 and sit in the row of their number, so n of them need n + 1 rows.
  // Row 0 is not written here.
  test.roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) {
    test.roster.SetCells(0, k, Ansi("солдат"));
    test.roster.SetCells(1, k, Ansi("Прізвище І.І. ") + IntToStr(k));
  }
  test.countText = IntToStr(n);
  BuildSociomatrix(test.sociomatrix, test.roster, test.countText);
  // The generator is captured by reference, so each criterion goes on from where the last one
  // stopped and gets marks of its own.
  const auto mark = [&](CellTable& matrix, std::vector<RespondentRecord>& records) {
    records.assign(static_cast<std::size_t>(n), {});
    for (int giver = 1; giver <= n; ++giver)
      for (int i = 0; i < 4; ++i) {
        const int receiver = person(random);
        // A draw that hits the giver or an already marked person is dropped, not repeated, so a
        // giver may end with fewer than four marks. With n = 1 every draw is dropped and the
        // matrix stays without marks.
        if (receiver == giver || !matrix.Cells(receiver, giver).empty()) continue;
        // Draws 0 to 2 are choices and draw 3 a rejection, which keeps each giver within the
        // choice limit of 3 and the rejection limit of 1 set in this function.
        matrix.SetCells(receiver, giver, i < 3 ? "+" : "-");
        (i < 3 ? records[giver - 1].choiceOrder : records[giver - 1].rejectionOrder).push_back(receiver);
        if (i == 0 && giver % 3 == 0) records[giver - 1].expectedChoosers.push_back(receiver);
      }
    // Has to follow the loop, since the tallies depend on the finished marks.
    ComputeTallies(matrix, test.countText);
  };
  mark(test.sociomatrix, test.records);
  test.details.resize(static_cast<std::size_t>(n));
  test.details[0].subunit = Ansi("1 взвод");
  // Line breaks, a backslash, quotes and a control character make the writer escape and the
  // readers undo it.
  test.details[0].note = Ansi("рядок 1\r\nрядок 2 \\ \"лапки\" \x01");
  test.details[n - 1].noAnswer = true;
  // Details count from 0: for n = 5 the entries used are 0, 4 and 2, for n = 1 all three are entry
  // 0. The 1e-7 is later searched for in the file as "1e-07", so it can't be changed here alone.
  test.details[n / 2].pinned = PinnedPosition{-12.5, 1e-7};
  test.reportText = Ansi("Звіт\r\nрядок\r\n");
  if (criteria > 1) {
    test.kind = CriterionKind::Service;
    test.weight = 0.75;
    test.surveySeed = 20261216;
  }
  // The first criterion lives in the test itself, so the extra ones start at 2: three criteria put
  // two entries into moreCriteria.
  for (int k = 2; k <= criteria; ++k) {
    // The reference holds for this pass only, as the next emplace_back may move the elements.
    Criterion& criterion = test.moreCriteria.emplace_back();
    criterion.terms.question = Ansi("Питання ") + IntToStr(k);
    criterion.terms.kind = CriterionKind::Personal;
    criterion.terms.weight = 2;
    criterion.terms.rejectionLimit = 1;
    BuildSociomatrix(criterion.sociomatrix, test.roster, test.countText);
    mark(criterion.sociomatrix, criterion.records);
  }
  return test;
}

TEST(TestFileFastReaderTest, TakesTheProgramsOwnFilesAsTheReferenceReadsThem) {
  struct Case {
    int n;
    int criteria;
    bool split;
  };
  for (const Case c :
       {Case{1, 1, false}, Case{3, 1, true}, Case{12, 2, false}, Case{40, 3, true}, Case{700, 2, false}}) {
    SCOPED_TRACE(c.n);
    TestDocument::Contents test = WrittenTest(c.n, c.criteria, static_cast<unsigned>(c.n));
    if (c.split) {
      TestSplit& split = test.split.emplace();
      split.groupCount = c.n > 1 ? 2 : 1;
      for (int k = 0; k < c.n; ++k) {
        split.participants.push_back(k);
        // Groups alternate: three persons get 0, 1, 0. Persons 0 and 2 thus share a group and
        // person 1 is in group 1, in agreement with the constraints below, which need at least
        // three persons.
        split.groupOf.push_back(k % split.groupCount);
      }
      split.constraints.groupCount = split.groupCount;
      split.constraints.together = {{0, 2}};
      split.constraints.fixed = {{1, 1}};
      split.proven = true;
    }
    EXPECT_TRUE(TakenAlike(TestFileBytes(test)));
  }
  EXPECT_TRUE(TakenAlike(TestFileBytes(TestDocument::Blank())));
}

TEST(TestFileFastReaderTest, TakesTheTestDataAndTheFuzzersSeedsAsTheReferenceReadsThem) {
  int taken = 0;
  int files = 0;
  for (const char* folder : {"document", "document/fuzz", "e2e"}) {
    const std::filesystem::path path = std::filesystem::path(TEST_DATA_DIR) / folder;
    if (!std::filesystem::exists(path)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = LoadBytesFromFile(entry.path().string(), std::size_t{1} << 28);
      ++files;
      taken += TakenAlike(bytes) ? 1 : 0;
    }
  }
  // A missing folder is skipped and a declined file is no failure, so without these two bounds the
  // test would pass with no data or with a reader that takes nothing.
  EXPECT_GT(files, 10);
  EXPECT_GT(taken, 3);
}

// Each line changes the program's own file where the fast reader must give way: the reference
// then gives its message, warning or kept member.
TEST(TestFileFastReaderTest, LeavesWhatItDoubtsToTheReference) {
  TestDocument::Contents test = WrittenTest(5, 2, 7);
  test.split.emplace();
  test.split->groupCount = 1;
  test.split->participants = {0, 1};
  test.split->groupOf = {0, 0};
  const std::string written = TestFileBytes(test);
  // The unchanged file must be taken first; otherwise the refusals below would prove nothing about
  // the changes.
  ASSERT_TRUE(TakenAlike(written));
  // Replaces the first occurrence only. If the text is gone from the written file, the expectation
  // names it and the file comes back unchanged.
  const auto changed = [&](const std::string& from, const std::string& to) {
    const std::size_t at = written.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? written : written.substr(0, at) + to + written.substr(at + from.size());
  };
  // Repeated keys, 3.0 for a whole number and values out of range, such as 1e400 for a double, are
  // all left to the reference. The byte-order mark case also loses its last three bytes; the whole
  // file with the mark is taken below.
  const std::vector<std::string> doubts = {
      changed("\"unit\": ", "\"newer\": [1, {\"a\": null}],\n  \"unit\": "),
      changed("{\"number\":2,", "{\"number\":2,\"mood\":\"good\","),
      changed("{\"question\":", "{\"report\":\"text\",\"question\":"),
      changed("\"version\": \"1.1\"", "\"version\": \"2.0\""),
      changed("\"version\": \"1.1\"", "\"version\": \"1.7\""),
      changed("\"format\": \"hurtohraf-test\"", "\"format\": \"other\""),
      changed("\"choiceLimit\": 3", "\"choiceLimit\": 3.0"),
      changed("\"choiceLimit\": 3", "\"choiceLimit\": 46342"),
      changed("\"choiceLimit\": 3", "\"choiceLimit\": 99999999999999999999"),
      changed("\"weight\": 0.75", "\"weight\": 1e400"),
      changed("\"unit\": ", "\"unit\": 1, \"unit\": "),
      changed("\"groupSize\": 5", "\"groupSize\": \"5\""),
      changed("{\"number\":2,", "{\"number\":3,"),
      changed("\"rejects\":[", "\"rejects\":[9,"),
      changed("\"chooses\":[", "\"chooses\":[0,"),
      changed("\"persons\": [", "\"persons\": [{\"number\":1,\"name\":\"\\ud800\"},"),
      changed("\"groupCount\":1,", "\"groupCount\":3,"),
      changed("\"groupCount\":1,", "\"groupCount\":1.5,"),
      changed("\"rows\":9,", "\"rows\":9,\"rows\":9,"),
      changed("\"cells\":[", "\"cells\":[[99,1,\"x\"],"),
      changed("\"cells\":[", "\"cells\":[[1,1,\"x\",2],"),
      changed("\"cells\":[", "\"cellz\":[[1,1,\"x\"]],\"cells\":["),
      changed("\n}\n", "\n}\n{}"),
      changed("\n}\n", "\n}\n]"),
      changed("\"report\": ", "\"report\": \"\\u0041\\u0042\", \"r\": "),
      "\xEF\xBB\xBF" + written.substr(0, written.size() - 3),
      "[1, 2]",
      "",
  };
  for (std::size_t k = 0; k < doubts.size(); ++k) {
    const std::string& bytes = doubts[k];
    SCOPED_TRACE(k);
    EXPECT_FALSE(ReadTestFileFast(bytes, bytes.size()).has_value());
    // Says nothing of whether the reference opens or refuses the file, only that the ordinary
    // entry ends the same way.
    EXPECT_EQ(Read(bytes), ByEvents(bytes));
  }
  // A byte-order mark, numbers written otherwise and a file that needs no copy to be parsed are taken.
  EXPECT_TRUE(TakenAlike("\xEF\xBB\xBF" + written));
  EXPECT_TRUE(TakenAlike(changed("\"weight\": 0.75", "\"weight\": -0")));
  EXPECT_TRUE(TakenAlike(changed("\"weight\": 0.75", "\"weight\": 75e-2")));
  EXPECT_TRUE(TakenAlike(changed("\"y\":1e-07", "\"y\":-0.0")));
  std::string roomy = written;
  // Reserving makes the capacity cover the text and the padding, so the call below can truthfully
  // claim the spare room.
  roomy.reserve(written.size() + FastReaderPadding());
  EXPECT_TRUE(ReadTestFileFast(roomy, roomy.capacity()).has_value());
}

class TestFileFastReaderFileTest : public TempFolderTest {};

TEST_F(TestFileFastReaderFileTest, OpensTheFileAndTheLockedFileAsTheReferenceDoes) {
  TestDocument::Contents test = WrittenTest(30, 2, 3);
  const std::string path = PathOf("plain.hurtohraf");
  SaveTestDocumentFile(path, test);
  EXPECT_EQ(TestFileBytes(LoadAnyTest(path)),
            TestFileBytes(ReadTestDocumentBytesByEvents(TestFileBytes(test), "t")));
  const Secret password("пароль");
  // The lock is set only after the plain file was saved and compared, so the two halves cover both
  // kinds of file with the same test.
  test.lock = TestFileKey::FromPassword(password, KeyDerivation{1, 8});
  const std::string locked = PathOf("locked.hurtohraf");
  SaveTestDocumentFile(locked, test);
  const TestDocument::Contents opened = LoadAnyTest(locked, {}, nullptr, &password);
  EXPECT_TRUE(opened.lock);
  // The reference gets no password though the test now has a lock, so what is compared is the
  // unlocked content.
  EXPECT_EQ(TestFileBytes(opened), TestFileBytes(ReadTestDocumentBytesByEvents(TestFileBytes(test), "t")));
}

}  // namespace
