#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/core/PlatformError.h"

// Replaces a file as a whole: the new bytes go to a file descriptor of a temporary file in the
// target's folder, and only Commit() puts them in place. Until then, and after any failure, the
// file that was there stays as it was; a process killed before Commit() leaves nothing behind
// where the file system offers unnamed files (Linux O_TMPFILE), and otherwise a hidden temporary
// file ".name.XXXXXX" beside the target, readable by its owner only, which the next save of the
// same target removes.
//
// The replacement is what the user asked for and nothing else:
// - a symbolic link is written through: its target gets the bytes, the link stays;
// - only a regular file is replaced: a device, a named pipe or a socket, directly or through a
//   link, is refused;
// - the earlier file's permissions, owner and group are kept; a new file's permissions come from
//   the umask alone;
// - a file with other hard links, or one whose owner or group cannot be kept, is rewritten in place
//   after a visible backup "<name>~" beside it (with the earlier file's owner, group and
//   permissions where they can be set, else readable by its group), which is removed once the new
//   bytes are safely written. A process killed while rewriting leaves the backup, which
//   HasInterruptedSaveBackup() tells of.
// Commit() syncs the data to the disk before the rename and the folder after it, so a power cut
// right after a save keeps either the old or the new file whole.
class FileReplacement {
 public:
  // Throws PlatformError "Cannot create file "<full path>". <reason>" for a folder, a file the user
  // may not write, and a folder where no file can be created; a Ukrainian refusal for a target that
  // is no regular file.
  explicit FileReplacement(const std::string& path);
  // Discards the new bytes unless Commit() succeeded.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Where the new bytes are written; the caller writes them all before Commit().
  int Descriptor() const { return m_fd; }
  // A name that opens the new file, for a library that opens its output by name: the hidden
  // temporary file, or the unnamed file's entry under /proc.
  std::string OpenableName() const;
  // The folder the new bytes go to, for messages about it.
  const std::string& Folder() const { return m_folder; }
  // Throws FileWriteError "Stream write error" or "Cannot create file ..."; the target is then as it
  // was.
  void Commit();

  // Makes every replacement use a named temporary file, as on file systems without unnamed ones
  // (vfat, exFAT, CIFS); for tests of that path.
  static void UseNamedTemporariesOnly(bool namedOnly);

 private:
  void CreateTemporary();
  void RemoveLeftTemporaries() const;
  void ReplaceByRename();
  void RewriteInPlace();
  void LinkUnder(int fd, const std::string& name);

  std::string m_path;    // as given, for messages
  std::string m_target;  // symbolic links resolved
  std::string m_folder;
  struct stat m_existing {};
  bool m_exists = false;
  bool m_inPlace = false;
  int m_fd = -1;
  std::string m_tempPath;  // the named temporary file where no unnamed one could be made
};

// A write that failed, with the system's error code and the folder written to, so that a caller
// can say in its own words which folder is full or not writable. what() is the platform's message.
class FileWriteError : public PlatformError {
 public:
  FileWriteError(const std::string& message, int error, std::string folder)
      : PlatformError(message), m_error(error), m_folder(std::move(folder)) {}
  int Error() const { return m_error; }
  const std::string& Folder() const { return m_folder; }

 private:
  int m_error;
  std::string m_folder;
};

// Where a save that rewrites `path` in place keeps the earlier content until the new is written:
// "<name>~" beside the file the path names once its symbolic links are followed.
std::string SaveBackupPath(const std::string& path);
// The backup a save of the file `path` names left when it was interrupted while rewriting it,
// holding the content the file had before that save; "" when there is none. It is
// SaveBackupPath(path), or, for a file with other hard links, the backup beside another name of
// the same file in its folder (the same device and inode), where a save through that name left it.
// The program offers it when the file is opened.
std::string InterruptedSaveBackup(const std::string& path);
// Whether InterruptedSaveBackup(path) finds a backup.
bool HasInterruptedSaveBackup(const std::string& path);

// A Ukrainian sentence saying what an error code means for writing into `folder`: that it is full,
// not writable, read-only, and so on; 0 for an error whose cause is unknown.
std::string FolderWriteProblem(const std::string& folder, int error);
// The error code that writing into `folder` most likely met, judged from the folder as it is now
// (no free space, read-only, no write permission); 0 when none of these holds. For libraries that
// report a failed write without its cause.
int ProbableFolderWriteError(const std::string& folder);
