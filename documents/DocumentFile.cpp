/*
 * Wraps two ways of producing a document, streaming through a TextFileWriter or letting a library
 * open the file by name, in one error translation. Both run the caller's write first and commit
 * last, so an exception on the way skips the commit.
 */
#include "documents/DocumentFile.h"

#include "files/FileReplacement.h"
#include "platform/core/PlatformError.h"

namespace {

// Runs a write, turning the platform's errors into the document's Ukrainian message.
void ReportingFailures(const std::string& path, const std::function<void()>& write) {
  try {
    write();
  } catch (const FileWriteError& error) {
    // This error carries the folder and the system's error, from which a more exact detail is
    // built than from what() alone.
    throw PlatformError(DocumentWriteFailure(path, FolderWriteProblem(error.Folder(), error.Error())));
  } catch (const PlatformError& error) {
    throw PlatformError(DocumentWriteFailure(path, error.what()));
  }
}

}  // namespace

std::string DocumentWriteFailure(const std::string& path, const std::string& detail) {
  return "Не вдалося зберегти файл \"" + ExpandFileName(path) + "\". Файл, що був там раніше, не змінено.\n" +
         detail;
}

std::string DocumentTooLarge(std::uint64_t maxBytes) {
  // Adding 1 before the shift makes a limit just under a power of two read as a round number: 2^31
  // - 1 gives 2048, not 2047.
  return "Документ вийшов би більшим за " + std::to_string((maxBytes + 1) >> 20) +
         " МБ, і такий файл був би пошкоджений. Залиште соціоматрицю поза документом (\"Файл\" → "
         "\"Розділи документа\") і збережіть його ще раз.";
}

void WriteDocumentFile(const std::string& path, const std::function<void(TextFileWriter&)>& write,
                       std::uint64_t maxBytes) {
  ReportingFailures(path, [&] {
    TextFileWriter writer(path, TextFileWriter::Verbatim);
    write(writer);
    // The size is known only once write has returned, and the check must precede Commit, or the
    // oversized file would replace the old one.
    if (writer.BytesWritten() > maxBytes) throw PlatformError(DocumentTooLarge(maxBytes));
    writer.Commit();
  });
}

void WriteDocumentFileByName(
    const std::string& path,
    const std::function<void(const std::string& name, const std::string& folder)>& write) {
  ReportingFailures(path, [&] {
    FileReplacement file(path);
    write(file.OpenableName(), file.Folder());
    file.Commit();
  });
}
