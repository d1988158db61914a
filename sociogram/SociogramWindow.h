#pragma once

#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "painting/TitleBlock.h"
#include "platform/core/CellTable.h"
#include "sociogram/SociogramLayout.h"
#include "sociogram/SociogramPainter.h"

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QStackedWidget;
class QTextDocument;
class QToolBar;
class SociogramView;
class SubunitOverviewView;
class TMenuItem;
class TSaveDialog;
class TestDocument;

// The sociogram window: not modal, resizable, following the marks on screen. It reads the
// sociomatrix's marks of persons 1..n, the roster's ranks and names and n from the count field,
// never the tally cells, and redraws after every change of them, at most once per event-loop turn
// (and, for a big group, once the previous picture is computed, off the GUI thread).
class SociogramWindow : public QWidget {
  Q_OBJECT

 public:
  // Up to this group size the target layout is computed on the GUI thread, well within a frame;
  // bigger groups and the free layout are computed on another thread.
  static constexpr int kInlineGroupSize = 2000;
  static constexpr int kInlineGroupSizeWithSuggestions = 500;
  // Above this group size the rings show the groups beyond chance unless the user chose otherwise.
  static constexpr int kSignificanceRingsFrom = 30;
  // Above this group size, with sub-units given, the window opens on the overview of sub-units
  // until the user chooses what to show.
  static constexpr int kOverviewFrom = 40;

  // Follows a test, which must outlive the window: its tables, count text, sub-units and pins.
  explicit SociogramWindow(TestDocument& test, QWidget* parent = nullptr);
  ~SociogramWindow() override;

  // Shows the window beside `mainWindow`, or raises it when it is shown.
  void ShowBeside(QWidget* mainWindow);
  // The split into groups to colour persons by (see SociogramPaintOptions::splitGroupOfNumber);
  // SplitChanged() draws it anew.
  std::function<std::vector<int>()> SplitGroupOfNumber;
  void SplitChanged() { ApplyOptions(); }
  // Shows the sociogram of "Разом" (a tie where the criteria's weighted marks of a pair sum above
  // or below 0) in place of the current criterion's, or the current criterion's again.
  void ShowCombined(bool combined);
  bool CombinedShown() const { return m_combined; }

  SociogramView* View = nullptr;
  // "Огляд підрозділів": the sub-units of a level as nodes; a double-click opens one.
  SubunitOverviewView* Overview = nullptr;
  // Backspace: from a sub-unit's sociogram or overview up to the overview of the level above.
  TMenuItem* OverviewUpCommand = nullptr;
  QLabel* Message = nullptr;  // the explanation shown instead of a picture
  QPlainTextEdit* PersonPanel = nullptr;
  QPlainTextEdit* SubgroupPanel = nullptr;
  // "Потребують уваги" at the level chosen, the smallest p first.
  QPlainTextEdit* AttentionPanel = nullptr;
  TMenuItem* ChoicesToggle = nullptr;
  TMenuItem* RejectionsToggle = nullptr;
  TMenuItem* MutualOnlyToggle = nullptr;
  TMenuItem* SubgroupColoursToggle = nullptr;
  TMenuItem* SplitColoursToggle = nullptr;
  TMenuItem* FreeLayoutToggle = nullptr;
  TMenuItem* SuggestionsToggle = nullptr;
  TMenuItem* LegendToggle = nullptr;
  TMenuItem* UnpinAllCommand = nullptr;
  TMenuItem* FitCommand = nullptr;
  // "Показати": the whole group, the overview of sub-units, a sub-unit, the selected person with their ties
  // one or two steps away, or the persons picked with Ctrl and a click.
  QComboBox* ScopeCombo = nullptr;
  // "Кільця за:": the report's status labels, the sociometric groups or the groups beyond chance
  // ("Значущістю", the default above kSignificanceRingsFrom persons until the user chooses).
  QComboBox* RingSchemeCombo = nullptr;
  // "Рівень значущості": 0,05, 0,10 or 0,01.
  QComboBox* SignificanceLevelCombo = nullptr;
  TMenuItem* PngCommand = nullptr;
  TMenuItem* SvgCommand = nullptr;
  TMenuItem* PdfCommand = nullptr;
  TMenuItem* PrintCommand = nullptr;
  // "Файл": the exports and printing again, in a menu that a narrow window never hides.
  QMenu* FileMenu = nullptr;
  std::unique_ptr<TSaveDialog> PngDialog;
  std::unique_ptr<TSaveDialog> SvgDialog;
  std::unique_ptr<TSaveDialog> PdfDialog;

  // Brings the picture up to date now, as the next event-loop turn would.
  void Refresh();
  // Whether the picture shows the tables as they are: no change waiting, no computation running.
  bool IsCurrent() const;

  // The export commands with the file (and for PNG the size) already chosen; on the overview of
  // sub-units they write it, painted at once. The picture on
  // screen is painted and written on another thread, the window alive, with the progress dialog
  // after half a second; its "Скасувати" throws OperationCancelled and writes nothing. Throw
  // PlatformError when the file cannot be written; nothing to export does nothing.
  void ExportPng(const std::string& path, QSize size);
  void ExportSvg(const std::string& path);
  void ExportPdf(const std::string& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::optional<int> GroupSizeNow() const;
  // Whether the overview of sub-units is shown, which the exports then write.
  bool OverviewShown() const;
  struct OverviewFile {
    std::shared_ptr<const SubunitOverview> overview;
    std::function<QString(int)> names;
    TitleBlock title;
  };
  OverviewFile ShownOverview() const;
  // The title block of the exports and the printed page: the test's unit, date and question.
  TitleBlock PictureTitle() const;
  std::vector<std::string> SubunitsNow(int groupSize) const;
  std::vector<std::optional<WorldPoint>> PinsNow(int groupSize) const;
  void PinPerson(int person, WorldPoint place);
  void UnpinAll();
  void FillScopeCombo(const std::vector<std::string>& subunits);
  std::optional<std::vector<int>> ScopeNow(const std::vector<std::string>& subunits, QString& title);
  void ScopeChosen();
  // Shows the overview of the sub-units under m_overviewParent.
  void ShowOverview(int groupSize, const std::vector<std::string>& subunits);
  void OpenSubunit(const std::string& subunit);
  void GoUpFromSubunit();
  // Shows the choice of the combo, made by the window on the user's behalf.
  void ShowScope(int index);
  void CreateComponents();
  void CreateToolBar();
  void CreateMenu();
  void ConnectHandlers();
  void TablesChanged();
  // What the picture is made of now: the current criterion's marks, or those of "Разом".
  SociogramInput InputNow(int groupSize) const;
  void ShowMessage(const QString& text);
  // Shows a new picture. The subgroup panel's text comes with a picture computed on the GUI
  // thread; for one computed on another thread it is set out there afterwards (for a battalion the
  // list runs to tens of thousands of lines, long to set out), so that the persons show first.
  void ApplyScene(std::shared_ptr<const SociogramScene> scene, std::shared_ptr<QTextDocument> subgroupText);
  void SetSubgroupText(std::shared_ptr<QTextDocument> text);
  // The subgroup panel's text made for the picture of that count.
  struct PanelText {
    int picture = 0;
    std::shared_ptr<QTextDocument> text;
  };
  void ApplyOptions();
  void PickedChanged();
  void ShowPersonPanel();
  void ShowAttentionPanel(const SociogramData& picture);
  // Whether each of persons 1..groupSize answered (none marked "не відповів" without a test).
  std::vector<bool> AnsweredNow(int groupSize) const;
  void AskPngAndExport();
  using PictureWriter = std::function<void(const SociogramScene& scene, const SociogramPaintOptions& options,
                                           const TitleBlock& title, const ProgressCallback& progress)>;
  // Runs `paint` on another thread over the picture shown, with a progress dialog labelled `label`.
  void PaintInBackground(const QString& label, const PictureWriter& paint);
  void PrintWithPreview();
  // The page for Qt's print preview or for the printer, painted on another thread.
  void PaintOnPrinter(QPrinter& target);

  TestDocument& m_test;
  const CellTable& m_sociomatrix;
  const CellTable& m_roster;
  int m_sociomatrixListener = 0;
  int m_rosterListener = 0;
  int m_testListener = 0;
  int m_scopePerson = -1;        // number from 1 of the person a person scope shows
  QString m_scopeShown;          // the scope last chosen
  bool m_scopeChosen = false;    // by the user: the overview is no longer the default
  std::string m_overviewParent;  // the sub-unit whose levels the overview shows, "" for the top
  QToolBar* m_toolBar = nullptr;
  QToolBar* m_optionsBar = nullptr;
  QStackedWidget* m_stack = nullptr;
  QTimer m_refreshTimer;
  bool m_changed = true;
  bool m_combined = false;
  bool m_ringSchemeChosen = false;  // by the user: no longer follows the group's size
  bool m_computing = false;         // a scene is being computed on another thread; its result not yet shown
  QFutureWatcher<std::shared_ptr<const SociogramScene>> m_sceneWatcher;
  std::shared_ptr<QTextDocument> m_subgroupText;  // the subgroup panel's document
  int m_pictures = 0;           // pictures and messages shown: a panel text for an earlier one is dropped
  bool m_panelPending = false;  // the panel's text for the picture shown is being set out
  QFutureWatcher<PanelText> m_panelWatcher;
};

// The program's sociogram window, made at start-up after the six windows.
extern SociogramWindow* SociogramForm;
