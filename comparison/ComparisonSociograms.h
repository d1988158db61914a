#pragma once

#include <QPainter>
#include <QWidget>
#include <memory>

#include "comparison/ComparisonScenes.h"

// Which changes of ties the two sociograms draw.
struct TieChangesShown {
  bool formed = true;
  bool broken = true;
  bool kept = true;
};

// The two sociograms side by side, "було" on the left and "стало" on the right, fitted into
// `area` with their titles and a key of the changes. Ties keep their kind's colour; a kept tie is
// drawn thin, a formed one thick, a broken one faint and dashed. Leaves the painter as it found it.
void PaintComparisonSociograms(QPainter& painter, const QRectF& area, const ComparisonScenes& scenes,
                               const QString& beforeTitle, const QString& afterTitle,
                               const TieChangesShown& shown);

// The window's tab of the two sociograms.
class ComparisonSociograms : public QWidget {
  Q_OBJECT

 public:
  explicit ComparisonSociograms(QWidget* parent = nullptr);

  // The scenes are built here, for the comparison shown.
  void SetComparison(std::shared_ptr<const Comparison> comparison,
                     std::shared_ptr<const ComparisonScenes> scenes);
  void SetShown(const TieChangesShown& shown);
  const TieChangesShown& Shown() const { return m_shown; }
  const ComparisonScenes* Scenes() const { return m_scenes.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<const Comparison> m_comparison;
  std::shared_ptr<const ComparisonScenes> m_scenes;
  TieChangesShown m_shown;
};
