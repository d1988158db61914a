/*
 * Reads files up to a byte limit and writes them as whole replacements. Both readers open through
 * one helper, which also gives the size from fstat, and then pull bytes with a retrying read until
 * the end or until the caller's limit is passed. The writer gathers bytes in a buffer, rewriting
 * line breaks on the way in if asked, and flushes to the descriptor of its FileReplacement;
 * Commit() must come last, as it flushes the rest before the target is replaced. The line flags
 * outlive each call, so a text may be split anywhere, even between a CR and its LF.
 */
#include "files/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "files/FileDescriptor.h"
#include "platform/core/PlatformError.h"

namespace {

constexpr size_t kBufferSize = 1 << 20;

}  // namespace

std::string ExpandFileName(const std::string& path) {
  // The error_code overload reports failure without throwing, and the path then comes back as
  // given. Normalising works on the text alone, so "a/../b" loses its "a/.." without a look at the
  // disk or at links.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

TextFileWriter::TextFileWriter(const std::string& path, LineBreaks lineBreaks)
    : m_file(path), m_normalise(lineBreaks == NormaliseLineBreaks) {
  m_buffer.reserve(kBufferSize);
}

TextFileWriter::~TextFileWriter() = default;

void TextFileWriter::Write(std::string_view text) {
  if (!m_normalise) {
    Put(text);
    return;
  }
  if (m_ended) return;
  // Runs between line breaks go out whole; memchr finds the next break far faster than a loop
  // over every byte, which matters for tables of mostly empty cells.
  const char* pos = text.data();
  const char* const end = pos + text.size();
  auto next = [&](char c) {
    auto found = static_cast<const char*>(std::memchr(pos, c, static_cast<size_t>(end - pos)));
    return found ? found : end;
  };
  // Each position stays valid until pos passes it, and a character that does not occur stays at
  // end, so it is searched for only once per call.
  const char* cr = next('\r');
  const char* lf = next('\n');
  const char* nul = next('\0');
  while (pos < end) {
    const char* special = std::min({cr, lf, nul});
    if (special > pos) {
      Put(std::string_view(pos, static_cast<size_t>(special - pos)));
      m_afterCr = false;
      m_lineOpen = true;
      pos = special;
      if (pos == end) break;
    }
    const char c = *pos++;
    if (c == '\0') {
      m_ended = true;
      return;
    }
    if (c == '\r') cr = next('\r');
    if (c == '\n') lf = next('\n');
    // For "a\r\nb" the CR has already written CR LF, so this LF is dropped and "b" follows; "\n\r"
    // still gives two breaks.
    if (c == '\n' && m_afterCr) {
      m_afterCr = false;  // the LF of a CR LF already written
      continue;
    }
    Put("\r\n");
    m_afterCr = c == '\r';
    m_lineOpen = false;
  }
}

void TextFileWriter::WriteRun(char c, size_t count) {
  // An empty run must leave the flags alone: otherwise Commit() would end a line that was never
  // begun, and a CR LF pair split around the run would count as two breaks.
  if (count == 0 || (m_normalise && m_ended)) return;
  while (count > 0) {
    if (m_buffer.size() == kBufferSize) Flush();
    const size_t piece = std::min(count, kBufferSize - m_buffer.size());
    m_buffer.append(piece, c);
    count -= piece;
  }
  m_afterCr = false;
  m_lineOpen = true;
}

void TextFileWriter::Put(std::string_view bytes) {
  // Flushing first keeps the buffer within kBufferSize, on which the subtraction in WriteRun
  // relies. It also means the buffer is empty whenever the assignment below replaces its content.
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
    ssize_t written = ::write(m_file.Descriptor(), data, left);
    if (written < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, so the loop goes on from where it stopped; a result
    // of 0 sets no errno and is reported as a full disk.
    if (written <= 0)
      throw FileWriteError("Stream write error", written < 0 ? errno : ENOSPC, m_file.Folder());
    data += written;
    left -= static_cast<size_t>(written);
    m_written += static_cast<std::uint64_t>(written);
  }
  m_buffer.clear();
}

void TextFileWriter::Commit() {
  if (m_normalise && m_lineOpen) {
    Put("\r\n");
    m_lineOpen = false;
  }
  Flush();
  m_file.Commit();
}

namespace {

PlatformError CannotOpen(const std::string& path, int error) {
  return PlatformError("Cannot open file \"" + ExpandFileName(path) + "\". " + std::strerror(error));
}

// Opens a file for reading without blocking on a pipe nobody writes to; refuses a folder. The
// size is what fstat gives.
FileDescriptor OpenForReading(const std::string& path, size_t& size) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) throw CannotOpen(path, errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw CannotOpen(path, errno);
  if (S_ISDIR(info.st_mode)) throw CannotOpen(path, EISDIR);
  size = static_cast<size_t>(std::max<off_t>(info.st_size, 0));
  return file;
}

// Reads up to `capacity` bytes; 0 at the end or when a pipe has nothing yet.
size_t ReadSome(const FileDescriptor& file, const std::string& path, char* into, size_t capacity) {
  for (;;) {
    ssize_t got = ::read(file.Get(), into, capacity);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;
    throw CannotOpen(path, errno);
  }
}

}  // namespace

std::string LoadBytesFromFile(const std::string& path, size_t maxBytes, size_t spare) {
  size_t fileSize = 0;
  const FileDescriptor file = OpenForReading(path, fileSize);
  const size_t limit = maxBytes + 1;
  std::string bytes;
  // One byte more than the size tells at once whether the file grew or is a stream.
  bytes.reserve(std::min(fileSize + 1, limit) + spare);
  bytes.resize(std::min(fileSize + 1, limit));
  size_t size = 0;
  while (size < limit) {
    // A 10-byte file gets 11 bytes of room, so the second read returns 0 and nothing grows. A
    // stream of reported size 0 starts with 1 byte, then goes to 65536 and doubles up to the
    // limit.
    if (size == bytes.size()) bytes.resize(std::min(std::max<size_t>(2 * size, 1 << 16), limit));
    const size_t got = ReadSome(file, path, bytes.data() + size, bytes.size() - size);
    if (got == 0) break;
    size += got;
  }
  bytes.resize(size);
  return bytes;
}

size_t ReadFileInChunks(const std::string& path, size_t maxBytes,
                        const std::function<void(std::string_view chunk, size_t fileSize)>& consume) {
  size_t fileSize = 0;
  const FileDescriptor file = OpenForReading(path, fileSize);
  std::string chunk(kBufferSize, '\0');
  size_t total = 0;
  // The limit is checked between chunks, so consume also gets the chunk that passes it: with
  // maxBytes 10, a 25-byte file is normally handed over whole and 25 returned.
  while (total <= maxBytes) {
    const size_t got = ReadSome(file, path, chunk.data(), chunk.size());
    if (got == 0) break;
    total += got;
    consume(std::string_view(chunk.data(), got), fileSize);
  }
  return total;
}

void SaveLinesToFile(const std::string& path, const LineList& lines) {
  TextFileWriter writer(path, TextFileWriter::Verbatim);
  for (const auto& line : lines) {
    writer.Write(line);
    writer.Write("\r\n");
  }
  writer.Commit();
}
