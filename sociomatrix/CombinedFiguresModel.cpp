/*
 * Serves the summed figures to a table view straight from stored data: Show swaps in a new set,
 * and the view then asks for sizes, headers and one cell at a time. The columns come from
 * kCombinedColumns after two leading ones, so counts, headers and cells must keep the same offset.
 */
#include "sociomatrix/CombinedFiguresModel.h"

#include <utility>

#include "platform/core/Convert.h"
#include "platform/widgets/QtText.h"
#include "report/IndexText.h"

namespace {

// The number and the name before the columns of kCombinedColumns.
constexpr int kLeadingColumns = 2;
// The status is the last entry of kCombinedColumns: with six entries it would be column 2 + 6 - 1
// = 7.
constexpr int kStatusColumn = kLeadingColumns + static_cast<int>(kCombinedColumns.size()) - 1;

}  // namespace

// The reset brackets all three assignments, so no view reads new figures against old names.
void CombinedFiguresModel::Show(CombinedFigures figures, std::vector<QString> names, char decimalSeparator) {
  beginResetModel();
  m_figures = std::move(figures);
  m_names = std::move(names);
  m_separator = decimalSeparator;
  endResetModel();
}

int CombinedFiguresModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_figures.persons.size());
}

int CombinedFiguresModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kLeadingColumns + static_cast<int>(kCombinedColumns.size());
}

QVariant CombinedFiguresModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int col = index.column();
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue((col == 1 || col == kStatusColumn ? Qt::AlignLeft : Qt::AlignRight) |
                               Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (col == 0) return index.row() + 1;
  // Names may be fewer than persons; the rest show blank.
  if (col == 1) return row < m_names.size() ? m_names[row] : QString();
  const CombinedPerson& person = m_figures.persons[row];
  if (col == kStatusColumn) return ToQString(StatusLabelText(person.status)).trimmed();
  // Numbers start after the leading columns: column 2 reads element 0.
  const double value = CombinedColumnNumbers(person)[static_cast<std::size_t>(col - kLeadingColumns)];
  // The index as every window writes one; the sums of weighted marks as they are.
  if (col == kStatusColumn - 1) return QString::fromStdString(IndexText(value, m_separator));
  return ToQString(FloatToStr(value, m_separator));
}

QVariant CombinedFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
    return {};
  if (section == 0) return QStringLiteral("№");
  if (section == 1) return QStringLiteral("Особа");
  return QString::fromUtf8(kCombinedColumns[static_cast<std::size_t>(section - kLeadingColumns)]);
}
