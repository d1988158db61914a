/*
 * Checks the export of a sociometric test as a network, from document to graph to file. A small
 * fixture document is turned into a graph and each writer's output is compared byte for byte,
 * while random groups are saved and read back by networkx and igraph through a Python script.
 * Other tests build graphs by hand to reach several criteria, known ranks and control characters,
 * or check file names, companion files, cancelling and failed writes. Documents are filled with
 * Windows-1251 text and the graph is expected to give UTF-8.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "network/NetworkFile.h"
#include "network/NetworkGraph.h"
#include "network/NetworkWriters.h"
#include "testdocument/TestDocument.h"

namespace {

// The texts stand here in UTF-8 and pass through Ansi on their way into the document, so they may
// use only letters that Windows-1251 has.
struct FixturePerson {
  const char* rank;
  const char* name;
  const char* subunit;
  bool noAnswer;
};

// Five persons whose texts need every escape: quotes, an apostrophe, "<", "&", a comma and
// Ukrainian letters; one did not answer, one has no sub-unit.
constexpr FixturePerson kPersons[] = {
    {"солдат", "Дем'яненко \"Сокіл\" О.", "1 взвод", false},
    {"сержант", "Ковальчук <І> & Ко", "1 взвод", false},
    {"молодший сержант", "Їжак Є. Ґ.", "2 взвод", false},
    {"солдат", "Smith, J.", "", false},
    {"", "Шевченко Т.", "1 взвод", true},
};

// Giver and receiver are person numbers from 1, so person k is kPersons[k - 1].
struct FixtureMark {
  int giver;
  int receiver;
  const char* mark;
};

// The marks are listed by giver and then by receiver, the order in which the expected files hold
// them. Person 5 gives none, in keeping with the noAnswer flag, but still receives a choice from
// person 2. Persons 1 and 2 choose each other, which must stay two separate arcs.
constexpr FixtureMark kMarks[] = {
    {1, 2, "+"}, {1, 3, "-"}, {2, 1, "+"}, {2, 5, "+"}, {3, 1, "+"}, {3, 4, "-"}, {4, 2, "-"},
};

// The order matters: the sociomatrix is built from the roster and the count, so both are set
// first, and the marks go in only after the matrix has been laid out.
void FillFixture(TestDocument& test) {
  test.SetCountText("5");
  test.EditRoster("склад", [](CellTable& roster) {
    // Six rows for five persons: row 0 is left alone and person k sits in row k, with the rank in
    // column 0 and the name in column 1.
    roster.SetRowCount(6);
    for (int k = 1; k <= 5; ++k) {
      roster.SetCells(0, k, Ansi(kPersons[k - 1].rank));
      roster.SetCells(1, k, Ansi(kPersons[k - 1].name));
    }
  });
  // Each person also gets a note, which appears in none of the expected files; an export that
  // began to carry notes would fail the byte comparison.
  for (int k = 1; k <= 5; ++k)
    test.SetDetails(k, {Ansi(kPersons[k - 1].subunit), Ansi("примітка"), kPersons[k - 1].noAnswer, {}, ""});
  // The column is the receiver and the row the giver, as SetCells takes the column first. Swapping
  // them would turn each arc round.
  test.EditSociomatrix("позначки", [&test](CellTable& matrix) {
    BuildSociomatrix(matrix, test.Roster(), "5");
    for (const FixtureMark& mark : kMarks) matrix.SetCells(mark.receiver, mark.giver, mark.mark);
  });
  // The question holds quotes so that the criterion label needs escaping as well as the names:
  // &quot; in XML, a doubled quote in CSV, an apostrophe in Pajek and DL.
  TestProperties properties;
  properties.question = Ansi("З ким у \"бій\"?");
  test.SetProperties(properties);
}

// The document is gone when this returns, so the graph has to hold its own copies of the texts.
NetworkGraph FixtureGraph() {
  TestDocument test;
  FillFixture(test);
  return BuildNetworkGraph(test);
}

using Writer = void (*)(const NetworkGraph&, TextWriter&, const ProgressCallback&);

// Gives the partition writer, which takes no progress callback, the same signature as the others
// so that it fits in the table.
void WritePartition(const NetworkGraph& graph, TextWriter& out, const ProgressCallback&) {
  WritePajekPartition(graph, out);
}

// One row of the table: a label for failure messages, the writer to run, and the complete output
// it must give for the fixture.
struct FormatCase {
  const char* name;
  Writer write;
  const char* expected;
};

// The figures follow from kMarks. Person 1 is chosen by 2 and 3 and rejected by nobody: (2 - 0) /
// (5 - 1) = 0.5. Person 2 has one choice and one rejection, hence 0, and person 3 has one
// rejection, hence -0.25. In GraphML the rank of a mark has the key markRank, because the id rank
// already belongs to the persons; GEXF keeps separate lists for nodes and edges and uses rank in
// both. The XML formats end lines with LF, the others with CR LF.
const FormatCase kFormatCases[] = {
    {"graphml", WriteGraphml,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
     "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
     "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n"
     "  <key id=\"number\" for=\"node\" attr.name=\"number\" attr.type=\"int\"/>\n"
     "  <key id=\"name\" for=\"node\" attr.name=\"name\" attr.type=\"string\"/>\n"
     "  <key id=\"rank\" for=\"node\" attr.name=\"rank\" attr.type=\"string\"/>\n"
     "  <key id=\"subunit\" for=\"node\" attr.name=\"subunit\" attr.type=\"string\"/>\n"
     "  <key id=\"noAnswer\" for=\"node\" attr.name=\"noAnswer\" attr.type=\"boolean\"/>\n"
     "  <key id=\"choicesReceived\" for=\"node\" attr.name=\"choicesReceived\" attr.type=\"int\"/>\n"
     "  <key id=\"rejectionsReceived\" for=\"node\" attr.name=\"rejectionsReceived\" attr.type=\"int\"/>\n"
     "  <key id=\"statusIndex\" for=\"node\" attr.name=\"statusIndex\" attr.type=\"double\"/>\n"
     "  <key id=\"sign\" for=\"edge\" attr.name=\"sign\" attr.type=\"int\"/>\n"
     "  <key id=\"criterion\" for=\"edge\" attr.name=\"criterion\" attr.type=\"string\"/>\n"
     "  <key id=\"markRank\" for=\"edge\" attr.name=\"rank\" attr.type=\"int\"/>\n"
     "  <graph id=\"G\" edgedefault=\"directed\">\n"
     "    <node id=\"n1\"><data key=\"number\">1</data><data key=\"name\">Дем&apos;яненко &quot;Сокіл&quot; "
     "О.</data><data key=\"rank\">солдат</data><data key=\"subunit\">1 взвод</data><data "
     "key=\"noAnswer\">false</data><data key=\"choicesReceived\">2</data><data "
     "key=\"rejectionsReceived\">0</data><data key=\"statusIndex\">0.5</data></node>\n"
     "    <node id=\"n2\"><data key=\"number\">2</data><data key=\"name\">Ковальчук &lt;І&gt; &amp; "
     "Ко</data><data key=\"rank\">сержант</data><data key=\"subunit\">1 взвод</data><data "
     "key=\"noAnswer\">false</data><data key=\"choicesReceived\">1</data><data "
     "key=\"rejectionsReceived\">1</data><data key=\"statusIndex\">0</data></node>\n"
     "    <node id=\"n3\"><data key=\"number\">3</data><data key=\"name\">Їжак Є. Ґ.</data><data "
     "key=\"rank\">молодший сержант</data><data key=\"subunit\">2 взвод</data><data "
     "key=\"noAnswer\">false</data><data key=\"choicesReceived\">0</data><data "
     "key=\"rejectionsReceived\">1</data><data key=\"statusIndex\">-0.25</data></node>\n"
     "    <node id=\"n4\"><data key=\"number\">4</data><data key=\"name\">Smith, J.</data><data "
     "key=\"rank\">солдат</data><data key=\"subunit\"></data><data key=\"noAnswer\">false</data><data "
     "key=\"choicesReceived\">0</data><data key=\"rejectionsReceived\">1</data><data "
     "key=\"statusIndex\">-0.25</data></node>\n"
     "    <node id=\"n5\"><data key=\"number\">5</data><data key=\"name\">Шевченко Т.</data><data "
     "key=\"rank\"></data><data key=\"subunit\">1 взвод</data><data key=\"noAnswer\">true</data><data "
     "key=\"choicesReceived\">1</data><data key=\"rejectionsReceived\">0</data><data "
     "key=\"statusIndex\">0.25</data></node>\n"
     "    <edge source=\"n1\" target=\"n2\"><data key=\"sign\">1</data><data key=\"criterion\">З ким у "
     "&quot;бій&quot;?</data></edge>\n"
     "    <edge source=\"n1\" target=\"n3\"><data key=\"sign\">-1</data><data key=\"criterion\">З ким у "
     "&quot;бій&quot;?</data></edge>\n"
     "    <edge source=\"n2\" target=\"n1\"><data key=\"sign\">1</data><data key=\"criterion\">З ким у "
     "&quot;бій&quot;?</data></edge>\n"
     "    <edge source=\"n2\" target=\"n5\"><data key=\"sign\">1</data><data key=\"criterion\">З ким у "
     "&quot;бій&quot;?</data></edge>\n"
     "    <edge source=\"n3\" target=\"n1\"><data key=\"sign\">1</data><data key=\"criterion\">З ким у "
     "&quot;бій&quot;?</data></edge>\n"
     "    <edge source=\"n3\" target=\"n4\"><data key=\"sign\">-1</data><data key=\"criterion\">З ким у "
     "&quot;бій&quot;?</data></edge>\n"
     "    <edge source=\"n4\" target=\"n2\"><data key=\"sign\">-1</data><data key=\"criterion\">З ким у "
     "&quot;бій&quot;?</data></edge>\n"
     "  </graph>\n"
     "</graphml>\n"},
    {"gexf", WriteGexf,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<gexf xmlns=\"http://gexf.net/1.3\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
     "xsi:schemaLocation=\"http://gexf.net/1.3 http://gexf.net/1.3/gexf.xsd\" version=\"1.3\">\n"
     "  <meta>\n"
     "    <creator>Гуртограф</creator>\n"
     "  </meta>\n"
     "  <graph defaultedgetype=\"directed\" mode=\"static\">\n"
     "    <attributes class=\"node\">\n"
     "      <attribute id=\"number\" title=\"number\" type=\"integer\"/>\n"
     "      <attribute id=\"name\" title=\"name\" type=\"string\"/>\n"
     "      <attribute id=\"rank\" title=\"rank\" type=\"string\"/>\n"
     "      <attribute id=\"subunit\" title=\"subunit\" type=\"string\"/>\n"
     "      <attribute id=\"noAnswer\" title=\"noAnswer\" type=\"boolean\"/>\n"
     "      <attribute id=\"choicesReceived\" title=\"choicesReceived\" type=\"integer\"/>\n"
     "      <attribute id=\"rejectionsReceived\" title=\"rejectionsReceived\" type=\"integer\"/>\n"
     "      <attribute id=\"statusIndex\" title=\"statusIndex\" type=\"double\"/>\n"
     "    </attributes>\n"
     "    <attributes class=\"edge\">\n"
     "      <attribute id=\"sign\" title=\"sign\" type=\"integer\"/>\n"
     "      <attribute id=\"criterion\" title=\"criterion\" type=\"string\"/>\n"
     "      <attribute id=\"rank\" title=\"rank\" type=\"integer\"/>\n"
     "    </attributes>\n"
     "    <nodes>\n"
     "      <node id=\"1\" label=\"Дем&apos;яненко &quot;Сокіл&quot; О.\"><attvalues><attvalue "
     "for=\"number\" value=\"1\"/><attvalue for=\"name\" value=\"Дем&apos;яненко &quot;Сокіл&quot; "
     "О.\"/><attvalue for=\"rank\" value=\"солдат\"/><attvalue for=\"subunit\" value=\"1 взвод\"/><attvalue "
     "for=\"noAnswer\" value=\"false\"/><attvalue for=\"choicesReceived\" value=\"2\"/><attvalue "
     "for=\"rejectionsReceived\" value=\"0\"/><attvalue for=\"statusIndex\" "
     "value=\"0.5\"/></attvalues></node>\n"
     "      <node id=\"2\" label=\"Ковальчук &lt;І&gt; &amp; Ко\"><attvalues><attvalue for=\"number\" "
     "value=\"2\"/><attvalue for=\"name\" value=\"Ковальчук &lt;І&gt; &amp; Ко\"/><attvalue for=\"rank\" "
     "value=\"сержант\"/><attvalue for=\"subunit\" value=\"1 взвод\"/><attvalue for=\"noAnswer\" "
     "value=\"false\"/><attvalue for=\"choicesReceived\" value=\"1\"/><attvalue for=\"rejectionsReceived\" "
     "value=\"1\"/><attvalue for=\"statusIndex\" value=\"0\"/></attvalues></node>\n"
     "      <node id=\"3\" label=\"Їжак Є. Ґ.\"><attvalues><attvalue for=\"number\" value=\"3\"/><attvalue "
     "for=\"name\" value=\"Їжак Є. Ґ.\"/><attvalue for=\"rank\" value=\"молодший сержант\"/><attvalue "
     "for=\"subunit\" value=\"2 взвод\"/><attvalue for=\"noAnswer\" value=\"false\"/><attvalue "
     "for=\"choicesReceived\" value=\"0\"/><attvalue for=\"rejectionsReceived\" value=\"1\"/><attvalue "
     "for=\"statusIndex\" value=\"-0.25\"/></attvalues></node>\n"
     "      <node id=\"4\" label=\"Smith, J.\"><attvalues><attvalue for=\"number\" value=\"4\"/><attvalue "
     "for=\"name\" value=\"Smith, J.\"/><attvalue for=\"rank\" value=\"солдат\"/><attvalue for=\"subunit\" "
     "value=\"\"/><attvalue for=\"noAnswer\" value=\"false\"/><attvalue for=\"choicesReceived\" "
     "value=\"0\"/><attvalue for=\"rejectionsReceived\" value=\"1\"/><attvalue for=\"statusIndex\" "
     "value=\"-0.25\"/></attvalues></node>\n"
     "      <node id=\"5\" label=\"Шевченко Т.\"><attvalues><attvalue for=\"number\" value=\"5\"/><attvalue "
     "for=\"name\" value=\"Шевченко Т.\"/><attvalue for=\"rank\" value=\"\"/><attvalue for=\"subunit\" "
     "value=\"1 взвод\"/><attvalue for=\"noAnswer\" value=\"true\"/><attvalue for=\"choicesReceived\" "
     "value=\"1\"/><attvalue for=\"rejectionsReceived\" value=\"0\"/><attvalue for=\"statusIndex\" "
     "value=\"0.25\"/></attvalues></node>\n"
     "    </nodes>\n"
     "    <edges>\n"
     "      <edge id=\"0\" source=\"1\" target=\"2\"><attvalues><attvalue for=\"sign\" "
     "value=\"1\"/><attvalue for=\"criterion\" value=\"З ким у &quot;бій&quot;?\"/></attvalues></edge>\n"
     "      <edge id=\"1\" source=\"1\" target=\"3\"><attvalues><attvalue for=\"sign\" "
     "value=\"-1\"/><attvalue for=\"criterion\" value=\"З ким у &quot;бій&quot;?\"/></attvalues></edge>\n"
     "      <edge id=\"2\" source=\"2\" target=\"1\"><attvalues><attvalue for=\"sign\" "
     "value=\"1\"/><attvalue for=\"criterion\" value=\"З ким у &quot;бій&quot;?\"/></attvalues></edge>\n"
     "      <edge id=\"3\" source=\"2\" target=\"5\"><attvalues><attvalue for=\"sign\" "
     "value=\"1\"/><attvalue for=\"criterion\" value=\"З ким у &quot;бій&quot;?\"/></attvalues></edge>\n"
     "      <edge id=\"4\" source=\"3\" target=\"1\"><attvalues><attvalue for=\"sign\" "
     "value=\"1\"/><attvalue for=\"criterion\" value=\"З ким у &quot;бій&quot;?\"/></attvalues></edge>\n"
     "      <edge id=\"5\" source=\"3\" target=\"4\"><attvalues><attvalue for=\"sign\" "
     "value=\"-1\"/><attvalue for=\"criterion\" value=\"З ким у &quot;бій&quot;?\"/></attvalues></edge>\n"
     "      <edge id=\"6\" source=\"4\" target=\"2\"><attvalues><attvalue for=\"sign\" "
     "value=\"-1\"/><attvalue for=\"criterion\" value=\"З ким у &quot;бій&quot;?\"/></attvalues></edge>\n"
     "    </edges>\n"
     "  </graph>\n"
     "</gexf>\n"},
    {"pajek", WritePajek,
     "*Vertices 5\r\n"
     "1 \"Дем'яненко 'Сокіл' О.\"\r\n"
     "2 \"Ковальчук <І> & Ко\"\r\n"
     "3 \"Їжак Є. Ґ.\"\r\n"
     "4 \"Smith, J.\"\r\n"
     "5 \"Шевченко Т.\"\r\n"
     "*Arcs\r\n"
     "1 2 1 l \"З ким у 'бій'?\"\r\n"
     "1 3 -1 l \"З ким у 'бій'?\"\r\n"
     "2 1 1 l \"З ким у 'бій'?\"\r\n"
     "2 5 1 l \"З ким у 'бій'?\"\r\n"
     "3 1 1 l \"З ким у 'бій'?\"\r\n"
     "3 4 -1 l \"З ким у 'бій'?\"\r\n"
     "4 2 -1 l \"З ким у 'бій'?\"\r\n"},
    {"clu", WritePartition,
     "% Підрозділи: 0 — не вказано\r\n"
     "% 1 \"1 взвод\"\r\n"
     "% 2 \"2 взвод\"\r\n"
     "*Vertices 5\r\n"
     "1\r\n"
     "1\r\n"
     "2\r\n"
     "0\r\n"
     "1\r\n"},
    {"dl", WriteDl,
     "dl n = 5, nm = 1\r\n"
     "format = fullmatrix\r\n"
     "labels embedded\r\n"
     "matrix labels:\r\n"
     "\"З ким у 'бій'?\"\r\n"
     "data:\r\n"
     "\"Дем'яненко 'Сокіл' О.\" \"Ковальчук <І> & Ко\" \"Їжак Є. Ґ.\" \"Smith, J.\" \"Шевченко Т.\"\r\n"
     "\"Дем'яненко 'Сокіл' О.\" 0 1 -1 0 0\r\n"
     "\"Ковальчук <І> & Ко\" 1 0 0 0 1\r\n"
     "\"Їжак Є. Ґ.\" 1 0 0 -1 0\r\n"
     "\"Smith, J.\" 0 -1 0 0 0\r\n"
     "\"Шевченко Т.\" 0 0 0 0 0\r\n"},
    {"csv", WriteCsvEdges,
     "from,to,sign,criterion,rank\r\n"
     "1,2,1,\"З ким у \"\"бій\"\"?\",\r\n"
     "1,3,-1,\"З ким у \"\"бій\"\"?\",\r\n"
     "2,1,1,\"З ким у \"\"бій\"\"?\",\r\n"
     "2,5,1,\"З ким у \"\"бій\"\"?\",\r\n"
     "3,1,1,\"З ким у \"\"бій\"\"?\",\r\n"
     "3,4,-1,\"З ким у \"\"бій\"\"?\",\r\n"
     "4,2,-1,\"З ким у \"\"бій\"\"?\",\r\n"},
    {"nodes", WriteCsvNodes,
     "number,name,rank,subunit,noAnswer,choicesReceived,rejectionsReceived,statusIndex\r\n"
     "1,\"Дем'яненко \"\"Сокіл\"\" О.\",солдат,1 взвод,false,2,0,0.5\r\n"
     "2,Ковальчук <І> & Ко,сержант,1 взвод,false,1,1,0\r\n"
     "3,Їжак Є. Ґ.,молодший сержант,2 взвод,false,0,1,-0.25\r\n"
     "4,\"Smith, J.\",солдат,,false,0,1,-0.25\r\n"
     "5,Шевченко Т.,,1 взвод,true,1,0,0.25\r\n"},
};

// In the partition the sub-units are numbered as they first appear and 0 means none, which gives
// 1, 1, 2, 0, 1 for the five persons. In the DL matrix rows are givers and columns receivers: row
// 3 reads 1 0 0 -1 0, since person 3 chooses 1 and rejects 4. In CSV only fields with a comma or a
// quote are quoted here, and an unknown rank leaves the last field empty. A deliberate change to a
// writer needs its expected text changed along with it.
TEST(NetworkFormats, EachFormatOfTheFixtureHasItsBytes) {
  const NetworkGraph graph = FixtureGraph();
  for (const FormatCase& format : kFormatCases) {
    StringWriter out;
    // The empty braces pass an empty progress callback, so each writer must also work when nobody
    // listens.
    format.write(graph, out, {});
    EXPECT_EQ(out.Bytes(), format.expected) << format.name;
  }
}

// The Pajek label a text gets: the format has no escapes, so a double quote becomes an apostrophe.
std::string PajekText(std::string text) {
  // For example, the question's "бій" becomes 'бій'. The expected reading needs the same
  // replacement as the writer makes, or the fixture would never match what the tools read from a
  // Pajek file.
  std::replace(text.begin(), text.end(), '"', '\'');
  return text;
}

// What a tool must find in the file: every person by number and name, every mark with its sign and
// criterion, sorted as read_network.py prints them.
std::string ExpectedReading(const NetworkGraph& graph, bool pajek) {
  // Each line is one record with tabs between its fields: V, number and name for a person, or E,
  // giver, receiver, sign and criterion for a mark. The script must print exactly this shape for
  // the comparison to hold.
  std::vector<std::string> lines;
  for (const NetworkPerson& person : graph.persons)
    lines.push_back("V\t" + std::to_string(person.number) + "\t" +
                    (pajek ? PajekText(person.name) : person.name));
  for (std::size_t c = 0; c < graph.criteria.size(); ++c) {
    // The label rather than the raw question is used, since a criterion without a question is
    // written under a numbered name, such as "Критерій 2" for the one at index 1.
    const std::string criterion = CriterionLabel(graph.criteria[c], c);
    for (const NetworkMark& mark : graph.criteria[c].marks)
      lines.push_back("E\t" + std::to_string(mark.giver) + "\t" + std::to_string(mark.receiver) + "\t" +
                      std::to_string(mark.sign) + "\t" + (pajek ? PajekText(criterion) : criterion));
  }
  // The tools may return nodes and edges in an order of their own, so both sides are sorted. The
  // order is by bytes: the E lines come before the V lines, and person 10 before person 2.
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The file as the tool reads it, from Debian's python3-networkx and python3-igraph (hence Debian's
// python3).
std::string ReadWithTool(const std::string& tool, const std::string& format, const std::string& path) {
  // The paths stand in single quotes for the shell, so they may hold spaces but no apostrophe.
  const std::string command = "/usr/bin/python3 '" TEST_DATA_DIR "/../core/read_network.py' " + tool + " " +
                              format + " '" + path + "'";
  // Only standard output comes through the pipe. Lines longer than the buffer arrive in parts and
  // are joined again by the appending.
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // A pipe that did not open and a script that ended with a nonzero status both fail the test
  // here. The check doesn't stop it, so the caller still compares whatever was read.
  EXPECT_TRUE(pipe && ::pclose(pipe) == 0) << tool << " failed on " << path;
  return output;
}

// A group of n with random marks: some persons choose, some reject, some give nothing.
void FillRandomGroup(TestDocument& test, int n, unsigned seed) {
  // The C++ standard fixes the sequence of mt19937, and taking remainders instead of using a
  // library distribution keeps the group the same on each platform for a given n and seed.
  std::mt19937 random(seed);
  test.SetCountText(std::to_string(n));
  test.EditRoster("склад", [n](CellTable& roster) {
    roster.SetRowCount(n + 1);
    for (int k = 1; k <= n; ++k) {
      roster.SetCells(0, k, Ansi("солдат"));
      roster.SetCells(1, k, Ansi("Особа № ") + std::to_string(k));
    }
  });
  test.EditSociomatrix("позначки", [&](CellTable& matrix) {
    BuildSociomatrix(matrix, test.Roster(), std::to_string(n));
    for (int giver = 1; giver <= n; ++giver)
      for (int receiver = 1; receiver <= n; ++receiver) {
        if (giver == receiver) continue;
        // Of ten draws, 0 gives a rejection, 1 and 2 give a choice and the other seven leave the
        // cell as it is. For 40 persons that means about 468 marks among 1,560 ordered pairs. No
        // number is drawn for the diagonal.
        const unsigned draw = random() % 10;
        if (draw < 3) matrix.SetCells(receiver, giver, draw == 0 ? "-" : "+");
      }
  });
}

class NetworkFilesTest : public TempFolderTest {};

TEST_F(NetworkFilesTest, ToolsFindEveryPersonAndEveryMarkWithItsSignAndCriterion) {
  // The format's name is both the argument for the script and the file's extension, while the enum
  // value tells SaveNetworkFile what to write.
  struct Reading {
    const char* tool;
    const char* format;
    NetworkFormat written;
  };
  // GraphML and Pajek are read by both tools and GEXF by networkx alone. DL and CSV have no reader
  // here and rest on the byte comparison above.
  const Reading readings[] = {
      {"networkx", "graphml", NetworkFormat::Graphml}, {"igraph", "graphml", NetworkFormat::Graphml},
      {"networkx", "gexf", NetworkFormat::Gexf},       {"networkx", "pajek", NetworkFormat::Pajek},
      {"igraph", "pajek", NetworkFormat::Pajek},
  };
  TestDocument random;
  FillRandomGroup(random, 40, 7);
  // The fixture brings the difficult texts and the random group the number of marks; a reader's
  // failure on one and not on the other points to the cause.
  const std::pair<const char*, NetworkGraph> graphs[] = {{"fixture", FixtureGraph()},
                                                         {"random", BuildNetworkGraph(random)}};
  for (const auto& [graphName, graph] : graphs) {
    for (const Reading& reading : readings) {
      // The .pajek ending is not one that NetworkFormatOfPath is shown to know, which does no harm
      // as the format is passed explicitly. GraphML is saved twice to the same path, so the second
      // save also replaces an existing file.
      const std::string path = PathOf(std::string(graphName) + "." + reading.format);
      SaveNetworkFile(path, reading.written, graph);
      EXPECT_EQ(ReadWithTool(reading.tool, reading.format, path),
                ExpectedReading(graph, reading.written == NetworkFormat::Pajek))
          << graphName << " read by " << reading.tool << " from " << reading.format;
    }
  }
}

// A test of several criteria writes every criterion's marks into one file, the current one's as
// the others', each mark under its criterion's question: networkx and igraph find them all.
TEST_F(NetworkFilesTest, EveryCriterionOfTheTestReachesTheTools) {
  // The group's marks go into the criterion the document starts with. AddCriterion then makes the
  // new one current, so the edit after it fills the second matrix and leaves the first as it was.
  TestDocument test;
  FillRandomGroup(test, 30, 11);
  CriterionTerms leave;
  leave.question = Ansi("З ким у відпустку?");
  test.AddCriterion("Додати критерій", leave);
  std::mt19937 random(5);
  // About one pair in eight gets a mark, some 109 of 870, and two thirds of these are choices. The
  // density and seed differ from the first criterion's, so mixing up the two matrices would show.
  test.EditSociomatrix("позначки", [&](CellTable& matrix) {
    for (int giver = 1; giver <= 30; ++giver)
      for (int receiver = 1; receiver <= 30; ++receiver)
        if (giver != receiver && random() % 8 == 0)
          matrix.SetCells(receiver, giver, random() % 3 ? "+" : "-");
  });
  // Going back to the first criterion leaves the second one not current while the graph is built,
  // which is the case where its marks could be lost.
  test.ChooseCriterion(0);
  const NetworkGraph graph = BuildNetworkGraph(test);
  ASSERT_EQ(graph.criteria.size(), 2u);
  EXPECT_EQ(graph.criteria[1].question, "З ким у відпустку?");
  for (int k = 0; k < 2; ++k) {
    // The marks are counted straight from each matrix, apart from the graph. The lower bound of 40
    // keeps the test from passing on two empty criteria.
    const std::vector<GivenMark> marks = MarksOfChoiceCells(test.CriterionSociomatrix(k), 30);
    ASSERT_EQ(graph.criteria[static_cast<std::size_t>(k)].marks.size(), marks.size()) << k;
    EXPECT_GT(marks.size(), 40u) << k;
  }
  const std::pair<const char*, NetworkFormat> formats[] = {{"graphml", NetworkFormat::Graphml},
                                                           {"gexf", NetworkFormat::Gexf}};
  for (const auto& [format, written] : formats) {
    const std::string path = PathOf(std::string("criteria.") + format);
    SaveNetworkFile(path, written, graph);
    for (const char* tool : {"networkx", "igraph"}) {
      if (std::string(tool) == "igraph" && written == NetworkFormat::Gexf) continue;  // igraph reads no GEXF
      EXPECT_EQ(ReadWithTool(tool, format, path), ExpectedReading(graph, false)) << tool << " " << format;
    }
  }
}

// Built by hand to reach what the fixture lacks: two criteria, one of them without a question, and
// a mark with a known rank beside one without. A mark is given as giver, receiver, sign and rank.
// The checks look at marks and labels, not at the persons' figures.
TEST(NetworkFormats, SeveralCriteriaGiveOneBlockOrMatrixEachAndRanksWhereKnown) {
  NetworkGraph graph;
  graph.persons = {{1, "А", "", "", false, 1, 0, 1}, {2, "Б", "", "", false, 0, 1, -1}};
  graph.criteria = {{"Перше", {{1, 2, 1, 1}}}, {"", {{2, 1, -1, std::nullopt}}}};
  StringWriter pajek;
  // With several criteria each block of arcs is numbered and labelled, while a single criterion,
  // as in the fixture, gets a bare *Arcs line. The value of an arc is its sign and not its rank.
  WritePajek(graph, pajek);
  EXPECT_EQ(pajek.Bytes(),
            "*Vertices 2\r\n1 \"А\"\r\n2 \"Б\"\r\n"
            "*Arcs :1 \"Перше\"\r\n1 2 1 l \"Перше\"\r\n"
            "*Arcs :2 \"Критерій 2\"\r\n2 1 -1 l \"Критерій 2\"\r\n");
  StringWriter dl;
  // The matrices follow one another in the order of the labels, and each repeats the line of
  // column names.
  WriteDl(graph, dl);
  EXPECT_EQ(dl.Bytes(),
            "dl n = 2, nm = 2\r\nformat = fullmatrix\r\nlabels embedded\r\nmatrix labels:\r\n"
            "\"Перше\"\r\n\"Критерій 2\"\r\ndata:\r\n"
            "\"А\" \"Б\"\r\n\"А\" 0 1\r\n\"Б\" 0 0\r\n"
            "\"А\" \"Б\"\r\n\"А\" 0 0\r\n\"Б\" -1 0\r\n");
  StringWriter csv;
  WriteCsvEdges(graph, csv);
  EXPECT_EQ(csv.Bytes(), "from,to,sign,criterion,rank\r\n1,2,1,Перше,1\r\n2,1,-1,Критерій 2,\r\n");
  StringWriter graphml;
  WriteGraphml(graph, graphml);
  EXPECT_NE(graphml.Bytes().find("<data key=\"sign\">1</data><data key=\"criterion\">Перше</data>"
                                 "<data key=\"markRank\">1</data></edge>"),
            std::string::npos);
  StringWriter gexf;
  WriteGexf(graph, gexf);
  // The persons' ranks are empty here, so a rank of 1 can only come from the first mark.
  EXPECT_NE(gexf.Bytes().find("<attvalue for=\"rank\" value=\"1\"/>"), std::string::npos);
  // Edge ids run on from one criterion to the next, so the second criterion's only mark has id 1.
  // The closing tag right after the criterion shows that an unknown rank is left out and not
  // written as an empty value.
  EXPECT_NE(gexf.Bytes().find("<edge id=\"1\" source=\"2\" target=\"1\"><attvalues><attvalue for=\"sign\" "
                              "value=\"-1\"/><attvalue for=\"criterion\" value=\"Критерій 2\"/></attvalues>"),
            std::string::npos);
}

TEST(NetworkFormats, LineBreaksAndControlCharactersInNamesKeepEveryFormatWellFormed) {
  NetworkGraph graph;
  // XML keeps the tab and the line break only as character references, because a parser turns a
  // plain CR LF into LF. The character \x01 is not allowed in XML 1.0 even as a reference, so
  // U+FFFD takes its place.
  graph.persons = {{1, "А\tБ\r\nВ\x01", "", "", false, 0, 0, 0}};
  StringWriter graphml;
  WriteGraphml(graph, graphml);
  EXPECT_NE(graphml.Bytes().find("<data key=\"name\">А&#9;Б&#13;&#10;В\xEF\xBF\xBD</data>"),
            std::string::npos);
  StringWriter pajek;
  WritePajek(graph, pajek);
  // A Pajek label has to stay on one line, so each control character becomes one space: one for
  // the tab, two for CR LF and one for \x01.
  EXPECT_EQ(pajek.Bytes(), "*Vertices 1\r\n1 \"А Б  В \"\r\n");
  StringWriter nodes;
  WriteCsvNodes(graph, nodes);
  // CSV keeps the characters as they are, and the quotes around the field hold the line break
  // inside it.
  EXPECT_NE(nodes.Bytes().find("1,\"А\tБ\r\nВ\x01\","), std::string::npos);
}

TEST(NetworkFormats, TheExtensionNamesTheFormat) {
  // The letter case of the extension doesn't matter, and a dot in a folder's name is no extension:
  // /x.net/група has none.
  const std::pair<const char*, std::optional<NetworkFormat>> cases[] = {
      {"/x/група.graphml", NetworkFormat::Graphml},
      {"/x/група.GEXF", NetworkFormat::Gexf},
      {"група.net", NetworkFormat::Pajek},
      {"група.dl", NetworkFormat::Dl},
      {"група.csv", NetworkFormat::Csv},
      {"група.txt", std::nullopt},
      {"/x.net/група", std::nullopt},
      {"група", std::nullopt},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(NetworkFormatOfPath(path), format) << path;
  // The partition takes the place of the .net ending. The CSV companion also ends in .csv, so it
  // needs the extra .nodes to differ from the edge list. GEXF holds the persons' data itself and
  // has no companion.
  EXPECT_EQ(CompanionPath("/x/група.net", NetworkFormat::Pajek), "/x/група.clu");
  EXPECT_EQ(CompanionPath("/x/група.csv", NetworkFormat::Csv), "/x/група.nodes.csv");
  EXPECT_EQ(CompanionPath("/x/група.gexf", NetworkFormat::Gexf), std::nullopt);
}

TEST_F(NetworkFilesTest, TheCompanionIsWrittenBesideAndACancelChangesNeitherFile) {
  const NetworkGraph graph = FixtureGraph();
  const std::string net = PathOf("група.net");
  const std::string clu = PathOf("група.clu");
  SaveNetworkFile(net, NetworkFormat::Pajek, graph);
  StringWriter partition;
  WritePajekPartition(graph, partition);
  EXPECT_EQ(ReadBytes(clu), partition.Bytes());
  SaveNetworkFile(PathOf("група.csv"), NetworkFormat::Csv, graph);
  StringWriter nodes;
  WriteCsvNodes(graph, nodes);
  EXPECT_EQ(ReadBytes(PathOf("група.nodes.csv")), nodes.Bytes());

  // Known texts replace both files, so that any write to either before the cancel would show.
  WriteBytes(net, "earlier network");
  WriteBytes(clu, "earlier partition");
  TestDocument large;
  FillRandomGroup(large, 200, 3);
  long long calls = 0;
  // The callback lets the first call pass and throws from a later one that reports progress, so
  // the cancel comes while the writing is under way. The exception must leave SaveNetworkFile
  // unchanged for the caller to tell a cancel from a failure.
  EXPECT_THROW(SaveNetworkFile(net, NetworkFormat::Pajek, BuildNetworkGraph(large),
                               [&](long long done, long long) {
                                 if (++calls > 1 && done > 0) throw OperationCancelled();
                               }),
               OperationCancelled);
  EXPECT_EQ(ReadBytes(net), "earlier network");
  EXPECT_EQ(ReadBytes(clu), "earlier partition");
  // The two networks and their two companions, and no temporary file left behind by the cancelled
  // save.
  EXPECT_EQ(FileCount(), 4u);
}

TEST_F(NetworkFilesTest, AFailedWriteNamesTheFileInUkrainian) {
  // The folder does not exist, so the file cannot be created there.
  const std::string path = PathOf("немає/група.graphml");
  const std::string message = ErrorOf([&] { SaveNetworkFile(path, NetworkFormat::Graphml, FixtureGraph()); });
  EXPECT_NE(message.find("Не вдалося зберегти файл \"" + path + "\""), std::string::npos) << message;
}

TEST(NetworkGraphView, PersonsFiguresAndOneCriterionComeFromTheTest) {
  const NetworkGraph graph = FixtureGraph();
  ASSERT_EQ(graph.persons.size(), 5u);
  EXPECT_EQ(graph.persons[4].name, "Шевченко Т.");
  EXPECT_TRUE(graph.persons[4].noAnswer);
  EXPECT_EQ(graph.persons[3].subunit, "");
  ASSERT_EQ(graph.criteria.size(), 1u);
  EXPECT_EQ(graph.criteria[0].question, "З ким у \"бій\"?");
  EXPECT_EQ(graph.criteria[0].marks.size(), std::size(kMarks));
  // With one person there is nobody else to choose, and dividing by n - 1 would be dividing by
  // zero. The index must be 0; a NaN would fail this comparison.
  TestDocument one;
  one.SetCountText("1");
  const NetworkGraph single = BuildNetworkGraph(one);
  ASSERT_EQ(single.persons.size(), 1u);
  EXPECT_EQ(single.persons[0].statusIndex, 0);
  // A count that is no number gives no group to build, so the result is an error and not an empty
  // graph.
  TestDocument broken;
  broken.SetCountText("abc");
  EXPECT_THROW(BuildNetworkGraph(broken), PlatformError);
}

}  // namespace
