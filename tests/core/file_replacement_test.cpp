/*
 * Checks what saving does to a file that already exists: a save cut short leaves the old content,
 * and links, permissions and ownership survive a finished one. Each test works in the folder of
 * its fixture and afterwards looks at the names or the number of entries there, so a leftover
 * temporary file is noticed. Two tests switch owners or users and are skipped without root.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "files/TextFile.h"

namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public TempFolderTest {
 protected:
  // Follows symbolic links, as stat does. The word struct is needed because a function of the same
  // name hides the type.
  struct stat StatOf(const fs::path& path) const {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info;
  }
};

// Writes part of a file and is killed before it can finish, as by a power cut or "kill -9".
[[noreturn]] void KilledWhileWriting(const std::string& path) {
  // SIGKILL cannot be caught, so the writer's destructor does not run and no cleanup of its own
  // can help.
  TextFileWriter writer(path);
  writer.Write(std::string(3 << 20, 'x'));
  ::kill(::getpid(), SIGKILL);
  // Keeps the promise of noreturn should kill fail; the abort signal would then not match the
  // expected SIGKILL.
  std::abort();
}

TEST_F(FileReplacementTest, AKilledSaveLeavesTheEarlierFileAndNothingBesideIt) {
  const auto path = m_dir / "kept.txt";
  WriteBytes(path, "old\r\n");
  // The statement runs in a child process, so the test itself lives on to inspect the folder.
  EXPECT_EXIT(KilledWhileWriting(path.string()), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  EXPECT_EQ(FileNames(), std::vector<std::string>{"kept.txt"});
}

TEST_F(FileReplacementTest, SymbolicLinksAreWrittenThrough) {
  WriteBytes(m_dir / "real.txt", "old\r\n");
  fs::create_symlink("real.txt", m_dir / "link.txt");
  fs::create_symlink(m_dir / "link.txt", m_dir / "link-to-link.txt");
  // The target does not exist yet; saving through the link has to create it and leave the link a
  // link.
  fs::create_symlink("created.txt", m_dir / "dangling.txt");

  SaveLinesToFile(PathOf("link-to-link.txt"), {"new"});
  SaveLinesToFile(PathOf("dangling.txt"), {"made"});

  EXPECT_EQ(ReadBytes(m_dir / "real.txt"), "new\r\n");
  EXPECT_EQ(ReadBytes(m_dir / "created.txt"), "made\r\n");
  for (const char* link : {"link.txt", "link-to-link.txt", "dangling.txt"})
    EXPECT_TRUE(fs::is_symlink(m_dir / link)) << link;
  // Two real files and three links, with nothing left over.
  EXPECT_EQ(FileCount(), 5u);
}

TEST_F(FileReplacementTest, AFileWithOtherHardLinksIsRewrittenInPlace) {
  const auto path = m_dir / "a.txt";
  WriteBytes(path, "old\r\n");
  fs::create_hard_link(path, m_dir / "b.txt");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ino_t inode = StatOf(path).st_ino;

  SaveLinesToFile(path.string(), {"new", "longer than before"});

  EXPECT_EQ(ReadBytes(m_dir / "b.txt"), "new\r\nlonger than before\r\n");
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
  EXPECT_EQ(fs::hard_link_count(path), 2u);
  // Shorter than what the file holds now, so the old tail must be cut off when the same inode is
  // written again.
  SaveLinesToFile(path.string(), {"short"});
  EXPECT_EQ(ReadBytes(m_dir / "b.txt"), "short\r\n");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FileReplacementTest, PermissionsOwnerAndGroupOfAnotherUsersFileAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const auto path = m_dir / "theirs.txt";
  WriteBytes(path, "old\r\n");
  ASSERT_EQ(::chown(path.c_str(), kOrdinaryUid, kOrdinaryUid), 0);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  SaveLinesToFile(path.string(), {"new"});

  const struct stat info = StatOf(path);
  EXPECT_EQ(info.st_uid, kOrdinaryUid);
  EXPECT_EQ(info.st_gid, kOrdinaryUid);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(path), "new\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(FileReplacementTest, AFileWhoseOwnerCannotBeKeptIsRewrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file another user may write";
  // Lets the ordinary user create files here, so the folder's permissions are not what decides the
  // outcome.
  fs::permissions(m_dir, fs::perms::all);
  const auto path = m_dir / "shared.txt";
  WriteBytes(path, "old\r\n");
  fs::permissions(path,
                  fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
  {
    OrdinaryUser user;
    SaveLinesToFile(path.string(), {"new"});
  }
  // An ordinary user cannot give a new file to root, so a replacement would change the owner. Root
  // still owning it shows that the existing file was written.
  EXPECT_EQ(StatOf(path).st_uid, 0u);
  EXPECT_EQ(ReadBytes(path), "new\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
