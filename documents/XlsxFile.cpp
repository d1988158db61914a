#include "documents/XlsxFile.h"

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "documents/DocumentFile.h"
#include "platform/core/PlatformError.h"

namespace {

// libxlsxwriter writes only to a named file: it writes here first, and the bytes then go to the
// target through the program's atomic file writer.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hurtohraf-workbook.XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
      throw PlatformError(std::string("Не вдалося створити тимчасовий файл: ") + std::strerror(errno));
    ::close(fd);
    m_path = pattern;
  }
  ~ScratchFile() { ::unlink(m_path.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// The library formats numbers with the C library's printf, which follows the locale: a comma for
// a decimal separator would make the file unreadable. This thread uses the C locale's numbers
// while the workbook is written.
class CNumbers {
 public:
  CNumbers() : m_c(::newlocale(LC_NUMERIC_MASK, "C", ::duplocale(LC_GLOBAL_LOCALE))) {
    if (m_c) m_previous = ::uselocale(m_c);
  }
  ~CNumbers() {
    if (!m_c) return;
    ::uselocale(m_previous);
    ::freelocale(m_c);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  locale_t m_c;
  locale_t m_previous = LC_GLOBAL_LOCALE;
};

}  // namespace

void CheckXlsx(lxw_error error) {
  if (error != LXW_NO_ERROR)
    throw PlatformError(std::string("Помилка бібліотеки книг: ") + lxw_strerror(error));
}

void WriteXlsxFile(const std::string& path, bool constantMemory,
                   const std::function<void(lxw_workbook*)>& fill) {
  WriteDocumentFile(path, [&](TextFileWriter& writer) {
    ScratchFile scratch;
    {
      const CNumbers numbers;
      lxw_workbook_options options{};
      options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
      lxw_workbook* book = workbook_new_opt(scratch.Path().c_str(), &options);
      if (!book) throw PlatformError("Не вдалося почати книгу.");
      try {
        fill(book);
      } catch (...) {
        lxw_workbook_free(book);
        throw;
      }
      CheckXlsx(workbook_close(book));
    }
    ReadFileInChunks(scratch.Path(), std::numeric_limits<size_t>::max(),
                     [&](std::string_view chunk, size_t) { writer.Write(chunk); });
  });
}
