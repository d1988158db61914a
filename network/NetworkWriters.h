#pragma once

#include "files/TextFile.h"
#include "network/NetworkGraph.h"
#include "progress/Progress.h"

// One writer per network format, each over the graph view of the test (its marks in the order the
// view keeps them: by giver and then receiver), in UTF-8. Each reports
// progress in persons and marks written (NetworkGraph::Size()); a cancel thrown from the callback
// passes through. Marks keep their sign in every format: a rejection is never dropped or turned into
// a missing tie.

// GraphML: a directed graph; nodes "n<number>" with the data number, name, rank, subunit, noAnswer,
// choicesReceived, rejectionsReceived and statusIndex; edges with sign (1 or -1), criterion and,
// where known, rank.
void WriteGraphml(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress = {});

// GEXF 1.3: the same nodes (id the number, label the name) and edges with the same attributes.
void WriteGexf(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress = {});

// Pajek's network (.net): "*Vertices" with the names as labels, then the arcs with weight 1 or -1,
// each labelled with its criterion (l "question"). One criterion gives one "*Arcs" block, which
// every reader of the format takes; several give Pajek's multi-relational "*Arcs :k "question""
// blocks, one per criterion. Labels are quoted; a double quote in a text becomes an apostrophe and a
// control character a space, as the format has no escapes.
void WritePajek(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress = {});
// Pajek's partition (.clu) of the sub-units: per person the number of its sub-unit in the order they
// first appear (0 for a person without one), the sub-units named in comment lines before.
void WritePajekPartition(const NetworkGraph& graph, TextWriter& out);

// UCINET's DL, full-matrix form with embedded labels: one n x n matrix per criterion, named by the
// matrix labels, the cell of row giver and column receiver 1 for a choice, -1 for a rejection, 0
// for none. Labels are quoted and mended as Pajek's are. Progress goes in cells of the matrices.
void WriteDl(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress = {});

// The edge list (from,to,sign,criterion,rank: persons by number) and the node table (number,name,
// rank,subunit,noAnswer,choicesReceived,rejectionsReceived,statusIndex), as CSV with CR LF line
// ends; a field holding a comma, a double quote or a line break is quoted.
void WriteCsvEdges(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress = {});
void WriteCsvNodes(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress = {});
