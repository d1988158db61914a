#pragma once

#include <QStyledItemDelegate>

// A small line in a table's cell: one value per test, a dot per test the person is in, the line
// broken where they are absent; a dot's colour tells the significance group of that test. The
// cell's data: kSparklineValuesRole a QVariantList of doubles (an invalid QVariant for a test the
// person missed), kSparklineGroupsRole a QVariantList of SignificanceGroup numbers (-1 none).
inline constexpr int kSparklineValuesRole = Qt::UserRole + 10;
inline constexpr int kSparklineGroupsRole = Qt::UserRole + 11;

class SparklineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
