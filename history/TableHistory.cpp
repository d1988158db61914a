/*
 * Turns a command into an undoable step by attaching a recorder to each table while it runs, then
 * packing what the recorders caught. Control goes from Record through Begin, the command and
 * Finish to Push; Undo and Redo go through Take, Apply and ApplyRecord. Applying a record swaps
 * its contents with the table's, so one Step serves both directions and just moves between the two
 * deques. The command must have ended and the recorders be detached before a step is packed or
 * applied.
 */
#include "history/TableHistory.h"

#include <utility>

#include "progress/Progress.h"

namespace {

// Returned by reference where there is no step, so it has to outlive the call.
const std::string kNoName;

// Recorded text changes from which a step is packed through RunPacking: fewer pack in a few
// milliseconds, not worth a thread.
constexpr std::size_t kLongPacking = std::size_t{1} << 16;

// Heap bytes a text holds beyond its own object: short texts live inside it.
std::size_t HeapBytes(const std::string& text) {
  // The extra byte is the terminator: where 15 characters fit inside the object, a capacity of 30
  // counts as 31.
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

std::size_t ChangesBytes(const CellTableChanges& changes) {
  std::size_t bytes =
      changes.texts.capacity() * sizeof(CellTextChange) + changes.sizes.capacity() * sizeof(CellSizeChange);
  for (const CellTextChange& change : changes.texts) bytes += HeapBytes(change.text);
  // Here sizeof only takes the element's type and reads nothing, so an empty list does no harm.
  for (const CellSizeChange& change : changes.sizes)
    bytes += change.sizes.capacity() * sizeof(change.sizes[0]);
  if (changes.replacedTexts) bytes += sizeof(CellTable) + changes.replacedTexts->StoredBytes();
  return bytes;
}

}  // namespace

TableHistory::TableHistory(Subjects subjects, std::size_t memoryLimit)
    : m_subjects(std::move(subjects)), m_memoryLimit(memoryLimit) {}

void TableHistory::Record(const std::string& name, const std::function<void()>& command,
                          bool replacesReport) {
  if (m_recording) {
    command();
    return;
  }
  Step step = Begin(name, replacesReport);
  try {
    command();
  } catch (const OperationCancelled&) {
    // If the command changed something, Push takes it back and throws from inside this call; the
    // throw below serves a cancelled command that changed nothing.
    Finish(step, true);
    throw;
  } catch (...) {
    Finish(step, false);
    throw;
  }
  Finish(step, false);
}

TableHistory::Step TableHistory::Begin(const std::string& name, bool replacesReport) {
  m_recording = true;
  Step step;
  step.name = name;
  for (CellTable* table : m_subjects.tables()) {
    // The second layout only fills the field until Finish reads the one the command left.
    step.tables.push_back(TableRecord{table, {}, {}, table->Layout(), table->Layout()});
  }
  // The records are in place: their addresses stay while the command runs.
  for (TableRecord& record : step.tables) record.table->SetRecorder(&record.changes);
  m_countAtBegin = m_subjects.countField.read();
  // With "10" settled and "12" typed since, before is "10" while m_countAtBegin is "12". A command
  // that builds tables for 12 is then undone to "10", not to the typed text.
  step.countField = TextChange{m_settledCount ? *m_settledCount : m_countAtBegin, {}};
  if (replacesReport) step.reportText = TextChange{m_subjects.reportText.read(), {}};
  if (m_subjects.arrangement.read) step.arrangement.before = m_subjects.arrangement.read();
  return step;
}

void TableHistory::Finish(Step& step, bool cancelled) {
  for (TableRecord& record : step.tables) {
    // Detached before Push, which may take the step back: those exchanges must not be recorded
    // into the step being applied.
    record.table->SetRecorder(nullptr);
    record.after = record.table->Layout();
  }
  step.countField->after = m_subjects.countField.read();
  if (m_subjects.arrangement.read) step.arrangement.after = m_subjects.arrangement.read();
  // Compared with the count at the start, so that typing alone makes no step; read before the next
  // line may drop the field.
  step.commandChangedCount = step.countField->after != m_countAtBegin;
  if (step.countField->after == step.countField->before) step.countField.reset();
  if (step.reportText) {
    step.reportText->after = m_subjects.reportText.read();
    if (step.reportText->after == step.reportText->before) step.reportText.reset();
  }
  // Cleared before Push, which can throw: left set, it would make later commands run as parts of a
  // step that has ended.
  m_recording = false;
  // A step that changed nothing leaves a typed count unsettled, for the next step to record.
  if (!ChangesNothing(step)) {
    Push(std::move(step), cancelled);
    m_settledCount = m_subjects.countField.read();
  }
  Changed();
}

// Must run before Pack, which moves the texts out of record.changes and would make a step of text
// changes look empty.
bool TableHistory::ChangesNothing(const Step& step) {
  for (const TableRecord& record : step.tables) {
    if (!record.changes.empty() || record.before != record.after) return false;
  }
  return !step.commandChangedCount && !step.reportText;
}

std::size_t TableHistory::EstimateBytes(const Step& step) {
  std::size_t bytes = sizeof(Step) + HeapBytes(step.name);
  for (const TableRecord& record : step.tables) {
    bytes += sizeof(TableRecord) + ChangesBytes(record.changes) + record.texts.Bytes();
  }
  for (const auto* text : {&step.countField, &step.reportText}) {
    if (*text) bytes += HeapBytes((*text)->before) + HeapBytes((*text)->after);
  }
  return bytes;
}

void TableHistory::Push(Step step, bool cancelled) {
  // Two tables with 40,000 and 30,000 text changes give 70,000, over the 65,536 of kLongPacking,
  // so the packing goes through RunPacking.
  std::size_t changes = 0;
  for (const TableRecord& record : step.tables) changes += record.changes.texts.size();
  RunLong(changes >= kLongPacking ? RunPacking : LongWorkRunner(),
          "Запам'ятовування дії «" + step.name + "» для скасування…", [&](const ProgressCallback& progress) {
            for (std::size_t i = 0; i < step.tables.size(); ++i) {
              Pack(step.tables[i]);
              if (!progress) continue;
              try {
                progress(static_cast<long long>(i) + 1, static_cast<long long>(step.tables.size()));
              } catch (const OperationCancelled&) {
                cancelled = true;  // the packing ends all the same: taking back needs it whole
              }
            }
          });
  step.bytes = EstimateBytes(step);
  // Ids start at 1 and are not reused, even when the step is taken back; 0 stays the state before
  // the first step.
  step.id = ++m_lastId;
  // A cancelled step is taken back without asking, whatever its size.
  if (cancelled || (step.bytes > m_memoryLimit && ConfirmStepWithoutUndo &&
                    !ConfirmStepWithoutUndo(step.name, step.bytes))) {
    TakeBack(step);
    throw OperationCancelled();
  }
  // m_bytes counts both deques. The redo steps go only now, so a step taken back above leaves them
  // in place.
  for (const Step& dropped : m_redo) m_bytes -= dropped.bytes;
  m_redo.clear();
  // With a limit of 256 MB, a step of 100 after one of 200 makes 300, and the loop below drops the
  // older one. A step over the limit by itself is dropped last and leaves the history empty.
  m_bytes += step.bytes;
  m_undo.push_back(std::move(step));
  while (m_bytes > m_memoryLimit && !m_undo.empty()) DropOldest();
}

void TableHistory::Pack(TableRecord& record) {
  // PackedTextChanges needs the changes of one cell side by side. Sizes and whole replaced texts
  // stay in record.changes, for ApplyRecord to exchange separately.
  record.changes.GroupByCell();
  record.texts = PackedTextChanges(record.changes.texts);
  std::vector<CellTextChange>().swap(record.changes.texts);  // frees its memory, as assigning {} would not
  record.changes.sizes.shrink_to_fit();
}

void TableHistory::TakeBack(Step& step) {
  RunLong(RunApplying, "Скасування дії «" + step.name + "»…", [&](const ProgressCallback& progress) {
    // Once begun, taking back goes to its end: the user has already asked to cancel.
    Apply(step, false, [&progress](long long done, long long total) {
      // Apply is given a callable even when there is no progress to report, so the test has to be
      // made here.
      if (!progress) return;
      try {
        progress(done, total);
      } catch (const OperationCancelled&) {
      }
    });
  });
  // As if the command had not run: the count as the user left it, typed or not.
  m_subjects.countField.write(m_countAtBegin);
  m_settledCount = m_subjects.countField.read();
  // Push throws after this, so the notification at the end of Finish is not reached.
  Changed();
}

void TableHistory::RunLong(const LongWorkRunner& runner, const std::string& label,
                           const std::function<void(const ProgressCallback&)>& work) {
  if (runner)
    runner(label, work);
  else
    work({});
}

void TableHistory::DropOldest() {
  m_bytes -= m_undo.front().bytes;
  // The dropped step's id becomes the base, so StateId() gives the same answer when no older step
  // is left to undo.
  m_baseId = m_undo.front().id;
  m_undo.pop_front();
}

const std::string& TableHistory::UndoName() const { return m_undo.empty() ? kNoName : m_undo.back().name; }

const std::string& TableHistory::UndoArrangement() const {
  return m_undo.empty() ? kNoName : m_undo.back().arrangement.after;
}

const std::string& TableHistory::RedoName() const { return m_redo.empty() ? kNoName : m_redo.back().name; }

void TableHistory::Undo() {
  if (CanUndo()) Take(m_undo, m_redo, false);
}

void TableHistory::Redo() {
  if (CanRedo()) Take(m_redo, m_undo, true);
}

void TableHistory::Take(std::deque<Step>& from, std::deque<Step>& to, bool forward) {
  // The step stays where it was until it is applied: a cancel leaves everything as it was.
  m_applying = true;
  try {
    Step& step = from.back();
    if (m_subjects.arrangement.write)
      m_subjects.arrangement.write(forward ? step.arrangement.before : step.arrangement.after);
    RunLong(RunApplying, (forward ? "Повторення: " : "Скасування: ") + step.name + "…",
            [&](const ProgressCallback& progress) { Apply(step, forward, progress); });
  } catch (...) {
    // Cleared before Changed(), or a listener asking CanUndo() or CanRedo() would be told no.
    m_applying = false;
    Changed();
    throw;
  }
  m_applying = false;
  // m_bytes stays as it is, since it covers both deques. With steps 1, 2 and 3 done, an undo makes
  // StateId() 2 and a redo makes it 3 again.
  to.push_back(std::move(from.back()));
  from.pop_back();
  Changed();
}

// If the third table cancels, applied is 2: ApplyRecord has already restored that table, and the
// loop in the handler reverts the second and then the first. It passes no progress, so it cannot
// be cancelled in turn. The count and report are written only after all tables, so a cancel finds
// them untouched.
void TableHistory::Apply(Step& step, bool forward, const ProgressCallback& progress) {
  std::size_t applied = 0;
  try {
    for (; applied < step.tables.size(); ++applied) ApplyRecord(step.tables[applied], forward, progress);
  } catch (const OperationCancelled&) {
    // The tables already done go back too.
    while (applied > 0) ApplyRecord(step.tables[--applied], !forward, {});
    throw;
  }
  if (step.countField)
    m_subjects.countField.write(forward ? step.countField->after : step.countField->before);
  if (step.reportText)
    m_subjects.reportText.write(forward ? step.reportText->after : step.reportText->before);
  m_settledCount = m_subjects.countField.read();
}

void TableHistory::ApplyRecord(TableRecord& record, bool forward, const ProgressCallback& progress) {
  // The texts a step replaced whole (in `changes`) come before its other text changes.
  if (forward) record.table->Exchange(record.changes, forward);
  try {
    record.texts.Exchange(*record.table, forward, progress);
  } catch (const OperationCancelled&) {
    // Going forward, the whole replacement was already exchanged and must go back; going backward,
    // it has not been touched yet.
    if (forward) record.table->Exchange(record.changes, !forward);
    throw;
  }
  // Undo mirrors the forward order: single texts first, then the whole replacement they were made
  // on.
  if (!forward) record.table->Exchange(record.changes, forward);
  // Comes last, so a cancel above has no layout to put back.
  record.table->RestoreLayout(forward ? record.after : record.before);
}

void TableHistory::MarkSaved() {
  m_savedId = StateId();
  m_savedReportText = m_subjects.reportText.read();
}

// Saved at state 2, the test counts as changed after an undo to 1 and as unchanged after the redo.
// A count that is only typed does not matter here.
bool TableHistory::HasUnsavedChanges() const {
  return StateId() != m_savedId || m_subjects.reportText.read() != m_savedReportText;
}

void TableHistory::Changed() const {
  if (OnChanged) OnChanged();
}
