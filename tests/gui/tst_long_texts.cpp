/*
 * Gives a grid cell and a canvas texts of about 60 million bytes: painting must still yield a
 * picture, the cell must keep its whole text, and the measured height must stay within what
 * kMaxDrawnTextBytes bytes could fill.
 */
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <string>

#include "platform/widgets/Canvas.h"
#include "platform/widgets/StringGrid.h"

// Texts far longer than any cell shows (a pasted name of tens of millions of characters) are drawn
// by what can show of them.
class LongTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void AGridCellWithAHugeTextPaintsItsBeginning() {
    TStringGrid grid;
    grid.resize(300, 200);
    std::string huge = "AB";
    huge.resize(60'000'000, 'x');
    grid.Table().SetCells(1, 1, huge);
    grid.Table().SetCells(2, 1, "short");
    const QImage image = grid.grab().toImage();
    QVERIFY(!image.isNull());
    // Shortening is a matter of painting alone; the table still holds all 60,000,000 characters.
    QCOMPARE(grid.Cells(1, 1).size(), huge.size());
  }

  void TheCanvasMeasuresOnlyTheBeginningOfAHugeText_data() {
    QTest::addColumn<unsigned>("flags");
    QTest::newRow("one line") << DT_LEFT;
    QTest::newRow("words wrapped") << (DT_LEFT | DT_WORDBREAK);
  }

  void TheCanvasMeasuresOnlyTheBeginningOfAHugeText() {
    QFETCH(unsigned, flags);
    std::string huge;
    huge.reserve(60'000'000);
    while (huge.size() < 60'000'000) huge += "word ";
    QImage image(100, 100, QImage::Format_RGB32);
    QWidget widget;
    QPainter painter(&image);
    TCanvas canvas(&painter, &widget);
    const int height = canvas.DrawText(huge, {0, 0, 100, 100}, flags);
    const int lineHeight = QFontMetrics(widget.font()).height();
    QVERIFY(height >= lineHeight);
    // This is the loosest bound that holds: even if each drawable byte took a line of its own, the
    // height would not pass this product.
    QVERIFY2(height <= lineHeight * static_cast<int>(TCanvas::kMaxDrawnTextBytes),
             QByteArray::number(height));
  }
};

QTEST_MAIN(LongTextsTest)
#include "tst_long_texts.moc"
