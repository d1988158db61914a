#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/FileReplacement.h"
#include "platform/core/LineList.h"

// Text files on disk: bounded reading, atomic writing, and full paths as the messages show them.

// Reads a file's bytes, at most maxBytes + 1 of them, so that a caller that takes no more than
// maxBytes can refuse a larger file without reading all of it. A named pipe nobody writes to
// reads as empty instead of blocking. Throws PlatformError "Cannot open file "<full path>". <reason>"
// for a missing or unreadable file and for a folder.
// `spare`: bytes of room to leave beyond the file's, for a parser that reads past its end.
std::string LoadBytesFromFile(const std::string& path, size_t maxBytes, size_t spare = 0);
// Reads a file from its start in pieces of about a megabyte, handing each to `consume` together
// with the file's size as fstat gives it (0 for a stream), and stops after maxBytes; returns the
// number of bytes read, which exceeds maxBytes when the file is larger. Throws PlatformError
// "Cannot open file ..." as LoadBytesFromFile does; what `consume` throws passes through.
size_t ReadFileInChunks(const std::string& path, size_t maxBytes,
                        const std::function<void(std::string_view chunk, size_t fileSize)>& consume);
// Writes the lines, each followed by CR LF, replacing the file atomically: on any failure the
// file that was there stays as it was and no partial file is left behind.
// Throws PlatformError "Cannot create file "<full path>". <reason>" or "Stream write error".
void SaveLinesToFile(const std::string& path, const LineList& lines);

// Where a file format writes its bytes: a file on disk, or memory in tests.
class TextWriter {
 public:
  virtual ~TextWriter() = default;
  virtual void Write(std::string_view text) = 0;
  // Writes `count` copies of a byte that is no CR, LF or NUL.
  virtual void WriteRun(char c, size_t count) = 0;
};

// Collects the bytes in memory, as given.
class StringWriter : public TextWriter {
 public:
  void Write(std::string_view text) override { m_bytes += text; }
  void WriteRun(char c, size_t count) override { m_bytes.append(count, c); }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// Writes a text file in pieces and replaces the target as a whole on Commit(), as FileReplacement
// does (links, owner and permissions kept, synced to the disk). A writer destroyed without
// Commit(), e.g. by a cancel, leaves the target untouched and nothing beside it.
//
// The text passes through line normalisation: CR LF, a lone CR and a lone LF are each written as
// CR LF; a NUL ends the content (nothing after it is written); Commit() ends a last line that has
// no line break with CR LF. So writing a text gives the bytes of JoinLines(SplitLines(text)).
class TextFileWriter : public TextWriter {
 public:
  enum LineBreaks { NormaliseLineBreaks, Verbatim };

  // Throws PlatformError "Cannot create file "<full path>". <reason>". Verbatim writes the bytes
  // as given, without line normalisation.
  explicit TextFileWriter(const std::string& path, LineBreaks lineBreaks = NormaliseLineBreaks);
  ~TextFileWriter() override;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Throws PlatformError "Stream write error" when the bytes cannot be written.
  void Write(std::string_view text) override;
  // Writes `count` copies of a byte that is no CR, LF or NUL without looking at them: the fast
  // path for the long runs of TABs of a mostly empty table.
  void WriteRun(char c, size_t count) override;
  // Throws PlatformError "Stream write error"; the target is then unchanged.
  void Commit();
  // The bytes written so far, as they go to the file.
  std::uint64_t BytesWritten() const { return m_written + m_buffer.size(); }

 private:
  void Put(std::string_view bytes);
  void Flush();

  FileReplacement m_file;
  std::string m_buffer;
  std::uint64_t m_written = 0;  // flushed to the file
  bool m_normalise = true;
  bool m_ended = false;     // a NUL was written
  bool m_afterCr = false;   // the last character written was a CR
  bool m_lineOpen = false;  // characters were written since the last line break
};

// The full path of a file name as the messages show it.
std::string ExpandFileName(const std::string& path);
