/*
 * Qt widgets that take and give Windows-1251 strings, converting at their edges. An edit or memo
 * given a text too long to lay out shows a cut form and keeps the whole, which Text returns, so
 * that showing a text loses nothing. The up-down writes stepped numbers into the edit it is tied
 * to, and the combo box completes what is typed from its list. A button's handler runs through
 * RunHandler, and fonts are narrowed by trying candidates against measured sizes.
 */
#include "platform/widgets/Controls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/QtText.h"

// The control needs a parent without a layout, as a widget holds only one; the layout then resizes
// the control with its parent.
void AlignClient(QWidget* control) {
  auto* layout = new QVBoxLayout(control->parentWidget());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control);
}

void SetTabChain(std::initializer_list<QWidget*> controls) {
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    // A control that takes no focus has no place in the order; Qt would not move it.
    if (control->focusPolicy() == Qt::NoFocus) continue;
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
  // The window's focus starts on the first control, wherever Qt put the chain's start.
  for (QWidget* control : controls) {
    if (control->focusPolicy() == Qt::NoFocus) continue;
    control->setFocus();
    break;
  }
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

// The kept text counts only while the field still shows its cut form; once the user edits that,
// the field's own content is the value.
std::string TEdit::Text() const {
  if (!m_longText.empty() && text() == m_longTextShown) return m_longText;
  return FromQString(text());
}

void TEdit::SetText(const std::string& text) {
  if (text.size() <= static_cast<std::size_t>(maxLength())) {
    m_longText.clear();
    m_longTextShown.clear();
    setText(ToQString(text));
    return;
  }
  // Both members are set before setText, since a listener to its change signal may call Text.
  m_longText = text;
  m_longTextShown = ToShownQString(text);
  setText(m_longTextShown);
}

// With limits 0 to 100, "7" and +1 give 8, and "100" stays 100; a text that is no number steps
// from lastPosition. The sum is a long long, so it cannot overflow before the clamp, which needs
// min no greater than max.
int NextUpDownPosition(const std::string& shownText, int lastPosition, int delta, int min, int max) {
  const long long from = TryStrToInt(shownText).value_or(lastPosition);
  return static_cast<int>(std::clamp<long long>(from + delta, min, max));
}

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  const auto makeButton = [this](Qt::ArrowType arrow, int delta) {
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    // Held down, a button repeats at an even pace.
    button->setAutoRepeat(true);
    connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
    return button;
  };
  m_up = makeButton(Qt::UpArrow, +1);
  m_down = makeButton(Qt::DownArrow, -1);
  resize(16, 21);
}

// Call it once the edit has its place: the position and height are taken here and not followed
// later. Null only unties the former edit.
void TUpDown::SetAssociate(TEdit* edit) {
  if (m_edit) m_edit->removeEventFilter(this);
  m_edit = edit;
  if (!m_edit) return;
  m_edit->installEventFilter(this);
  setGeometry(m_edit->x() + m_edit->width(), m_edit->y(), width(), m_edit->height());
}

void TUpDown::Step(int delta) {
  m_position = NextUpDownPosition(m_edit ? m_edit->Text() : std::string(), m_position, delta, m_min, m_max);
  if (m_edit) m_edit->SetText(IntToStr(m_position));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int upHeight = height() / 2;
  m_up->setGeometry(0, 0, width(), upHeight);
  m_down->setGeometry(0, upHeight, width(), height() - upHeight);
}

std::optional<int> FindCompletion(const QStringList& items, const QString& prefix) {
  for (int i = 0; i < items.size(); ++i) {
    if (items[i].startsWith(prefix, Qt::CaseInsensitive)) return i;
  }
  return std::nullopt;
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Our own completion replaces Qt's completer; the list never grows from what is typed.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(8);
}

std::string TComboBox::Text() const { return FromQString(currentText()); }

void TComboBox::SetText(const std::string& text) { setEditText(ToQString(text)); }

void TComboBox::AddItems(const std::vector<std::string>& items) {
  // Qt makes the first item of an empty list current; here adding items leaves the text as it was.
  const int index = currentIndex();
  const QString text = currentText();
  for (const std::string& item : items) addItem(ToQString(item));
  // This rewrites the edit field, so the text is put back after it.
  setCurrentIndex(index);
  setEditText(text);
}

void TComboBox::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool isCharacter = typed.size() == 1 && typed[0].isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (isCharacter && Complete(typed)) {
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

// The selected tail is the last completion and gives way to the typed character. With "Kyiv" and
// "Kharkiv" listed and "yiv" selected after "K", typing "h" looks for "Kh", shows "Kharkiv" and
// selects its last five letters. False leaves the key to Qt.
bool TComboBox::Complete(const QString& typed) {
  QLineEdit* edit = lineEdit();
  const QString before = edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
  const QString prefix = before + typed;
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  const std::optional<int> match = FindCompletion(items, prefix);
  if (!match) return false;
  const QString& item = items[*match];
  // Goes first, as it fills the field with the item; setText then restores the case the user
  // typed.
  setCurrentIndex(*match);
  edit->setText(prefix + item.mid(prefix.size()));
  edit->setSelection(static_cast<int>(prefix.size()), static_cast<int>(item.size() - prefix.size()));
  return true;
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
}

QString TMemo::PlainText() const { return m_wholeText ? *m_wholeText : ShownPlainText(); }

QString TMemo::ShownPlainText() const {
  // The raw text rather than toPlainText(), which would turn no-break spaces into spaces.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QChar('\n'));
  return text;
}

// The document and the kept text hold bare line feeds, and each becomes CR LF.
std::string TMemo::Text() const {
  std::string text;
  for (const char c : FromQString(PlainText())) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// Lays out the first blocks separately, so a font can be tried without changing the memo. If the
// first of two lines wraps into three, the height is four line spacings.
int TMemo::WrappedHeight(int lineCount, const QFont& font, int width) const {
  const QFontMetrics metrics(font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  int displayLines = 0;
  QTextBlock block = document()->begin();
  for (int i = 0; i < lineCount && block.isValid(); ++i, block = block.next()) {
    QTextLayout layout(block.text(), font);
    layout.setTextOption(option);
    layout.beginLayout();
    int linesOfBlock = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++linesOfBlock;
    }
    layout.endLayout();
    displayLines += std::max(linesOfBlock, 1);
  }
  return displayLines * metrics.lineSpacing();
}

// Measures the text and size of the moment, so set both first. With the scroll bars off, lines
// that do not fit would be out of sight.
void TMemo::FitLines(int lineCount) {
  const int margin = static_cast<int>(document()->documentMargin());
  const int width = contentsRect().width() - 2 * margin;
  const int height = contentsRect().height() - 2 * margin;
  setFont(NarrowedToFit(
      font(), [&](const QFont& candidate) { return WrappedHeight(lineCount, candidate, width) <= height; }));
}

void TMemo::KeepTextColourWhenDisabled() {
  QPalette colours = palette();
  colours.setColor(QPalette::Disabled, QPalette::Text, colours.color(QPalette::Active, QPalette::Text));
  setPalette(colours);
}

void TMemo::SetText(const std::string& text) { SetText(text, {}); }

// The request is remembered, so that the next text shown whole gets it back. A cut text stays
// read-only, because Text returns the kept whole and would ignore typing.
void TMemo::SetReadOnly(bool readOnly) {
  m_readOnlyAsked = readOnly;
  setReadOnly(readOnly || ShowsCutText());
}

namespace {

QString WithLineFeeds(QString text) {
  // Pairs go first; otherwise each CR LF would become two line feeds.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

}  // namespace

void TMemo::SetText(const std::string& text, const std::function<void(long long, long long)>& progress) {
  const std::string utf8 = Cp1251ToUtf8(std::string_view(text).substr(0, text.find('\0')));
  QString whole = WithLineFeeds(QString::fromStdString(utf8));
  // An equal text leaves the cursor and undo history alone and signals nothing.
  if (whole == PlainText()) return;
  const std::optional<std::string> cut = ShownUtf8Lines(utf8);
  const QString shown = cut ? WithLineFeeds(QString::fromStdString(*cut)) : whole;
  // The whole text is in place before the memo signals the change, for whoever reads it then.
  std::optional<QString> earlierWhole =
      std::exchange(m_wholeText, cut ? std::optional<QString>(std::move(whole)) : std::nullopt);
  // Show puts the old text back on a cancel, so the kept whole must return too, or the two would
  // disagree.
  try {
    Show(shown, progress);
  } catch (const OperationCancelled&) {
    m_wholeText = std::move(earlierWhole);
    throw;
  }
  setReadOnly(m_readOnlyAsked || ShowsCutText());
  setToolTip(ShowsCutText() ? QStringLiteral("Задовгі слова й рядки показано скороченими («…»), тому текст "
                                             "не можна змінити. Зберігається весь текст.")
                            : QString());
}

void TMemo::Show(const QString& shown, const std::function<void(long long, long long)>& progress) {
  // A piece takes a few milliseconds to go in.
  constexpr qsizetype kPieceChars = qsizetype{1} << 16;
  if (!progress || shown.size() <= kPieceChars) {
    setPlainText(shown);
    return;
  }
  {
    const QSignalBlocker quiet(this);
    const QString earlier = ShownPlainText();
    const bool undoable = document()->isUndoRedoEnabled();
    // Turning undo off drops the history and keeps the pieces from being recorded.
    document()->setUndoRedoEnabled(false);
    try {
      clear();
      QTextCursor cursor(document());
      for (qsizetype at = 0; at < shown.size();) {
        // Whole lines, so that no character is cut in two.
        const qsizetype lineEnd = shown.indexOf(QChar('\n'), std::min(at + kPieceChars, shown.size()));
        const qsizetype end = lineEnd < 0 ? shown.size() : lineEnd + 1;
        cursor.insertText(shown.sliced(at, end - at));
        at = end;
        // May throw OperationCancelled; signals are still blocked then, so listeners do not hear
        // of the old text being put back.
        progress(at, shown.size());
      }
    } catch (const OperationCancelled&) {
      setPlainText(earlier);
      document()->setUndoRedoEnabled(undoable);
      throw;
    }
    document()->setUndoRedoEnabled(undoable);
  }
  moveCursor(QTextCursor::Start);
  // The one signal for all pieces, sent after the blocker is gone.
  emit textChanged();
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  // Without this, Qt could make the button a dialog's default, pressed by Enter.
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) RunHandler(OnClick);
  });
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void TLabel::SetCaption(const QString& caption) {
  setText(caption);
  adjustSize();
}

void TLabel::SetFontSpec(const QString& family, int pixelHeight, bool bold) {
  setFont(PlatformFont(family, pixelHeight, bold));
  adjustSize();
}

void TLabel::FitWidth(int maxWidth) {
  // Each trial changes the label itself, and the last one tried need not be the one chosen, so the
  // result is set and the size adjusted again.
  setFont(NarrowedToFit(font(), [&](const QFont& candidate) {
    setFont(candidate);
    adjustSize();
    return width() <= maxWidth;
  }));
  adjustSize();
}
