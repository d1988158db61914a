#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "report/CombinedCriterion.h"

// "Разом" as a read-only table: per person the number, the name and the columns of
// kCombinedColumns. Cells are formed when a view asks for them, so a large group is shown at once.
class CombinedFiguresModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The figures to show, the persons' names (names[k - 1] for person k; missing: none) and the
  // decimal separator of the numbers.
  void Show(CombinedFigures figures, std::vector<QString> names, char decimalSeparator);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  CombinedFigures m_figures;
  std::vector<QString> m_names;
  char m_separator = '.';
};
