#include "help/ManualWindow.h"

#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

ManualWindow::ManualWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ManualWindow"));
  setWindowTitle(QStringLiteral("Посібник — Гуртограф"));
  resize(760, 680);

  ManualText = new QTextBrowser(this);
  ManualText->setObjectName(QStringLiteral("ManualText"));
  // HTML rather than Markdown: Qt's rich text gives the contents' links named anchors to lead to,
  // and tables with borders, which its Markdown reader does not. The manual's links move within
  // it; nothing is opened outside the program.
  ManualText->setOpenExternalLinks(false);
  ManualText->setSource(QUrl(QStringLiteral("qrc:/help/manual.html")), QTextDocument::HtmlResource);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ManualText);
}

void ManualWindow::ShowBeside(QWidget* mainWindow) {
  if (!isVisible() && mainWindow) {
    // Beside the main window where the screen has room, so both can be read at once.
    const QRect available = mainWindow->screen()->availableGeometry();
    const QRect main = mainWindow->frameGeometry();
    QRect place(QPoint(main.right() + 1, main.top()), size());
    if (place.right() > available.right()) place.moveRight(available.right());
    if (place.bottom() > available.bottom()) place.moveBottom(available.bottom());
    place.moveTopLeft(
        QPoint(std::max(place.left(), available.left()), std::max(place.top(), available.top())));
    move(place.topLeft());
  }
  show();
  raise();
  activateWindow();
}
