#pragma once

#include <sys/stat.h>

#include <string>

// Replaces a file as a whole: the new bytes go to a file descriptor of a temporary file in the
// target's folder, and only Commit() puts them in place. Until then, and after any failure, the
// file that was there stays as it was; a process killed before Commit() leaves nothing behind
// where the file system offers unnamed files (Linux O_TMPFILE), and otherwise a hidden temporary
// file beside the target.
//
// The replacement is what the user asked for and nothing else:
// - a symbolic link is written through: its target gets the bytes, the link stays;
// - the earlier file's permissions, owner and group are kept;
// - a file with other hard links, or one whose owner or group cannot be kept, is rewritten in place
//   after a backup copy beside it, which is removed once the new bytes are safely written and used
//   to restore the file when they cannot be.
// Commit() syncs the data to the disk before the rename and the folder after it, so a power cut
// right after a save keeps either the old or the new file whole.
class FileReplacement {
 public:
  // Throws PlatformError "Cannot create file "<full path>". <reason>" for a folder, a file the user
  // may not write, and a folder where no file can be created.
  explicit FileReplacement(const std::string& path);
  // Discards the new bytes unless Commit() succeeded.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Where the new bytes are written; the caller writes them all before Commit().
  int Descriptor() const { return m_fd; }
  // Throws PlatformError "Stream write error" or "Cannot create file ..."; the target is then as it
  // was.
  void Commit();

 private:
  void CreateTemporary();
  void KeepAttributes();
  void ReplaceByRename();
  void RewriteInPlace();

  std::string m_path;    // as given, for messages
  std::string m_target;  // symbolic links resolved
  std::string m_folder;
  struct stat m_existing {};
  bool m_exists = false;
  bool m_inPlace = false;
  int m_fd = -1;
  std::string m_tempPath;  // the named temporary file where no unnamed one could be made
};
