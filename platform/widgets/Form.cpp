/*
 * Turns a plain Qt widget into a program window with a caption, border style, placement, close
 * query and modal showing. Most of its life runs through Qt events: a show event fixes size and
 * place, an activation runs OnActivate, and a hide ends the showing. ShowModal waits in a local
 * event loop that the hide event stops, so closing a window is what lets its caller go on. The
 * main window, held in a file-wide pointer, also ends the application when its close is accepted.
 */
#include "platform/widgets/Form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "platform/widgets/Application.h"
#include "platform/widgets/Fonts.h"

namespace {

// The first window created is the main window: closing it ends the program.
TForm* g_mainForm = nullptr;

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent) {
  if (!g_mainForm) g_mainForm = this;
}

TForm::~TForm() {
  if (g_mainForm == this) g_mainForm = nullptr;
}

void TForm::SetCaption(const QString& caption) { setWindowTitle(caption); }

void TForm::SetBorderStyle(TBorderStyle style) {
  m_borderStyle = style;
  if (style == bsDialog) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Pins the size the window has now; a later SetClientSize pins another.
    setFixedSize(size());
  } else {
    setWindowFlags(Qt::Window);
    // Lifts the limits setFixedSize left behind, which would otherwise still block resizing.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TForm::SetClientSize(int width, int height) {
  if (m_borderStyle == bsDialog) {
    setFixedSize(width, height);
  } else {
    resize(width, height);
  }
}

void TForm::SetBounds(int left, int top, int width, int height) {
  const QRect outer(left, top, width, height);
  ApplyBounds(outer);
  if (!isVisible()) m_designedBounds = outer;
}

// Takes the frame off the outer size: 800 x 600 with a frame adding 8 and 30 leaves a client area
// of 792 x 570. Before the first showing the frame counts as zero, so SetBounds keeps the bounds
// and the show event applies them again.
void TForm::ApplyBounds(const QRect& outer) {
  const QSize frame = frameGeometry().size() - geometry().size();
  move(outer.topLeft());
  SetClientSize(outer.width() - frame.width(), outer.height() - frame.height());
}

void TForm::SetPosition(TPosition position) { m_position = position; }

void TForm::SetFontSpec(const QString& family, int pixelHeight, bool bold) {
  setFont(PlatformFont(family, pixelHeight, bold));
}

int TForm::ShowModal() {
  if (m_modalLoop) return 0;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  // Not every platform activates a window it shows; the report is due at every showing anyway.
  Activate();
  // OnActivate may already have closed the window. Its hide event then found no loop to stop, and
  // a loop started now would wait for a hide that has passed.
  if (isVisible()) {
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
  }
  setWindowModality(Qt::NonModal);
  return 0;
}

void TForm::Close() { close(); }

void TForm::closeEvent(QCloseEvent* event) {
  bool canClose = false;
  // canClose starts false, so an error that RunHandler catches keeps the window open; without a
  // query the close goes ahead.
  RunHandler([&] { canClose = !OnCloseQuery || OnCloseQuery(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  if (this == g_mainForm) QCoreApplication::exit(0);
}

bool TForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      // A spontaneous show is a return from being minimised, so the window stays where the user
      // had it.
      if (event->spontaneous()) break;
      // The frame is known from the first showing on; until then the outer size was a guess.
      if (m_designedBounds) ApplyBounds(*std::exchange(m_designedBounds, std::nullopt));
      if (m_position == poDesktopCenter)
        CentreOnDesktop();
      else
        KeepOnDesktop();
      break;
    case QEvent::Hide:
      // A spontaneous hide is the window being minimised, which ends no showing.
      if (!event->spontaneous()) {
        m_activatedThisShowing = false;
        if (m_modalLoop) m_modalLoop->exit();
      }
      break;
    case QEvent::WindowActivate:
      // An activation queued while the window was closing belongs to no showing.
      if (isVisible()) Activate();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void TForm::CentreOnDesktop() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->availableGeometry();
  const QSize outer = frameGeometry().size();
  move(desktop.x() + (desktop.width() - outer.width()) / 2,
       desktop.y() + (desktop.height() - outer.height()) / 2);
}

void TForm::KeepOnDesktop() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->availableGeometry();
  const QRect outer = frameGeometry();
  // QRect's right() is the last pixel inside, hence the + 1. On a desktop 1366 wide starting at 0,
  // a window 400 wide at 1200 moves to 966. One wider than the desktop starts at its left edge.
  const int left = std::max(desktop.left(), std::min(outer.left(), desktop.right() + 1 - outer.width()));
  const int top = std::max(desktop.top(), std::min(outer.top(), desktop.bottom() + 1 - outer.height()));
  if (left != outer.left() || top != outer.top()) move(left, top);
}

void TForm::Activate() {
  if (m_activatedThisShowing) return;
  // Set before the handler runs, so an activation arriving meanwhile, say after a message box
  // closes, does not run it again.
  m_activatedThisShowing = true;
  RunHandler(OnActivate);
}

void PlaceBesideMainWindow(QWidget& window, const QWidget& mainWindow) {
  const QRect available = mainWindow.screen()->availableGeometry();
  const QRect main = mainWindow.frameGeometry();
  // A window never shown has no frame yet; the main window's is what it will get.
  const QSize frame = window.isVisible() ? window.frameGeometry().size() - window.geometry().size()
                                         : mainWindow.frameGeometry().size() - mainWindow.geometry().size();
  const QSize size = window.geometry().size() + frame;
  const int left =
      std::max(available.left(), std::min(main.right() + 8, available.right() + 1 - size.width()));
  const int top = std::max(available.top(), std::min(main.top(), available.bottom() + 1 - size.height()));
  window.move(left, top);
}
