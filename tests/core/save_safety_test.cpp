/*
 * Checks that a save which is killed, refused or out of space leaves the user a whole file or a
 * backup to be found. Writers() lists the ways of writing as functions of a path, and the kill
 * test runs each in a child process, kills it after a delay, examines the target, its backup and
 * the leftovers, then saves once more. The other tests cover permissions, targets that are no
 * regular file, full and closed folders, the size limit and the search for a backup through links.
 * The named-temporaries switch, the umask and TMPDIR belong to the whole process, so a change left
 * standing reaches later tests.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "documents/DocumentFile.h"
#include "documents/Workbook.h"
#include "files/FileReplacement.h"
#include "files/TextFile.h"
#include "platform/core/Convert.h"
#include "testdocument/TestDocumentFile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Fixed, because the kill test compares a workbook byte for byte with one written earlier; a date
// from the clock could differ between the two.
constexpr year_month_day kDate{year(2026), month(12), day(16)};

// lstat describes a link itself and not what it points to, so a caller that wants the file behind
// a link resolves the path first. If the call fails, the test is marked failed but goes on with a
// zeroed struct. The word "struct" is needed because the function stat hides the type of that
// name.
struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// A group with marks enough that its workbook takes a while to write.
struct MarkedGroup {
  CellTable roster;
  CellTable matrix;
  int n;
  explicit MarkedGroup(int size) : n(size) {
    Persons persons;
    for (int k = 1; k <= n; ++k) persons.push_back({Ansi("солдат"), Ansi("Прізвище ") + IntToStr(k)});
    roster = RosterTable(persons);
    BuildSociomatrix(matrix, roster, IntToStr(n));
    // The fixed seed gives the same marks on every run. About one pair in four is marked, nobody
    // marks himself, and the signs are split about evenly: 1200 persons make 1,438,800 pairs and
    // some 360,000 marks.
    std::mt19937 random(7);
    for (int giver = 1; giver <= n; ++giver)
      for (int receiver = 1; receiver <= n; ++receiver)
        if (giver != receiver && random() % 4 == 0)
          matrix.SetCells(receiver, giver, random() % 2 ? "+" : "-");
  }
  ReportDocument Document() const {
    return MakeReportDocument(matrix, roster, n, Ansi("Опитано: ") + IntToStr(n) + "\r\n", "", kDate);
  }
};

// One way the program writes a file, given the path.
struct Writer {
  const char* name;
  std::function<void(const std::string&)> save;
};

const std::string& BigText() {
  // Built on the first call and kept: 12,000 lines of 1002 bytes, about 12 MB. The kill test saves
  // once in the parent before it forks, so the child inherits the finished text and spends none of
  // its delay on building it.
  static const std::string text = [] {
    std::string line(1000, 'x');
    line += "\r\n";
    std::string all;
    for (int i = 0; i < 12000; ++i) all += line;
    return all;
  }();
  return text;
}

const std::vector<Writer>& Writers() {
  // Static, so that the lambdas can use it without a capture and it lives as long as they do. The
  // group is built once, before the first save.
  static const MarkedGroup group(1200);
  // The order matters: the test of refused targets picks entries 0 and 3 by index, the text file
  // and the workbook.
  static const std::vector<Writer> writers = {
      {"text file",
       [](const std::string& path) {
         TextFileWriter writer(path);
         // Pieces of 64 KiB, so that the content arrives in many writes. substr stops at the end
         // of the text: the last of the 184 pieces has 30,912 bytes.
         for (size_t at = 0; at < BigText().size(); at += 65536)
           writer.Write(std::string_view(BigText()).substr(at, 65536));
         writer.Commit();
       }},
      {"lines", [](const std::string& path) { SaveLinesToFile(path, SplitLines(BigText())); }},
      {"document",
       [](const std::string& path) {
         WriteDocumentFile(path, [](TextFileWriter& out) { out.Write(BigText()); });
       }},
      {"workbook", [](const std::string& path) { WriteWorkbook(path, group.Document(), group.matrix, ""); }},
      {"test file",
       [](const std::string& path) {
         TestDocument::Contents contents;
         contents.sociomatrix = group.matrix;
         contents.roster = group.roster;
         contents.countText = IntToStr(group.n);
         SaveTestDocumentFile(path, contents);
       }},
  };
  return writers;
}

// How the target is replaced: by a rename, in place for a file with a second link or for another
// user's file in a shared folder, or through a named temporary file as on file systems without
// unnamed ones.
enum class Mode { Rename, SecondLink, OtherOwner, NamedTemporary };

class SaveSafetyTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The folder lies inside m_dir, so "temporary" turns up in FileNames() and has to be in each
    // list of expected names.
    m_temp = m_dir / "temporary";
    fs::create_directory(m_temp);
    m_target = m_dir / "target.dat";
  }

  // Saves in a child process that is killed `delay` after it starts; returns whether it finished.
  bool SaveKilledAfter(const Writer& writer, Mode mode, microseconds delay) {
    // The child sends one byte through this pipe once its user and settings are in place. The
    // parent starts counting the delay from there, so the time taken by the fork and the setup
    // does not eat into it.
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child leaves by _exit on each path, so that it neither returns into the test framework
    // nor runs the parent's exit handlers. Status 2 means the setup failed, 3 that the save threw,
    // 0 that it finished.
    if (child == 0) {
      ::setenv("TMPDIR", m_temp.c_str(), 1);
      // The group goes first: once the process has given up root's user id, it may no longer
      // change its group.
      if (mode == Mode::OtherOwner && (::setgid(kOrdinaryUid) != 0 || ::setuid(kOrdinaryUid) != 0))
        ::_exit(2);
      // This sets the switch in the child's copy of the memory only; the parent sets its own
      // before it saves.
      FileReplacement::UseNamedTemporariesOnly(mode == Mode::NamedTemporary);
      char go = 0;
      if (::write(ready[1], &go, 1) != 1) ::_exit(2);
      try {
        writer.save(m_target.string());
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    char go = 0;
    EXPECT_EQ(::read(ready[0], &go, 1), 1);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    // A child that finished before the kill stays a zombie until it is waited for, so its process
    // id cannot have passed to another process and the signal does no harm.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // A killed child has not exited in the sense of WIFEXITED, so only statuses 2 and 3 count as
    // failures here.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the save failed";
    return WIFEXITED(status);
  }

  // The hidden temporary files a named-temporary save may leave: its owner's alone.
  void ExpectOnlyPrivateLeftovers(const std::vector<std::string>& allowed) {
    for (const std::string& name : FileNames()) {
      if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) continue;
      // rfind from position 0 tests for a prefix: a name that is not allowed must at least be a
      // hidden temporary file of this target.
      ASSERT_EQ(name.rfind(".target.dat.", 0), 0u) << name;
      EXPECT_EQ(StatOf(m_dir / name).st_mode & 07777, 0600u) << name;
    }
    // Nothing the library keeps while writing may outlive it with a byte of the content.
    for (const auto& entry : fs::directory_iterator(m_temp))
      EXPECT_EQ(fs::file_size(entry.path()), 0u) << entry.path();
  }

  fs::path m_temp;
  fs::path m_target;
};

TEST_F(SaveSafetyTest, AKillAtAnyMomentLeavesTheOldContentTheNewOrAVisibleBackupOfTheOld) {
  const std::string old = "old content\r\n";
  for (const Writer& writer : Writers()) {
    // The whole save's bytes, to tell a complete new file from a cut one.
    const std::string newPath = (m_dir / "complete.new").string();
    writer.save(newPath);
    // This needs each writer to give the same bytes for the same content each time, or a finished
    // save could not be told from a cut one.
    const std::string complete = ReadBytes(newPath);
    fs::remove(newPath);
    // Five writers, four modes and five delays make 100 kills as root, and 75 otherwise, when
    // OtherOwner is skipped.
    for (Mode mode : {Mode::Rename, Mode::SecondLink, Mode::OtherOwner, Mode::NamedTemporary}) {
      if (mode == Mode::OtherOwner && ::geteuid() != 0) continue;  // giving a file away needs root
      for (int delayMs : {0, 5, 30, 80, 200}) {
        SCOPED_TRACE(std::string(writer.name) + ", mode " + std::to_string(static_cast<int>(mode)) +
                     ", killed after " + std::to_string(delayMs) + " ms");
        for (const auto& entry : fs::directory_iterator(m_dir))
          if (entry.path() != m_temp) fs::remove(entry.path());
        WriteBytes(m_target, old);
        // Another user's file in a shared folder may be written by the group, yet not given away.
        const mode_t mode0 = mode == Mode::OtherOwner ? 0664 : 0640;
        ::chmod(m_target.c_str(), mode0);
        if (mode == Mode::OtherOwner) {
          // The child runs as an ordinary user and must be able to create files in both folders.
          // The target stays root's, but its group becomes the child's, which with mode 0664 lets
          // the child write it without being able to give a new file to root.
          fs::permissions(m_dir, fs::perms::all);
          fs::permissions(m_temp, fs::perms::all);
          ASSERT_EQ(::chown(m_target.c_str(), 0, kOrdinaryUid), 0);
        }
        std::vector<std::string> allowed = {"target.dat", "target.dat~", "temporary"};
        if (mode == Mode::SecondLink) {
          fs::create_hard_link(m_target, m_dir / "other.dat");
          allowed.push_back("other.dat");
        }

        // Whether the child finished is not looked at: the checks below must hold both for a
        // complete save and for one cut off at some point.
        SaveKilledAfter(writer, mode, milliseconds(delayMs));

        const std::string now = ReadBytes(m_target);
        const fs::path backup = m_dir / "target.dat~";
        // With a backup there, the target may hold a part of the new content, so only the backup
        // is compared. With none, the target itself must be the whole old file or the whole new
        // one.
        if (fs::exists(backup)) {
          EXPECT_EQ(ReadBytes(backup), old);
          // The original's mode, or where its owner cannot be kept, readable by its group.
          EXPECT_EQ(StatOf(backup).st_mode & 07777, 0640u);
          EXPECT_EQ(StatOf(backup).st_gid, StatOf(m_target).st_gid);
          EXPECT_TRUE(HasInterruptedSaveBackup(m_target.string()));
        } else {
          EXPECT_TRUE(now == old || now == complete) << "the target holds " << now.size() << " bytes";
        }
        // Mode and owner must be right at every moment, so a replacement has to carry them before
        // it takes the target's name.
        EXPECT_EQ(StatOf(m_target).st_mode & 07777, mode0);
        EXPECT_EQ(StatOf(m_target).st_uid, 0u + (mode == Mode::OtherOwner ? 0 : ::geteuid()));
        ExpectOnlyPrivateLeftovers(allowed);

        // The next save of the same target clears what the killed one left.
        FileReplacement::UseNamedTemporariesOnly(mode == Mode::NamedTemporary);
        // This save runs in the parent, under the test's own user. In OtherOwner mode that is
        // root, while the backup was left by the ordinary user.
        SaveLinesToFile(m_target.string(), {"again"});
        FileReplacement::UseNamedTemporariesOnly(false);
        // A backup another user left stays for that user; the saver's own goes with its next save.
        if (mode != Mode::OtherOwner)
          allowed.erase(std::remove(allowed.begin(), allowed.end(), "target.dat~"), allowed.end());
        // Now the hidden temporary files count as well: ExpectOnlyPrivateLeftovers let them pass,
        // but after a further save none may remain.
        for (const std::string& name : FileNames())
          EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << name << " left";
      }
    }
  }
}

TEST_F(SaveSafetyTest, ANamedTemporaryIsItsOwnersAloneUntilTheSaveIsComplete) {
  FileReplacement::UseNamedTemporariesOnly(true);
  ::umask(022);
  {
    FileReplacement replacement(m_target.string());
    ASSERT_EQ(::write(replacement.Descriptor(), "secret", 6), 6);
    const std::vector<std::string> names = FileNames();
    // Before Commit() there are just the hidden file and the "temporary" folder, and no target
    // yet. The first name is taken for the hidden file, as its leading dot sorts before a letter.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(StatOf(m_dir / names[0]).st_mode & 07777, 0600u) << names[0];
    replacement.Commit();
  }
  FileReplacement::UseNamedTemporariesOnly(false);
  // 0666 less the umask 022 gives 0644: the file is opened to others only with the commit.
  EXPECT_EQ(StatOf(m_target).st_mode & 07777, 0644u);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"target.dat", "temporary"}));
}

struct RefusedTarget {
  const char* name;
  // Creates the object in the given folder, where one is needed, and returns the path to save to.
  std::function<fs::path(const fs::path& folder)> make;
};

TEST_F(SaveSafetyTest, TargetsThatAreNoRegularFileAreRefusedAndLeftAsTheyWere) {
  const RefusedTarget targets[] = {
      {"named pipe",
       [](const fs::path& folder) {
         EXPECT_EQ(::mkfifo((folder / "pipe").c_str(), 0666), 0);
         return folder / "pipe";
       }},
      {"link to a named pipe",
       [](const fs::path& folder) {
         EXPECT_EQ(::mkfifo((folder / "pipe2").c_str(), 0666), 0);
         fs::create_symlink(folder / "pipe2", folder / "pipe-link");
         return folder / "pipe-link";
       }},
      {"link to a device",
       [](const fs::path& folder) {
         fs::create_symlink("/dev/null", folder / "null-link");
         return folder / "null-link";
       }},
      {"device", [](const fs::path&) { return fs::path("/dev/null"); }},
  };
  for (const RefusedTarget& target : targets) {
    SCOPED_TRACE(target.name);
    const fs::path path = target.make(m_dir);
    // Links are followed here so that StatOf describes the pipe or the device behind them, which
    // is what must stay untouched.
    const fs::path resolved = fs::canonical(path);
    const struct stat before = StatOf(resolved);
    for (const Writer& writer : {Writers()[0], Writers()[3]}) {
      const std::string message = ErrorOf([&] { writer.save(path.string()); });
      EXPECT_NE(message.find("не звичайний файл"), std::string::npos) << message;
      // The message must carry the path as the user gave it, the link's own name and not the one
      // it leads to.
      EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    }
    const struct stat after = StatOf(resolved);
    // The same inode shows that no new file was renamed over the object. The last check of the
    // loop does the same for the link, which must not have become a regular file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(fs::is_symlink(path) || !fs::is_regular_file(path));
  }
}

TEST_F(SaveSafetyTest, ANewFileTakesItsPermissionsFromTheUmaskAlone) {
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    SCOPED_TRACE(mask);
    const mode_t previous = ::umask(mask);
    // The target has to be gone each time, since a file already there keeps its mode. The masks
    // 022, 077 and 002 then give 0644, 0600 and 0664.
    fs::remove(m_target);
    SaveLinesToFile(m_target.string(), {"a"});
    ::umask(previous);
    EXPECT_EQ(StatOf(m_target).st_mode & 07777, 0666 & ~mask);
  }
}

// A small file system of its own, to fill; mounting needs root.
class TinyFolder {
 public:
  explicit TinyFolder(const fs::path& where) : m_path(where) {
    fs::create_directory(m_path);
    // A failed mount is only noted, so a test must ask Mounted() before it relies on the small
    // size; otherwise Fill() would write to the ordinary disk.
    m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~TinyFolder() {
    // MNT_DETACH takes the mount out of the tree at once, even while something there is still
    // open, so the temporary folder around it can be removed afterwards.
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time.
  TinyFolder(const TinyFolder&) = delete;
  TinyFolder& operator=(const TinyFolder&) = delete;
  bool Mounted() const { return m_mounted; }
  void Fill() const {
    std::string block(4096, 'f');
    FILE* file = std::fopen((m_path / "filler").c_str(), "wb");
    // Stops at the first block that is not taken whole, which is the sign of a full disk; 256 KiB
    // has room for at most 64 such blocks.
    while (std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
    }
    std::fclose(file);
  }

 private:
  fs::path m_path;
  bool m_mounted = false;
};

TEST_F(SaveSafetyTest, AFullOrUnwritableFolderIsNamedInUkrainian) {
  const TinyFolder tiny(m_dir / "tiny");
  if (!tiny.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string tinyPath = (m_dir / "tiny").string();
  const MarkedGroup group(60);
  struct Case {
    const char* name;
    std::string target;
    std::string temporaryFolder;
    // A part the error message must contain; empty means the save must succeed.
    std::string expected;
  };
  tiny.Fill();
  const Case cases[] = {
      {"the target's folder full", tinyPath + "/book.xlsx", m_temp.string(),
       "У теці \"" + tinyPath + "\" немає вільного місця."},
      // The library's files go beside the target: a full temporary folder is no matter.
      {"the temporary folder full", PathOf("book.xlsx"), tinyPath, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("TMPDIR", c.temporaryFolder.c_str(), 1);
    const std::string message = ErrorOf([&] { WriteWorkbook(c.target, group.Document(), group.matrix, ""); });
    ::unsetenv("TMPDIR");
    if (c.expected.empty()) {
      EXPECT_EQ(message, "");
      EXPECT_TRUE(fs::exists(c.target));
      continue;
    }
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    // Without its first letter, the word is found as both "Error" and "error".
    EXPECT_EQ(message.find("rror"), std::string::npos) << "an English line: " << message;
    EXPECT_FALSE(fs::exists(c.target));
  }
  {
    fs::create_directory(m_dir / "closed");
    fs::permissions(m_dir / "closed", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    // Missing write permission does not stop root, and root is what the mount above needed, so the
    // rest of this block runs as an ordinary user.
    OrdinaryUser user;
    const std::string closed = (m_dir / "closed").string();
    const std::string message =
        ErrorOf([&] { WriteWorkbook(closed + "/book.xlsx", group.Document(), group.matrix, ""); });
    EXPECT_NE(message.find("До теці \"" + closed + "\" немає права запису."), std::string::npos) << message;
  }
  // The text writers' errors carry the folder too, for the documents' message.
  const std::string message = ErrorOf([&] {
    WriteDocumentFile(tinyPath + "/report.pdf", [](TextFileWriter& out) { out.Write(BigText()); });
  });
  EXPECT_NE(message.find("У теці \"" + tinyPath + "\" немає вільного місця."), std::string::npos) << message;
}

TEST_F(SaveSafetyTest, ADocumentTooLargeToBeReadIsRefusedAndTheEarlierFileKept) {
  WriteBytes(m_target, "earlier");
  const std::string message = ErrorOf([&] {
    // The last argument is the size limit in bytes, and it is inclusive: 5000 bytes are refused,
    // while exactly 4095 are written below.
    WriteDocumentFile(
        m_target.string(), [](TextFileWriter& out) { out.Write(std::string(5000, 'p')); }, 4095);
  });
  EXPECT_NE(message.find("Файл, що був там раніше, не змінено."), std::string::npos) << message;
  EXPECT_NE(message.find("Залиште соціоматрицю поза документом"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(m_target), "earlier");
  // The refused save must also leave no temporary file behind.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"target.dat", "temporary"}));
  WriteDocumentFile(
      m_target.string(), [](TextFileWriter& out) { out.Write(std::string(4095, 'p')); }, 4095);
  EXPECT_EQ(ReadBytes(m_target), std::string(4095, 'p'));
}

TEST_F(SaveSafetyTest, TheBackupOfAnInterruptedSaveIsFoundBesideTheFileTheLinkNames) {
  WriteBytes(m_target, "partial");
  fs::create_symlink(m_target, m_dir / "link.dat");
  EXPECT_FALSE(HasInterruptedSaveBackup(m_target.string()));
  WriteBytes(m_dir / "target.dat~", "earlier");
  for (const char* name : {"target.dat", "link.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(HasInterruptedSaveBackup(PathOf(name)));
    // Through the link too, the path is that of the real file with "~" added, not "link.dat~".
    EXPECT_EQ(SaveBackupPath(PathOf(name)), PathOf("target.dat~"));
  }
  fs::remove(m_dir / "target.dat~");
  fs::create_directory(m_dir / "target.dat~");
  EXPECT_FALSE(HasInterruptedSaveBackup(m_target.string())) << "a folder is no backup";
}

TEST_F(SaveSafetyTest, TheBackupOfAnInterruptedSaveIsFoundFromEveryHardLinkOfTheFile) {
  WriteBytes(m_target, "partial");
  fs::create_hard_link(m_target, m_dir / "other.dat");
  WriteBytes(m_dir / "unrelated.dat", "another file");
  WriteBytes(m_dir / "unrelated.dat~", "another file's backup");
  // A backup does lie in the folder, but beside a different file, so it must not be offered for
  // this one. The empty string means none was found.
  EXPECT_EQ(InterruptedSaveBackup(PathOf("other.dat")), "") << "no backup of this file";
  WriteBytes(m_dir / "target.dat~", "earlier");
  for (const char* name : {"target.dat", "other.dat"}) {
    SCOPED_TRACE(name);
    // From other.dat the backup is found under the other name, since both names lead to one file.
    EXPECT_EQ(InterruptedSaveBackup(PathOf(name)), PathOf("target.dat~"));
    EXPECT_TRUE(HasInterruptedSaveBackup(PathOf(name)));
  }
  // Once the names are two files again, the backup belongs to the one it lies beside.
  fs::remove(m_dir / "other.dat");
  WriteBytes(m_dir / "other.dat", "a file of its own");
  EXPECT_EQ(InterruptedSaveBackup(PathOf("other.dat")), "");
  EXPECT_EQ(InterruptedSaveBackup(PathOf("unrelated.dat")), PathOf("unrelated.dat~"));
}

}  // namespace
