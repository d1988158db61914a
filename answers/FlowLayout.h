#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out in lines, left to right, and starts a new line where the next one does not
// fit: the chosen persons beside an answer field stay within the window however many and however
// long their names are. A widget wider than the line is narrowed to it.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent);
  ~FlowLayout() override;
  FlowLayout(const FlowLayout&) = delete;
  FlowLayout& operator=(const FlowLayout&) = delete;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `rect` (only measures when `place` is false) and returns the height used.
  int Arrange(const QRect& rect, bool place) const;
  int Gap() const;

  QList<QLayoutItem*> m_items;
};
