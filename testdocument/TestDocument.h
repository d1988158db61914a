#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/TableHistory.h"
#include "platform/core/CellTable.h"
#include "testdocument/Criterion.h"
#include "testdocument/TestSplit.h"

// The test's properties, as "Властивості тесту…" edits them. Texts are Windows-1251, as every text
// of the program; the date is "yyyy-MM-dd" or "" when none was given. The question and the limits
// are the current criterion's.
struct TestProperties {
  std::string unit;
  std::string date;
  std::string question;
  int choiceLimit = 0;     // "+" each person was asked for; 0: no limit
  int rejectionLimit = 0;  // "-" each person was asked for; 0: no limit
  bool operator==(const TestProperties&) const = default;
};

struct TitleBlock;
class TestFileKey;
// The title block of a test from its properties, dated by the test's date or, when it has none,
// by today (see painting/TitleBlock.h).
TitleBlock TestTitleBlock(std::string heading, const TestProperties& properties, int groupSize);

// Where the user pinned a person in the sociogram, in the picture's own units.
struct PinnedPosition {
  double x = 0;
  double y = 0;
  bool operator==(const PinnedPosition&) const = default;
};

// What the test knows of a person beyond the roster's rank and name.
struct PersonDetails {
  std::string subunit;  // Windows-1251, "" when none is given
  std::string note;     // Windows-1251, may hold TABs and line breaks
  bool noAnswer = false;
  std::optional<PinnedPosition> pinned;
  // Fields a newer version of the program wrote for the person, kept as they were (a JSON object's
  // text, "" when there are none).
  std::string unknownFields;
  bool operator==(const PersonDetails&) const = default;
};

// One home for a test's state: the roster and sociomatrix tables, the count field's text, the
// report text, the test's properties and persons' details, the undo history over all of them, the
// file the test was opened from or saved to, and whether it changed since.
//
// Windows show its tables and texts and send it their commands (RunStep, EditSociomatrix,
// EditRoster); the files, documents, comparison and sociogram read it. It knows nothing of Qt: the windows
// keep their controls in step with it through the change listeners.
//
// Persons are numbered from 1, as rows of the roster; details of person k are kept whatever the
// group size, so shrinking the group and growing it again gives them back.
//
// A test asks one or more criteria, numbered from 0, each with its own sociomatrix; one of them is
// current. The sociomatrix table above is the current criterion's: everything that reads or edits
// "the sociomatrix" works on it unchanged, and the others' tables are kept aside. So is the report
// text: ReportText() is the current criterion's, the others' wait aside. Choosing another
// criterion is no step of the history (it changes no mark); a step undone or redone first makes
// current the criterion it was made on, so that its marks land where they were made.
class TestDocument {
 public:
  // Holds a new test (see Blank()).
  TestDocument();
  TestDocument(const TestDocument&) = delete;
  TestDocument& operator=(const TestDocument&) = delete;

  const CellTable& Sociomatrix() const { return m_sociomatrix; }
  const CellTable& Roster() const { return m_roster; }
  // The tables themselves, for the main and roster windows' grids alone: a grid edits its table in
  // place as the user types, pastes or moves the current cell, and the history records those
  // changes from the table. Everyone else reads the tables above and writes through the commands.
  CellTable& SociomatrixForGrid() { return m_sociomatrix; }
  CellTable& RosterForGrid() { return m_roster; }

  // The count field's text (the group size as the user typed it) and the report text as it stands.
  const std::string& CountText() const { return m_countText; }
  void SetCountText(std::string text);
  const std::string& ReportText() const { return m_reportText; }
  void SetReportText(std::string text);
  // The group size the count text gives, nothing when it gives none.
  std::optional<int> GroupSize() const;

  TestProperties Properties() const;
  void SetProperties(const TestProperties& properties);

  // Details of person k (from 1); a person never given any has the empty details.
  PersonDetails Details(int person) const;
  void SetDetails(int person, const PersonDetails& details);
  // The sub-units of persons 1..groupSize, in order ("" for a person given none).
  std::vector<std::string> Subunits(int groupSize) const;
  // The highest person number that has any details.
  int DetailedPersonCount() const;
  // Forgets every pin: "Відкріпити всіх".
  void UnpinAll();

  int CriterionCount() const;
  int CurrentCriterion() const;
  // Criterion k's terms and sociomatrix (the current one's is Sociomatrix()).
  CriterionTerms Terms(int criterion) const;
  const CellTable& CriterionSociomatrix(int criterion) const;
  // Criterion k's report text (the current one's is ReportText()); "" for a number out of range.
  const std::string& CriterionReportText(int criterion) const;
  // Whether criterion k's sociomatrix holds a "+" or "-" of one person for another.
  bool CriterionHasMarks(int criterion) const;
  // Sets criterion k's terms; within a step, as part of it, else as a step of its own.
  void SetTerms(int criterion, const CriterionTerms& terms);
  // Makes criterion k current; nothing for a number out of range. Not a step of the history.
  void ChooseCriterion(int criterion);
  // Adds a criterion after the last one, for the persons of the current sociomatrix and with no
  // mark, and makes it current: one undo step.
  void AddCriterion(const std::string& stepName, const CriterionTerms& terms);
  // Respondent `person`'s record on criterion k: the order of their answers and whom they expect to
  // choose and reject them; the empty record when none was given.
  RespondentRecord Record(int criterion, int person) const;
  // The records of persons 1..groupSize on criterion k, records[k - 1] for person k.
  std::vector<RespondentRecord> Records(int criterion, int groupSize) const;
  // Sets a respondent's record on criterion k. Like the details, it belongs to the step it is made
  // in (e.g. within EditSociomatrix, beside the marks it orders); made outside a step it is
  // recorded with the next one, so commands make it within one.
  void SetRecord(int criterion, int person, const RespondentRecord& record);
  // The rank (from 1) of the answer of `respondent` about `person` on criterion k, when the
  // sociomatrix holds that mark and the respondent's order gives it a place.
  std::optional<int> AnswerRank(int criterion, int respondent, int person) const;
  // Removes criterion k with its marks as one undo step; the last criterion left is kept. The
  // criterion after it becomes current (the one before, for the last one) when k was current.
  void RemoveCriterion(const std::string& stepName, int criterion);

  // The split into groups kept with the test, nothing before one is made. Setting it is not an
  // undo step, but the test counts as changed until it is saved again.
  const std::optional<TestSplit>& Split() const { return m_split; }
  void SetSplit(std::optional<TestSplit> split);

  // The seed of the order in which the survey lists persons to each respondent, kept with the
  // test so that the order can be reproduced; 0 before a survey chose one.
  std::uint32_t SurveySeed() const;
  void SetSurveySeed(std::uint32_t seed);

  // The history over every table, the count text and the report text; properties and details are
  // kept in tables of their own, so their changes are undone like any other.
  TableHistory& History() { return *m_history; }
  // Runs a command as one undo step (see TableHistory::Record).
  void RunStep(const std::string& stepName, const std::function<void()>& command,
               bool replacesReport = false);
  // Writes into the sociomatrix (the roster) as one undo step.
  void EditSociomatrix(const std::string& stepName, const std::function<void(CellTable&)>& edit);
  void EditRoster(const std::string& stepName, const std::function<void(CellTable&)>& edit);
  // Writes into every criterion's sociomatrix as one undo step, e.g. building them all for a new
  // group size: `edit` gets each table with its criterion (from 0), the current one's being
  // Sociomatrix(). Which criterion is current does not change.
  void EditEverySociomatrix(const std::string& stepName,
                            const std::function<void(CellTable& sociomatrix, int criterion)>& edit);
  // Writes into the sociomatrix as one step with the last one, e.g. a respondent's answers given
  // one by one: undoing it brings the test back to before both. The last step must be `stepName`
  // with nothing undone since, made on the current criterion; else the write is a step of its own.
  void EditSociomatrixJoiningLast(const std::string& stepName, const std::function<void(CellTable&)>& edit);
  // Names the state the undo steps reached: any step, undo or redo changes it. A command that
  // means to join its own last step compares it with the id it saw after that step.
  std::uint64_t StepStateId() const { return m_history->StateId(); }

  // The test file the test was opened from or last saved to; "" before either.
  const std::string& FileName() const { return m_fileName; }
  void SetFileName(std::string path);
  // The key the test's file is locked with (see LockedTestFile.h), null while it is not locked:
  // every save of the test and its recovery copies are locked with it. Opening a test puts the key
  // of its file (or none) in place; it is not a step of the history.
  const std::shared_ptr<const TestFileKey>& Lock() const { return m_lock; }
  void SetLock(std::shared_ptr<const TestFileKey> lock);
  // Whether the test changed since it was last opened or saved.
  bool IsModified() const;
  // The test as it stands is saved (or was just opened).
  void MarkSaved();
  // Everything a test consists of, detached from any document: what the test file holds.
  struct Contents {
    CellTable sociomatrix;
    CellTable roster;
    std::string countText;
    std::string reportText;  // the first criterion's
    // The first criterion is the sociomatrix above, the properties' question and limits, and the
    // kind and weight below; the second and later ones follow in moreCriteria.
    TestProperties properties;
    CriterionKind kind = CriterionKind::Other;
    double weight = 1;
    std::vector<Criterion> moreCriteria;
    std::vector<RespondentRecord> records;  // the first criterion's, records[k - 1] for person k
    std::vector<PersonDetails> details;     // details[k - 1] is person k
    // The test file's fields a newer version of the program wrote, kept for saving (a JSON
    // object's text, "" when there are none).
    std::string unknownFields;
    std::optional<TestSplit> split;
    std::uint32_t surveySeed = 0;
    std::shared_ptr<const TestFileKey> lock;  // null: the file is not locked
  };
  // A copy of the test as it stands, e.g. to save on another thread.
  Contents Snapshot() const;
  // A new test: the roster window's empty roster and the count "0".
  static Contents Blank();
  // Puts a whole test in place of this one as one undo step, `stepName`; the history's other steps
  // stay.
  void Replace(Contents replacement, const std::string& stepName);

  // Called after any change of the count text, the report text, the properties, the details, the
  // file name or the modified state, after the tables' own listeners. The returned id removes it.
  int AddChangeListener(std::function<void()> listener);
  void RemoveChangeListener(int id);

 private:
  void Notify();
  // Runs `work` with the listeners hearing of it once, after it, however much it changed.
  void NotifyingOnceAfter(const std::function<void()>& work);
  void EndStep();
  // Puts criterion k's sociomatrix and report text in the shown table and text, and the shown ones
  // aside, as the history sees it when within a step.
  void ArrangeFor(int criterion);
  void WriteTerms(int criterion, const CriterionTerms& terms);
  // Makes sure tables are kept aside for `count` criteria. Done before a step: the history covers
  // the tables there are when a step begins.
  void KeepTablesFor(int count);

  CellTable m_sociomatrix;
  CellTable m_roster;
  CellTable m_properties;  // one row per property
  CellTable m_details;     // row k: person k's details, one column each
  CellTable m_criteria;    // row k: criterion k's terms, one column each
  CellTable m_records;     // row k: person k's records, one column per field of each criterion
  // Criterion k's sociomatrix while it is not current; the current one's stands empty (a table as
  // constructed). Tables are never removed: the history may hold changes of any of them.
  std::vector<std::unique_ptr<CellTable>> m_criterionTables;
  std::string m_countText;
  std::string m_reportText;
  std::string m_fileName;
  std::optional<TestSplit> m_split;
  std::shared_ptr<const TestFileKey> m_lock;
  bool m_splitChangedSinceSave = false;
  // What the test was when last saved: the history's state and every criterion's report text, which
  // the user edits outside the steps.
  std::uint64_t m_savedStateId = 0;
  std::vector<std::string> m_savedReportTexts{std::string()};
  std::unique_ptr<TableHistory> m_history;
  std::vector<std::pair<int, std::function<void()>>> m_listeners;
  int m_nextListenerId = 1;
  int m_stepDepth = 0;
  bool m_notifyAfterStep = false;
};
