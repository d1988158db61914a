/*
 * Checks how text is cut into lines, joined again and stored in files. The first tests work on
 * strings alone; the file tests each work in the folder m_dir and use FileCount() to show that no
 * extra file is left behind. Saving is expected to be all or nothing: a TextFileWriter changes the
 * target only through Commit(), and a failure or a missing Commit() leaves the earlier contents.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "files/TextFile.h"
#include "platform/core/LineList.h"

namespace {

namespace fs = std::filesystem;

// Exits with 3 when writing past the file size limit fails as "Stream write error".
void WriteBeyondFileSizeLimit(const std::string& path) {
  // The default action of SIGXFSZ ends the process; when it is ignored, the write past the limit
  // returns an error that the writer can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  try {
    TextFileWriter writer(path);
    // 2 MB is far over the 4096 bytes allowed. The try block covers Commit() as well, so the error
    // may surface in either call.
    writer.Write(std::string(1 << 21, 'x'));
    writer.Commit();
  } catch (const PlatformError& e) {
    // Exit code 4 means another PlatformError and 5 no error at all. The writer is already
    // destroyed when this handler runs, so its cleanup has happened; std::exit by itself does not
    // destroy local objects.
    std::exit(std::string(e.what()) == "Stream write error" ? 3 : 4);
  }
  std::exit(5);
}

struct SplitCase {
  std::string text;
  LineList lines;
};

// CR LF is one break, a lone CR or LF is one each, and a break at the end opens no further line.
// In "a\r\r\nb" the first CR ends "a" and the CR LF ends an empty line. A NUL ends the text, so
// such cases give their length explicitly.
TEST(LineList, SplitsAtEveryKindOfLineBreak) {
  const SplitCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\n", {"a", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {std::string("a\r\nb\0c\r\nd\0", 10), {"a", "b"}},
      {std::string("\0abc", 4), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
}

TEST(LineList, JoinsWithCrLfAfterEveryLine) {
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

class LineFileTest : public TempFolderTest {};

TEST_F(LineFileTest, SavesAndLoadsLines) {
  const auto path = (m_dir / "list.txt").string();
  SaveLinesToFile(path, {"4\t2", "\xC2\xB3\t", ""});
  EXPECT_EQ(ReadBytes(path), "4\t2\r\n\xC2\xB3\t\r\n\r\n");
  EXPECT_EQ(SplitLines(LoadBytesFromFile(path, 1000)), (LineList{"4\t2", "\xC2\xB3\t", ""}));
  // A limit of 3 returns four bytes: one beyond the limit, by which a caller can tell a longer
  // file from one that just fits.
  EXPECT_EQ(LoadBytesFromFile(path, 3), "4\t2\r");
  SaveLinesToFile(path, {"again"});
  EXPECT_EQ(ReadBytes(path), "again\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(LineFileTest, OpeningFailuresNameTheFullPathAndTheReason) {
  // The message must hold the full path though only a relative name is given, so the working
  // directory has to be known.
  fs::current_path(m_dir);
  try {
    LoadBytesFromFile("missing.txt", 100);
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (m_dir / "missing.txt").string() + "\". No such file or directory");
  }
  try {
    LoadBytesFromFile(m_dir.string(), 100);
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + m_dir.string() + "\". Is a directory");
  }
}

TEST_F(LineFileTest, CreationFailuresLeaveNothingBehind) {
  try {
    SaveLinesToFile((m_dir / "no-such-folder" / "x.txt").string(), {"a"});
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + (m_dir / "no-such-folder" / "x.txt").string() +
                                         "\". No such file or directory");
  }
  EXPECT_THROW(SaveLinesToFile(m_dir.string(), {"a"}), PlatformError);
  EXPECT_EQ(FileCount(), 0u);
}

TEST_F(LineFileTest, AReadOnlyFileOrFolderIsNotReplaced) {
  // The folder lets anyone write in it: only the file's own rights keep it.
  fs::permissions(m_dir, fs::perms::all);
  const auto path = m_dir / "kept.txt";
  WriteBytes(path, "old\r\n");
  // Renaming over a file needs write rights on the folder only, so these read-only bits would not
  // stop a replacement by themselves: the save has to respect them.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  {
    // Permission bits do not hold root back, so the saves run within this object's scope, and the
    // set-up and checks outside it.
    OrdinaryUser user;
    EXPECT_THROW(SaveLinesToFile(path.string(), {"new"}), PlatformError);
    // Success in the same folder proves that the refusal above came from the file's rights, not
    // the folder's.
    SaveLinesToFile((m_dir / "beside.txt").string(), {"new"});
  }
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  EXPECT_EQ(ReadBytes(m_dir / "beside.txt"), "new\r\n");

  fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  {
    OrdinaryUser user;
    EXPECT_THROW(SaveLinesToFile((m_dir / "other.txt").string(), {"new"}), PlatformError);
  }
  EXPECT_FALSE(fs::exists(m_dir / "other.txt"));
  EXPECT_EQ(FileCount(), 2u);
}

TEST_F(LineFileTest, AFailedWriteKeepsTheEarlierFileAndLeavesNoPartialFile) {
  const auto path = m_dir / "kept.txt";
  WriteBytes(path, "old\r\n");
  {
    TextFileWriter writer(path.string());
    writer.Write("new contents that never get committed");
  }
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(LineFileTest, WriteErrorsAreReportedAsStreamWriteError) {
  // A file size limit makes writes past it fail as a full disk does, without a small file system.
  const auto path = m_dir / "big.txt";
  WriteBytes(path, "old\r\n");
  // The exit test runs in a child process, so the size limit and the ignored signal do not reach
  // the other tests.
  EXPECT_EXIT(WriteBeyondFileSizeLimit(path.string()), testing::ExitedWithCode(3), "");
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

struct NormaliseCase {
  std::vector<std::string> pieces;
  std::string bytes;
};

// A CR ending one piece and an LF starting the next are one break, so the writer must remember the
// CR between calls. A last line without a break gets one, and a NUL drops the rest, later pieces
// included.
TEST_F(LineFileTest, WriterNormalisesLineBreaksAcrossPieces) {
  const NormaliseCase cases[] = {
      {{"a\r", "\nb"}, "a\r\nb\r\n"},
      {{"a\r", "\r\nb\n"}, "a\r\n\r\nb\r\n"},
      {{"a\n\rb"}, "a\r\n\r\nb\r\n"},
      {{"", ""}, ""},
      {{"x\r\n"}, "x\r\n"},
      {{std::string("a\0b", 3), "c"}, "a\r\n"},
      {{"t\r\n", "\r\n", "\r\n", "m"}, "t\r\n\r\n\r\nm\r\n"},
  };
  const auto path = (m_dir / "n.txt").string();
  for (const auto& c : cases) {
    std::string joined;
    {
      TextFileWriter writer(path);
      for (const auto& piece : c.pieces) {
        writer.Write(piece);
        joined += piece;
      }
      writer.Commit();
    }
    EXPECT_EQ(ReadBytes(path), c.bytes);
    // Ties the piecewise writer to the whole-text functions: where the pieces are cut must not
    // matter.
    EXPECT_EQ(ReadBytes(path), JoinLines(SplitLines(joined)));
  }
}

}  // namespace
