#include "platform/core/FileReplacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/core/FileDescriptor.h"
#include "platform/core/PlatformError.h"
#include "platform/core/TextFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkDepth = 40;  // as the kernel's own limit for resolving a path
constexpr int kNameAttempts = 100;

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
  throw PlatformError("Cannot create file \"" + ExpandFileName(path) + "\". " + std::strerror(error));
}

[[noreturn]] void ThrowWriteError() { throw PlatformError("Stream write error"); }

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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

// ".name.XXXXXX" in the target's folder, the form of the named temporary and backup files.
std::string HiddenName(const std::string& folder, const std::string& target, const std::string& suffix) {
  return (fs::path(folder) / ("." + fs::path(target).filename().string() + "." + suffix)).string();
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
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

}  // namespace

FileReplacement::FileReplacement(const std::string& path) : m_path(path), m_target(ResolveLinks(path)) {
  m_folder = fs::path(m_target).parent_path().string();
  if (m_folder.empty()) m_folder = ".";
  m_exists = ::stat(m_target.c_str(), &m_existing) == 0;
  if (m_exists && S_ISDIR(m_existing.st_mode)) ThrowCannotCreate(m_path, EISDIR);
  // A file the user may not write stays as it is, as it would with writing in place.
  if (m_exists && ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
    ThrowCannotCreate(m_path, errno);
  CreateTemporary();
  KeepAttributes();
}

FileReplacement::~FileReplacement() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

void FileReplacement::CreateTemporary() {
  // An unnamed file is linked into place through /proc, so it is used only where /proc is there.
  if (::access("/proc/self/fd", X_OK) == 0) {
    m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd >= 0) return;
  }
  std::string pattern = HiddenName(m_folder, m_target, "XXXXXX");
  m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (m_fd < 0) ThrowCannotCreate(m_path, errno);
  m_tempPath = pattern;
}

void FileReplacement::KeepAttributes() {
  if (m_exists) {
    const bool ownerKept = ::fchown(m_fd, m_existing.st_uid, m_existing.st_gid) == 0;
    m_inPlace = !ownerKept || m_existing.st_nlink > 1;
  }
  ::fchmod(m_fd, m_exists ? (m_existing.st_mode & 07777) : NewFileMode());
}

void FileReplacement::Commit() {
  if (::fsync(m_fd) != 0) ThrowWriteError();
  if (m_inPlace) {
    RewriteInPlace();
  } else {
    ReplaceByRename();
  }
  const int fd = m_fd;
  m_fd = -1;
  ::close(fd);  // the bytes are synced and in place; closing cannot lose them now
  SyncFolder(m_folder);
}

void FileReplacement::ReplaceByRename() {
  if (m_tempPath.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < kNameAttempts && m_tempPath.empty(); ++attempt) {
      const std::string name = HiddenName(m_folder, m_target, RandomSuffix());
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        m_tempPath = name;
      } else if (errno != EEXIST) {
        ThrowCannotCreate(m_path, errno);
      }
    }
    if (m_tempPath.empty()) ThrowCannotCreate(m_path, EEXIST);
  }
  if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0) ThrowCannotCreate(m_path, errno);
  m_tempPath.clear();
}

void FileReplacement::RewriteInPlace() {
  FileDescriptor original(::open(m_target.c_str(), O_RDWR | O_CLOEXEC));
  if (original.Get() < 0) ThrowCannotCreate(m_path, errno);
  std::string backupPath = HiddenName(m_folder, m_target, "XXXXXX");
  FileDescriptor backup(::mkostemp(backupPath.data(), O_CLOEXEC));
  if (backup.Get() < 0) ThrowCannotCreate(m_path, errno);
  if (!CopyAll(original.Get(), backup.Get()) || ::fsync(backup.Get()) != 0) {
    ::unlink(backupPath.c_str());
    ThrowWriteError();
  }
  if (!CopyOver(m_fd, original.Get())) {
    // The backup stays where the earlier bytes cannot be put back, so they are never lost.
    if (CopyOver(backup.Get(), original.Get())) ::unlink(backupPath.c_str());
    ThrowWriteError();
  }
  ::unlink(backupPath.c_str());
}
