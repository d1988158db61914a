#include "testdocument/TestDocumentFile.h"

#include <sodium.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "files/TextFile.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "report/TestFile.h"
#include "roster/Roster.h"
#include "sociomatrix/Marks.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kFormatName = "hurtohraf-test";
constexpr int kFormatMajor = 1;
constexpr int kFormatMinor = 0;
// A test file of the largest group with every mark a person may give is far smaller than this;
// the parsed file takes several times its size in memory.
constexpr std::size_t kMaxTestDocumentBytes = std::size_t{256} << 20;
// Deeper than any field the program writes, and than any sane newer field; the parser is not
// recursive, this bounds what a hostile file costs.
constexpr int kMaxDepth = 64;
constexpr long long kMaxMarks = 1LL << 26;

const char* const kKnownFields[] = {"format",      "version",        "unit",          "date",      "question",
                                    "choiceLimit", "rejectionLimit", "groupSizeText", "groupSize", "roster",
                                    "sociomatrix", "persons",        "report"};
const char* const kKnownPersonFields[] = {"number",   "rank",   "name",    "subunit", "note",
                                          "noAnswer", "pinned", "chooses", "rejects"};

std::string Utf8(const std::string& ansi) { return Cp1251ToUtf8(ansi); }

// A table as the file keeps it: its layout, and the cells that rebuilding it from the persons does
// not give.
struct TableShape {
  int rows = 0;
  int columns = 0;
  int fixedRows = 0;
  int fixedColumns = 0;
};

TableShape ShapeOf(const CellTable& table) {
  return {table.RowCount(), table.ColCount(), table.FixedRows(), table.FixedCols()};
}

// The roster as rebuilding gives it: the window's shape and headers, the persons' ranks and names.
CellTable RosterBase(const TableShape& shape,
                     const std::vector<std::pair<std::string, std::string>>& persons) {
  CellTable roster;
  ShapeRosterTable(roster);
  WriteRosterHeaders(roster);
  roster.SetColCount(shape.columns);
  roster.SetRowCount(shape.rows);
  for (std::size_t k = 0; k < persons.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    roster.SetCells(0, row, persons[k].first);
    roster.SetCells(1, row, persons[k].second);
  }
  return roster;
}

// The number of persons whose marks the sociomatrix holds: n of an (n + 4)-square table.
int MarkedPersons(const TableShape& shape) {
  return shape.rows == shape.columns && shape.rows >= 5 ? shape.rows - 4 : 0;
}

// The sociomatrix as building it from the roster gives it, before any mark.
CellTable SociomatrixBase(const TableShape& shape, const CellTable& roster) {
  CellTable matrix;
  const int n = MarkedPersons(shape);
  if (n > 0) BuildSociomatrix(matrix, roster, IntToStr(n));
  matrix.SetColCount(shape.columns);
  matrix.SetRowCount(shape.rows);
  return matrix;
}

bool IsMarkCell(int col, int row, int n, const std::string& text) {
  return IsInChoiceArea(col, row, n) && IsMark(text);
}

// The cells within the table's size where `table` differs from `base`, leaving out the marks.
Json DifferingCells(const CellTable& table, const CellTable& base, int marked) {
  Json cells = Json::array();
  const int rows = table.RowCount();
  const int columns = table.ColCount();
  for (int row = 0; row < rows; ++row) {
    std::vector<std::pair<int, const std::string*>> own;
    table.ForEachInRow(row, [&](int col, const std::string& text) {
      if (col < columns && !IsMarkCell(col, row, marked, text)) own.emplace_back(col, &text);
    });
    std::size_t next = 0;
    base.ForEachInRow(row, [&](int col, const std::string& text) {
      if (col >= columns) return;
      for (; next < own.size() && own[next].first < col; ++next)
        cells.push_back(Json::array({own[next].first, row, Utf8(*own[next].second)}));
      if (next < own.size() && own[next].first == col) {
        if (*own[next].second != text) cells.push_back(Json::array({col, row, Utf8(*own[next].second)}));
        ++next;
      } else if (!IsMarkCell(col, row, marked, table.Cells(col, row))) {
        cells.push_back(Json::array({col, row, ""}));
      }
    });
    for (; next < own.size(); ++next)
      cells.push_back(Json::array({own[next].first, row, Utf8(*own[next].second)}));
  }
  return cells;
}

Json TableJson(const CellTable& table, const CellTable& base, int marked) {
  Json json = Json::object();
  json["rows"] = table.RowCount();
  json["columns"] = table.ColCount();
  json["fixedRows"] = table.FixedRows();
  json["fixedColumns"] = table.FixedCols();
  json["cells"] = DifferingCells(table, base, marked);
  return json;
}

Json PersonJson(const TestDocument::Contents& contents, int person, int marked) {
  Json json = Json::object();
  json["number"] = person;
  json["rank"] = Utf8(contents.roster.Cells(0, person));
  json["name"] = Utf8(contents.roster.Cells(1, person));
  const PersonDetails details = person <= static_cast<int>(contents.details.size())
                                    ? contents.details[static_cast<std::size_t>(person - 1)]
                                    : PersonDetails{};
  if (!details.subunit.empty()) json["subunit"] = Utf8(details.subunit);
  if (!details.note.empty()) json["note"] = Utf8(details.note);
  if (details.noAnswer) json["noAnswer"] = true;
  if (details.pinned) json["pinned"] = Json::object({{"x", details.pinned->x}, {"y", details.pinned->y}});
  Json chooses = Json::array();
  Json rejects = Json::array();
  if (person <= marked) {
    contents.sociomatrix.ForEachInRow(person, [&](int col, const std::string& text) {
      if (!IsMarkCell(col, person, marked, text)) return;
      (IsChoice(text) ? chooses : rejects).push_back(col);
    });
  }
  json["chooses"] = std::move(chooses);
  json["rejects"] = std::move(rejects);
  if (!details.unknownFields.empty()) {
    const Json unknown = Json::parse(details.unknownFields);
    for (const auto& [key, value] : unknown.items()) json[key] = value;
  }
  return json;
}

// The persons the file lists: every roster row, every person of the sociomatrix, every person
// with details.
int PersonCount(const TestDocument::Contents& contents) {
  return std::max({contents.roster.RowCount() - 1, MarkedPersons(ShapeOf(contents.sociomatrix)),
                   static_cast<int>(contents.details.size()), 0});
}

void WriteMember(TextWriter& out, bool& first, std::string_view key, const Json& value) {
  out.Write(first ? "{\n  " : ",\n  ");
  first = false;
  out.Write(Json(std::string(key)).dump());
  out.Write(": ");
  out.Write(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void WriteTestDocument(TextWriter& out, const TestDocument::Contents& contents,
                       const ProgressCallback& progress) {
  const int persons = PersonCount(contents);
  const TableShape matrixShape = ShapeOf(contents.sociomatrix);
  const int marked = MarkedPersons(matrixShape);
  std::vector<std::pair<std::string, std::string>> names;
  names.reserve(static_cast<std::size_t>(persons));
  for (int person = 1; person <= persons; ++person)
    names.emplace_back(contents.roster.Cells(0, person), contents.roster.Cells(1, person));
  const CellTable rosterBase = RosterBase(ShapeOf(contents.roster), names);
  const CellTable matrixBase = SociomatrixBase(matrixShape, contents.roster);

  bool first = true;
  WriteMember(out, first, "format", std::string(kFormatName));
  WriteMember(out, first, "version", IntToStr(kFormatMajor) + "." + IntToStr(kFormatMinor));
  WriteMember(out, first, "unit", Utf8(contents.properties.unit));
  WriteMember(out, first, "date", Utf8(contents.properties.date));
  WriteMember(out, first, "question", Utf8(contents.properties.question));
  WriteMember(out, first, "choiceLimit", contents.properties.choiceLimit);
  WriteMember(out, first, "rejectionLimit", contents.properties.rejectionLimit);
  WriteMember(out, first, "groupSizeText", Utf8(contents.countText));
  const std::optional<int> groupSize = TryGroupSize(contents.countText);
  WriteMember(out, first, "groupSize", groupSize ? Json(*groupSize) : Json(nullptr));
  WriteMember(out, first, "roster", TableJson(contents.roster, rosterBase, 0));
  WriteMember(out, first, "sociomatrix", TableJson(contents.sociomatrix, matrixBase, marked));
  if (!contents.unknownFields.empty()) {
    const Json unknown = Json::parse(contents.unknownFields);
    for (const auto& [key, value] : unknown.items()) WriteMember(out, first, key, value);
  }
  out.Write(",\n  \"persons\": [");
  for (int person = 1; person <= persons; ++person) {
    out.Write(person == 1 ? "\n    " : ",\n    ");
    out.Write(PersonJson(contents, person, marked).dump(-1, ' ', false, Json::error_handler_t::replace));
    if (progress && person % 1024 == 0) progress(person, persons);
  }
  out.Write(persons > 0 ? "\n  ]" : "]");
  WriteMember(out, first, "report", Utf8(contents.reportText));
  out.Write("\n}\n");
}

// Builds the parsed document as nlohmann's own parser does, moving each text into place rather
// than copying it, and without the per-value callback of a parse with a filter: the depth is
// checked as containers open, progress is told every 65 536 values.
class DomBuilder {
 public:
  using Number = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;
  using String = Json::string_t;

  // `checkDepth` is given the depth of every container as it opens (the root is 0) and throws to
  // stop the parse.
  DomBuilder(Json& root, std::function<void(int depth)> checkDepth)
      : m_root(root), m_checkDepth(std::move(checkDepth)) {}

  std::function<void(long long events)> progress;

  bool null() { return Put(nullptr) != nullptr; }
  bool boolean(bool value) { return Put(value) != nullptr; }
  bool number_integer(Number value) { return Put(value) != nullptr; }
  bool number_unsigned(Unsigned value) { return Put(value) != nullptr; }
  bool number_float(Float value, const String&) { return Put(value) != nullptr; }
  bool string(String& value) { return Put(std::move(value)) != nullptr; }
  bool binary(Json::binary_t& value) { return Put(std::move(value)) != nullptr; }
  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(String& name) {
    m_member = &(*m_open.back())[std::move(name)];
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  template <typename Value>
  Json* Put(Value&& value) {
    if (progress && ++m_events % 65536 == 0) progress(m_events);
    if (m_open.empty()) {
      m_root = Json(std::forward<Value>(value));
      return &m_root;
    }
    Json& container = *m_open.back();
    if (container.is_array()) {
      container.emplace_back(std::forward<Value>(value));
      return &container.back();
    }
    *m_member = Json(std::forward<Value>(value));
    return m_member;
  }
  bool Open(Json::value_t type) {
    m_checkDepth(static_cast<int>(m_open.size()));
    m_open.push_back(Put(type));
    return true;
  }
  bool Close() {
    m_open.pop_back();
    return true;
  }

  Json& m_root;
  std::function<void(int)> m_checkDepth;
  std::vector<Json*> m_open;
  Json* m_member = nullptr;
  long long m_events = 0;
};

class Reader {
 public:
  Reader(std::string fileName, const ProgressCallback& progress)
      : m_fileName(std::move(fileName)), m_progress(progress) {}

  TestDocument::Contents Read(std::string_view bytes) {
    if (bytes.size() > kMaxTestDocumentBytes)
      Refuse("він більший за " + IntToStr(static_cast<long long>(kMaxTestDocumentBytes >> 20)) + " МБ");
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    Json root = Parse(bytes);
    if (!root.is_object()) Refuse("це не об'єкт JSON");
    CheckFormat(root);

    TestDocument::Contents contents;
    contents.properties.unit = Text(root, "unit");
    contents.properties.date = Text(root, "date");
    contents.properties.question = Text(root, "question");
    contents.properties.choiceLimit = Integer(root, "choiceLimit", 0, kMaxGroupSize);
    contents.properties.rejectionLimit = Integer(root, "rejectionLimit", 0, kMaxGroupSize);
    contents.countText = Text(root, "groupSizeText");

    const TableShape rosterShape = Shape(root, "roster", kMaxGroupSize + 1);
    const TableShape matrixShape = Shape(root, "sociomatrix", kMaxTestTableSize);
    const int marked = MarkedPersons(matrixShape);

    const Json& persons = Member(root, "persons");
    if (!persons.is_array()) Refuse("поле \"persons\" не є масивом");
    if (persons.size() > static_cast<std::size_t>(kMaxTestTableSize)) Refuse("у ньому забагато осіб");
    std::vector<std::pair<std::string, std::string>> names;
    names.reserve(persons.size());
    std::vector<std::vector<int>> chooses(persons.size()), rejects(persons.size());
    long long marks = 0;
    for (std::size_t i = 0; i < persons.size(); ++i) {
      const Json& person = persons[i];
      const int number = static_cast<int>(i) + 1;
      if (!person.is_object()) Refuse("особа " + IntToStr(number) + " не є об'єктом JSON");
      if (Integer(person, "number", 1, kMaxTestTableSize) != number)
        Refuse("особи не йдуть по порядку: " + IntToStr(number) + "-й запис має інший номер");
      names.emplace_back(Text(person, "rank", number), Text(person, "name", number));
      PersonDetails details;
      details.subunit = Text(person, "subunit", number);
      details.note = Text(person, "note", number);
      details.noAnswer = Flag(person, "noAnswer");
      details.pinned = Pin(person, number);
      details.unknownFields = UnknownFields(person, kKnownPersonFields);
      contents.details.push_back(std::move(details));
      chooses[i] = Marks(person, "chooses", number, marked);
      rejects[i] = Marks(person, "rejects", number, marked);
      marks += static_cast<long long>(chooses[i].size() + rejects[i].size());
      if (marks > kMaxMarks) Refuse("у ньому понад " + IntToStr(kMaxMarks) + " позначок");
      for (int receiver : chooses[i])
        if (std::binary_search(rejects[i].begin(), rejects[i].end(), receiver))
          Refuse("особа " + IntToStr(number) + " і обирає, і відхиляє особу " + IntToStr(receiver));
      Report(static_cast<long long>(i), static_cast<long long>(persons.size()));
    }
    while (!contents.details.empty() && contents.details.back() == PersonDetails{})
      contents.details.pop_back();

    contents.roster = RosterBase(rosterShape, names);
    ApplyCells(root["roster"], contents.roster, rosterShape, "roster");
    Restore(contents.roster, rosterShape);
    contents.sociomatrix = SociomatrixBase(matrixShape, contents.roster);
    for (std::size_t i = 0; i < persons.size(); ++i) {
      const int giver = static_cast<int>(i) + 1;
      for (int receiver : chooses[i]) contents.sociomatrix.SetCells(receiver, giver, "+");
      for (int receiver : rejects[i]) contents.sociomatrix.SetCells(receiver, giver, "-");
    }
    ApplyCells(root["sociomatrix"], contents.sociomatrix, matrixShape, "sociomatrix");
    Restore(contents.sociomatrix, matrixShape);
    contents.reportText = LongText(root, "report");
    contents.unknownFields = UnknownFields(root, kKnownFields);
    return contents;
  }

 private:
  [[noreturn]] void Refuse(const std::string& reason) const {
    throw PlatformError("Файл \"" + ExpandFileName(m_fileName) + "\" не є тестом Гуртографа: " + reason +
                        ".");
  }

  Json Parse(std::string_view bytes) {
    Json root;
    DomBuilder builder(root, [this](int depth) {
      if (depth > kMaxDepth) Refuse("у ньому понад " + IntToStr(kMaxDepth) + " рівнів вкладення");
    });
    const long long estimate = std::max<long long>(1, static_cast<long long>(bytes.size()) / 8);
    builder.progress = [&](long long events) { Report(std::min(events, estimate), estimate); };
    try {
      Json::sax_parse(bytes.begin(), bytes.end(), &builder);
    } catch (const Json::parse_error& error) {
      Refuse("це не JSON або файл обрізано (байт " + IntToStr(static_cast<long long>(error.byte)) + ")");
    } catch (const Json::out_of_range&) {
      // A number with more digits or a larger exponent than any number can hold.
      Refuse("у ньому є число, завелике для будь-якого поля");
    }
    return root;
  }

  void Report(long long done, long long total) const {
    if (m_progress && (done % 4096 == 0 || done == total)) m_progress(done, total);
  }

  void CheckFormat(const Json& root) const {
    const auto format = root.find("format");
    if (format == root.end() || !format->is_string() || format->get<std::string>() != kFormatName)
      Refuse("у ньому немає позначки формату \"" + std::string(kFormatName) + "\"");
    const auto version = root.find("version");
    if (version == root.end() || !version->is_string()) Refuse("у ньому не вказано версію формату");
    const std::string text = version->get<std::string>();
    const std::optional<int> major = TryStrToInt(text.substr(0, text.find('.')));
    if (!major || *major < 1) Refuse("версія формату \"" + text + "\" невідома");
    if (*major > kFormatMajor)
      throw PlatformError(
          "Файл \"" + ExpandFileName(m_fileName) + "\" збережено новішою версією Гуртографа (формат " + text +
          "); ця версія відкриває формат " + IntToStr(kFormatMajor) + ".x. Оновіть програму.");
  }

  const Json& Member(const Json& object, const char* key) const {
    static const Json kNull;
    const auto found = object.find(key);
    return found == object.end() ? kNull : *found;
  }

  // A text field of the test, or of person `person` (from 1) when given. One longer than a cell may
  // be is refused, naming the field and the person: no name, rank, note or property comes near it.
  std::string Text(const Json& object, const char* key, int person = 0) const {
    std::string text = LongText(object, key);
    if (text.size() > kMaxCellTextBytes)
      Refuse("поле \"" + std::string(key) + "\"" +
             (person > 0 ? " особи " + IntToStr(person) : std::string()) + " довше за " +
             IntToStr(static_cast<int>(kMaxCellTextBytes >> 20)) + " МБ");
    return text;
  }

  // A text field of any length: the report, the user's own text, is bounded by the file's size only.
  std::string LongText(const Json& object, const char* key) const {
    const Json& value = Member(object, key);
    if (value.is_null()) return {};
    if (!value.is_string()) Refuse("поле \"" + std::string(key) + "\" не є текстом");
    return Utf8ToCp1251(value.get_ref<const std::string&>());
  }

  bool Flag(const Json& object, const char* key) const {
    const Json& value = Member(object, key);
    if (value.is_null()) return false;
    if (!value.is_boolean()) Refuse("поле \"" + std::string(key) + "\" не є true чи false");
    return value.get<bool>();
  }

  int Integer(const Json& object, const char* key, int low, int high) const {
    const Json& value = Member(object, key);
    if (value.is_null() && low <= 0) return 0;
    if (!value.is_number_integer()) Refuse("поле \"" + std::string(key) + "\" не є цілим числом");
    const long long number = value.get<long long>();
    if (number < low || number > high)
      Refuse("поле \"" + std::string(key) + "\" має значення " + IntToStr(number) + " поза межами " +
             IntToStr(low) + "…" + IntToStr(high));
    return static_cast<int>(number);
  }

  TableShape Shape(const Json& root, const char* key, int maxSize) const {
    const Json& table = Member(root, key);
    if (!table.is_object()) Refuse("немає таблиці \"" + std::string(key) + "\"");
    TableShape shape;
    shape.rows = Integer(table, "rows", 1, maxSize);
    shape.columns = Integer(table, "columns", 1, maxSize);
    shape.fixedRows = Integer(table, "fixedRows", 0, shape.rows - 1);
    shape.fixedColumns = Integer(table, "fixedColumns", 0, shape.columns - 1);
    return shape;
  }

  std::optional<PinnedPosition> Pin(const Json& person, int number) const {
    const Json& pinned = Member(person, "pinned");
    if (pinned.is_null()) return std::nullopt;
    const Json& x = Member(pinned, "x");
    const Json& y = Member(pinned, "y");
    if (!pinned.is_object() || !x.is_number() || !y.is_number())
      Refuse("місце особи " + IntToStr(number) + " на соціограмі задано не числами x і y");
    return PinnedPosition{x.get<double>(), y.get<double>()};
  }

  std::vector<int> Marks(const Json& person, const char* key, int giver, int marked) const {
    const Json& list = Member(person, key);
    std::vector<int> receivers;
    if (list.is_null()) return receivers;
    if (!list.is_array())
      Refuse("поле \"" + std::string(key) + "\" особи " + IntToStr(giver) + " не є масивом");
    receivers.reserve(list.size());
    for (const Json& value : list) {
      if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > marked ||
          giver > marked)
        Refuse("особа " + IntToStr(giver) + " має позначку поза соціоматрицею (" + value.dump() + ")");
      receivers.push_back(static_cast<int>(value.get<long long>()));
    }
    std::sort(receivers.begin(), receivers.end());
    receivers.erase(std::unique(receivers.begin(), receivers.end()), receivers.end());
    return receivers;
  }

  void ApplyCells(const Json& table, CellTable& target, const TableShape& shape, const char* name) const {
    const Json& cells = Member(table, "cells");
    if (cells.is_null()) return;
    if (!cells.is_array()) Refuse("клітинки таблиці \"" + std::string(name) + "\" не є масивом");
    for (const Json& cell : cells) {
      if (!cell.is_array() || cell.size() != 3 || !cell[0].is_number_integer() ||
          !cell[1].is_number_integer() || !cell[2].is_string())
        Refuse("клітинку таблиці \"" + std::string(name) + "\" задано не як [стовпець, рядок, текст]");
      const long long col = cell[0].get<long long>();
      const long long row = cell[1].get<long long>();
      if (col < 0 || row < 0 || col >= shape.columns || row >= shape.rows)
        Refuse("клітинка (" + IntToStr(col) + ", " + IntToStr(row) + ") лежить поза таблицею \"" + name +
               "\"");
      // No bound here: a header cell of the sociomatrix holds a name in its vertical form, three
      // times its length, and the grid shows only the beginning of any text.
      target.SetCells(static_cast<int>(col), static_cast<int>(row),
                      Utf8ToCp1251(cell[2].get_ref<const std::string&>()));
    }
  }

  static void Restore(CellTable& table, const TableShape& shape) {
    table.SetColCount(shape.columns);
    table.SetRowCount(shape.rows);
    CellTableLayout layout = table.Layout();
    layout.fixedRows = shape.fixedRows;
    layout.fixedCols = shape.fixedColumns;
    layout.col = layout.anchorCol = std::min(shape.fixedColumns, shape.columns - 1);
    layout.row = layout.anchorRow = std::min(shape.fixedRows, shape.rows - 1);
    table.RestoreLayout(layout);
  }

  template <std::size_t N>
  static std::string UnknownFields(const Json& object, const char* const (&known)[N]) {
    Json unknown = Json::object();
    for (const auto& item : object.items()) {
      const std::string& key = item.key();
      if (std::find_if(std::begin(known), std::end(known),
                       [&key](const char* name) { return key == name; }) == std::end(known))
        unknown[key] = item.value();
    }
    return unknown.empty() ? std::string() : unknown.dump();
  }

  std::string m_fileName;
  const ProgressCallback& m_progress;
};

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
  if (head.starts_with(kUtf8Bom)) head.remove_prefix(kUtf8Bom.size());
  const std::size_t start = head.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && head[start] == '{';
}

// Collects bytes in memory and wipes them when it goes.
class WipedStringWriter : public TextWriter {
 public:
  WipedStringWriter() = default;
  WipedStringWriter(const WipedStringWriter&) = delete;
  WipedStringWriter& operator=(const WipedStringWriter&) = delete;
  ~WipedStringWriter() override { sodium_memzero(m_bytes.data(), m_bytes.size()); }
  void Write(std::string_view text) override { m_bytes += text; }
  void WriteRun(char c, size_t count) override { m_bytes.append(count, c); }
  std::string_view Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

}  // namespace

std::string TestFileBytes(const TestDocument::Contents& contents) {
  StringWriter writer;
  WriteTestDocument(writer, contents, {});
  return writer.Bytes();
}

void SaveTestDocumentFile(const std::string& path, const TestDocument::Contents& contents,
                          const ProgressCallback& progress) {
  TextFileWriter writer(path, TextFileWriter::Verbatim);
  if (contents.lock) {
    // The plain bytes stay in memory only, and are wiped once locked.
    WipedStringWriter plain;
    WriteTestDocument(plain, contents, progress);
    writer.Write(LockTestBytes(plain.Bytes(), *contents.lock));
  } else {
    WriteTestDocument(writer, contents, progress);
  }
  writer.Commit();
}

TestDocument::Contents ReadTestDocumentBytes(std::string_view bytes, const std::string& fileName) {
  const ProgressCallback none;
  return Reader(fileName, none).Read(bytes);
}

bool IsTestDocumentFile(const std::string& path) {
  const std::string head = LoadBytesFromFile(path, 64);
  return LooksLikeTestDocument(head) || IsLockedTestBytes(head);
}

TestDocument::Contents LoadAnyTest(const std::string& path, const ProgressCallback& progress,
                                   std::string* warning, const Secret* password) {
  if (warning) warning->clear();
  if (IsLockedTestFile(path)) {
    if (!password)
      throw PlatformError("Тест \"" + ExpandFileName(path) +
                          "\" захищено паролем: відкрийте його через «Файл» → «Відкрити…».");
    UnlockedTest unlocked = UnlockTestBytes(
        LoadBytesFromFile(path, kMaxTestDocumentBytes + kMaxTestDocumentBytes / 64), *password, path);
    TestDocument::Contents contents = Reader(path, progress).Read(unlocked.bytes);
    sodium_memzero(unlocked.bytes.data(), unlocked.bytes.size());
    contents.lock = std::move(unlocked.key);
    return contents;
  }
  if (!IsTestDocumentFile(path)) {
    OpenedTest test = LoadTestFile(path, progress);
    if (warning) *warning = test.encodingWarning;
    return ContentsOfOpenedTest(std::move(test));
  }
  const std::string bytes = LoadBytesFromFile(path, kMaxTestDocumentBytes);
  return Reader(path, progress).Read(bytes);
}
