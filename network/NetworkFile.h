#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network/NetworkGraph.h"
#include "progress/Progress.h"

// Network files on disk: which format a file name asks for, and writing a graph in it together
// with the file that goes beside it.

enum class NetworkFormat { Graphml, Gexf, Pajek, Dl, Csv };

struct NetworkFormatInfo {
  NetworkFormat format;
  const char* extension;    // without its dot
  const char* description;  // as the save dialog's filter names it, UTF-8
};
// Every format in the order the save dialog offers them.
const std::vector<NetworkFormatInfo>& NetworkFormats();

// A file name's extension without its dot, in lower-case ASCII letters; "" when it has none.
std::string LowerCaseExtension(const std::string& path);

// The format a file name's extension names (in any letter case); nothing for any other.
std::optional<NetworkFormat> NetworkFormatOfPath(const std::string& path);

// The file written beside the network file: Pajek's partition of the sub-units ("x.net" gives
// "x.clu") and the CSV edge list's node table ("x.csv" gives "x.nodes.csv"); nothing for the
// formats that hold the persons themselves.
std::optional<std::string> CompanionPath(const std::string& path, NetworkFormat format);

// Writes the graph in the format to path and its companion beside it, each replacing its file
// atomically: on a failure or a cancel (OperationCancelled from the callback) neither file there
// is changed. Throws PlatformError with a Ukrainian message naming the file.
void SaveNetworkFile(const std::string& path, NetworkFormat format, const NetworkGraph& graph,
                     const ProgressCallback& progress = {});
