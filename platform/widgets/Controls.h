#pragma once

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QToolButton;

// The simple controls of the windows. Texts at their surface are Windows-1251 bytes, as everywhere
// in the program; captions, which only the program sets, are Qt strings. Handlers run through
// RunHandler, so an error they raise is shown and the program goes on.

// Names a control after its component and puts it at its place (left, top in the client area) and
// size.
template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

// Makes the control fill its parent's client area.
void AlignClient(QWidget* control);

// Sets the tab order of a window's controls, first to last (controls that take no focus are passed),
// and gives the first one the focus for when the window is first shown.
void SetTabChain(std::initializer_list<QWidget*> controls);

// A one-line edit field.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  // A text longer than the field's maxLength() shows by its beginning (ShownText), and Text() gives
  // it back whole until the user changes what shows: Qt's field would cut it, and a save the data.
  std::string Text() const;
  void SetText(const std::string& text);
  // A disabled field takes no focus and no input.
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }

 private:
  std::string m_longText;
  QString m_longTextShown;
};

// Spin buttons attached to the right edge of an edit field. The buttons, and the Up and Down arrow
// keys while the field has the focus, set the field to the next higher or lower whole number in
// Min()..Max() as decimal text, without wrapping round (see NextUpDownPosition). The buttons never
// take the focus from the field.
class TUpDown : public QWidget {
  Q_OBJECT

 public:
  explicit TUpDown(QWidget* parent = nullptr);

  // Places the buttons against the field's right edge, as high as the field, and takes over its
  // arrow keys.
  void SetAssociate(TEdit* edit);
  int Min() const { return m_min; }
  int Max() const { return m_max; }
  int Position() const { return m_position; }

  // One step up (+1) or down (-1), as a click on a button does.
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TEdit* m_edit = nullptr;
  QToolButton* m_up = nullptr;
  QToolButton* m_down = nullptr;
  int m_min = 0;
  int m_max = 100;
  int m_position = 0;
};

// The position spin buttons step to: the shown number plus delta (+1 up, -1 down), kept inside
// min..max. A shown text that is no integer text steps from the last position instead; an integer
// outside the range steps back into it (150 down gives max).
int NextUpDownPosition(const std::string& shownText, int lastPosition, int delta, int min, int max);

// An editable combo box whose list offers choices and whose text may be anything. Typing completes
// from the list: the text before the selection plus the typed character is looked up from the first
// item, without regard to case; on a match the text becomes what was typed plus the rest of the
// item, the rest selected and the item current; otherwise the character is inserted as usual.
class TComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TComboBox(QWidget* parent = nullptr);

  std::string Text() const;
  // Sets the edit part's text, whether or not it is an item of the list.
  void SetText(const std::string& text);
  // Appends items given as Windows-1251 texts, in order, unsorted.
  void AddItems(const std::vector<std::string>& items);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Completes the text with the typed character; false when no item matches.
  bool Complete(const QString& typed);
};

// The index of the first item that begins with the prefix, without regard to case.
std::optional<int> FindCompletion(const QStringList& items, const QString& prefix);

// A multi-line text field with word wrap and no scroll bars.
class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent = nullptr);

  // The whole text with CR LF between lines; a text that ended with a line break ends with CR LF.
  std::string Text() const;
  // Replaces the whole text; CR LF, a lone CR and a lone LF break lines, a NUL ends the text.
  // Setting the text it already holds changes nothing (the cursor stays where it is). A text with a
  // word or a line too long to lay out (ShownUtf8Lines) shows cut, and the memo stays read-only
  // while it does, so that nothing cut can be lost: Text() gives the whole text.
  void SetText(const std::string& text);
  // As SetText, but a long text goes in a piece of lines at a time with `progress` called after
  // each (the program's ProgressCallback: work done, the whole), so that the windows stay alive;
  // textChanged comes once, at the end. When progress cancels by throwing, the memo keeps its
  // earlier text, and nothing is signalled.
  void SetText(const std::string& text, const std::function<void(long long, long long)>& progress);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool readOnly);
  // Whether the memo shows its text cut.
  bool ShowsCutText() const { return m_wholeText.has_value(); }
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  // ssVertical: a vertical scroll bar shows while the text is taller than the memo. ssNone (the
  // default): no scroll bar.
  enum TScrollStyle { ssNone, ssVertical };
  void SetScrollBars(TScrollStyle style) {
    setVerticalScrollBarPolicy(style == ssVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }
  // A disabled memo draws its text in the colour of enabled text, so it stays readable.
  void KeepTextColourWhenDisabled();
  // Narrows the font, down to half its width at most, until the first `lineCount` lines of the
  // text show wrapped within the memo's present size: where a fallback font is wider than the
  // designed one, text the design showed would otherwise fall off the bottom.
  void FitLines(int lineCount);

 private:
  // The text with LF between lines.
  QString PlainText() const;
  // The text as the memo shows it, with LF between lines.
  QString ShownPlainText() const;
  // Shows `shown`, a piece of lines at a time when `progress` is given.
  void Show(const QString& shown, const std::function<void(long long, long long)>& progress);
  std::optional<QString> m_wholeText;  // the text, while the memo shows it cut
  bool m_readOnlyAsked = false;
  // The height, in pixels, that the first `lineCount` lines take wrapped at `width` in `font`.
  int WrappedHeight(int lineCount, const QFont& font, int width) const;
};

// A push button; never a default button, so Enter does not press it.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

  void SetCaption(const QString& caption) { setText(caption); }
  std::function<void()> OnClick;
};

// A label that sizes itself to its text.
class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  // Sets the label's own font and resizes to the text.
  void SetFontSpec(const QString& family, int pixelHeight, bool bold = false);
  // Narrows the font until the text is at most maxWidth pixels wide, for where the font that
  // stands in for the one asked for runs wider.
  void FitWidth(int maxWidth);
};
