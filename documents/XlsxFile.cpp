#include "documents/XlsxFile.h"

#include <locale.h>

#include "documents/DocumentFile.h"
#include "files/FileReplacement.h"
#include "platform/core/PlatformError.h"

namespace {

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

// A failure the library reported, turned into the message once the target is known.
struct LibraryError {
  lxw_error error;
};

// The library says what failed but not why; the folder it wrote to tells whether it is full or not
// writable.
std::string LibraryFailure(lxw_error error, const std::string& targetFolder) {
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return "Забракло пам'яті.";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      return FolderWriteProblem(targetFolder, ProbableFolderWriteError(targetFolder));
    default:
      return "Бібліотека книг повідомила про помилку " + std::to_string(static_cast<int>(error)) + ".";
  }
}

// The library keeps each sheet's rows in a file it unlinks at once, in `folder`: the target's, so
// that the workbook's data goes to no other folder, and a full folder is the target's and fails the
// packing, which the library does check.
void WriteBook(const std::string& name, std::string folder, bool constantMemory,
               const std::function<void(lxw_workbook*)>& fill) {
  const CNumbers numbers;
  lxw_workbook_options options{};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  options.tmpdir = folder.data();
  // A sheet of the largest matrices passes the 4 GB a plain zip member may hold.
  options.use_zip64 = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(name.c_str(), &options);
  if (!book) throw LibraryError{LXW_ERROR_MEMORY_MALLOC_FAILED};
  try {
    fill(book);
  } catch (...) {
    lxw_workbook_free(book);
    throw;
  }
  CheckXlsx(workbook_close(book));
}

}  // namespace

// The most characters a cell of a workbook holds.
constexpr std::size_t kXlsxCellCharacters = 32767;

void WriteXlsxString(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& utf8,
                     lxw_format* format) {
  // The cut comes after the last whole character that leaves room for "…".
  std::size_t characters = 0;
  std::size_t cut = 0;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    if ((static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) continue;
    if (++characters == kXlsxCellCharacters) cut = at;
  }
  if (characters <= kXlsxCellCharacters) {
    CheckXlsx(worksheet_write_string(sheet, row, col, utf8.c_str(), format));
    return;
  }
  CheckXlsx(worksheet_write_string(sheet, row, col, (utf8.substr(0, cut) + "…").c_str(), format));
}

void CheckXlsx(lxw_error error) {
  if (error != LXW_NO_ERROR) throw LibraryError{error};
}

// In constant-memory mode each sheet's rows go to a temporary file; no sheet comes without one.
lxw_worksheet* AddXlsxSheet(lxw_workbook* book, const char* name) {
  lxw_worksheet* sheet = workbook_add_worksheet(book, name);
  if (!sheet) throw LibraryError{LXW_ERROR_CREATING_TMPFILE};
  return sheet;
}

void WriteXlsxFile(const std::string& path, bool constantMemory,
                   const std::function<void(lxw_workbook*)>& fill) {
  WriteDocumentFileByName(path, [&](const std::string& name, const std::string& folder) {
    try {
      WriteBook(name, folder, constantMemory, fill);
    } catch (const LibraryError& error) {
      throw PlatformError(LibraryFailure(error.error, folder));
    }
  });
}

void WriteXlsxHeaders(lxw_worksheet* sheet, const std::vector<std::string>& headers, lxw_format* format) {
  for (size_t col = 0; col < headers.size(); ++col)
    WriteXlsxString(sheet, 0, static_cast<lxw_col_t>(col), headers[col], format);
  worksheet_freeze_panes(sheet, 1, 0);
}

void WriteXlsxNumber(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, std::optional<double> value) {
  if (value) CheckXlsx(worksheet_write_number(sheet, row, col, *value, nullptr));
}

void WriteXlsxText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& utf8) {
  if (!utf8.empty()) WriteXlsxString(sheet, row, col, utf8, nullptr);
}
