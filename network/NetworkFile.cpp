/*
 * Saves a network graph in the format asked for, and maps file names to formats by their
 * extension. The table in NetworkFormats is what NetworkFormatOfPath searches, while WriteMain
 * picks the writer and CompanionPath tells whether a second file goes beside the first.
 * SaveNetworkFile joins these, nesting the companion's write inside the main one.
 */
#include "network/NetworkFile.h"

#include "documents/DocumentFile.h"
#include "network/NetworkWriters.h"

namespace {

// Only A to Z change; other bytes, such as those of UTF-8 letters, pass through whatever the
// locale.
std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The name without its extension.
std::string Stem(const std::string& path) {
  // Without a slash npos + 1 wraps to 0, so the name starts at the beginning. In "a.b/net" the
  // name starts at 4 and the dot is at 1, so the dot belongs to the folder and the path is kept
  // whole.
  const std::string::size_type nameStart = path.find_last_of('/') + 1;
  const std::string::size_type dot = path.rfind('.');
  return dot == std::string::npos || dot < nameStart ? path : path.substr(0, dot);
}

void WriteMain(NetworkFormat format, const NetworkGraph& graph, TextWriter& out,
               const ProgressCallback& progress) {
  // There is no default: a new format needs its own case, or nothing is written for it.
  switch (format) {
    case NetworkFormat::Graphml:
      WriteGraphml(graph, out, progress);
      return;
    case NetworkFormat::Gexf:
      WriteGexf(graph, out, progress);
      return;
    case NetworkFormat::Pajek:
      WritePajek(graph, out, progress);
      return;
    case NetworkFormat::Dl:
      WriteDl(graph, out, progress);
      return;
    case NetworkFormat::Csv:
      WriteCsvEdges(graph, out, progress);
      return;
  }
}

}  // namespace

// Extensions are kept in lower case and without the dot, because NetworkFormatOfPath compares them
// with a lowered one.
const std::vector<NetworkFormatInfo>& NetworkFormats() {
  static const std::vector<NetworkFormatInfo> formats = {
      {NetworkFormat::Graphml, "graphml", "GraphML"},
      {NetworkFormat::Gexf, "gexf", "GEXF 1.3"},
      {NetworkFormat::Pajek, "net", "Pajek"},
      {NetworkFormat::Dl, "dl", "UCINET DL"},
      {NetworkFormat::Csv, "csv", "Список зв'язків CSV"},
  };
  return formats;
}

std::string LowerCaseExtension(const std::string& path) {
  const std::string::size_type nameStart = path.find_last_of('/') + 1;
  const std::string::size_type dot = path.rfind('.');
  // "Team.NET" gives "net"; a name ending in a dot gives "", the same as one without a dot.
  return dot == std::string::npos || dot < nameStart ? std::string() : LowerAscii(path.substr(dot + 1));
}

std::optional<NetworkFormat> NetworkFormatOfPath(const std::string& path) {
  const std::string extension = LowerCaseExtension(path);
  if (extension.empty()) return std::nullopt;
  for (const NetworkFormatInfo& info : NetworkFormats())
    if (extension == info.extension) return info.format;
  return std::nullopt;
}

std::optional<std::string> CompanionPath(const std::string& path, NetworkFormat format) {
  // Only the last extension is replaced: "group.v2.net" gets "group.v2.clu".
  if (format == NetworkFormat::Pajek) return Stem(path) + ".clu";
  if (format == NetworkFormat::Csv) return Stem(path) + ".nodes.csv";
  return std::nullopt;
}

void SaveNetworkFile(const std::string& path, NetworkFormat format, const NetworkGraph& graph,
                     const ProgressCallback& progress) {
  const std::optional<std::string> companion = CompanionPath(path, format);
  // The companion replaces its file only once the network file is written in full, just before that
  // one replaces its own: a cancel or a failure while writing leaves both as they were.
  WriteDocumentFile(path, [&](TextFileWriter& writer) {
    // Progress goes to the main file only, so it cannot cancel the companion's write.
    WriteMain(format, graph, writer, progress);
    if (!companion) return;
    WriteDocumentFile(*companion, [&](TextFileWriter& companionWriter) {
      // The else branch means CSV, the only other format with a companion; giving one to another
      // format needs a branch here too.
      if (format == NetworkFormat::Pajek)
        WritePajekPartition(graph, companionWriter);
      else
        WriteCsvNodes(graph, companionWriter);
    });
  });
}
