/*
 * Text gathers in a buffer and goes to a temporary file beside the target, and Commit renames that
 * file over the target in one step. Until then readers of the target see its old content, and a
 * writer destroyed without Commit deletes the temporary file. Write may convert line breaks, Put
 * fills the buffer and Flush empties it to the descriptor.
 */
#include "platform/core/TextFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/PlatformError.h"

namespace {

constexpr size_t kBufferSize = 1 << 20;

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
  throw PlatformError("Cannot create file \"" + ExpandFileName(path) + "\". " + std::strerror(error));
}

[[noreturn]] void ThrowWriteError() { throw PlatformError("Stream write error"); }

// The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string ExpandFileName(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

TextFileWriter::TextFileWriter(const std::string& path, LineBreaks lineBreaks)
    : m_target(path), m_normalise(lineBreaks == NormaliseLineBreaks) {
  struct stat existing {};
  bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) ThrowCannotCreate(path, EISDIR);
  // A file the user may not write stays as it is, as it would with writing in place.
  if (exists && ::access(path.c_str(), W_OK) != 0) ThrowCannotCreate(path, errno);

  std::filesystem::path target(ExpandFileName(path));
  // Being in the target's folder keeps the rename within one file system. For /d/a.txt the pattern
  // is /d/.a.txt.XXXXXX; mkstemp fills in the X's and gives mode 0600, so the mode is set
  // afterwards.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  m_fd = ::mkstemp(pattern.data());
  if (m_fd < 0) ThrowCannotCreate(path, errno);
  m_tempPath = pattern;
  ::fchmod(m_fd, exists ? (existing.st_mode & 07777) : NewFileMode());
  m_buffer.reserve(kBufferSize);
}

TextFileWriter::~TextFileWriter() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

void TextFileWriter::Write(std::string_view text) {
  if (!m_normalise) {
    Put(text);
    return;
  }
  // When breaks are normalised, state lasts between calls: "a\r" and then "\nb" still give one CR
  // LF, and a NUL ends the text for later calls too.
  if (m_ended) return;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t run = pos;
    while (run < text.size() && text[run] != '\r' && text[run] != '\n' && text[run] != '\0') ++run;
    if (run > pos) {
      Put(text.substr(pos, run - pos));
      m_afterCr = false;
      m_lineOpen = true;
      pos = run;
      continue;
    }
    char c = text[pos++];
    if (c == '\0') {
      m_ended = true;
      return;
    }
    if (c == '\n' && m_afterCr) {
      m_afterCr = false;  // the LF of a CR LF already written
      continue;
    }
    Put("\r\n");
    m_afterCr = c == '\r';
    m_lineOpen = false;
  }
}

void TextFileWriter::Put(std::string_view bytes) {
  if (m_buffer.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() >= kBufferSize) {
    m_buffer = bytes;
    Flush();
    return;
  }
  m_buffer.append(bytes);
}

void TextFileWriter::Flush() {
  const char* data = m_buffer.data();
  size_t left = m_buffer.size();
  while (left > 0) {
    ssize_t written = ::write(m_fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) ThrowWriteError();
    data += written;
    left -= static_cast<size_t>(written);
  }
  m_buffer.clear();
}

void TextFileWriter::Commit() {
  if (m_normalise && m_lineOpen) {
    Put("\r\n");
    m_lineOpen = false;
  }
  Flush();
  int fd = m_fd;
  // Cleared before close, so that the destructor does not close the same number again if this
  // throws.
  m_fd = -1;
  if (::close(fd) != 0) ThrowWriteError();
  if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0) ThrowCannotCreate(m_target, errno);
  // Leaves the destructor nothing to delete.
  m_tempPath.clear();
}
