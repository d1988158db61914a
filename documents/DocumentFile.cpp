#include "documents/DocumentFile.h"

#include "platform/core/PlatformError.h"

std::string DocumentWriteFailure(const std::string& path, const std::string& detail) {
  return "Не вдалося зберегти файл \"" + ExpandFileName(path) + "\". Файл, що був там раніше, не змінено.\n" +
         detail;
}

void WriteDocumentFile(const std::string& path, const std::function<void(TextFileWriter&)>& write) {
  try {
    TextFileWriter writer(path, TextFileWriter::Verbatim);
    write(writer);
    writer.Commit();
  } catch (const PlatformError& error) {
    throw PlatformError(DocumentWriteFailure(path, error.what()));
  }
}
