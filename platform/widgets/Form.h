#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

class QEventLoop;

// A window of the program. Dialog windows (BorderStyle bsDialog) have a fixed client size and a
// close box only, are centred on the desktop when shown, and closing them only hides them. The
// main window has the default sizeable frame; closing it ends the program. No window has a
// default or cancel button: Enter and Esc press nothing.
class TForm : public QWidget {
  Q_OBJECT

 public:
  enum TBorderStyle { bsSizeable, bsDialog };
  enum TPosition { poDesigned, poDesktopCenter };

  explicit TForm(QWidget* parent = nullptr);
  ~TForm() override;

  void SetCaption(const QString& caption);
  void SetBorderStyle(TBorderStyle style);
  // Client area size in logical pixels.
  void SetClientSize(int width, int height);
  // Outer frame position and size, for poDesigned windows.
  void SetBounds(int left, int top, int width, int height);
  void SetPosition(TPosition position);
  // The font of the window and of its controls: family and character height in pixels.
  void SetFontSpec(const QString& family, int pixelHeight, bool bold = false);

  // Shows the window modally: the other windows take no input but repaint; returns when the
  // window is closed (hidden).
  int ShowModal();
  // Ends the modal showing (hides the window); on the main window ends the program.
  void Close();

  // Runs each time the window becomes the active window.
  std::function<void()> OnActivate;
  // Asked before the window closes, however the close comes (close box, Close(), the desktop's
  // log-out); false, or an error it raises (shown), keeps the window open.
  std::function<bool()> OnCloseQuery;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TBorderStyle m_borderStyle = bsSizeable;
  TPosition m_position = poDesigned;
  QEventLoop* m_modalLoop = nullptr;
  bool m_activatedThisShowing = false;
  // Outer bounds still to be made exact once the frame is known, at the first showing.
  std::optional<QRect> m_designedBounds;

  void ApplyBounds(const QRect& outer);
  void CentreOnDesktop();
  // Moves a window at its designed place just far enough to lie wholly on the desktop, for
  // screens smaller than the design's (or scaled up); where it fits, it stays where designed.
  void KeepOnDesktop();
  // Runs OnActivate once per showing, however often the platform activates the window.
  void Activate();
};

// Moves a window not yet shown to the right of the main window, with a small gap, and as far left
// and up as it takes to lie wholly on the main window's screen, so that both can be read at once
// where there is room and the window is never partly off the screen where there is not.
void PlaceBesideMainWindow(QWidget& window, const QWidget& mainWindow);
