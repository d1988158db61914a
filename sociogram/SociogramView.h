#pragma once

#include <QAbstractScrollArea>
#include <QFutureWatcher>
#include <QImage>
#include <QTransform>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sociogram/SociogramPainter.h"

// The sociogram on screen: a custom-painted scroll area (no scene graph: its index does not scale
// to a battalion). The wheel zooms about the pointer, dragging the background pans, dragging a
// person moves them, a click selects a person or, on the background, clears the selection; Ctrl
// and a click picks a person or unpicks them.
//
// Level of detail: labels, arrowheads and circles appear only where they are readable. With many
// ties the ties are painted into an image on another thread and shown when ready (the last image,
// moved to the present view, stands in meanwhile), so the GUI thread never waits on them.
class SociogramView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit SociogramView(QWidget* parent = nullptr);
  ~SociogramView() override;

  // Shows a new scene. The view is fitted unless the user zoomed, panned or moved a person since
  // the last fit and the picture's size is about the same;
  // a selected person stays selected while they exist.
  void SetScene(std::shared_ptr<const SociogramScene> scene);
  const SociogramScene* Scene() const { return m_scene.get(); }
  const std::shared_ptr<const SociogramScene>& SharedScene() const { return m_scene; }
  void ClearScene();

  const SociogramPaintOptions& Options() const { return m_options; }
  void SetOptions(const SociogramPaintOptions& options);
  void SetSelected(int person);
  int Selected() const { return m_options.selected; }
  // The person numbers picked with Ctrl and a click (a second one unpicks), ascending; they stay
  // picked whatever the picture shows.
  const std::vector<int>& Picked() const { return m_options.pickedNumbers; }
  void SetPicked(std::vector<int> numbers);

  // Shows the whole picture.
  void FitToView();
  double Zoom() const { return m_zoom; }

  // The person whose circle holds a viewport point.
  std::optional<int> PersonAt(QPointF viewportPoint) const;
  QPointF ViewportPointOf(int person) const;
  // The viewport rectangle a person's circle, outline and label take.
  QRect PersonArea(int person) const;
  // Whether an image of the ties is still being painted.
  bool TiesPending() const { return m_layerWatcher.isRunning(); }

  // Called when the selection changes by a click (-1: none).
  std::function<void(int person)> OnSelectionChanged;
  // Called when a Ctrl and click picked or unpicked a person.
  std::function<void()> OnPickedChanged;
  // Called when the user let go of a person they dragged, with the place it was left at.
  std::function<void(int person, WorldPoint place)> OnPersonDropped;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  struct LayerKey {
    // Held, not only pointed to: a later scene could otherwise take a freed one's address.
    std::shared_ptr<const SociogramScene> scene;
    QTransform transform;
    QSize size;
    SociogramPaintOptions options;
    bool operator==(const LayerKey& other) const;
  };

  QTransform WorldToViewport() const;
  QRectF VisibleWorld(const QRect& viewportRect) const;
  double Unit() const { return 1 / m_zoom; }
  LayerKey CurrentLayerKey() const;
  void PaintTies(QPainter& painter, const QRectF& visible);
  void RequestTieLayer();
  void TieLayerReady();
  void SetHovered(int person);
  void EndDrag();
  SociogramScene& EditableScene();
  const RingLabels& CurrentRingLabels(const QFont& font);

  std::shared_ptr<const SociogramScene> m_scene;
  SociogramPaintOptions m_options;
  double m_zoom = 1;
  QPointF m_centre;
  bool m_userMoved = false;

  enum class Drag { None, Pan, Person };
  Drag m_drag = Drag::None;
  int m_dragPerson = -1;
  QPointF m_pressPoint;
  QPointF m_lastPoint;
  bool m_dragMoved = false;

  std::optional<RingLabels> m_ringLabels;  // for m_scene as it is, at the zoom they hold
  QImage m_layer;
  LayerKey m_layerKey;
  LayerKey m_pendingKey;
  QFutureWatcher<QImage> m_layerWatcher;
};

// The overview of sub-units on screen, fitted to the view. A double-click on a sub-unit opens it;
// a pointer resting on one shows its whole name, size, cohesion and who in it needs attention.
class SubunitOverviewView : public QWidget {
  Q_OBJECT

 public:
  explicit SubunitOverviewView(QWidget* parent = nullptr);

  // names: the persons needing attention by number, as the nodes name them.
  void SetOverview(std::shared_ptr<const SubunitOverview> overview, std::map<int, QString> names);
  const SubunitOverview* Overview() const { return m_overview.get(); }
  const std::shared_ptr<const SubunitOverview>& SharedOverview() const { return m_overview; }
  // A person needing attention by number, as the overview names them.
  QString NameOf(int number) const;
  // The node under a point of the widget, -1 for none; a node's centre in the widget.
  int NodeAt(QPointF point) const;
  QPointF PointOfNode(int node) const;

  // Called with a node's sub-unit on a double-click on it.
  std::function<void(const std::string& subunit)> OnSubunitOpened;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::shared_ptr<const SubunitOverview> m_overview;
  std::map<int, QString> m_names;
};
