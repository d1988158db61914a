/*
 * Serialises a network graph as GraphML, GEXF, Pajek, DL or CSV text, handing it to the TextWriter
 * piece by piece while a ProgressTicker counts along in all but the Pajek partition. The two XML
 * writers and the node CSV take their person data from one table, kNodeAttributes, so they stay in
 * step with each other. Texts pass through the escaping of their target: XmlText, QuotedLabel or
 * CsvField. WriteDl depends on the marks being sorted by giver and then receiver, while the other
 * writers just carry that order through.
 */
#include "network/NetworkWriters.h"

#include <charconv>
#include <map>
#include <string_view>

#include "platform/core/Text.h"

namespace {

// Calls the progress callback every so many items, so that the writers stay fast at any size.
class ProgressTicker {
 public:
  // The first report comes before the writer has put out anything, so a callback that throws here
  // stops it with nothing written.
  ProgressTicker(const ProgressCallback& progress, long long total) : m_progress(progress), m_total(total) {
    if (m_progress) m_progress(0, m_total);
  }
  void Tick(long long items = 1) {
    m_done += items;
    m_sinceReport += items;
    // The count restarts from zero after a report, so one large step causes a single report. With
    // rows of 100 cells, WriteDl reports after 41 rows, at 4100 cells.
    if (m_progress && m_sinceReport >= kItemsPerReport) {
      m_sinceReport = 0;
      m_progress(m_done, m_total);
    }
  }
  // Reports the total itself, since the last few items usually fall short of the count that makes
  // Tick report.
  void Finish() {
    if (m_progress) m_progress(m_total, m_total);
  }

 private:
  static constexpr long long kItemsPerReport = 4096;
  // Held by reference, so the callback must outlive the ticker; the tickers here are locals of the
  // writers that receive it.
  const ProgressCallback& m_progress;
  long long m_total;
  long long m_done = 0;
  long long m_sinceReport = 0;
};

std::string Number(long long value) { return std::to_string(value); }

// The shortest text that reads back as the same double, with a full stop.
std::string Real(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room. It also ignores the locale, which could otherwise bring in a decimal comma.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

const char* Boolean(bool value) { return value ? "true" : "false"; }

// Text for XML character data and attribute values. Characters XML 1.0 cannot hold at all become
// U+FFFD; TAB, CR and LF are written as references so that attribute values keep them.
std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // The cast keeps UTF-8 intact: where char is signed, the bytes of a Cyrillic letter are
        // negative and would otherwise count as control characters.
        if (static_cast<unsigned char>(c) < 0x20)
          out += "\xEF\xBF\xBD";
        else
          out += c;
    }
  }
  return out;
}

// A label for the line-based formats, in double quotes: they have no escapes, so a double quote
// becomes an apostrophe and a control character a space.
std::string QuotedLabel(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Both replacements put one byte for one byte, so a name keeps its length and always stays on
    // its line.
    if (c == '"')
      out += '\'';
    else if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
      out += ' ';
    else
      out += c;
  }
  out += '"';
  return out;
}

// Leaves a plain text as it is. Otherwise it wraps the text in double quotes and doubles those
// inside, so that say "yes" becomes "say ""yes""". Line breaks stay in the quoted field unchanged.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Nodes and the ends of edges must spell a person alike, so WriteGraphml uses this for both:
// person 7 is n7 everywhere.
std::string NodeId(int number) { return "n" + std::to_string(number); }

// The persons' attributes every format with a node table writes, in its order. A figure the view
// gains (the significance group) is one more row here.
struct NodeAttribute {
  const char* name;
  const char* graphmlType;
  const char* gexfType;
  bool isText;  // escaped as text; the others are numbers or truth values
  // A plain function pointer, so the lambdas in the table cannot capture anything. It returns the
  // raw value and leaves escaping to the caller, because XML and CSV need different kinds.
  std::string (*value)(const NetworkPerson&);
};

// The order of the rows is the column order of the node CSV. Each name also serves as the id that
// ties a value to its declaration in the XML formats, so names must be unique and need no
// escaping.
const NodeAttribute kNodeAttributes[] = {
    {"number", "int", "integer", false, [](const NetworkPerson& p) { return Number(p.number); }},
    {"name", "string", "string", true, [](const NetworkPerson& p) { return p.name; }},
    {"rank", "string", "string", true, [](const NetworkPerson& p) { return p.rank; }},
    {"subunit", "string", "string", true, [](const NetworkPerson& p) { return p.subunit; }},
    {"noAnswer", "boolean", "boolean", false,
     [](const NetworkPerson& p) { return std::string(Boolean(p.noAnswer)); }},
    {"choicesReceived", "int", "integer", false,
     [](const NetworkPerson& p) { return Number(p.choicesReceived); }},
    {"rejectionsReceived", "int", "integer", false,
     [](const NetworkPerson& p) { return Number(p.rejectionsReceived); }},
    {"statusIndex", "double", "double", false, [](const NetworkPerson& p) { return Real(p.statusIndex); }},
};

// Numbers and truth values contain no character that XML reserves, so they skip the escaping.
std::string XmlValue(const NodeAttribute& attribute, const NetworkPerson& person) {
  return attribute.isText ? XmlText(attribute.value(person)) : attribute.value(person);
}

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

}  // namespace

// Puts the edges of all criteria into one graph. Two persons may therefore be joined by several
// parallel edges, told apart by their criterion data.
void WriteGraphml(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress) {
  ProgressTicker ticker(progress, graph.Size());
  out.Write(kXmlDeclaration);
  out.Write(
      "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
      "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n");
  for (const NodeAttribute& attribute : kNodeAttributes)
    out.Write(std::string("  <key id=\"") + attribute.name + "\" for=\"node\" attr.name=\"" + attribute.name +
              "\" attr.type=\"" + attribute.graphmlType + "\"/>\n");
  // The id is markRank because the node attributes already declare a key with the id rank, and ids
  // must differ within the document. The name given to readers is still rank.
  out.Write(
      "  <key id=\"sign\" for=\"edge\" attr.name=\"sign\" attr.type=\"int\"/>\n"
      "  <key id=\"criterion\" for=\"edge\" attr.name=\"criterion\" attr.type=\"string\"/>\n"
      "  <key id=\"markRank\" for=\"edge\" attr.name=\"rank\" attr.type=\"int\"/>\n"
      "  <graph id=\"G\" edgedefault=\"directed\">\n");
  std::string line;
  for (const NetworkPerson& person : graph.persons) {
    line = "    <node id=\"" + NodeId(person.number) + "\">";
    for (const NodeAttribute& attribute : kNodeAttributes)
      line += std::string("<data key=\"") + attribute.name + "\">" + XmlValue(attribute, person) + "</data>";
    line += "</node>\n";
    out.Write(line);
    ticker.Tick();
  }
  for (std::size_t c = 0; c < graph.criteria.size(); ++c) {
    const NetworkCriterion& criterion = graph.criteria[c];
    // Built once per criterion, so that the question is not escaped again for each of its marks.
    const std::string criterionData =
        "<data key=\"criterion\">" + XmlText(CriterionLabel(criterion, c)) + "</data>";
    for (const NetworkMark& mark : criterion.marks) {
      line = "    <edge source=\"" + NodeId(mark.giver) + "\" target=\"" + NodeId(mark.receiver) + "\">";
      line += "<data key=\"sign\">" + Number(mark.sign) + "</data>" + criterionData;
      // An unknown rank leaves the element out altogether, as an int key has no way to say
      // "unknown" and a 0 would look like a real place.
      if (mark.rank) line += "<data key=\"markRank\">" + Number(*mark.rank) + "</data>";
      line += "</edge>\n";
      out.Write(line);
      ticker.Tick();
    }
  }
  out.Write("  </graph>\n</graphml>\n");
  ticker.Finish();
}

// Follows the same path as WriteGraphml, but values go into XML attributes and the bare person
// number is the node id. The name appears twice, as the label and among the attribute values.
void WriteGexf(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress) {
  ProgressTicker ticker(progress, graph.Size());
  out.Write(kXmlDeclaration);
  out.Write(
      "<gexf xmlns=\"http://gexf.net/1.3\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://gexf.net/1.3 http://gexf.net/1.3/gexf.xsd\" version=\"1.3\">\n"
      "  <meta>\n    <creator>Гуртограф</creator>\n  </meta>\n"
      "  <graph defaultedgetype=\"directed\" mode=\"static\">\n"
      "    <attributes class=\"node\">\n");
  for (const NodeAttribute& attribute : kNodeAttributes)
    out.Write(std::string("      <attribute id=\"") + attribute.name + "\" title=\"" + attribute.name +
              "\" type=\"" + attribute.gexfType + "\"/>\n");
  // Edge attributes are declared in a list of their own, apart from the nodes' list, so rank can
  // be an id in both.
  out.Write(
      "    </attributes>\n"
      "    <attributes class=\"edge\">\n"
      "      <attribute id=\"sign\" title=\"sign\" type=\"integer\"/>\n"
      "      <attribute id=\"criterion\" title=\"criterion\" type=\"string\"/>\n"
      "      <attribute id=\"rank\" title=\"rank\" type=\"integer\"/>\n"
      "    </attributes>\n"
      "    <nodes>\n");
  std::string line;
  for (const NetworkPerson& person : graph.persons) {
    line =
        "      <node id=\"" + Number(person.number) + "\" label=\"" + XmlText(person.name) + "\"><attvalues>";
    for (const NodeAttribute& attribute : kNodeAttributes)
      line += std::string("<attvalue for=\"") + attribute.name + "\" value=\"" + XmlValue(attribute, person) +
              "\"/>";
    line += "</attvalues></node>\n";
    out.Write(line);
    ticker.Tick();
  }
  out.Write("    </nodes>\n    <edges>\n");
  // Runs on across the criteria to keep edge ids unique: if the first criterion has 90 marks, with
  // ids 0 to 89, the second starts at 90.
  long long edgeId = 0;
  for (std::size_t c = 0; c < graph.criteria.size(); ++c) {
    const NetworkCriterion& criterion = graph.criteria[c];
    const std::string criterionValue =
        "<attvalue for=\"criterion\" value=\"" + XmlText(CriterionLabel(criterion, c)) + "\"/>";
    for (const NetworkMark& mark : criterion.marks) {
      line = "      <edge id=\"" + Number(edgeId++) + "\" source=\"" + Number(mark.giver) + "\" target=\"" +
             Number(mark.receiver) + "\"><attvalues>";
      line += "<attvalue for=\"sign\" value=\"" + Number(mark.sign) + "\"/>" + criterionValue;
      if (mark.rank) line += "<attvalue for=\"rank\" value=\"" + Number(*mark.rank) + "\"/>";
      line += "</attvalues></edge>\n";
      out.Write(line);
      ticker.Tick();
    }
  }
  out.Write("    </edges>\n  </graph>\n</gexf>\n");
  ticker.Finish();
}

void WritePajek(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress) {
  ProgressTicker ticker(progress, graph.Size());
  out.Write("*Vertices " + Number(static_cast<long long>(graph.persons.size())) + "\r\n");
  std::string line;
  // Arcs refer to vertices by number, so the persons must be numbered from 1 without gaps, as the
  // graph keeps them.
  for (const NetworkPerson& person : graph.persons) {
    out.Write(Number(person.number) + " " + QuotedLabel(person.name) + "\r\n");
    ticker.Tick();
  }
  const bool severalCriteria = graph.criteria.size() > 1;
  for (std::size_t c = 0; c < graph.criteria.size(); ++c) {
    const NetworkCriterion& criterion = graph.criteria[c];
    const std::string label = QuotedLabel(CriterionLabel(criterion, c));
    if (severalCriteria)
      out.Write("*Arcs :" + Number(static_cast<long long>(c) + 1) + " " + label + "\r\n");
    else if (c == 0)
      out.Write("*Arcs\r\n");
    for (const NetworkMark& mark : criterion.marks) {
      // A rejection of person 5 by person 3 gives: 3 5 -1 l "question". The label is repeated on
      // each arc, so a file with a single unnamed block still tells its criterion.
      line =
          Number(mark.giver) + " " + Number(mark.receiver) + " " + Number(mark.sign) + " l " + label + "\r\n";
      out.Write(line);
      ticker.Tick();
    }
  }
  ticker.Finish();
}

void WritePajekPartition(const NetworkGraph& graph, TextWriter& out) {
  std::map<std::string, int> classes;
  std::vector<const std::string*> order;
  for (const NetworkPerson& person : graph.persons) {
    if (person.subunit.empty() || classes.count(person.subunit)) continue;
    // The size is read before the insertion, so the first sub-unit gets 1 and 0 remains free for
    // persons without one.
    classes.emplace(person.subunit, static_cast<int>(classes.size()) + 1);
    // Points into the graph, which outlives this function, and keeps the order of first appearance
    // that the sorted map loses.
    order.push_back(&person.subunit);
  }
  out.Write("% Підрозділи: 0 — не вказано\r\n");
  for (std::size_t k = 0; k < order.size(); ++k)
    out.Write("% " + Number(static_cast<long long>(k) + 1) + " " + QuotedLabel(*order[k]) + "\r\n");
  out.Write("*Vertices " + Number(static_cast<long long>(graph.persons.size())) + "\r\n");
  for (const NetworkPerson& person : graph.persons)
    out.Write(Number(person.subunit.empty() ? 0 : classes.at(person.subunit)) + "\r\n");
}

void WriteDl(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress) {
  const std::size_t n = graph.persons.size();
  // Counts cells because every one is written, marked or not: 30 persons and 2 criteria make 1800.
  ProgressTicker ticker(progress, static_cast<long long>(n * n * graph.criteria.size()));
  out.Write("dl n = " + Number(static_cast<long long>(n)) +
            ", nm = " + Number(static_cast<long long>(graph.criteria.size())) +
            "\r\nformat = fullmatrix\r\nlabels embedded\r\nmatrix labels:\r\n");
  for (std::size_t c = 0; c < graph.criteria.size(); ++c)
    out.Write(QuotedLabel(CriterionLabel(graph.criteria[c], c)) + "\r\n");
  out.Write("data:\r\n");
  std::vector<std::string> labels;
  labels.reserve(n);
  std::string header;
  // The column labels are the same for every matrix, so the header line is put together once and
  // written before each of them.
  for (const NetworkPerson& person : graph.persons) {
    labels.push_back(QuotedLabel(person.name));
    header += (header.empty() ? "" : " ") + labels.back();
  }
  header += "\r\n";
  // The cells of a row, each after a space: runs of zeros copied from here between the marks.
  std::string zeros;
  for (std::size_t k = 0; k < n; ++k) zeros += " 0";
  std::string row;
  for (const NetworkCriterion& criterion : graph.criteria) {
    out.Write(header);
    // Moves through the marks once per matrix and never goes back, which works only because they
    // are sorted by giver. A mark out of order would stop it there, and the later rows would come
    // out as zeros.
    std::size_t next = 0;
    for (std::size_t giver = 1; giver <= n; ++giver) {
      row = labels[giver - 1];
      std::size_t cellsWritten = 0;
      // A giver without marks skips this loop, and the row is filled with zeros below.
      for (; next < criterion.marks.size() && criterion.marks[next].giver == static_cast<int>(giver);
           ++next) {
        const NetworkMark& mark = criterion.marks[next];
        const auto cell = static_cast<std::size_t>(mark.receiver - 1);
        // Each zero cell takes two characters, hence the factor. With n = 4, a choice of person 2
        // and a rejection of person 4 give one zero, 1, one zero, -1. Receivers must rise strictly
        // within a giver, since the subtraction is unsigned and would wrap around.
        row.append(zeros, 0, 2 * (cell - cellsWritten));
        row += mark.sign < 0 ? " -1" : " 1";
        cellsWritten = cell + 1;
      }
      // Fills the cells after the last mark, so that every row has exactly n of them.
      row.append(zeros, 0, 2 * (n - cellsWritten));
      row += "\r\n";
      out.Write(row);
      ticker.Tick(static_cast<long long>(n));
    }
  }
  ticker.Finish();
}

void WriteCsvEdges(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress) {
  ProgressTicker ticker(progress, graph.Size());
  out.Write("from,to,sign,criterion,rank\r\n");
  std::string line;
  for (std::size_t c = 0; c < graph.criteria.size(); ++c) {
    const NetworkCriterion& criterion = graph.criteria[c];
    const std::string criterionField = CsvField(CriterionLabel(criterion, c));
    for (const NetworkMark& mark : criterion.marks) {
      line = Number(mark.giver) + "," + Number(mark.receiver) + "," + Number(mark.sign) + "," +
             criterionField + ",";
      // The comma before it is already written, so an unknown rank leaves an empty last field and
      // the number of columns stays the same.
      if (mark.rank) line += Number(*mark.rank);
      line += "\r\n";
      out.Write(line);
      ticker.Tick();
    }
  }
  // Persons have no lines in this file but are part of Size(), so they are counted here in one
  // step to bring the count up to the total.
  ticker.Tick(static_cast<long long>(graph.persons.size()));
  ticker.Finish();
}

// The number column is what the from and to columns of the edge list refer to.
void WriteCsvNodes(const NetworkGraph& graph, TextWriter& out, const ProgressCallback& progress) {
  ProgressTicker ticker(progress, static_cast<long long>(graph.persons.size()));
  std::string line;
  for (const NodeAttribute& attribute : kNodeAttributes)
    line += (line.empty() ? "" : ",") + std::string(attribute.name);
  out.Write(line + "\r\n");
  for (const NetworkPerson& person : graph.persons) {
    line.clear();
    for (const NodeAttribute& attribute : kNodeAttributes) {
      // Compares addresses to find the first column, so the commas do not depend on whether a
      // value is empty.
      if (&attribute != kNodeAttributes) line += ',';
      line += attribute.isText ? CsvField(attribute.value(person)) : attribute.value(person);
    }
    out.Write(line + "\r\n");
    ticker.Tick();
  }
  ticker.Finish();
}
