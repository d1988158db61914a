#include "platform/core/LineList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/PlatformError.h"
#include "platform/core/TextFileWriter.h"

LineList SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  LineList lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::string JoinLines(const LineList& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

}  // namespace

std::string LoadBytesFromFile(const std::string& path, size_t maxBytes) {
  auto cannotOpen = [&](int error) {
    return PlatformError("Cannot open file \"" + ExpandFileName(path) + "\". " + std::strerror(error));
  };
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) throw cannotOpen(errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw cannotOpen(errno);
  if (S_ISDIR(info.st_mode)) throw cannotOpen(EISDIR);

  const size_t limit = maxBytes + 1;
  std::string bytes;
  // One byte more than the size tells at once whether the file grew or is a stream.
  bytes.resize(std::min(static_cast<size_t>(std::max<off_t>(info.st_size, 0)) + 1, limit));
  size_t size = 0;
  while (size < limit) {
    if (size == bytes.size()) bytes.resize(std::min(std::max<size_t>(2 * size, 1 << 16), limit));
    ssize_t got = ::read(file.Get(), bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;  // a pipe with no writer yet: nothing to read
    if (got < 0) throw cannotOpen(errno);
    if (got == 0) break;
    size += static_cast<size_t>(got);
  }
  bytes.resize(size);
  return bytes;
}

void SaveLinesToFile(const std::string& path, const LineList& lines) {
  TextFileWriter writer(path, TextFileWriter::Verbatim);
  for (const auto& line : lines) {
    writer.Write(line);
    writer.Write("\r\n");
  }
  writer.Commit();
}
