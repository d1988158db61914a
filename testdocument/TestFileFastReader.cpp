/*
 * Reads the JSON bytes of a test file into TestDocument::Contents in one forward pass of
 * simdjson's on-demand parser, and returns nullopt wherever a check fails, so that the caller can
 * turn to a slower reader. ReadTestFileFast checks size and padding, then hands the parsed
 * document to Reader. Reader takes root members in whatever order they come, so tables, marks and
 * split are only gathered at first. Finish then builds the tables from them, roster first, since
 * the sociomatrices are made from it. Failed checks throw GiveUp, which ReadTestFileFast catches,
 * so no error message is made here.
 */
#include "testdocument/TestFileFastReader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "testdocument/TestFileForm.h"

namespace {

using namespace test_file;
namespace ondemand = simdjson::ondemand;
using Json = nlohmann::ordered_json;

// Thrown wherever the bytes leave a doubt; the reader by events then reads them.
struct GiveUp {};

// The gate for the format's rules: a false condition abandons the whole fast reading, not just the
// member at hand.
void Need(bool condition) {
  if (!condition) throw GiveUp{};
}

// Unwraps a simdjson result, turning its error into GiveUp. The result is taken by value and moved
// from, because on-demand values are read once, in document order.
template <typename T>
T Got(simdjson::simdjson_result<T> result) {
  T value;
  if (std::move(result).get(value) != simdjson::SUCCESS) throw GiveUp{};
  return value;
}

// A member's name as written. A name holding an escape is no name this program writes: it reads
// as "", which no member has.
std::string_view Key(ondemand::field& field) {
  // raw() points into the input just past the opening quote and has no length, so the closing
  // quote is searched for. An escaped quote stops the search early, but its backslash is then the
  // last character found, and the key still reads as "".
  const char* start = field.key().raw();
  const char* end = start;
  while (*end != '"') ++end;
  const std::string_view key(start, static_cast<std::size_t>(end - start));
  return key.find('\\') == std::string_view::npos ? key : std::string_view();
}

// The reader by events refuses an escaped surrogate that does not pair as UTF-16 has it; simdjson
// need not, so a text escaping any surrogate is left to it.
void NeedNoEscapedSurrogate(std::string_view raw) {
  for (std::size_t at = raw.find('\\'); at != std::string_view::npos; at = raw.find('\\', at + 2)) {
    if (at + 2 < raw.size() && raw[at + 1] == 'u') {
      const char high = raw[at + 2];
      // Surrogates run from D800 to DFFF, so the first hex digit is enough to find them. Ordinary
      // characters from D000 to D7FF give up as well, which costs only the speed of this reader.
      Need(high != 'd' && high != 'D');
    }
  }
}

// The raw token must be taken before get_string, which moves the parser past it.
std::string_view Utf8Text(ondemand::value value) {
  const std::string_view raw = value.raw_json_token();
  const std::string_view text = Got(value.get_string());
  // The raw token holds both quotes, so a text without escapes is exactly two bytes shorter, while
  // each escape shortens it further. White space after the token can also make the sizes differ;
  // the scan then finds nothing.
  if (raw.size() != text.size() + 2) NeedNoEscapedSurrogate(raw);
  return text;
}

std::string AnsiText(ondemand::value value) {
  const std::string_view text = Utf8Text(value);
  // ASCII bytes are the same in UTF-8 and Windows-1251, so such a text is copied without
  // conversion.
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? std::string(text) : Utf8ToCp1251(text);
}

// A text the reader by events bounds: a rank, name, note, the unit, ...
std::string BoundedText(ondemand::value value) {
  std::string text = AnsiText(value);
  Need(text.size() <= kMaxCellTextBytes);
  return text;
}

// Both bounds are inclusive. A number with a fraction or exponent, such as 3.0, is no integer to
// get_int64 and gives up too.
long long Integer(ondemand::value value, long long low, long long high) {
  const std::int64_t number = Got(value.get_int64());
  Need(number >= low && number <= high);
  return number;
}

// A number as nlohmann/json gives it: an integer converted, any other parsed as a double.
double Number(ondemand::value value) {
  ondemand::number number = Got(value.get_number());
  switch (number.get_number_type()) {
    case ondemand::number_type::signed_integer:
      return static_cast<double>(number.get_int64());
    case ondemand::number_type::unsigned_integer:
      return static_cast<double>(number.get_uint64());
    case ondemand::number_type::floating_point_number:
      break;
  }
  return number.get_double();
}

// Each member of a fixed set at most once.
class Seen {
 public:
  // A second Note of the same member gives up. The bound of 64 keeps the shift defined. An index
  // that stands for an unknown name passes here when it is below 64, so callers must refuse it
  // themselves.
  void Note(std::size_t member) {
    Need(member < 64 && (m_seen & (std::uint64_t{1} << member)) == 0);
    m_seen |= std::uint64_t{1} << member;
  }
  bool Has(std::size_t member) const { return (m_seen & (std::uint64_t{1} << member)) != 0; }

 private:
  std::uint64_t m_seen = 0;
};

// Gives N for a name not in the list, including the "" that Key returns for an escaped name.
// Callers rely on that value to refuse unknown members.
template <std::size_t N>
std::size_t MemberIndex(std::string_view key, const std::array<std::string_view, N>& names) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), key) - names.begin());
}

struct CellRead {
  // Kept at 64 bits until PutCells has compared it with the table's shape, so that a huge number
  // is not cut down to a valid column by a cast.
  long long col = 0;
  long long row = 0;
  std::string text;  // Windows-1251
};

struct TableRead {
  // Tells a table that was read from one still at its defaults; Finish requires it of the roster
  // and the sociomatrix.
  bool present = false;
  TableShape shape;
  std::vector<CellRead> cells;
};

// The order is relied on: ReadTable uses indices 0 to 3 as places in its layout array and takes
// what is left as the cells.
constexpr std::array<std::string_view, 5> kTableMembers = {"rows", "columns", "fixedRows", "fixedColumns",
                                                           "cells"};

// Cells are kept in a list rather than written at once, because the table they go over is built in
// Finish, after all the persons are known.
TableRead ReadTable(ondemand::value value, int maxSize) {
  TableRead table;
  table.present = true;
  Seen seen;
  long long layout[4] = {};
  for (auto member : Got(value.get_object())) {
    ondemand::field field = Got(std::move(member));
    const std::size_t index = MemberIndex(Key(field), kTableMembers);
    Need(index < kTableMembers.size());
    seen.Note(index);
    if (index < 4) {
      layout[index] = Integer(field.value(), 0, maxSize);
      continue;
    }
    ondemand::array cells = Got(field.value().get_array());
    // Counting goes through the array once and rewinds it, which spares the list from growing step
    // by step.
    table.cells.reserve(Got(cells.count_elements()));
    for (auto cellValue : cells) {
      CellRead cell;
      int part = 0;
      for (auto partValue : Got(Got(cellValue).get_array())) {
        ondemand::value item = Got(partValue);
        // A cell is written [column, row, text], column first. A fourth part is refused here, and
        // a cell with fewer than three parts after the loop.
        Need(part < 3);
        if (part == 0)
          cell.col = Got(item.get_int64());
        else if (part == 1)
          cell.row = Got(item.get_int64());
        else
          cell.text = AnsiText(item);
        ++part;
      }
      Need(part == 3);
      table.cells.push_back(std::move(cell));
    }
  }
  // The four sizes are required, while "cells" may be absent, which leaves the table as its base
  // is.
  for (std::size_t k = 0; k < 4; ++k) Need(seen.Has(k));
  table.shape = {static_cast<int>(layout[0]), static_cast<int>(layout[1]), static_cast<int>(layout[2]),
                 static_cast<int>(layout[3])};
  // At least one row and one column must lie beyond the fixed ones: 3 rows with 3 fixed rows give
  // up.
  Need(table.shape.rows >= 1 && table.shape.columns >= 1 && table.shape.fixedRows < table.shape.rows &&
       table.shape.fixedColumns < table.shape.columns);
  return table;
}

// Writes the table's cells over `target`, as the reader by events does.
void PutCells(TableRead& table, CellTable& target) {
  const CellTable::HeldColumnIndex held(target);
  for (std::size_t k = 0; k < table.cells.size(); ++k) {
    CellRead& cell = table.cells[k];
    // Must come before the casts to int below, and before the table is touched at that place.
    Need(cell.col >= 0 && cell.row >= 0 && cell.col < table.shape.columns && cell.row < table.shape.rows);
    // At the start of each run of cells in one row, the run is counted and its room reserved once.
    // For rows 3, 3, 3, 5 this reserves 3 cells in row 3 at k = 0 and 1 cell in row 5 at k = 3.
    if (k == 0 || table.cells[k - 1].row != cell.row) {
      std::size_t sameRow = k + 1;
      while (sameRow < table.cells.size() && table.cells[sameRow].row == cell.row) ++sameRow;
      target.ReserveInRow(static_cast<int>(cell.row), sameRow - k);
    }
    target.SetCells(static_cast<int>(cell.col), static_cast<int>(cell.row), std::move(cell.text));
  }
  // The texts were moved out above, so the list is of no further use.
  table.cells.clear();
}

// The persons' marks and records of one criterion, in one list of numbers: person k's chooses are
// [start[k], start[k] + chosen[k]), its rejects the rest up to start[k + 1].
struct MarksRead {
  std::vector<int> numbers;
  // Holds one closing entry more than there are persons. If person 1 chooses 2 and 3 and rejects
  // 4, and person 2 chooses 1, then numbers is 2, 3, 4, 1, start is 0, 3, 4 and chosen is 2, 1.
  std::vector<std::size_t> start;
  std::vector<std::size_t> chosen;
  // Entry k belongs to person k + 1. The list ends at the last person who has a record; those
  // before without one hold empty records.
  std::vector<RespondentRecord> records;
};

constexpr std::array<std::string_view, 4> kRecordMembers = {"choiceOrder", "rejectionOrder",
                                                            "expectedChoosers", "expectedRejecters"};
// Must stay in the order of kRecordMembers, since ReadMarks picks the list by the position of the
// name found there.
constexpr std::vector<int> RespondentRecord::*const kRecordLists[] = {
    &RespondentRecord::choiceOrder, &RespondentRecord::rejectionOrder, &RespondentRecord::expectedChoosers,
    &RespondentRecord::expectedRejecters};

// Good for one Read, which moves the contents out at the end. It keeps a reference to the progress
// callback and a pointer to the bytes, so both must outlive it.
class Reader {
 public:
  Reader(const char* begin, std::size_t size, const ProgressCallback& progress)
      : m_begin(begin), m_size(size), m_progress(progress) {}

  TestDocument::Contents Read(ondemand::document& document) {
    for (auto member : Got(document.get_object())) {
      ondemand::field field = Got(std::move(member));
      RootMember(Key(field), field.value());
    }
    // Nothing after the test's object: the place beyond the last value is out of bounds.
    Need(document.current_location().error() == simdjson::OUT_OF_BOUNDS);
    return Finish();
  }

 private:
  enum Root {
    kFormat,
    kVersion,
    kUnit,
    kDate,
    kQuestion,
    kChoiceLimit,
    kRejectionLimit,
    kKind,
    kWeight,
    kGroupSizeText,
    kGroupSize,
    kRoster,
    kSociomatrix,
    kSurveySeed,
    kSplit,
    kMoreCriteria,
    kPersons,
    kReport,
    kRootMembers
  };
  // Must match the order of Root, whose values are used as indices here. An unknown name gives
  // kRootMembers, which falls to the default case of RootMember and gives up.
  static constexpr std::array<std::string_view, kRootMembers> kRootNames = {
      "format",         "version",    "unit",   "date",          "question",  "choiceLimit",
      "rejectionLimit", "kind",       "weight", "groupSizeText", "groupSize", "roster",
      "sociomatrix",    "surveySeed", "split",  "moreCriteria",  "persons",   "report"};

  void RootMember(std::string_view key, ondemand::value value) {
    const std::size_t member = MemberIndex(key, kRootNames);
    m_seen.Note(member);
    switch (member) {
      case kFormat:
        Need(Utf8Text(value) == kFormatName);
        break;
      case kVersion: {
        const std::string_view version = Utf8Text(value);
        Need(version == "1.0" || version == "1.1");
        break;
      }
      case kUnit:
        m_contents.properties.unit = BoundedText(value);
        break;
      case kDate:
        m_contents.properties.date = BoundedText(value);
        break;
      case kQuestion:
        m_contents.properties.question = BoundedText(value);
        break;
      case kChoiceLimit:
        m_contents.properties.choiceLimit = static_cast<int>(Integer(value, 0, kMaxGroupSize));
        break;
      case kRejectionLimit:
        m_contents.properties.rejectionLimit = static_cast<int>(Integer(value, 0, kMaxGroupSize));
        break;
      case kKind:
        m_contents.kind = Kind(value);
        break;
      case kWeight:
        m_contents.weight = Weight(value);
        break;
      case kGroupSizeText:
        m_contents.countText = BoundedText(value);
        break;
      case kGroupSize:
        // Only the count text counts; the number beside it is for other programs.
        if (!Got(value.is_null())) Got(value.get_int64());
        break;
      case kRoster:
        m_roster = ReadTable(value, kMaxRosterRows);
        break;
      case kSociomatrix:
        m_matrix = ReadTable(value, kMaxTestTableSize);
        break;
      case kSurveySeed:
        m_contents.surveySeed =
            static_cast<std::uint32_t>(Integer(value, 0, std::numeric_limits<std::uint32_t>::max()));
        break;
      case kSplit:
        // Kept as JSON for now: checking the split needs the number of marked persons, which comes
        // from a sociomatrix that may stand later in the file.
        m_split = SplitJson(value);
        break;
      case kMoreCriteria:
        for (auto criterion : Got(value.get_array())) ReadCriterion(Got(criterion));
        break;
      case kPersons:
        ReadPersons(value);
        break;
      case kReport:
        m_contents.reportText = AnsiText(value);
        break;
      default:
        throw GiveUp{};
    }
  }

  static CriterionKind Kind(ondemand::value value) {
    const std::optional<CriterionKind> kind = CriterionKindOfName(Utf8Text(value));
    Need(kind.has_value());
    return *kind;
  }

  static double Weight(ondemand::value value) {
    const double weight = Number(value);
    Need(weight >= 0 && weight <= kMaxCriterionWeight);
    return weight;
  }

  // --- persons

  enum Person { kNumber, kRank, kName, kSubunit, kNote, kNoAnswer, kPinned, kChooses, kRejects, kRecord };
  // kRecord is both the size of this array and the first index of the record lists. Indices 0 to 8
  // are the names here, 9 to 12 the names in kRecordMembers, and 13 is an unknown name.
  static constexpr std::array<std::string_view, kRecord> kPersonNames = {
      "number", "rank", "name", "subunit", "note", "noAnswer", "pinned", "chooses", "rejects"};

  // Reads a list of person numbers into marks.numbers; `ascending`: as the marks are written.
  void ReadList(ondemand::value value, std::vector<int>& into, bool ascending) {
    const std::size_t first = into.size();
    for (auto element : Got(value.get_array())) {
      const int person = static_cast<int>(Integer(Got(element), 1, kMaxTestTableSize));
      // Strictly ascending, so a repeated person is refused too. EndMarks needs this order for its
      // binary search and CheckMarks for finding the largest number. The comparison with `first`
      // keeps the previous person's last mark, in the same vector, out of it.
      Need(!ascending || into.size() == first || into.back() < person);
      into.push_back(person);
      // Counts across the whole file: marks and record lists of every criterion share this one
      // limit.
      Need(++m_markCount <= kMaxMarks);
    }
  }

  // Reads a person's marks and record into `marks`; `member` is kChooses, kRejects or kRecord + k.
  void ReadMarks(std::size_t member, ondemand::value value, MarksRead& marks, std::vector<int>& rejects,
                 RespondentRecord& record) {
    // Chooses go straight to the end of marks.numbers, while rejects wait in their own vector
    // until EndMarks. The chooses thus come first whichever of the two members the file has first.
    if (member == kChooses) {
      ReadList(value, marks.numbers, true);
      marks.chosen.back() = marks.numbers.size() - marks.start.back();
    } else if (member == kRejects) {
      ReadList(value, rejects, true);
    } else {
      ReadList(value, record.*kRecordLists[member - kRecord], false);
    }
  }

  // Ends person `number`'s marks: the rejects after the chooses, none of them both.
  static void EndMarks(MarksRead& marks, std::vector<int>& rejects, RespondentRecord& record, int number) {
    const auto chooses = marks.numbers.begin() + static_cast<std::ptrdiff_t>(marks.start.back());
    // Until the insert below, everything in marks.numbers from this person's start on is a choose,
    // and sorted, so a binary search finds a person who is both chosen and rejected.
    for (int receiver : rejects) Need(!std::binary_search(chooses, marks.numbers.end(), receiver));
    marks.numbers.insert(marks.numbers.end(), rejects.begin(), rejects.end());
    rejects.clear();
    if (!record.Empty()) {
      // Fills the gap since the last stored record with empty ones: if person 5 is the first with
      // a record, entries 0 to 3 are empty. Persons come in rising order, so this does not cut off
      // earlier records.
      marks.records.resize(static_cast<std::size_t>(number));
      marks.records.back() = std::move(record);
    }
    // The same object serves the next person, so nothing of this one may remain in it.
    record = {};
  }

  static std::size_t PersonMemberIndex(std::string_view key) {
    const std::size_t index = MemberIndex(key, kPersonNames);
    if (index < kPersonNames.size()) return index;
    return kRecord + MemberIndex(key, kRecordMembers);
  }

  void ReadPersons(ondemand::value value) {
    std::vector<int> rejects;
    RespondentRecord record;
    for (auto personValue : Got(value.get_array())) {
      ondemand::value personItem = Got(personValue);
      // Taken before get_object moves the parser on; it is this person's place in the input, used
      // for the progress.
      const char* at = personItem.raw_json_token().data();
      ondemand::object person = Got(personItem.get_object());
      // Persons must be numbered 1, 2, 3 and so on in file order. m_names grows by one for each,
      // so its size gives the number expected next.
      const int number = static_cast<int>(m_names.size()) + 1;
      Need(number <= kMaxTestTableSize);
      m_marks.start.push_back(m_marks.numbers.size());
      m_marks.chosen.push_back(0);
      std::string rank;
      std::string name;
      PersonDetails details;
      Seen seen;
      for (auto member : person) {
        ondemand::field field = Got(std::move(member));
        const std::size_t index = PersonMemberIndex(Key(field));
        seen.Note(index);
        ondemand::value item = field.value();
        switch (index) {
          case kNumber:
            Need(Integer(item, 1, kMaxTestTableSize) == number);
            break;
          case kRank:
            rank = BoundedText(item);
            break;
          case kName:
            name = BoundedText(item);
            break;
          case kSubunit:
            details.subunit = BoundedText(item);
            break;
          case kNote:
            details.note = BoundedText(item);
            break;
          case kNoAnswer:
            details.noAnswer = Got(item.get_bool());
            break;
          case kPinned:
            details.pinned = Pin(item);
            break;
          default:
            // Refuses index 13, an unknown name; the remaining indices are chooses, rejects and
            // the four record lists.
            Need(index < kRecord + kRecordMembers.size());
            ReadMarks(index, item, m_marks, rejects, record);
            break;
        }
      }
      Need(seen.Has(kNumber));
      EndMarks(m_marks, rejects, record, number);
      // Added even when rank and name are absent, so that entry k of m_names and of m_details
      // stays person k + 1.
      m_names.emplace_back(std::move(rank), std::move(name));
      m_details.push_back(std::move(details));
      // Total() is four times the size, so three times the offset makes the reading the first
      // three quarters of the progress. Finish reports the last quarter through Report.
      if (m_progress && number % 1024 == 0) m_progress(3 * (at - m_begin), Total());
    }
    m_marks.start.push_back(m_marks.numbers.size());
    // Tells an empty list of persons, which is accepted, from a missing one, which Finish refuses.
    m_personsRead = true;
  }

  static PinnedPosition Pin(ondemand::value value) {
    Seen seen;
    double place[2] = {};
    for (auto member : Got(value.get_object())) {
      ondemand::field field = Got(std::move(member));
      const std::string_view key = Key(field);
      const std::size_t axis = key == "x" ? 0 : key == "y" ? 1 : 2;
      seen.Note(axis);
      Need(axis < 2);
      // A coordinate out of reach is drawn to the nearest limit rather than refused.
      place[axis] = std::clamp(Number(field.value()), -kPinReach, kPinReach);
    }
    Need(seen.Has(0) && seen.Has(1));
    return {place[0], place[1]};
  }

  // --- the criteria beyond the first

  struct CriterionRead {
    CriterionTerms terms;
    TableRead table;
    MarksRead marks;
  };

  void ReadCriterion(ondemand::value value) {
    static constexpr std::array<std::string_view, 7> kNames = {
        "question", "kind", "weight", "choiceLimit", "rejectionLimit", "sociomatrix", "persons"};
    // The reference stays valid because m_criteria does not grow again until this criterion has
    // been read.
    CriterionRead& criterion = m_criteria.emplace_back();
    Seen seen;
    for (auto member : Got(value.get_object())) {
      ondemand::field field = Got(std::move(member));
      const std::size_t index = MemberIndex(Key(field), kNames);
      seen.Note(index);
      ondemand::value item = field.value();
      switch (index) {
        case 0:
          criterion.terms.question = BoundedText(item);
          break;
        case 1:
          criterion.terms.kind = Kind(item);
          break;
        case 2:
          criterion.terms.weight = Weight(item);
          break;
        case 3:
          criterion.terms.choiceLimit = static_cast<int>(Integer(item, 0, kMaxGroupSize));
          break;
        case 4:
          criterion.terms.rejectionLimit = static_cast<int>(Integer(item, 0, kMaxGroupSize));
          break;
        case 5:
          criterion.table = ReadTable(item, kMaxTestTableSize);
          break;
        case 6:
          ReadCriterionPersons(item, criterion.marks);
          break;
        default:
          throw GiveUp{};
      }
    }
    // Only the sociomatrix is required. Other terms left out keep their defaults, and without
    // "persons" the marks are empty and the loops over them do nothing.
    Need(seen.Has(5));
  }

  void ReadCriterionPersons(ondemand::value value, MarksRead& marks) {
    std::vector<int> rejects;
    RespondentRecord record;
    int number = 0;
    for (auto personValue : Got(value.get_array())) {
      ++number;
      marks.start.push_back(marks.numbers.size());
      marks.chosen.push_back(0);
      Seen seen;
      for (auto member : Got(Got(personValue).get_object())) {
        ondemand::field field = Got(std::move(member));
        const std::size_t index = PersonMemberIndex(Key(field));
        seen.Note(index);
        // Numbers must again run 1, 2, 3 without gaps, since a person's place in marks.start is
        // taken for the number.
        if (index == kNumber) {
          Need(Integer(field.value(), 1, kMaxTestTableSize) == number);
          continue;
        }
        // A person here may carry only marks and record lists; a rank, name, note or other
        // personal member gives up.
        Need(index >= kChooses && index < kRecord + kRecordMembers.size());
        ReadMarks(index, field.value(), marks, rejects, record);
      }
      Need(seen.Has(kNumber));
      EndMarks(marks, rejects, record, number);
    }
    marks.start.push_back(marks.numbers.size());
  }

  // --- the split: read as the reader by events builds it, checked as it checks it

  Json SplitJson(ondemand::value value) {
    // Shared by all levels of the recursion, so the limit holds for the split as a whole and not
    // for each list.
    std::size_t values = 0;
    Json split = Json::object();
    for (auto member : Got(value.get_object())) {
      ondemand::field field = Got(std::move(member));
      const std::string_view key = Got(field.unescaped_key());
      // A name given twice keeps its last value here, whereas Seen refuses repeats among the fixed
      // members.
      split[std::string(key)] = SplitValue(field.value(), values, 1);
    }
    return split;
  }

  static Json SplitValue(ondemand::value value, std::size_t& values, int depth) {
    // Depth starts at 1 for the split's own members, so seven levels are allowed; the limit also
    // bounds the recursion.
    Need(++values <= kMaxMemberValues && depth < 8);
    switch (Got(value.type())) {
      case ondemand::json_type::array: {
        Json list = Json::array();
        for (auto element : Got(value.get_array()))
          list.push_back(SplitValue(Got(element), values, depth + 1));
        return list;
      }
      case ondemand::json_type::object: {
        Json object = Json::object();
        for (auto member : Got(value.get_object())) {
          ondemand::field field = Got(std::move(member));
          const std::string_view key = Got(field.unescaped_key());
          object[std::string(key)] = SplitValue(field.value(), values, depth + 1);
        }
        return object;
      }
      case ondemand::json_type::number: {
        ondemand::number number = Got(value.get_number());
        Need(number.get_number_type() == ondemand::number_type::signed_integer);
        return Json(number.get_int64());
      }
      case ondemand::json_type::boolean:
        return Json(Got(value.get_bool()));
      // Texts and nulls have no place in a split and give up.
      default:
        throw GiveUp{};
    }
  }

  // --- once every member has come

  long long Total() const { return 4 * std::max<long long>(1, static_cast<long long>(m_size)); }
  // Steps 1 to 4 take the progress from 13/16 to the full total.
  void Report(long long step) const {
    if (m_progress) m_progress(Total() * (12 + step) / 16, Total());
  }

  // Checks the marks and records of a criterion of n persons, as the reader by events refuses them.
  static void CheckMarks(const MarksRead& marks, int n) {
    for (std::size_t k = 0; k + 1 < marks.start.size(); ++k) {
      const int giver = static_cast<int>(k) + 1;
      const std::size_t begin = marks.start[k];
      const std::size_t end = marks.start[k + 1];
      const std::size_t chosenEnd = begin + marks.chosen[k];
      // Each range is ascending, so its last number is its largest and stands for all: with n = 3,
      // a list 1, 4 fails on the 4. A person beyond n may be listed as long as both ranges are
      // empty.
      for (const auto& [from, to] : {std::pair(begin, chosenEnd), std::pair(chosenEnd, end)})
        Need(from == to || (giver <= n && marks.numbers[to - 1] <= n));
    }
    for (std::size_t k = 0; k < marks.records.size(); ++k) {
      const int respondent = static_cast<int>(k) + 1;
      for (const auto list : kRecordLists) {
        const std::vector<int>& persons = marks.records[k].*list;
        // An empty list is passed over first, so a person beyond n without a record does no harm.
        if (persons.empty()) continue;
        Need(respondent <= n);
        for (int person : persons) Need(person <= n && person != respondent);
        Need(!RepeatedPerson(persons));
      }
    }
  }

  // A person's number is used directly as the row of the giver and the column of the receiver.
  // CheckMarks must have run before, as no bounds are checked here.
  static void PutMarks(const MarksRead& marks, CellTable& matrix) {
    const CellTable::HeldColumnIndex held(matrix);
    for (std::size_t k = 0; k + 1 < marks.start.size(); ++k) {
      const int giver = static_cast<int>(k) + 1;
      const std::size_t chosenEnd = marks.start[k] + marks.chosen[k];
      matrix.ReserveInRow(giver, marks.start[k + 1] - marks.start[k]);
      for (std::size_t at = marks.start[k]; at < marks.start[k + 1]; ++at)
        matrix.SetCells(marks.numbers[at], giver, at < chosenEnd ? "+" : "-");
    }
  }

  // The order of steps matters: marks are checked before they are written, the roster is finished
  // before any sociomatrix is based on it, and the cells go in after the marks.
  TestDocument::Contents Finish() {
    Need(m_seen.Has(kFormat) && m_seen.Has(kVersion) && m_personsRead && m_roster.present &&
         m_matrix.present);
    const int marked = MarkedPersons(m_matrix.shape);
    CheckMarks(m_marks, marked);
    Report(1);
    m_contents.records = std::move(m_marks.records);
    m_contents.roster = RosterBase(m_roster.shape, m_names);
    PutCells(m_roster, m_contents.roster);
    RestoreShape(m_contents.roster, m_roster.shape);
    Report(2);
    m_contents.sociomatrix = SociomatrixBase(m_matrix.shape, m_contents.roster);
    PutMarks(m_marks, m_contents.sociomatrix);
    Report(3);
    // Written after the marks, so a cell the file gives for the same place replaces the "+" or "-"
    // there.
    PutCells(m_matrix, m_contents.sociomatrix);
    RestoreShape(m_contents.sociomatrix, m_matrix.shape);
    for (CriterionRead& read : m_criteria) {
      Criterion& criterion = m_contents.moreCriteria.emplace_back();
      criterion.terms = std::move(read.terms);
      // Each criterion is checked against the size of its own table, not that of the first one.
      const int n = MarkedPersons(read.table.shape);
      CheckMarks(read.marks, n);
      criterion.sociomatrix = SociomatrixBase(read.table.shape, m_contents.roster);
      PutMarks(read.marks, criterion.sociomatrix);
      criterion.records = std::move(read.marks.records);
      PutCells(read.table, criterion.sociomatrix);
      RestoreShape(criterion.sociomatrix, read.table.shape);
    }
    m_contents.details = std::move(m_details);
    // Drops the empty entries at the end: of five persons where only the second has a note, two
    // entries remain.
    while (!m_contents.details.empty() && m_contents.details.back() == PersonDetails{})
      m_contents.details.pop_back();
    if (m_seen.Has(kSplit)) {
      SplitOrProblem split = SplitOf(m_split, marked);
      // A split that does not fit gives up the whole reading, since this reader has no way to hand
      // back a warning.
      Need(split.split.has_value());
      m_contents.split = std::move(split.split);
    }
    Report(4);
    return std::move(m_contents);
  }

  const char* m_begin;
  std::size_t m_size;
  const ProgressCallback& m_progress;
  // Root members only; persons, tables, pins and criteria each use a Seen of their own.
  Seen m_seen;
  TestDocument::Contents m_contents;
  TableRead m_roster;
  TableRead m_matrix;
  // Meaningful only when m_seen has kSplit.
  Json m_split;
  std::vector<CriterionRead> m_criteria;
  bool m_personsRead = false;
  // Rank and name of each person, in the order of their numbers.
  std::vector<std::pair<std::string, std::string>> m_names;
  std::vector<PersonDetails> m_details;
  MarksRead m_marks;
  long long m_markCount = 0;
};

// Files above this size are parsed only where the parser's index of their structure, four bytes
// for each value and separator, stays within twice their size: a file of one long list of small
// numbers would take five times its size so, and the reader by events reads it in about two.
constexpr std::size_t kCountedSize = std::size_t{16} << 20;

bool IndexFits(std::string_view bytes) {
  // Small files skip the count.
  if (bytes.size() <= kCountedSize) return true;
  std::size_t separators = 0;
  // Separators inside texts are counted too, which can only make the estimate too high. With two
  // entries of four bytes for each, a file passes when at most one byte in four is a separator:
  // 20,000,000 bytes may hold 5,000,000.
  for (const char c : bytes)
    separators +=
        static_cast<std::size_t>(c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}');
  // Every value follows a separator: at most two entries of the index for each.
  return 8 * separators <= 2 * bytes.size();
}

}  // namespace

// A caller that leaves this many readable bytes after the contents spares ReadTestFileFast a copy.
std::size_t FastReaderPadding() { return simdjson::SIMDJSON_PADDING; }

// `readable` is how many bytes may be read from the start of `bytes`, contents included.
// Exceptions other than the two caught below, such as one thrown by the progress callback, pass
// through to the caller.
std::optional<TestDocument::Contents> ReadTestFileFast(std::string_view bytes, std::size_t readable,
                                                       const ProgressCallback& progress) {
  if (bytes.size() > kMaxTestDocumentBytes) return std::nullopt;
  if (bytes.starts_with(kUtf8Bom)) {
    bytes.remove_prefix(kUtf8Bom.size());
    // Counted from the start of the bytes, so it must shrink along with them.
    readable -= kUtf8Bom.size();
  }
  if (!IndexFits(bytes)) return std::nullopt;
  simdjson::padded_string copy;
  simdjson::padded_string_view padded(bytes.data(), bytes.size(), readable);
  // simdjson reads in blocks that can run past the end of the text, so without enough room behind
  // it the text is copied to a padded buffer. `copy` is declared outside this block because the
  // view goes on pointing into it.
  if (readable < bytes.size() + simdjson::SIMDJSON_PADDING) {
    copy = simdjson::padded_string(bytes);
    padded = copy;
  }
  try {
    // The parser owns the buffers that the document and its unescaped texts use, so it must live
    // until Read has returned.
    ondemand::parser parser;
    ondemand::document document = Got(parser.iterate(padded));
    // The start of the buffer actually parsed, which may be the copy: the progress subtracts it
    // from positions in that buffer.
    return Reader(padded.data(), padded.size(), progress).Read(document);
  } catch (const GiveUp&) {
    return std::nullopt;
  } catch (const simdjson::simdjson_error&) {
    return std::nullopt;
  }
}
