#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>

#include "comparison/ComparisonScenes.h"
#include "painting/BackgroundImage.h"

// Which changes of ties the two sociograms draw.
struct TieChangesShown {
  bool formed = true;
  bool broken = true;
  bool kept = true;
};

// The two sociograms side by side, "було" on the left and "стало" on the right, fitted into
// `area` with their titles (the tests' labels) and a key of the changes. Ties keep their kind's colour; a
// kept tie is drawn thin, a formed one thick, a broken one faint and dashed. Leaves the painter as it found
// it.
void PaintComparisonSociograms(QPainter& painter, const QRectF& area, const Comparison& comparison,
                               const ComparisonScenes& scenes, const TieChangesShown& shown);

// The window's tab of the two sociograms. With many ties the picture is painted into an image on
// another thread and shown when ready, so that the GUI thread never waits on it.
class ComparisonSociograms : public QWidget {
  Q_OBJECT

 public:
  explicit ComparisonSociograms(QWidget* parent = nullptr);
  ~ComparisonSociograms() override;

  // The scenes are built here, for the comparison shown.
  void SetComparison(std::shared_ptr<const Comparison> comparison,
                     std::shared_ptr<const ComparisonScenes> scenes);
  void SetShown(const TieChangesShown& shown);
  const TieChangesShown& Shown() const { return m_shown; }
  const ComparisonScenes* Scenes() const { return m_scenes.get(); }
  // Whether an image of the picture is being painted, until it is shown.
  bool IsPainting() const { return m_image.Painting(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What an image was painted for.
  struct ImageKey {
    std::shared_ptr<const ComparisonScenes> scenes;
    QSize size;
    TieChangesShown shown;
    bool operator==(const ImageKey& other) const;
  };

  ImageKey CurrentKey() const { return {m_scenes, size(), m_shown}; }
  void RequestImage();

  std::shared_ptr<const Comparison> m_comparison;
  std::shared_ptr<const ComparisonScenes> m_scenes;
  TieChangesShown m_shown;
  BackgroundImage<ImageKey> m_image{[this] { update(); }};
};
