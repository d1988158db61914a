#include "testdocument/TestDocumentFile.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "files/TextFile.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "report/TestFile.h"
#include "roster/Roster.h"
#include "sociomatrix/Marks.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestFileFastReader.h"
#include "testdocument/TestFileForm.h"

namespace {

using namespace test_file;
using Json = nlohmann::ordered_json;

constexpr std::string_view kFormatName = "hurtohraf-test";
constexpr int kFormatMajor = 1;
// 1.1 added the split into groups, the survey's seed, the criteria beyond the first and the
// respondents' records; a file without any of them is written as 1.0, byte for byte what an earlier
// program wrote.
constexpr std::string_view kVersionWithoutNewMembers = "1.0";
constexpr std::string_view kVersion = "1.1";
// Deeper than any member the program writes, and than any sane newer one; the parser is not
// recursive, this bounds what a hostile file costs.
constexpr int kMaxDepth = 64;

const char* const kKnownFields[] = {
    "format",         "version",       "unit",       "date",   "question",    "choiceLimit",
    "rejectionLimit", "groupSizeText", "groupSize",  "roster", "sociomatrix", "persons",
    "report",         "split",         "surveySeed", "kind",   "weight",      "moreCriteria"};
const char* const kKnownCriterionFields[] = {"question",       "kind",        "weight",  "choiceLimit",
                                             "rejectionLimit", "sociomatrix", "persons", "report"};
const char* const kKnownPersonFields[] = {"number",   "rank",   "name",    "subunit", "note",
                                          "noAnswer", "pinned", "chooses", "rejects"};
// A respondent's record on a criterion, one list of person numbers a member, beside the marks of the
// person (of the test's persons for the first criterion, of the criterion's persons for the others).
const char* const kRecordFields[] = {"choiceOrder", "rejectionOrder", "expectedChoosers",
                                     "expectedRejecters"};
constexpr std::vector<int> RespondentRecord::*const kRecordLists[] = {
    &RespondentRecord::choiceOrder, &RespondentRecord::rejectionOrder, &RespondentRecord::expectedChoosers,
    &RespondentRecord::expectedRejecters};
static_assert(std::size(kRecordFields) == std::size(kRecordLists));

template <std::size_t N>
bool IsKnown(const std::string& key, const char* const (&known)[N]) {
  return std::any_of(std::begin(known), std::end(known), [&key](const char* name) { return key == name; });
}

std::string Utf8(const std::string& ansi) { return Cp1251ToUtf8(ansi); }

TableShape ShapeOf(const CellTable& table) {
  return {table.RowCount(), table.ColCount(), table.FixedRows(), table.FixedCols()};
}

bool IsMarkCell(int col, int row, int n, std::string_view text) {
  return IsInChoiceArea(col, row, n) && IsMark(text);
}

// ---------------------------------------------------------------------------------------------
// Writing: straight into one buffer, texts escaped as nlohmann/json's dump() escapes them.

void AppendInteger(std::string& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// Writes the JSON escape of a byte that JSON does not take as it is (a quote, a backslash, a
// control character), as nlohmann/json's dump() writes it; returns its length.
std::size_t WriteEscape(unsigned char c, char* to) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char* shortForm = c == '"'    ? "\\\""
                          : c == '\\' ? "\\\\"
                          : c == '\b' ? "\\b"
                          : c == '\f' ? "\\f"
                          : c == '\n' ? "\\n"
                          : c == '\r' ? "\\r"
                          : c == '\t' ? "\\t"
                                      : nullptr;
  if (shortForm != nullptr) {
    to[0] = shortForm[0];
    to[1] = shortForm[1];
    return 2;
  }
  const char form[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
  std::copy(std::begin(form), std::end(form), to);
  return sizeof form;
}

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// A JSON string of UTF-8 text.
void AppendString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!NeedsEscape(c)) {
      out.push_back(ch);
      continue;
    }
    char escape[6];
    out.append(escape, WriteEscape(c, escape));
  }
  out.push_back('"');
}

// A JSON string of a Windows-1251 text, converted byte by byte as Cp1251ToUtf8 converts it. The
// bytes go through a small buffer: most texts are names, two bytes a letter in UTF-8.
void AppendAnsi(std::string& out, std::string_view ansi) {
  struct Utf8Letter {
    char bytes[4] = {};
    std::size_t size = 0;
  };
  static const std::array<Utf8Letter, 128> kUpperHalf = [] {
    std::array<Utf8Letter, 128> letters;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const std::string utf8 = Utf8(std::string(1, static_cast<char>(byte)));
      Utf8Letter& letter = letters[static_cast<std::size_t>(byte - 0x80)];
      letter.size = std::min(utf8.size(), sizeof letter.bytes);
      std::copy_n(utf8.begin(), letter.size, letter.bytes);
    }
    return letters;
  }();
  char buffer[1024];
  std::size_t used = 0;
  buffer[used++] = '"';
  for (const char ch : ansi) {
    if (used + 8 > sizeof buffer) {
      out.append(buffer, used);
      used = 0;
    }
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      const Utf8Letter& letter = kUpperHalf[c - 0x80];
      std::copy_n(letter.bytes, sizeof letter.bytes, buffer + used);
      used += letter.size;
    } else if (NeedsEscape(c)) {
      used += WriteEscape(c, buffer + used);
    } else {
      buffer[used++] = ch;
    }
  }
  buffer[used++] = '"';
  out.append(buffer, used);
}

void AppendNumber(std::string& out, double value) { out += Json(value).dump(); }

// Whether a record of respondent `respondent` may name `person` on a criterion of n persons.
bool IsOtherPerson(int person, int respondent, int n) {
  return person >= 1 && person <= n && person != respondent;
}

// Whether a list of respondent `respondent`'s record names only other persons of 1..n, each once, as
// a reader requires.
bool IsSoundList(const std::vector<int>& persons, int respondent, int n) {
  return std::all_of(persons.begin(), persons.end(),
                     [&](int person) { return IsOtherPerson(person, respondent, n); }) &&
         !RepeatedPerson(persons);
}

// The part of such a list a reader takes: a record the document holds for persons since removed
// from the sociomatrix still saves to a file that opens.
std::vector<int> SoundPart(const std::vector<int>& persons, int respondent, int n) {
  std::vector<int> sound;
  std::vector<bool> named(static_cast<std::size_t>(std::max(n, 0)) + 1);
  for (int person : persons) {
    if (!IsOtherPerson(person, respondent, n) || named[static_cast<std::size_t>(person)]) continue;
    named[static_cast<std::size_t>(person)] = true;
    sound.push_back(person);
  }
  return sound;
}

void AppendNumbers(std::string& out, const std::vector<int>& numbers) {
  out.push_back('[');
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0) out.push_back(',');
    AppendInteger(out, numbers[k]);
  }
  out.push_back(']');
}

// The members of respondent `respondent`'s record on a criterion of n persons, each after a comma;
// nothing of an empty list, so that a test without records keeps its bytes.
void AppendRecord(std::string& out, const std::vector<RespondentRecord>& records, int respondent, int n) {
  if (respondent > n || respondent > static_cast<int>(records.size())) return;
  const RespondentRecord& record = records[static_cast<std::size_t>(respondent) - 1];
  for (std::size_t field = 0; field < std::size(kRecordFields); ++field) {
    const std::vector<int>& persons = record.*kRecordLists[field];
    const bool sound = IsSoundList(persons, respondent, n);
    const std::vector<int> part = sound ? std::vector<int>() : SoundPart(persons, respondent, n);
    const std::vector<int>& written = sound ? persons : part;
    if (written.empty()) continue;
    out += ",\"";
    out += kRecordFields[field];
    out += "\":";
    AppendNumbers(out, written);
  }
}

// Whether AppendRecord writes anything for persons 1..n: whether a list names another person.
bool WritesRecords(const std::vector<RespondentRecord>& records, int n) {
  for (int respondent = 1; respondent <= std::min(n, static_cast<int>(records.size())); ++respondent)
    for (const auto list : kRecordLists) {
      const std::vector<int>& persons = records[static_cast<std::size_t>(respondent) - 1].*list;
      if (std::any_of(persons.begin(), persons.end(),
                      [&](int person) { return IsOtherPerson(person, respondent, n); }))
        return true;
    }
  return false;
}

// The tally labels a build of the sociomatrix writes below and right of the persons, from the
// builder itself: (0, n + 1 + k) and (n + 1 + k, 0) hold rowLabels[k] and columnLabels[k].
struct TallyLabels {
  std::string rowLabels[3];
  std::string columnLabels[3];
};

const TallyLabels& Labels() {
  static const TallyLabels labels = [] {
    CellTable roster;
    roster.SetColCount(2);
    roster.SetRowCount(2);
    CellTable matrix;
    BuildSociomatrix(matrix, roster, "1");
    TallyLabels built;
    for (int k = 0; k < 3; ++k) {
      built.rowLabels[k] = matrix.Cells(0, 2 + k);
      built.columnLabels[k] = matrix.Cells(2 + k, 0);
    }
    return built;
  }();
  return labels;
}

// Visits the cells of one row of the table as rebuilding it from the persons gives it, in column
// order (see docs/test-file.md).
using BaseRow = std::function<void(int row, const std::function<void(int col, const std::string&)>&)>;

BaseRow RosterBaseRow(const CellTable& roster) {
  // Rows below the header hold the persons' ranks and names: the file lists a person for every row.
  return [header0 = Ansi("Військове звання"), header1 = Ansi("Прізвище та ініціали"), &roster](
             int row, const std::function<void(int, const std::string&)>& visit) {
    if (row == 0) {
      visit(0, header0);
      visit(1, header1);
      return;
    }
    for (int col = 0; col < 2; ++col)
      if (const std::string& text = roster.Cells(col, row); !text.empty()) visit(col, text);
  };
}

BaseRow SociomatrixBaseRow(const CellTable& roster, int n) {
  return [&roster, n](int row, const std::function<void(int, const std::string&)>& visit) {
    if (n <= 0) return;
    const TallyLabels& labels = Labels();
    if (row == 0) {
      for (int k = 1; k <= n; ++k) {
        const std::string& name = roster.Cells(1, k);
        if (!name.empty()) visit(k, VerticalForm(name));
      }
      for (int k = 0; k < 3; ++k) visit(n + 1 + k, labels.columnLabels[k]);
    } else if (row <= n) {
      const std::string& name = roster.Cells(1, row);
      if (!name.empty()) visit(0, name);
    } else if (row <= n + 3) {
      visit(0, labels.rowLabels[row - n - 1]);
    }
  };
}

void AppendCell(std::string& out, bool& first, int col, int row, const std::string& ansi) {
  out += first ? "[" : ",[";
  first = false;
  AppendInteger(out, col);
  out.push_back(',');
  AppendInteger(out, row);
  out.push_back(',');
  AppendAnsi(out, ansi);
  out.push_back(']');
}

// The table's layout and the cells within its size where it differs from its base, leaving out
// the marks.
// The marks of a table's rows as its cells are written, so that the persons' lines need not read
// the rows again: row r's are [start[r], start[r + 1]) of `receivers`, a choice as the receiver's
// column, a rejection as its negative.
struct MarksByRow {
  std::vector<int> receivers;
  std::vector<std::size_t> start;
};

void AppendTable(std::string& out, const CellTable& table, const BaseRow& baseRow, int marked,
                 MarksByRow* marks = nullptr) {
  out += "{\"rows\":";
  AppendInteger(out, table.RowCount());
  out += ",\"columns\":";
  AppendInteger(out, table.ColCount());
  out += ",\"fixedRows\":";
  AppendInteger(out, table.FixedRows());
  out += ",\"fixedColumns\":";
  AppendInteger(out, table.FixedCols());
  out += ",\"cells\":[";
  bool first = true;
  const int rows = table.RowCount();
  const int columns = table.ColCount();
  std::vector<std::pair<int, const std::string*>> own;
  for (int row = 0; row < rows; ++row) {
    own.clear();
    if (marks) marks->start.push_back(marks->receivers.size());
    table.ForEachInRow(row, [&](int col, const std::string& text) {
      if (col >= columns) return;
      if (!IsMarkCell(col, row, marked, text))
        own.emplace_back(col, &text);
      else if (marks)
        marks->receivers.push_back(IsChoice(text) ? col : -col);
    });
    std::size_t next = 0;
    baseRow(row, [&](int col, const std::string& text) {
      if (col >= columns) return;
      for (; next < own.size() && own[next].first < col; ++next)
        AppendCell(out, first, own[next].first, row, *own[next].second);
      if (next < own.size() && own[next].first == col) {
        if (*own[next].second != text) AppendCell(out, first, col, row, *own[next].second);
        ++next;
      } else if (!IsMarkCell(col, row, marked, table.Cells(col, row))) {
        AppendCell(out, first, col, row, std::string());
      }
    });
    for (; next < own.size(); ++next) AppendCell(out, first, own[next].first, row, *own[next].second);
  }
  if (marks) marks->start.push_back(marks->receivers.size());
  out += "]}";
}

// The members of a JSON object's text, each as its key's and its value's bytes; nothing for a text
// that is no object.
std::vector<std::pair<std::string, std::string_view>> RawMembers(std::string_view object);

// Person `person`'s "chooses" and "rejects", each member after a comma.
void AppendMarks(std::string& out, int person, const MarksByRow& marks, std::vector<int>& chooses,
                 std::vector<int>& rejects) {
  chooses.clear();
  rejects.clear();
  if (static_cast<std::size_t>(person) + 1 < marks.start.size()) {
    for (std::size_t k = marks.start[static_cast<std::size_t>(person)];
         k < marks.start[static_cast<std::size_t>(person) + 1]; ++k) {
      const int receiver = marks.receivers[k];
      if (receiver > 0)
        chooses.push_back(receiver);
      else
        rejects.push_back(-receiver);
    }
  }
  out += ",\"chooses\":";
  AppendNumbers(out, chooses);
  out += ",\"rejects\":";
  AppendNumbers(out, rejects);
}

void AppendRawMembers(std::string& out, std::string_view object) {
  for (const auto& [key, value] : RawMembers(object)) {
    out.push_back(',');
    out += key;
    out.push_back(':');
    out += value;
  }
}

void AppendPerson(std::string& out, const TestDocument::Contents& contents, int person, int marked,
                  const MarksByRow& marks, std::vector<int>& chooses, std::vector<int>& rejects) {
  out += "{\"number\":";
  AppendInteger(out, person);
  out += ",\"rank\":";
  AppendAnsi(out, contents.roster.Cells(0, person));
  out += ",\"name\":";
  AppendAnsi(out, contents.roster.Cells(1, person));
  static const PersonDetails kNone;
  const PersonDetails& details = person <= static_cast<int>(contents.details.size())
                                     ? contents.details[static_cast<std::size_t>(person - 1)]
                                     : kNone;
  if (!details.subunit.empty()) {
    out += ",\"subunit\":";
    AppendAnsi(out, details.subunit);
  }
  if (!details.note.empty()) {
    out += ",\"note\":";
    AppendAnsi(out, details.note);
  }
  if (details.noAnswer) out += ",\"noAnswer\":true";
  if (details.pinned) {
    out += ",\"pinned\":{\"x\":";
    AppendNumber(out, details.pinned->x);
    out += ",\"y\":";
    AppendNumber(out, details.pinned->y);
    out += "}";
  }
  AppendMarks(out, person, marks, chooses, rejects);
  AppendRecord(out, contents.records, person, marked);
  AppendRawMembers(out, details.unknownFields);
  out.push_back('}');
}

void AppendPairs(std::string& out, const char* name, const std::vector<std::pair<int, int>>& pairs) {
  out += ",\"";
  out += name;
  out += "\":[";
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    out += k > 0 ? ",[" : "[";
    AppendInteger(out, pairs[k].first);
    out.push_back(',');
    AppendInteger(out, pairs[k].second);
    out.push_back(']');
  }
  out.push_back(']');
}

// The split with persons and groups numbered from 1, as everywhere in the file.
void AppendSplit(std::string& out, const TestSplit& split) {
  const TeamConstraints& conditions = split.constraints;
  out += "{\"groupCount\":";
  AppendInteger(out, split.groupCount);
  out += ",\"participants\":[";
  for (std::size_t k = 0; k < split.participants.size(); ++k) {
    if (k > 0) out.push_back(',');
    AppendInteger(out, split.participants[k] + 1);
  }
  out += "],\"groups\":[";
  for (std::size_t k = 0; k < split.groupOf.size(); ++k) {
    if (k > 0) out.push_back(',');
    AppendInteger(out, split.groupOf[k] + 1);
  }
  out += "],\"proven\":";
  out += split.proven ? "true" : "false";
  out += ",\"movedByHand\":";
  out += split.movedByHand ? "true" : "false";
  out += ",\"conditions\":{\"groupCount\":";
  AppendInteger(out, conditions.groupCount);
  out += ",\"minSize\":";
  AppendInteger(out, conditions.minSize);
  out += ",\"maxSize\":";
  AppendInteger(out, conditions.maxSize);
  std::vector<std::pair<int, int>> pairs;
  for (const PersonPair& pair : conditions.together) pairs.emplace_back(pair.first + 1, pair.second + 1);
  AppendPairs(out, "together", pairs);
  pairs.clear();
  for (const PersonPair& pair : conditions.apart) pairs.emplace_back(pair.first + 1, pair.second + 1);
  AppendPairs(out, "apart", pairs);
  pairs.clear();
  for (const FixedPerson& fixed : conditions.fixed) pairs.emplace_back(fixed.person + 1, fixed.group + 1);
  AppendPairs(out, "fixed", pairs);
  out += "}}";
}

// A criterion beyond the first: its terms, its sociomatrix over the test's roster, the marks of
// each person of it, and its report text when it has one.
void AppendCriterion(std::string& out, const Criterion& criterion, const CellTable& roster) {
  out += "{\"question\":";
  AppendAnsi(out, criterion.terms.question);
  out += ",\"kind\":";
  AppendString(out, CriterionKindName(criterion.terms.kind));
  out += ",\"weight\":";
  AppendNumber(out, criterion.terms.weight);
  out += ",\"choiceLimit\":";
  AppendInteger(out, criterion.terms.choiceLimit);
  out += ",\"rejectionLimit\":";
  AppendInteger(out, criterion.terms.rejectionLimit);
  AppendRawMembers(out, criterion.terms.unknownFields);
  out += ",\n     \"sociomatrix\":";
  const int marked = MarkedPersons(ShapeOf(criterion.sociomatrix));
  MarksByRow marks;
  AppendTable(out, criterion.sociomatrix, SociomatrixBaseRow(roster, marked), marked, &marks);
  out += ",\n     \"persons\":[";
  std::vector<int> chooses;
  std::vector<int> rejects;
  for (int person = 1; person <= marked; ++person) {
    out += person == 1 ? "\n      {\"number\":" : ",\n      {\"number\":";
    AppendInteger(out, person);
    AppendMarks(out, person, marks, chooses, rejects);
    AppendRecord(out, criterion.records, person, marked);
    out.push_back('}');
  }
  out += "]";
  if (!criterion.reportText.empty()) {
    out += ",\n     \"report\":";
    AppendAnsi(out, criterion.reportText);
  }
  out.push_back('}');
}

// The persons the file lists: every roster row, every person of the sociomatrix, every person
// with details.
int PersonCount(const TestDocument::Contents& contents) {
  // The roster's header row is not a person. With 31 roster rows, a 34 by 34 sociomatrix and
  // details for 32 persons, the numbers are 30, 30 and 32, so 32 are listed; the 0 covers a roster
  // without rows.
  return std::max({contents.roster.RowCount() - 1, MarkedPersons(ShapeOf(contents.sociomatrix)),
                   static_cast<int>(contents.details.size()), 0});
}

void BeginMember(std::string& out, std::string_view key) {
  out += out.empty() ? "{\n  " : ",\n  ";
  out += key;
  out += ": ";
}

void AppendTextMember(std::string& out, const char* key, const std::string& ansi) {
  BeginMember(out, std::string("\"") + key + "\"");
  AppendAnsi(out, ansi);
}

void AppendIntegerMember(std::string& out, const char* key, long long value) {
  BeginMember(out, std::string("\"") + key + "\"");
  AppendInteger(out, value);
}

std::string WriteTestDocument(const TestDocument::Contents& contents, const ProgressCallback& progress) {
  const int persons = PersonCount(contents);
  const int marked = MarkedPersons(ShapeOf(contents.sociomatrix));
  const bool hasFirstTerms = contents.kind != CriterionKind::Other || contents.weight != 1;
  const bool hasNewMembers = contents.split.has_value() || contents.surveySeed != 0 || hasFirstTerms ||
                             !contents.moreCriteria.empty() || WritesRecords(contents.records, marked);

  std::string out;
  // A person's line is rarely longer than this; reserving it spares the copies of growing.
  out.reserve(4096 + static_cast<std::size_t>(persons) * 320);
  BeginMember(out, "\"format\"");
  AppendString(out, kFormatName);
  BeginMember(out, "\"version\"");
  AppendString(out, hasNewMembers ? kVersion : kVersionWithoutNewMembers);
  AppendTextMember(out, "unit", contents.properties.unit);
  AppendTextMember(out, "date", contents.properties.date);
  AppendTextMember(out, "question", contents.properties.question);
  AppendIntegerMember(out, "choiceLimit", contents.properties.choiceLimit);
  AppendIntegerMember(out, "rejectionLimit", contents.properties.rejectionLimit);
  if (hasFirstTerms) {
    BeginMember(out, "\"kind\"");
    AppendString(out, CriterionKindName(contents.kind));
    BeginMember(out, "\"weight\"");
    AppendNumber(out, contents.weight);
  }
  AppendTextMember(out, "groupSizeText", contents.countText);
  BeginMember(out, "\"groupSize\"");
  if (const std::optional<int> groupSize = TryGroupSize(contents.countText))
    AppendInteger(out, *groupSize);
  else
    out += "null";
  BeginMember(out, "\"roster\"");
  AppendTable(out, contents.roster, RosterBaseRow(contents.roster), 0);
  BeginMember(out, "\"sociomatrix\"");
  MarksByRow marks;
  AppendTable(out, contents.sociomatrix, SociomatrixBaseRow(contents.roster, marked), marked, &marks);
  if (contents.surveySeed != 0) AppendIntegerMember(out, "surveySeed", contents.surveySeed);
  if (contents.split) {
    BeginMember(out, "\"split\"");
    AppendSplit(out, *contents.split);
  }
  if (!contents.moreCriteria.empty()) {
    BeginMember(out, "\"moreCriteria\"");
    for (std::size_t k = 0; k < contents.moreCriteria.size(); ++k) {
      out += k == 0 ? "[\n    " : ",\n    ";
      AppendCriterion(out, contents.moreCriteria[k], contents.roster);
    }
    out += "\n  ]";
  }
  for (const auto& [key, value] : RawMembers(contents.unknownFields)) {
    BeginMember(out, key);
    out += value;
  }
  out += ",\n  \"persons\": [";
  std::vector<int> chooses;
  std::vector<int> rejects;
  for (int person = 1; person <= persons; ++person) {
    out += person == 1 ? "\n    " : ",\n    ";
    AppendPerson(out, contents, person, marked, marks, chooses, rejects);
    if (progress && person % 1024 == 0) progress(person, persons);
  }
  out += persons > 0 ? "\n  ]" : "]";
  AppendTextMember(out, "report", contents.reportText);
  out += "\n}\n";
  return out;
}

// ---------------------------------------------------------------------------------------------
// Reading: nlohmann/json's parser hands its events to the reader, which puts each value in its
// place as it comes; no tree of the whole file is built.

// Where the parser stands in the bytes. The parser reads through iterators that share one cursor,
// so that a member unknown to this version can be kept as the very bytes it was written in.
struct Cursor {
  const char* at = nullptr;
};

class CursorIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CursorIterator() = default;
  explicit CursorIterator(Cursor* cursor) : m_cursor(cursor) {}
  reference operator*() const { return *m_cursor->at; }
  CursorIterator& operator++() {
    ++m_cursor->at;
    return *this;
  }
  CursorIterator operator++(int) {
    CursorIterator before = *this;
    ++m_cursor->at;
    return before;
  }
  bool operator==(const CursorIterator& other) const { return m_cursor->at == other.m_cursor->at; }

 private:
  Cursor* m_cursor = nullptr;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the value of a member begins, from the end of its key: past blanks, the colon, blanks.
const char* ValueStart(const char* afterKey, const char* end) {
  while (afterKey < end && (IsBlank(*afterKey) || *afterKey == ':')) ++afterKey;
  return afterKey;
}

// Where a number, literal or string that the parser accepted ends.
const char* ScalarEnd(const char* start, const char* end) {
  if (start < end && *start == '"') {
    for (const char* at = start + 1; at < end; ++at) {
      if (*at == '\\')
        ++at;
      else if (*at == '"')
        return at + 1;
    }
    return end;
  }
  const char* at = start;
  while (at < end && !IsBlank(*at) && *at != ',' && *at != '}' && *at != ']') ++at;
  return at;
}

// Runs nlohmann's parser over the bytes with `handler`, which sees the shared cursor.
template <typename Handler>
void ParseEvents(std::string_view bytes, Cursor& cursor, Handler& handler) {
  Cursor end{bytes.data() + bytes.size()};
  cursor.at = bytes.data();
  Json::sax_parse(CursorIterator(&cursor), CursorIterator(&end), &handler);
}

// Collects the members of one object as raw bytes (see RawMembers).
class RawMemberEvents {
 public:
  using Number = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;
  using String = Json::string_t;

  RawMemberEvents(const Cursor& cursor, const char* end) : m_cursor(cursor), m_end(end) {}
  std::vector<std::pair<std::string, std::string_view>> members;

  bool null() { return Scalar(); }
  bool boolean(bool) { return Scalar(); }
  bool number_integer(Number) { return Scalar(); }
  bool number_unsigned(Unsigned) { return Scalar(); }
  bool number_float(Float, const String&) { return Scalar(); }
  bool string(String&) { return Scalar(); }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(); }
  bool start_array(std::size_t) { return m_depth > 0 && Open(); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(String& name) {
    if (m_depth == 1) {
      m_key = Json(name).dump();
      m_valueStart = ValueStart(m_cursor.at, m_end);
    }
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    members.clear();
    return false;
  }

 private:
  bool Scalar() {
    if (m_depth == 1)
      members.emplace_back(
          m_key, std::string_view(m_valueStart,
                                  static_cast<std::size_t>(ScalarEnd(m_valueStart, m_end) - m_valueStart)));
    return m_depth > 0;
  }
  bool Open() {
    ++m_depth;
    return true;
  }
  bool Close() {
    if (--m_depth == 1)
      members.emplace_back(
          m_key, std::string_view(m_valueStart, static_cast<std::size_t>(m_cursor.at - m_valueStart)));
    return true;
  }

  const Cursor& m_cursor;
  const char* m_end;
  const char* m_valueStart = nullptr;
  std::string m_key;
  int m_depth = 0;
};

std::vector<std::pair<std::string, std::string_view>> RawMembers(std::string_view object) {
  if (object.empty()) return {};
  Cursor cursor;
  RawMemberEvents events(cursor, object.data() + object.size());
  ParseEvents(object, cursor, events);
  return std::move(events.members);
}

// Raw members joined into one object's text, a later one of a key taking the place of an earlier.
// The values are views of the bytes read, which outlive it: a large member is copied once, into the
// text.
class RawObject {
 public:
  void Add(std::string key, std::string_view value) {
    const auto same = std::find_if(m_members.begin(), m_members.end(),
                                   [&key](const auto& member) { return member.first == key; });
    if (same != m_members.end())
      same->second = value;
    else
      m_members.emplace_back(std::move(key), value);
  }
  std::string Text() const {
    if (m_members.empty()) return {};
    std::size_t size = 2;
    for (const auto& [key, value] : m_members) size += key.size() + value.size() + 2;
    std::string text;
    text.reserve(size);
    text.push_back('{');
    for (const auto& [key, value] : m_members) {
      if (text.size() > 1) text.push_back(',');
      text += key;
      text.push_back(':');
      text += value;
    }
    text.push_back('}');
    return text;
  }
  void Clear() { m_members.clear(); }

 private:
  std::vector<std::pair<std::string, std::string_view>> m_members;
};

// A cell of a table's "cells", checked once the table's size is known.
struct CellEntry {
  long long col = 0;
  long long row = 0;
  std::string text;  // UTF-8
};

struct TableMember {
  bool present = false;
  Json layout = Json::object();  // rows, columns, fixedRows, fixedColumns
  std::vector<CellEntry> cells;
  bool cellsPresent = false;
  bool cellsAreArray = true;
};

// A person's known members other than the marks, in the order of kKnownPersonFields; null where
// the file gives none.
using PersonFields = std::array<Json, std::size(kKnownPersonFields)>;

std::size_t PersonFieldIndex(std::string_view key) {
  for (std::size_t k = 0; k < std::size(kKnownPersonFields); ++k)
    if (key == kKnownPersonFields[k]) return k;
  return std::size(kKnownPersonFields);
}

struct PersonMarks {
  std::vector<int> chooses;  // ascending, distinct
  std::vector<int> rejects;
  RespondentRecord record;  // as the file gives it, checked once the sociomatrix is known
};

// The list of `marks` a member of a person names, null for a member that is no list of persons.
std::vector<int>* PersonList(PersonMarks& marks, std::string_view key) {
  if (key == "chooses") return &marks.chooses;
  if (key == "rejects") return &marks.rejects;
  for (std::size_t field = 0; field < std::size(kRecordFields); ++field)
    if (key == kRecordFields[field]) return &(marks.record.*kRecordLists[field]);
  return nullptr;
}

class Reader {
 public:
  using Number = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;
  using String = Json::string_t;

  Reader(std::string fileName, const ProgressCallback& progress)
      : m_fileName(std::move(fileName)), m_progress(progress) {}

  TestDocument::Contents Read(std::string_view bytes, std::string* warning) {
    if (bytes.size() > kMaxTestDocumentBytes)
      Refuse("він більший за " + IntToStr(static_cast<long long>(kMaxTestDocumentBytes >> 20)) + " МБ");
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    m_begin = bytes.data();
    m_end = bytes.data() + bytes.size();
    try {
      ParseEvents(bytes, m_cursor, *this);
    } catch (const Json::parse_error& error) {
      Refuse("це не JSON або файл обрізано (байт " + IntToStr(static_cast<long long>(error.byte)) + ")");
    } catch (const Json::out_of_range&) {
      // A number with more digits or a larger exponent than any number can hold.
      Refuse("у ньому є число, завелике для будь-якого поля");
    }
    if (!m_rootIsObject) Refuse("це не об'єкт JSON");
    return Finish(warning);
  }

  // The parser's events.
  bool null() { return Scalar(Json(nullptr)); }
  bool boolean(bool value) { return Scalar(Json(value)); }
  bool number_integer(Number value) {
    if (InList() && value >= 1 && value <= kMaxTestTableSize) return ListNumber(static_cast<int>(value));
    return InCell() ? CellInteger(value) : Scalar(Json(value));
  }
  bool number_unsigned(Unsigned value) {
    if (InList() && value >= 1 && value <= static_cast<Unsigned>(kMaxTestTableSize))
      return ListNumber(static_cast<int>(value));
    return InCell() && value <= static_cast<Unsigned>(std::numeric_limits<long long>::max())
               ? CellInteger(static_cast<long long>(value))
               : Scalar(Json(value));
  }
  bool number_float(Float value, const String&) { return Scalar(Json(value)); }
  bool string(String& value) { return InCell() ? CellText(value) : Scalar(Json(std::move(value))); }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(String& name) {
    m_keyEnd = m_cursor.at;
    m_key = std::move(name);
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // What the innermost open container is to the reader.
  enum class Place {
    Root,      // the test's object
    Table,     // "roster" or "sociomatrix"
    Cells,     // a table's "cells"
    Persons,   // "persons"
    Person,    // one of them
    Marks,     // a person's "chooses" or "rejects"
    Cell,      // one of them: [column, row, "text"]
    Value,     // inside a known member built as a small tree ("pinned", "split", ...)
    Kept,      // inside a member unknown to this version, kept as its bytes
    Criteria,  // inside "moreCriteria": its events go to the criteria's own places
    Skipped,   // inside what the file does not need: a non-object root, a table's own extras
  };

  // "moreCriteria" as its events come: each criterion's values, checked once the roster is known.
  enum class CriterionPlace {
    List,
    Criterion,
    Table,
    Cells,
    Cell,
    Persons,
    Person,
    Marks,
    Value,
    Kept,
    Skipped
  };
  struct CriterionRead {
    Json terms = Json::object();  // the known members other than the table and the persons
    RawObject unknown;            // the members this version does not know, as their bytes
    TableMember table;
    bool personsPresent = false;
    std::vector<PersonMarks> marks;
    std::vector<Json> numbers;  // each person's "number"
  };

  // `reason` continues the sentence and carries no full stop, which is added here. It does not
  // return, so the code after a failed check may rely on the check.
  [[noreturn]] void Refuse(const std::string& reason) const {
    throw PlatformError("Файл \"" + ExpandFileName(m_fileName) + "\" не є тестом Гуртографа: " + reason +
                        ".");
  }

  // Parsing is told as the first three quarters of the work, putting what it read in place as the
  // last.
  long long ProgressTotal() const { return 4 * std::max<long long>(1, m_end - m_begin); }
  void Tick() {
    if (m_progress && ++m_events % 65536 == 0) m_progress(3 * (m_cursor.at - m_begin), ProgressTotal());
  }

  // --- values outside any container of their own

  bool Scalar(Json value) {
    Tick();
    if (m_places.empty()) return true;  // a root that is no object
    if (m_places.back() == Place::Criteria) {
      CriteriaScalar(std::move(value));
      return true;
    }
    switch (m_places.back()) {
      case Place::Root:
        RootMember(std::move(value));
        break;
      case Place::Table:
        TableValue(std::move(value));
        break;
      case Place::Cells:
      case Place::Cell:
        Refuse(CellFormMessage());
        break;
      case Place::Persons:
        Refuse("особа " + IntToStr(PersonNumber()) + " не є об'єктом JSON");
        break;
      case Place::Person:
        PersonMember(std::move(value));
        break;
      case Place::Marks:
        Mark(value);
        break;
      case Place::Value:
        PutValue(std::move(value));
        break;
      case Place::Criteria:
      case Place::Kept:
      case Place::Skipped:
        break;
    }
    return true;
  }

  void RootMember(Json value) {
    if (IsKnown(m_key, kKnownFields)) {
      if (m_key == "format" || m_key == "version") CheckEarly(m_key, value);
      m_root[m_key] = std::move(value);
    } else {
      KeepScalar(m_unknown);
    }
  }

  void TableValue(Json value) { m_tables[m_table].layout[m_key] = std::move(value); }

  void PersonMember(Json value) {
    if (PersonList(m_marks, m_key)) {
      Refuse("поле \"" + m_key + "\" особи " + IntToStr(PersonNumber()) + " не є масивом");
    } else if (IsKnown(m_key, kKnownPersonFields)) {
      m_person[PersonFieldIndex(m_key)] = std::move(value);
    } else {
      KeepScalar(m_personUnknown);
    }
  }

  void KeepScalar(RawObject& into) {
    const char* start = ValueStart(m_keyEnd, m_end);
    into.Add(Json(m_key).dump(),
             std::string_view(start, static_cast<std::size_t>(ScalarEnd(start, m_end) - start)));
  }

  // A person number of the list being read, of person `giver` (`which`: of which criterion).
  void ListValue(const Json& value, int giver, bool ofCriterion) {
    if (!value.is_number_integer() || value.get<long long>() < 1 ||
        value.get<long long>() > kMaxTestTableSize)
      Refuse(ListValueMessage(giver, value.dump(), ofCriterion));
    ListNumber(static_cast<int>(value.get<long long>()));
  }

  // Most numbers of a file are the persons' marks and records: they come straight from the parser.
  bool InList() const {
    return !m_places.empty() &&
           (m_places.back() == Place::Marks ||
            (m_places.back() == Place::Criteria && m_criterionPlaces.back() == CriterionPlace::Marks));
  }

  bool ListNumber(int person) {
    Tick();
    m_list->push_back(person);
    if (++m_markCount > kMaxMarks) Refuse("у ньому понад " + IntToStr(kMaxMarks) + " позначок");
    return true;
  }

  void Mark(const Json& value) { ListValue(value, PersonNumber(), false); }

  // Begins reading the list `key` of a person's `marks`.
  void OpenList(PersonMarks& marks) {
    m_list = PersonList(marks, m_key);
    m_list->clear();
    m_listIsMarks = m_list == &marks.chooses || m_list == &marks.rejects;
    m_listName = "";
    for (const char* field : kRecordFields)
      if (m_key == field) m_listName = field;
  }

  // The marks are kept as a set; a record keeps its order, the rank.
  void EndList() {
    if (!m_listIsMarks) return;
    std::sort(m_list->begin(), m_list->end());
    m_list->erase(std::unique(m_list->begin(), m_list->end()), m_list->end());
  }

  std::string ListValueMessage(int giver, const std::string& value, bool ofCriterion) const {
    const std::string which = ofCriterion ? CriterionName() : std::string();
    return m_listIsMarks ? MarkOutsideMessage(giver, value) + (which.empty() ? "" : ", у" + which)
                         : RecordOutsideMessage(m_listName, giver, value, which);
  }

  static std::string MarkOutsideMessage(int giver, const std::string& value) {
    return "особа " + IntToStr(giver) + " має позначку поза соціоматрицею (" + value + ")";
  }

  static std::string RecordOutsideMessage(const std::string& field, int respondent, const std::string& value,
                                          const std::string& which) {
    return "у полі \"" + field + "\" особи " + IntToStr(respondent) + which + " є " + value +
           ", а не номер особи соціоматриці";
  }

  // Respondent `respondent`'s record on a criterion of n persons, refused unless each of its lists
  // names other persons of the sociomatrix, each once.
  RespondentRecord CheckedRecord(RespondentRecord& record, int respondent, int n,
                                 const std::string& which) const {
    for (std::size_t field = 0; field < std::size(kRecordFields); ++field) {
      const std::vector<int>& persons = record.*kRecordLists[field];
      if (persons.empty()) continue;
      const std::string member =
          "у полі \"" + std::string(kRecordFields[field]) + "\" особи " + IntToStr(respondent) + which;
      if (respondent > n)
        Refuse("особи " + IntToStr(respondent) + which + " немає в соціоматриці, а поле \"" +
               kRecordFields[field] + "\" її має");
      for (int person : persons) {
        if (person > n)
          Refuse(RecordOutsideMessage(kRecordFields[field], respondent, IntToStr(person), which));
        if (person == respondent) Refuse(member + " є її власний номер");
      }
      if (const std::optional<int> repeated = RepeatedPerson(persons))
        Refuse(member + " особу " + IntToStr(*repeated) + " названо двічі");
    }
    return std::move(record);
  }

  // The checked records of persons 1.. of a criterion of n persons, up to the last one given.
  std::vector<RespondentRecord> CheckedRecords(std::vector<PersonMarks>& marks, int n,
                                               const std::string& which) const {
    std::size_t given = marks.size();
    while (given > 0 && marks[given - 1].record.Empty()) --given;
    std::vector<RespondentRecord> records;
    records.reserve(given);
    for (std::size_t k = 0; k < given; ++k)
      records.push_back(CheckedRecord(marks[k].record, static_cast<int>(k) + 1, n, which));
    return records;
  }

  // --- containers

  bool Open(bool object) {
    Tick();
    if (m_depth > kMaxDepth) Refuse("у ньому понад " + IntToStr(kMaxDepth) + " рівнів вкладення");
    ++m_depth;
    if (m_places.empty() && m_depth == 1) {
      m_rootIsObject = object;
      m_places.push_back(object ? Place::Root : Place::Skipped);
      return true;
    }
    switch (m_places.back()) {
      case Place::Root:
        OpenRootMember(object);
        break;
      case Place::Table:
        if (m_key == "cells" && !object) {
          m_tables[m_table].cells.clear();
          m_tables[m_table].cellsPresent = true;
          m_tables[m_table].cellsAreArray = true;
          m_places.push_back(Place::Cells);
        } else {
          if (m_key == "cells") {
            m_tables[m_table].cellsPresent = true;
            m_tables[m_table].cellsAreArray = false;
          }
          m_places.push_back(Place::Skipped);
        }
        break;
      case Place::Cells:
        if (object) Refuse(CellFormMessage());
        m_cell = CellEntry{};
        m_cellParts = 0;
        m_places.push_back(Place::Cell);
        break;
      case Place::Cell:
        Refuse(CellFormMessage());
      case Place::Persons:
        if (!object) Refuse("особа " + IntToStr(PersonNumber()) + " не є об'єктом JSON");
        m_person.fill(Json());
        m_personUnknown.Clear();
        m_marks = {};
        m_places.push_back(Place::Person);
        break;
      case Place::Person:
        if (PersonList(m_marks, m_key)) {
          if (object) Refuse("поле \"" + m_key + "\" особи " + IntToStr(PersonNumber()) + " не є масивом");
          OpenList(m_marks);
          m_places.push_back(Place::Marks);
        } else if (IsKnown(m_key, kKnownPersonFields)) {
          OpenValue(m_person[PersonFieldIndex(m_key)], object);
        } else {
          OpenKept(m_personUnknown);
        }
        break;
      case Place::Marks:
        Refuse(ListValueMessage(PersonNumber(), object ? "{…}" : "[…]", false));
      case Place::Value:
        OpenNested(object);
        break;
      case Place::Criteria:
        CriteriaOpen(object);
        break;
      case Place::Kept:
      case Place::Skipped:
        m_places.push_back(m_places.back());
        break;
    }
    return true;
  }

  void OpenRootMember(bool object) {
    if (m_key == "roster" || m_key == "sociomatrix") {
      m_table = m_key == "roster" ? 0 : 1;
      if (!object) {
        m_tables[m_table] = TableMember{};
        m_places.push_back(Place::Skipped);
        return;
      }
      m_tables[m_table] = TableMember{};
      m_tables[m_table].present = true;
      m_places.push_back(Place::Table);
    } else if (m_key == "persons") {
      m_personsPresent = true;
      m_personsAreArray = !object;
      m_names.clear();
      m_details.clear();
      m_personMarks.clear();
      m_markCount = 0;
      m_places.push_back(object ? Place::Skipped : Place::Persons);
    } else if (m_key == "moreCriteria") {
      m_criteria.clear();
      m_criterionPlaces.clear();
      m_criteriaPresent = true;
      m_places.push_back(Place::Criteria);
      CriteriaOpen(object);
    } else if (IsKnown(m_key, kKnownFields)) {
      OpenValue(m_root[m_key], object);
    } else {
      OpenKept(m_unknown);
    }
  }

  // Starts building a known member's value as a small tree at `target`.
  void OpenValue(Json& target, bool object) {
    target = object ? Json::object() : Json::array();
    m_valueValues = 0;
    m_valueMember = m_key;
    m_values.assign(1, &target);
    m_places.push_back(Place::Value);
  }

  void OpenNested(bool object) {
    Json* added = PutValue(object ? Json::object() : Json::array());
    m_values.push_back(added);
    m_places.push_back(Place::Value);
  }

  Json* PutValue(Json value) {
    if (++m_valueValues > kMaxMemberValues)
      Refuse("поле \"" + m_valueMember + "\" має понад " +
             IntToStr(static_cast<long long>(kMaxMemberValues)) + " значень");
    Json& container = *m_values.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    Json& member = container[m_key];
    member = std::move(value);
    return &member;
  }

  void OpenKept(RawObject& into) {
    StartKept(into);
    m_places.push_back(Place::Kept);
  }

  // Marks where the value of the member `m_key`, kept as its bytes, begins.
  void StartKept(RawObject& into) {
    m_keptInto = &into;
    m_keptKey = Json(m_key).dump();
    m_keptStart = ValueStart(m_keyEnd, m_end);
  }

  void EndKept() {
    m_keptInto->Add(std::move(m_keptKey),
                    std::string_view(m_keptStart, static_cast<std::size_t>(m_cursor.at - m_keptStart)));
  }

  bool Close() {
    --m_depth;
    if (m_places.back() == Place::Criteria) {
      CriteriaClose();
      if (m_criterionPlaces.empty()) m_places.pop_back();
      return true;
    }
    const Place closed = m_places.back();
    m_places.pop_back();
    const bool ended = m_places.empty() || m_places.back() != closed;
    switch (closed) {
      case Place::Value:
        m_values.pop_back();
        break;
      case Place::Cell:
        if (m_cellParts != 3) Refuse(CellFormMessage());
        m_tables[m_table].cells.push_back(std::move(m_cell));
        break;
      case Place::Kept:
        if (ended) EndKept();
        break;
      case Place::Marks:
        EndList();
        break;
      case Place::Person:
        EndPerson();
        break;
      default:
        break;
    }
    return true;
  }

  // --- what the events build

  std::string CellFormMessage() const {
    return "клітинку таблиці \"" + std::string(m_table == 0 ? "roster" : "sociomatrix") +
           "\" задано не як [стовпець, рядок, текст]";
  }

  // A cell's parts come straight from the parser: most cells of a file are the tallies.
  bool InCell() const { return !m_places.empty() && m_places.back() == Place::Cell; }

  bool CellInteger(long long value) {
    Tick();
    if (m_cellParts == 0)
      m_cell.col = value;
    else if (m_cellParts == 1)
      m_cell.row = value;
    else
      Refuse(CellFormMessage());
    ++m_cellParts;
    return true;
  }

  bool CellText(String& text) {
    Tick();
    if (m_cellParts != 2) Refuse(CellFormMessage());
    m_cell.text = std::move(text);
    ++m_cellParts;
    return true;
  }

  int PersonNumber() const { return static_cast<int>(m_names.size()) + 1; }

  void EndPerson() {
    const int number = PersonNumber();
    if (number > kMaxTestTableSize) Refuse("у ньому забагато осіб");
    if (Integer(m_person, "number", 1, kMaxTestTableSize) != number)
      Refuse("особи не йдуть по порядку: " + IntToStr(number) + "-й запис має інший номер");
    std::string rank = Text(m_person, "rank", number);
    std::string name = Text(m_person, "name", number);
    PersonDetails details;
    details.subunit = Text(m_person, "subunit", number);
    details.note = Text(m_person, "note", number);
    details.noAnswer = Flag(m_person, "noAnswer");
    details.pinned = Pin(m_person, number);
    details.unknownFields = m_personUnknown.Text();
    for (int receiver : m_marks.chooses)
      if (std::binary_search(m_marks.rejects.begin(), m_marks.rejects.end(), receiver))
        Refuse("особа " + IntToStr(number) + " і обирає, і відхиляє особу " + IntToStr(receiver));
    m_names.emplace_back(std::move(rank), std::move(name));
    m_details.push_back(std::move(details));
    m_personMarks.push_back(std::move(m_marks));
    m_marks = {};
  }

  // --- once every event has come

  TestDocument::Contents Finish(std::string* warning) {
    CheckFormat();
    TestDocument::Contents contents;
    contents.properties.unit = Text(m_root, "unit");
    contents.properties.date = Text(m_root, "date");
    contents.properties.question = Text(m_root, "question");
    contents.properties.choiceLimit = Integer(m_root, "choiceLimit", 0, kMaxGroupSize);
    contents.properties.rejectionLimit = Integer(m_root, "rejectionLimit", 0, kMaxGroupSize);
    contents.countText = Text(m_root, "groupSizeText");

    const TableShape rosterShape = Shape(0, "roster", kMaxRosterRows);
    const TableShape matrixShape = Shape(1, "sociomatrix", kMaxTestTableSize);
    const int marked = MarkedPersons(matrixShape);
    if (!m_personsPresent || !m_personsAreArray) Refuse("поле \"persons\" не є масивом");
    for (std::size_t i = 0; i < m_personMarks.size(); ++i) {
      const int giver = static_cast<int>(i) + 1;
      for (const std::vector<int>* list : {&m_personMarks[i].chooses, &m_personMarks[i].rejects})
        if (!list->empty() && (giver > marked || list->back() > marked))
          Refuse(MarkOutsideMessage(giver, IntToStr(giver > marked ? list->front() : list->back())));
    }
    contents.records = CheckedRecords(m_personMarks, marked, "");
    Report(1);

    contents.roster = RosterBase(rosterShape, m_names);
    ApplyCells(0, contents.roster, rosterShape);
    RestoreShape(contents.roster, rosterShape);
    Report(2);
    contents.sociomatrix = SociomatrixBase(matrixShape, contents.roster);
    for (std::size_t i = 0; i < m_personMarks.size(); ++i) {
      const int giver = static_cast<int>(i) + 1;
      for (int receiver : m_personMarks[i].chooses) contents.sociomatrix.SetCells(receiver, giver, "+");
      for (int receiver : m_personMarks[i].rejects) contents.sociomatrix.SetCells(receiver, giver, "-");
    }
    m_personMarks.clear();
    Report(3);
    ApplyCells(1, contents.sociomatrix, matrixShape);
    RestoreShape(contents.sociomatrix, matrixShape);
    contents.kind = Kind(m_root);
    contents.weight = Weight(m_root);
    contents.moreCriteria = MoreCriteria(contents.roster);
    contents.reportText = LongText(m_root, "report");
    contents.unknownFields = m_unknown.Text();
    contents.surveySeed = static_cast<std::uint32_t>(
        WideInteger(m_root, "surveySeed", 0, std::numeric_limits<std::uint32_t>::max()));
    contents.details = std::move(m_details);
    while (!contents.details.empty() && contents.details.back() == PersonDetails{})
      contents.details.pop_back();
    contents.split = ReadSplit(marked, warning);
    Report(4);
    return contents;
  }

  // --- the criteria beyond the first

  template <typename Object>
  CriterionKind Kind(const Object& object) const {
    const Json& value = Member(object, "kind");
    if (value.is_null()) return CriterionKind::Other;
    const std::optional<CriterionKind> kind =
        value.is_string() ? CriterionKindOfName(value.get_ref<const std::string&>()) : std::nullopt;
    if (!kind) Refuse("поле \"kind\" не є жодним із видів критерію (ділова, особиста, лідерство, інша)");
    return *kind;
  }

  template <typename Object>
  double Weight(const Object& object) const {
    const Json& value = Member(object, "weight");
    if (value.is_null()) return 1;
    if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > kMaxCriterionWeight)
      Refuse("поле \"weight\" не є числом від 0 до " + IntToStr(static_cast<long long>(kMaxCriterionWeight)));
    return value.get<double>();
  }

  // --- "moreCriteria" as its events come

  std::string CriterionName() const {
    return " критерію " + IntToStr(static_cast<long long>(m_criteria.size()) + 1);
  }

  void CriteriaScalar(Json value) {
    switch (m_criterionPlaces.back()) {
      case CriterionPlace::List:
        Refuse("опис" + CriterionName() + " не є об'єктом JSON");
      case CriterionPlace::Criterion: {
        CriterionRead& criterion = m_criteria.back();
        if (IsKnown(m_key, kKnownCriterionFields))
          criterion.terms[m_key] = std::move(value);
        else
          KeepScalar(criterion.unknown);
        break;
      }
      case CriterionPlace::Table:
        m_criteria.back().table.layout[m_key] = std::move(value);
        if (m_key == "cells") {
          m_criteria.back().table.cellsPresent = true;
          m_criteria.back().table.cellsAreArray = false;
        }
        break;
      case CriterionPlace::Cells:
        Refuse(CriterionCellMessage());
      case CriterionPlace::Cell:
        CriterionCellPart(std::move(value));
        break;
      case CriterionPlace::Persons:
        Refuse("особа " + IntToStr(static_cast<long long>(m_criteria.back().marks.size()) + 1) +
               " критерію " + IntToStr(static_cast<long long>(m_criteria.size()) + 1) +
               " не є об'єктом JSON");
      case CriterionPlace::Person:
        if (PersonList(m_criteria.back().marks.back(), m_key))
          Refuse("поле \"" + m_key + "\"" + CriterionName() + " не є масивом");
        if (m_key == "number") m_criteria.back().numbers.back() = std::move(value);
        break;
      case CriterionPlace::Marks:
        CriterionMark(value);
        break;
      case CriterionPlace::Value:
        PutValue(std::move(value));
        break;
      case CriterionPlace::Kept:
      case CriterionPlace::Skipped:
        break;
    }
  }

  void CriteriaOpen(bool object) {
    if (m_criterionPlaces.empty()) {
      m_criteriaAreArray = !object;
      m_criterionPlaces.push_back(object ? CriterionPlace::Skipped : CriterionPlace::List);
      return;
    }
    switch (m_criterionPlaces.back()) {
      case CriterionPlace::List:
        if (!object) Refuse("опис" + CriterionName() + " не є об'єктом JSON");
        m_criteria.emplace_back();
        m_criterionPlaces.push_back(CriterionPlace::Criterion);
        break;
      case CriterionPlace::Criterion: {
        CriterionRead& criterion = m_criteria.back();
        if (m_key == "sociomatrix") {
          criterion.table = TableMember{};
          criterion.table.present = object;
          m_criterionPlaces.push_back(object ? CriterionPlace::Table : CriterionPlace::Skipped);
        } else if (m_key == "persons") {
          if (object) Refuse("поле \"persons\"" + CriterionName() + " не є масивом");
          criterion.personsPresent = true;
          criterion.marks.clear();
          criterion.numbers.clear();
          m_criterionPlaces.push_back(CriterionPlace::Persons);
        } else if (IsKnown(m_key, kKnownCriterionFields)) {
          OpenCriterionValue(criterion.terms[m_key], object);
        } else {
          StartKept(criterion.unknown);
          m_criterionPlaces.push_back(CriterionPlace::Kept);
        }
        break;
      }
      case CriterionPlace::Table: {
        TableMember& table = m_criteria.back().table;
        if (m_key == "cells") {
          table.cells.clear();
          table.cellsPresent = true;
          table.cellsAreArray = !object;
        }
        m_criterionPlaces.push_back(m_key == "cells" && !object ? CriterionPlace::Cells
                                                                : CriterionPlace::Skipped);
        break;
      }
      case CriterionPlace::Cells:
        if (object) Refuse(CriterionCellMessage());
        m_cell = CellEntry{};
        m_cellParts = 0;
        m_criterionPlaces.push_back(CriterionPlace::Cell);
        break;
      case CriterionPlace::Cell:
        Refuse(CriterionCellMessage());
      case CriterionPlace::Persons:
        if (!object) CriteriaScalar(Json());
        m_criteria.back().marks.emplace_back();
        m_criteria.back().numbers.emplace_back();
        m_criterionPlaces.push_back(CriterionPlace::Person);
        break;
      case CriterionPlace::Person:
        if (PersonList(m_criteria.back().marks.back(), m_key)) {
          if (object) Refuse("поле \"" + m_key + "\"" + CriterionName() + " не є масивом");
          OpenList(m_criteria.back().marks.back());
          m_criterionPlaces.push_back(CriterionPlace::Marks);
        } else {
          m_criterionPlaces.push_back(CriterionPlace::Skipped);
        }
        break;
      case CriterionPlace::Marks:
        Refuse(
            ListValueMessage(static_cast<int>(m_criteria.back().marks.size()), object ? "{…}" : "[…]", true));
      case CriterionPlace::Value:
        m_values.push_back(PutValue(object ? Json::object() : Json::array()));
        m_criterionPlaces.push_back(CriterionPlace::Value);
        break;
      case CriterionPlace::Kept:
      case CriterionPlace::Skipped:
        m_criterionPlaces.push_back(m_criterionPlaces.back());
        break;
    }
  }

  void OpenCriterionValue(Json& target, bool object) {
    target = object ? Json::object() : Json::array();
    m_valueValues = 0;
    m_valueMember = m_key;
    m_values.assign(1, &target);
    m_criterionPlaces.push_back(CriterionPlace::Value);
  }

  void CriteriaClose() {
    const CriterionPlace closed = m_criterionPlaces.back();
    m_criterionPlaces.pop_back();
    switch (closed) {
      case CriterionPlace::Value:
        m_values.pop_back();
        break;
      case CriterionPlace::Cell:
        if (m_cellParts != 3) Refuse(CriterionCellMessage());
        m_criteria.back().table.cells.push_back(std::move(m_cell));
        break;
      case CriterionPlace::Marks:
        EndList();
        break;
      case CriterionPlace::Kept:
        if (m_criterionPlaces.back() != CriterionPlace::Kept) EndKept();
        break;
      default:
        break;
    }
  }

  std::string CriterionCellMessage() const {
    return "клітинку таблиці \"sociomatrix\"" + CriterionName() + " задано не як [стовпець, рядок, текст]";
  }

  void CriterionCellPart(Json value) {
    if (m_cellParts < 2 && value.is_number_integer() &&
        !(value.is_number_unsigned() &&
          value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())))
      (m_cellParts == 0 ? m_cell.col : m_cell.row) = value.get<long long>();
    else if (m_cellParts == 2 && value.is_string())
      m_cell.text = std::move(value.get_ref<std::string&>());
    else
      Refuse(CriterionCellMessage());
    ++m_cellParts;
  }

  void CriterionMark(const Json& value) {
    ListValue(value, static_cast<int>(m_criteria.back().marks.size()), true);
  }

  // --- the criteria beyond the first, once the roster is known

  std::vector<Criterion> MoreCriteria(const CellTable& roster) {
    std::vector<Criterion> criteria;
    if (m_root.contains("moreCriteria") || (m_criteriaPresent && !m_criteriaAreArray))
      Refuse("поле \"moreCriteria\" не є масивом");
    for (std::size_t k = 0; k < m_criteria.size(); ++k)
      criteria.push_back(
          MakeCriterion(m_criteria[k], " критерію " + IntToStr(static_cast<long long>(k) + 2), roster));
    m_criteria.clear();
    return criteria;
  }

  Criterion MakeCriterion(CriterionRead& read, const std::string& which, const CellTable& roster) {
    Criterion criterion;
    criterion.terms.question = Text(read.terms, "question");
    criterion.terms.kind = Kind(read.terms);
    criterion.terms.weight = Weight(read.terms);
    criterion.terms.choiceLimit = Integer(read.terms, "choiceLimit", 0, kMaxGroupSize);
    criterion.terms.rejectionLimit = Integer(read.terms, "rejectionLimit", 0, kMaxGroupSize);
    criterion.terms.unknownFields = read.unknown.Text();
    if (!read.table.present) Refuse("немає таблиці \"sociomatrix\"" + which);
    TableShape shape;
    shape.rows = Integer(read.table.layout, "rows", 1, kMaxTestTableSize);
    shape.columns = Integer(read.table.layout, "columns", 1, kMaxTestTableSize);
    shape.fixedRows = Integer(read.table.layout, "fixedRows", 0, shape.rows - 1);
    shape.fixedColumns = Integer(read.table.layout, "fixedColumns", 0, shape.columns - 1);
    const int marked = MarkedPersons(shape);
    CellTable& matrix = criterion.sociomatrix;
    matrix = SociomatrixBase(shape, roster);
    for (std::size_t i = 0; i < read.marks.size(); ++i) {
      const int giver = static_cast<int>(i) + 1;
      const Json& number = read.numbers[i];
      if (!number.is_number_integer() || number.get<long long>() != giver)
        Refuse("особи" + which + " не йдуть по порядку: " + IntToStr(giver) + "-й запис має інший номер");
      const PersonMarks& marks = read.marks[i];
      for (const std::vector<int>* list : {&marks.chooses, &marks.rejects})
        if (!list->empty() && (giver > marked || list->back() > marked))
          Refuse(MarkOutsideMessage(giver, IntToStr(giver > marked ? list->front() : list->back())) + ", у" +
                 which);
      for (int receiver : marks.chooses)
        if (std::binary_search(marks.rejects.begin(), marks.rejects.end(), receiver))
          Refuse("особа " + IntToStr(giver) + which + " і обирає, і відхиляє особу " + IntToStr(receiver));
      for (int receiver : marks.chooses) matrix.SetCells(receiver, giver, "+");
      for (int receiver : marks.rejects) matrix.SetCells(receiver, giver, "-");
    }
    criterion.records = CheckedRecords(read.marks, marked, which);
    criterion.reportText = LongText(read.terms, "report", which);
    PutCells(read.table, matrix, shape, "\"sociomatrix\"" + which);
    RestoreShape(matrix, shape);
    return criterion;
  }

  // Step `step` of the four after parsing is done.
  void Report(long long step) const {
    if (m_progress) m_progress(ProgressTotal() * (12 + step) / 16, ProgressTotal());
  }

  // The format and version are checked as soon as they come, so that a newer file is told as such
  // before anything of it that this version would refuse.
  void CheckEarly(const std::string& key, const Json& value) const {
    if (key == "format" && (!value.is_string() || value.get_ref<const std::string&>() != kFormatName))
      Refuse("у ньому немає позначки формату \"" + std::string(kFormatName) + "\"");
    if (key == "version") CheckVersion(value);
  }

  void CheckVersion(const Json& version) const {
    if (!version.is_string()) Refuse("у ньому не вказано версію формату");
    const std::string& text = version.get_ref<const std::string&>();
    const std::optional<int> major = TryStrToInt(text.substr(0, text.find('.')));
    if (!major || *major < 1) Refuse("версія формату \"" + text + "\" невідома");
    if (*major > kFormatMajor)
      throw PlatformError(
          "Файл \"" + ExpandFileName(m_fileName) + "\" збережено новішою версією Гуртографа (формат " + text +
          "); ця версія відкриває формат " + IntToStr(kFormatMajor) + ".x. Оновіть програму.");
  }

  void CheckFormat() const {
    const Json& format = Member(m_root, "format");
    if (!format.is_string() || format.get_ref<const std::string&>() != kFormatName)
      Refuse("у ньому немає позначки формату \"" + std::string(kFormatName) + "\"");
    const auto version = m_root.find("version");
    if (version == m_root.end()) Refuse("у ньому не вказано версію формату");
    CheckVersion(*version);
  }

  static const Json& Member(const Json& object, const char* key) {
    static const Json kNull;
    if (!object.is_object()) return kNull;
    const auto found = object.find(key);
    return found == object.end() ? kNull : *found;
  }

  static const Json& Member(const PersonFields& person, const char* key) {
    return person[PersonFieldIndex(key)];
  }

  // A text field of the test, or of person `person` (from 1) when given. One longer than a cell may
  // be is refused, naming the field and the person: no name, rank, note or property comes near it.
  template <typename Object>
  std::string Text(const Object& object, const char* key, int person = 0) const {
    std::string text = LongText(object, key);
    if (text.size() > kMaxCellTextBytes)
      Refuse("поле \"" + std::string(key) + "\"" +
             (person > 0 ? " особи " + IntToStr(person) : std::string()) + " довше за " +
             IntToStr(static_cast<int>(kMaxCellTextBytes >> 20)) + " МБ");
    return text;
  }

  // A text field of any length: the report, the user's own text, is bounded by the file's size only.
  // `which` names the criterion it belongs to (" критерію 2"), "" for the test's own.
  template <typename Object>
  std::string LongText(const Object& object, const char* key, const std::string& which = {}) const {
    const Json& value = Member(object, key);
    if (value.is_null()) return {};
    if (!value.is_string()) Refuse("поле \"" + std::string(key) + "\"" + which + " не є текстом");
    return Utf8ToCp1251(value.get_ref<const std::string&>());
  }

  template <typename Object>
  bool Flag(const Object& object, const char* key) const {
    const Json& value = Member(object, key);
    if (value.is_null()) return false;
    if (!value.is_boolean()) Refuse("поле \"" + std::string(key) + "\" не є true чи false");
    return value.get<bool>();
  }

  template <typename Object>
  long long WideInteger(const Object& object, const char* key, long long low, long long high) const {
    const Json& value = Member(object, key);
    if (value.is_null() && low <= 0) return 0;
    if (!value.is_number_integer()) Refuse("поле \"" + std::string(key) + "\" не є цілим числом");
    const bool tooLarge =
        value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
    const long long number = tooLarge ? std::numeric_limits<long long>::max() : value.get<long long>();
    if (number < low || number > high)
      Refuse("поле \"" + std::string(key) + "\" має значення " +
             (tooLarge ? value.dump() : IntToStr(number)) + " поза межами " + IntToStr(low) + "…" +
             IntToStr(high));
    return number;
  }

  template <typename Object>
  int Integer(const Object& object, const char* key, int low, int high) const {
    return static_cast<int>(WideInteger(object, key, low, high));
  }

  TableShape Shape(int index, const char* key, int maxSize) const {
    const TableMember& table = m_tables[index];
    if (!table.present) Refuse("немає таблиці \"" + std::string(key) + "\"");
    TableShape shape;
    shape.rows = Integer(table.layout, "rows", 1, maxSize);
    shape.columns = Integer(table.layout, "columns", 1, maxSize);
    shape.fixedRows = Integer(table.layout, "fixedRows", 0, shape.rows - 1);
    shape.fixedColumns = Integer(table.layout, "fixedColumns", 0, shape.columns - 1);
    return shape;
  }

  // A pinned place beyond the picture's reach is brought to its edge: the pin is where the user
  // put the person, and a test whose marks are sound opens whatever a pin says.
  std::optional<PinnedPosition> Pin(const PersonFields& person, int number) const {
    const Json& pinned = Member(person, "pinned");
    if (pinned.is_null()) return std::nullopt;
    const Json& x = Member(pinned, "x");
    const Json& y = Member(pinned, "y");
    if (!pinned.is_object() || !x.is_number() || !y.is_number())
      Refuse("місце особи " + IntToStr(number) + " на соціограмі задано не числами x і y");
    return PinnedPosition{std::clamp(x.get<double>(), -kPinReach, kPinReach),
                          std::clamp(y.get<double>(), -kPinReach, kPinReach)};
  }

  void ApplyCells(int index, CellTable& target, const TableShape& shape) {
    PutCells(m_tables[index], target, shape,
             std::string("\"") + (index == 0 ? "roster" : "sociomatrix") + "\"");
  }

  // Writes a table member's cells over `target`; `name` names the table in the messages.
  void PutCells(TableMember& table, CellTable& target, const TableShape& shape,
                const std::string& name) const {
    if (!table.cellsPresent) return;
    if (!table.cellsAreArray) Refuse("клітинки таблиці " + name + " не є масивом");
    for (CellEntry& cell : table.cells) {
      if (cell.col < 0 || cell.row < 0 || cell.col >= shape.columns || cell.row >= shape.rows)
        Refuse("клітинка (" + IntToStr(cell.col) + ", " + IntToStr(cell.row) + ") лежить поза таблицею " +
               name);
      // No bound here: a header cell of the sociomatrix holds a name in its vertical form, three
      // times its length, and the grid shows only the beginning of any text.
      const bool ascii = std::all_of(cell.text.begin(), cell.text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      target.SetCells(static_cast<int>(cell.col), static_cast<int>(cell.row),
                      ascii ? std::move(cell.text) : Utf8ToCp1251(cell.text));
    }
    table.cells.clear();
  }

  // --- the split into groups: derived from the marks, so one that does not fit the test is left
  // out with a warning rather than keeping the test from opening.

  std::optional<TestSplit> ReadSplit(int marked, std::string* warning) const {
    const Json& json = Member(m_root, "split");
    if (json.is_null()) return std::nullopt;
    SplitOrProblem read = SplitOf(json, marked);
    if (!read.split && warning)
      *warning = "Розподіл на групи, збережений у файлі \"" + ExpandFileName(m_fileName) +
                 "\", не відповідає тестові (" + read.problem +
                 "), тому його не відкрито. Тест відкрито без нього.";
    return std::move(read.split);
  }

  std::string m_fileName;
  const ProgressCallback& m_progress;
  Cursor m_cursor;
  const char* m_begin = nullptr;
  const char* m_end = nullptr;
  long long m_events = 0;

  std::vector<Place> m_places;
  int m_depth = 0;
  bool m_rootIsObject = false;
  std::string m_key;
  const char* m_keyEnd = nullptr;

  Json m_root = Json::object();  // the test's known members other than its tables and persons
  RawObject m_unknown;
  std::vector<CriterionRead> m_criteria;
  std::vector<CriterionPlace> m_criterionPlaces;
  bool m_criteriaPresent = false;
  bool m_criteriaAreArray = true;
  TableMember m_tables[2];
  int m_table = 0;
  CellEntry m_cell;
  int m_cellParts = 0;  // of m_cell read so far

  // A known member's value as it is built.
  std::vector<Json*> m_values;
  std::size_t m_valueValues = 0;
  std::string m_valueMember;

  // A member kept as its bytes.
  RawObject* m_keptInto = nullptr;
  std::string m_keptKey;
  const char* m_keptStart = nullptr;

  bool m_personsPresent = false;
  bool m_personsAreArray = false;
  PersonFields m_person;
  RawObject m_personUnknown;
  PersonMarks m_marks;
  // The list of person numbers being read: a person's marks or a list of their record.
  std::vector<int>* m_list = nullptr;
  bool m_listIsMarks = true;
  const char* m_listName = "";  // the record's field, "" for the marks
  long long m_markCount = 0;
  std::vector<std::pair<std::string, std::string>> m_names;
  std::vector<PersonDetails> m_details;
  std::vector<PersonMarks> m_personMarks;
};

// Properties, details and unknown fields keep their empty defaults, as nothing in OpenedTest is
// taken for them.
TestDocument::Contents ContentsOfOpenedTest(OpenedTest test) {
  TestDocument::Contents contents;
  contents.sociomatrix = std::move(test.sociomatrix);
  contents.roster = std::move(test.roster);
  contents.countText = std::move(test.groupSizeText);
  contents.reportText = std::move(test.reportText);
  return contents;
}

// Whether the bytes begin as a test file does: a JSON object, after a byte-order mark and blanks.
bool LooksLikeTestDocument(std::string_view head) {
  // Looks no further than the first character that is not blank. A different JSON object also
  // passes and is then refused by CheckFormat; empty input does not pass.
  if (head.starts_with(kUtf8Bom)) head.remove_prefix(kUtf8Bom.size());
  const std::size_t start = head.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && head[start] == '{';
}

// Refuses, saying what it is, a path that names no regular file (a named pipe, a device, a
// socket: reading one would wait for a writer or never end) and a file in UTF-16, which neither a
// test file nor a text export is.
void RefuseWhatIsNoTestFile(const std::string& path) {
  const std::string name = "\"" + ExpandFileName(path) + "\"";
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    const char* what = S_ISFIFO(info.st_mode)   ? "іменований канал (FIFO)"
                       : S_ISSOCK(info.st_mode) ? "сокет"
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "пристрій"
                                                                        : "не звичайний файл";
    throw PlatformError(name + " — це " + std::string(what) +
                        ", а не файл тесту. Виберіть файл тесту (.hurtohraf) або його текстовий експорт.");
  }
  const std::string head = LoadBytesFromFile(path, 4);
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))
    throw PlatformError(
        "Файл " + name +
        " записано в кодуванні UTF-16, а тест Гуртографа зберігається в UTF-8, а його текстовий "
        "експорт — у Windows-1251. Збережіть файл в одному з цих кодувань і відкрийте знову.");
}

// Reads the bytes with the fast reader where it takes them, else by events; `readable` as
// ReadTestFileFast takes it.
TestDocument::Contents ReadPaddedTestDocumentBytes(std::string_view bytes, std::size_t readable,
                                                   const std::string& fileName,
                                                   const ProgressCallback& progress, std::string* warning) {
  if (warning) warning->clear();
  if (std::optional<TestDocument::Contents> contents = ReadTestFileFast(bytes, readable, progress))
    return std::move(*contents);
  return Reader(fileName, progress).Read(bytes, warning);
}

}  // namespace

std::string TestFileBytes(const TestDocument::Contents& contents, const ProgressCallback& progress) {
  return WriteTestDocument(contents, progress);
}

TestDocument::Contents ReadTestDocumentBytesByEvents(std::string_view bytes, const std::string& fileName,
                                                     const ProgressCallback& progress, std::string* warning) {
  if (warning) warning->clear();
  return Reader(fileName, progress).Read(bytes, warning);
}

TestDocument::Contents ReadTestDocumentBytes(std::string_view bytes, const std::string& fileName,
                                             const ProgressCallback& progress, std::string* warning) {
  return ReadPaddedTestDocumentBytes(bytes, bytes.size(), fileName, progress, warning);
}

void SaveTestDocumentFile(const std::string& path, const TestDocument::Contents& contents,
                          const ProgressCallback& progress) {
  std::string plain = TestFileBytes(contents, progress);
  std::string locked;
  if (contents.lock) {
    // The plain bytes stay in memory only, and are wiped once locked.
    locked = LockTestBytes(plain, *contents.lock);
    sodium_memzero(plain.data(), plain.size());
  }
  const std::string& bytes = contents.lock ? locked : plain;
  const auto failure = [&path](const std::string& detail) {
    return PlatformError("Не вдалося зберегти тест у файл \"" + ExpandFileName(path) +
                         "\". Файл, що був там раніше, не змінено.\n" + detail);
  };
  try {
    FileReplacement file(path);
    for (std::size_t written = 0; written < bytes.size();) {
      const ssize_t wrote = ::write(file.Descriptor(), bytes.data() + written, bytes.size() - written);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) throw FileWriteError("Stream write error", wrote < 0 ? errno : ENOSPC, file.Folder());
      written += static_cast<std::size_t>(wrote);
    }
    file.Commit();
  } catch (const FileWriteError& error) {
    throw failure(FolderWriteProblem(error.Folder(), error.Error()));
  } catch (const PlatformError& error) {
    throw failure(error.what());
  }
}

bool IsTestDocumentFile(const std::string& path) {
  const std::string head = LoadBytesFromFile(path, 64);
  return LooksLikeTestDocument(head) || IsLockedTestBytes(head);
}

TestDocument::Contents LoadAnyTest(const std::string& path, const ProgressCallback& progress,
                                   std::string* warning, const Secret* password) {
  if (warning) warning->clear();
  RefuseWhatIsNoTestFile(path);
  if (IsLockedTestFile(path)) {
    if (!password)
      throw PlatformError("Тест \"" + ExpandFileName(path) +
                          "\" захищено паролем: відкрийте його через «Файл» → «Відкрити…».");
    UnlockedTest unlocked = UnlockTestBytes(
        LoadBytesFromFile(path, kMaxTestDocumentBytes + kMaxTestDocumentBytes / 64), *password, path);
    TestDocument::Contents contents = ReadTestDocumentBytes(unlocked.bytes, path, progress, warning);
    sodium_memzero(unlocked.bytes.data(), unlocked.bytes.size());
    contents.lock = std::move(unlocked.key);
    return contents;
  }
  if (!IsTestDocumentFile(path)) {
    OpenedTest test = LoadTestFile(path, progress);
    if (warning) *warning = test.encodingWarning;
    return ContentsOfOpenedTest(std::move(test));
  }
  const std::string bytes = LoadBytesFromFile(path, kMaxTestDocumentBytes, FastReaderPadding());
  return ReadPaddedTestDocumentBytes(bytes, bytes.capacity(), path, progress, warning);
}
