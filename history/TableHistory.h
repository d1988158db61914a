#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/PackedTextChanges.h"
#include "platform/core/CellTable.h"

// The undo history of a test: each command that changes the tables is one step, recorded as the
// differences it made (the cells and single sizes it changed, the tables' layouts before and
// after), plus the count field's text and, for commands that replace it, the report text. Undo
// brings everything back as it was before the step, redo as it was after it.
//
// The count field is edited outside any step (typed, then applied by a command): a step's "before"
// is the text the previous step (or undo, redo) left, so undoing a command that applied a typed
// count brings the earlier count back with the earlier tables.
//
// The history reads nothing the commands read: a command runs the same with or without it.
class TableHistory {
 public:
  // A text the history reads and writes through the program's controls.
  struct TextAccess {
    std::function<std::string()> read;
    std::function<void(const std::string&)> write;
  };
  // What a step covers. The tables are asked for at each step, so they may be made after the
  // history.
  struct Subjects {
    std::function<std::vector<CellTable*>()> tables;
    TextAccess countField;
    TextAccess reportText;
    // Optional: where the tables stood when a step was made (e.g. which of several contents a shown
    // table held). A step is undone with the tables put back where they stood after it, and redone
    // with them where they stood before it, so that its changes land on what they were made on.
    TextAccess arrangement;
  };

  static constexpr std::size_t kDefaultMemoryLimit = std::size_t{256} << 20;

  explicit TableHistory(Subjects subjects, std::size_t memoryLimit = kDefaultMemoryLimit);

  // Runs the command as one step named `name` (UTF-8, shown after "Скасувати: "). With
  // replacesReport the report text is recorded too. What the command changed becomes a step even
  // when it throws; the error then passes on. A command cancelled (OperationCancelled) is taken
  // back first: the test is as it was before it. A command that changes nothing makes no step. A step
  // run while another runs belongs to the outer one. A new step drops what could be redone.
  void Record(const std::string& name, const std::function<void()>& command, bool replacesReport = false);

  bool CanUndo() const { return !m_undo.empty() && !m_recording && !m_applying; }
  bool CanRedo() const { return !m_redo.empty() && !m_recording && !m_applying; }
  // The name of the step Undo() (Redo()) would take back (do again); "" when there is none.
  const std::string& UndoName() const;
  const std::string& RedoName() const;
  // Where the tables stood after the step Undo() would take back ("" when there is none).
  const std::string& UndoArrangement() const;
  // Take back the last step, do again the last step taken back; nothing when there is none or a
  // step is running. Cancelled through RunApplying's progress, they throw OperationCancelled and
  // leave the test and the history as they were.
  void Undo();
  void Redo();

  // The test as it is now is saved: remembers the step reached and the report text.
  void MarkSaved();
  // Whether the tables or the report text differ from what was last saved (at start: from the
  // empty test), by the steps reached or by an edit of the report text.
  bool HasUnsavedChanges() const;

  // What the kept steps take, estimated from what they hold (text changes packed, a mark's change
  // in about a byte). Oldest steps are dropped to keep it within the limit. A single step larger
  // than the limit cannot be kept: ConfirmStepWithoutUndo is asked first, and the history empties
  // only when it agrees.
  std::size_t MemoryBytes() const { return m_bytes; }
  std::size_t StepCount() const { return m_undo.size() + m_redo.size(); }
  // Names the state the steps reached: a new step, undo or redo changes it, and coming back to a
  // state by undo or redo gives its id again.
  std::uint64_t StateId() const { return m_undo.empty() ? m_baseId : m_undo.back().id; }

  // Runs after every change of what can be undone or redone, e.g. to update the menu.
  std::function<void()> OnChanged;
  // Asked, with the step's name and the bytes it would take, when a step has run but is too large
  // to keep: true keeps its result and empties the history (nothing before it can be undone any
  // more); false takes the step back at once, as if it had not run, and Record() then throws
  // OperationCancelled. Unset, the step's result is kept.
  std::function<bool(const std::string& name, std::size_t bytes)> ConfirmStepWithoutUndo;

  // Runs long work of the history, described by `label` (UTF-8), and gives it a ProgressCallback;
  // unset, the work runs at once without one.
  using LongWorkRunner =
      std::function<void(const std::string& label, const std::function<void(const ProgressCallback&)>& work)>;
  // Packing a step once its command has run: the work touches nothing but the step, so it may run
  // on another thread while nothing changes the test. A cancel takes the step back when the packing
  // is done, and Record() then throws OperationCancelled.
  LongWorkRunner RunPacking;
  // Undo, redo and taking a step back: they change the tables, so the work runs on the caller's
  // thread, and its progress keeps the windows alive.
  LongWorkRunner RunApplying;

 private:
  struct TextChange {
    std::string before;
    std::string after;
  };
  struct TableRecord {
    CellTable* table;
    CellTableChanges changes;  // the texts move to `texts` once the step is complete
    PackedTextChanges texts;
    CellTableLayout before;
    CellTableLayout after;
  };
  struct Step {
    std::string name;
    std::uint64_t id = 0;
    std::vector<TableRecord> tables;
    std::optional<TextChange> countField;
    bool commandChangedCount = false;  // beyond what was typed before it ran
    std::optional<TextChange> reportText;
    TextChange arrangement;
    std::size_t bytes = 0;
  };

  Step Begin(const std::string& name, bool replacesReport);
  // A step whose command was cancelled is taken back, and OperationCancelled thrown.
  void Finish(Step& step, bool cancelled);
  static bool ChangesNothing(const Step& step);
  static std::size_t EstimateBytes(const Step& step);
  // Packs and keeps a step, or takes it back when cancelled (by the command or while packing).
  void Push(Step step, bool cancelled);
  static void Pack(TableRecord& record);
  // Takes back a step that has run but will not be kept, as if its command had not run.
  void TakeBack(Step& step);
  static void RunLong(const LongWorkRunner& runner, const std::string& label,
                      const std::function<void(const ProgressCallback&)>& work);
  void DropOldest();
  // Moves the last step of `from` to `to`, undoing it (forward false) or redoing it.
  void Take(std::deque<Step>& from, std::deque<Step>& to, bool forward);
  void Apply(Step& step, bool forward, const ProgressCallback& progress = {});
  static void ApplyRecord(TableRecord& record, bool forward, const ProgressCallback& progress);
  void Changed() const;

  Subjects m_subjects;
  std::size_t m_memoryLimit;
  std::deque<Step> m_undo;
  std::deque<Step> m_redo;
  std::size_t m_bytes = 0;
  bool m_recording = false;
  bool m_applying = false;  // an undo or redo is under way
  std::uint64_t m_lastId = 0;
  std::uint64_t m_baseId = 0;  // the state no kept step leads back from
  std::uint64_t m_savedId = 0;
  std::string m_savedReportText;
  std::optional<std::string> m_settledCount;  // the count text the last step, undo or redo left
  std::string m_countAtBegin;                 // the count text when the running step began
};
