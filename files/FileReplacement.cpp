#include "files/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "files/FileDescriptor.h"
#include "files/TextFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkDepth = 40;  // as the kernel's own limit for resolving a path
constexpr int kNameAttempts = 100;
constexpr size_t kSuffixLength = 6;
constexpr char kSuffixLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::atomic<bool> g_namedTemporariesOnly{false};

[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::string& folder, int error) {
  throw FileWriteError("Cannot create file \"" + ExpandFileName(path) + "\". " + std::strerror(error), error,
                       folder);
}

[[noreturn]] void ThrowWriteError(const std::string& folder, int error) {
  throw FileWriteError("Stream write error", error, folder);
}

// The process's umask, read without changing it: umask() can only be read by setting it, which
// would race with files another thread creates meanwhile.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// The file a path names once every symbolic link on its last component is followed; a dangling
// link gives the path where its target would be created.
std::string ResolveLinks(std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return path;
    target.resize(static_cast<size_t>(length));
    const fs::path link(target);
    path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
  }
  return path;  // a loop: opening it reports the error
}

std::string FolderOf(const std::string& target) {
  const std::string folder = fs::path(target).parent_path().string();
  return folder.empty() ? "." : folder;
}

// ".name.XXXXXX" in the target's folder, the form of the named temporary files.
std::string HiddenName(const std::string& folder, const std::string& target, const std::string& suffix) {
  return (fs::path(folder) / ("." + fs::path(target).filename().string() + "." + suffix)).string();
}

bool IsHiddenTemporaryOf(const std::string& entry, const std::string& fileName) {
  const std::string prefix = "." + fileName + ".";
  if (entry.size() != prefix.size() + kSuffixLength || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  return entry.find_first_not_of(kSuffixLetters, prefix.size()) == std::string::npos;
}

std::string RandomSuffix() {
  std::random_device random;
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) c = kSuffixLetters[random() % (sizeof kSuffixLetters - 1)];
  return suffix;
}

bool CopyAll(int from, int to) {
  std::string buffer(1 << 20, '\0');
  for (;;) {
    ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      ssize_t written = ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      done += written;
    }
  }
}

// Replaces the contents of the open file `to` with those of `from`, read from its start.
bool CopyOver(int from, int to) {
  return ::lseek(from, 0, SEEK_SET) == 0 && ::lseek(to, 0, SEEK_SET) == 0 && ::ftruncate(to, 0) == 0 &&
         CopyAll(from, to) && ::fsync(to) == 0;
}

void SyncFolder(const std::string& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

// A new file in the folder, readable by its owner only: unnamed where the file system allows it
// (namedPath stays empty), else ".name.XXXXXX". -1 with errno set when none can be made.
int CreateTemporaryIn(const std::string& folder, const std::string& target, std::string& namedPath) {
  // An unnamed file is linked into place through /proc, so it is used only where /proc is there.
  if (!g_namedTemporariesOnly && ::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  std::string pattern = HiddenName(folder, target, "XXXXXX");
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
  if (fd >= 0) namedPath = pattern;
  return fd;
}

}  // namespace

std::string SaveBackupPath(const std::string& path) { return ResolveLinks(path) + "~"; }

std::string InterruptedSaveBackup(const std::string& path) {
  const auto isRegular = [](const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  };
  std::string beside = SaveBackupPath(path);
  if (isRegular(beside)) return beside;
  // A save through another hard link of the same file left its backup beside that name.
  struct stat file {};
  const std::string target = ResolveLinks(path);
  if (::stat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink < 2) return {};
  const fs::path folder =
      fs::path(target).parent_path().empty() ? fs::path(".") : fs::path(target).parent_path();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 2 || name.back() != '~') continue;
    struct stat other {};
    const std::string linked = (folder / name.substr(0, name.size() - 1)).string();
    if (::lstat(linked.c_str(), &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino &&
        isRegular(entry.path().string()))
      return entry.path().string();
  }
  return {};
}

bool HasInterruptedSaveBackup(const std::string& path) { return !InterruptedSaveBackup(path).empty(); }

std::string FolderWriteProblem(const std::string& folder, int error) {
  const std::string name = "\"" + ExpandFileName(folder) + "\"";
  switch (error) {
    case ENOSPC:
      return "У теці " + name + " немає вільного місця.";
    case EDQUOT:
      return "У теці " + name + " вичерпано вашу квоту диска.";
    case EFBIG:
      return "Файл у теці " + name + " перевищив найбільший дозволений розмір.";
    case EACCES:
    case EPERM:
      return "До теці " + name + " немає права запису.";
    case EROFS:
      return "Тека " + name + " лежить на носії лише для читання.";
    case ENOENT:
    case ENOTDIR:
      return "Теки " + name + " не існує.";
    case EIO:
      return "Помилка введення-виведення на носії теки " + name + ".";
    case 0:
      return "Не вдалося записати в теку " + name + ".";
    default:
      return "Не вдалося записати в теку " + name + ": " + std::strerror(error) + ".";
  }
}

int ProbableFolderWriteError(const std::string& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return errno;
  if (info.f_flag & ST_RDONLY) return EROFS;
  // A nearly full folder counts as full: the write that failed needed more than is left.
  constexpr unsigned long long kNearlyFull = 1 << 20;
  if (static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < kNearlyFull ||
      (info.f_files != 0 && info.f_favail == 0))
    return ENOSPC;
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

std::string FileReplacement::OpenableName() const {
  return m_tempPath.empty() ? "/proc/self/fd/" + std::to_string(m_fd) : m_tempPath;
}

void FileReplacement::UseNamedTemporariesOnly(bool namedOnly) { g_namedTemporariesOnly = namedOnly; }

FileReplacement::FileReplacement(const std::string& path)
    : m_path(path), m_target(ResolveLinks(path)), m_folder(FolderOf(m_target)) {
  m_exists = ::stat(m_target.c_str(), &m_existing) == 0;
  if (m_exists && S_ISDIR(m_existing.st_mode)) ThrowCannotCreate(m_path, m_folder, EISDIR);
  // Replacing a device, a pipe or a socket by a regular file would break what uses it, and a
  // device's permissions would expose the saved data to every user.
  if (m_exists && !S_ISREG(m_existing.st_mode)) {
    throw PlatformError("Не вдалося зберегти у \"" + ExpandFileName(m_path) +
                        "\": це не звичайний файл, а пристрій, канал чи сокет. Оберіть інше ім'я файлу.");
  }
  // A file the user may not write stays as it is, as it would with writing in place.
  if (m_exists && ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
    ThrowCannotCreate(m_path, m_folder, errno);
  RemoveLeftTemporaries();
  CreateTemporary();
  if (m_exists) {
    const bool ownerKept = ::fchown(m_fd, m_existing.st_uid, m_existing.st_gid) == 0;
    m_inPlace = !ownerKept || m_existing.st_nlink > 1;
  }
}

FileReplacement::~FileReplacement() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

void FileReplacement::CreateTemporary() {
  m_fd = CreateTemporaryIn(m_folder, m_target, m_tempPath);
  if (m_fd < 0) ThrowCannotCreate(m_path, m_folder, errno);
}

// A save killed before its rename leaves its named temporary file; only this user's files of
// that form, readable by their owner alone, are taken for such leftovers.
void FileReplacement::RemoveLeftTemporaries() const {
  const std::string fileName = fs::path(m_target).filename().string();
  DIR* dir = ::opendir(m_folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsHiddenTemporaryOf(entry->d_name, fileName)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0600)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

void FileReplacement::Commit() {
  if (::fsync(m_fd) != 0) ThrowWriteError(m_folder, errno);
  if (m_inPlace) {
    RewriteInPlace();
  } else {
    ReplaceByRename();
    // The permissions are given only once the file is in place: under any other name it stays the
    // saver's alone, and the next save takes such a leftover for one.
    ::fchmod(m_fd, m_exists ? (m_existing.st_mode & 07777) : (0666 & ~CurrentUmask()));
  }
  const int fd = m_fd;
  m_fd = -1;
  ::close(fd);  // the bytes are synced and in place; closing cannot lose them now
  SyncFolder(m_folder);
}

// Gives an open file a name: an unnamed file first gets a hidden one, which is then renamed, so
// that an existing file of that name is replaced at once.
void FileReplacement::LinkUnder(int fd, const std::string& name) {
  std::string hidden;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNameAttempts && hidden.empty(); ++attempt) {
    const std::string candidate = HiddenName(m_folder, m_target, RandomSuffix());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      hidden = candidate;
    } else if (errno != EEXIST) {
      ThrowCannotCreate(m_path, m_folder, errno);
    }
  }
  if (hidden.empty()) ThrowCannotCreate(m_path, m_folder, EEXIST);
  if (::rename(hidden.c_str(), name.c_str()) != 0) {
    const int error = errno;
    ::unlink(hidden.c_str());
    ThrowCannotCreate(m_path, m_folder, error);
  }
}

void FileReplacement::ReplaceByRename() {
  if (m_tempPath.empty()) {
    LinkUnder(m_fd, m_target);
    return;
  }
  if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0) ThrowCannotCreate(m_path, m_folder, errno);
  m_tempPath.clear();
}

void FileReplacement::RewriteInPlace() {
  FileDescriptor original(::open(m_target.c_str(), O_RDWR | O_CLOEXEC));
  if (original.Get() < 0) ThrowCannotCreate(m_path, m_folder, errno);
  // The earlier bytes first go, complete and synced, to the visible backup; only then is the file
  // itself rewritten, so a kill at any moment leaves them under one of the two names.
  std::string namedBackup;
  FileDescriptor backup(CreateTemporaryIn(m_folder, m_target, namedBackup));
  if (backup.Get() < 0) ThrowCannotCreate(m_path, m_folder, errno);
  const auto dropNamed = [&] {
    if (!namedBackup.empty()) ::unlink(namedBackup.c_str());
  };
  if (!CopyAll(original.Get(), backup.Get()) || ::fsync(backup.Get()) != 0) {
    const int error = errno;
    dropNamed();
    ThrowWriteError(m_folder, error);
  }
  // The backup is the original's owner's where the saver may say so; otherwise the original's group
  // may read it.
  mode_t mode = m_existing.st_mode & 07777;
  if (::fchown(backup.Get(), m_existing.st_uid, m_existing.st_gid) != 0)
    mode = ::fchown(backup.Get(), static_cast<uid_t>(-1), m_existing.st_gid) == 0 ? 0640 : (mode | 0600);
  ::fchmod(backup.Get(), mode);
  const std::string backupPath = m_target + "~";
  if (namedBackup.empty()) {
    LinkUnder(backup.Get(), backupPath);
  } else if (::rename(namedBackup.c_str(), backupPath.c_str()) != 0) {
    const int error = errno;
    dropNamed();
    ThrowCannotCreate(m_path, m_folder, error);
  }
  SyncFolder(m_folder);
  if (!CopyOver(m_fd, original.Get())) {
    const int error = errno;
    // The backup stays where the earlier bytes cannot be put back, so they are never lost.
    if (CopyOver(backup.Get(), original.Get())) ::unlink(backupPath.c_str());
    ThrowWriteError(m_folder, error);
  }
  ::unlink(backupPath.c_str());
}
