#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "report/AcrossCriteria.h"

class QLabel;
class QSortFilterProxyModel;
class QTableView;
class TestDocument;
class CriteriaTableModel;

// "Критерії": each person across the test's criteria, a row each: the "+" and "-" received and the
// significance group on every criterion, and the differences between criteria in words (see
// AcrossFlag). Sorted by a click on a column's header. Not modal; follows the test while shown.
class CriteriaWindow : public QWidget {
  Q_OBJECT

 public:
  // Reads the test, which must outlive the window.
  explicit CriteriaWindow(TestDocument& test, QWidget* parent = nullptr);
  ~CriteriaWindow() override;

  // Shows the window, or raises it when it is shown, with the test as it stands.
  void ShowBeside(QWidget* mainWindow);

  QLabel* CriteriaLabel = nullptr;
  QTableView* CriteriaTable = nullptr;

 protected:
  // The marks may have changed while the window was in the background.
  void changeEvent(QEvent* event) override;

 private:
  void CreateComponents();
  void Refresh();

  TestDocument& m_test;
  CriteriaTableModel* m_model = nullptr;
  QSortFilterProxyModel* m_sorted = nullptr;
  int m_listener = 0;
  QTimer m_refresh;
};
