#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CellTable.h"
#include "report/AcrossCriteria.h"
#include "report/Attention.h"
#include "report/CombinedCriterion.h"
#include "report/Figures.h"
#include "report/Reflexion.h"
#include "report/Significance.h"
#include "report/SociometricGroups.h"
#include "report/WeightedCohesion.h"
#include "sociogram/SubunitFigures.h"
#include "teams/TeamSheet.h"
#include "testdocument/TestSplit.h"

// What the printed report and the workbook show, gathered at one moment from the marks, the
// roster and the report window's text. Every figure comes from FiguresFromMarks, so nothing is
// stale when the tallies were not counted again. Texts are UTF-8.

struct ReportPerson {
  int number = 0;  // person k: row k of the roster and of the sociomatrix
  std::string rank;
  std::string name;
  PersonFigures figures;
  SociometricGroup group = SociometricGroup::Average;  // from SociometricStandings
  std::string subunit;                                 // "" when none is given
  // "Не відповів": the person gave no answers, so their given marks are unknown, not none.
  bool noAnswer = false;
  // Beyond chance, from SetDocumentSignificance.
  PersonSignificance significance;
  SignificanceGroup significanceGroup = SignificanceGroup::Average;
};

// The group's figures beyond chance, from SetDocumentSignificance.
struct DocumentSignificance {
  double level = kDefaultSignificanceLevel;  // alpha
  int respondents = 0;
  ReciprocityFigures reciprocity;
  BronfenbrennerLimits choiceLimits;
  std::vector<AttentionPerson> attention;  // "Потребують уваги", smallest p first
};

struct CriterionReport;

// "Разом": every criterion of the test summed by its weight (see CombinedCriterion.h).
struct DocumentCombined {
  CombinedFigures figures;
  std::vector<CriterionTerms> terms;  // of the criteria summed, in the test's order
};

struct ReportDocument {
  std::string unitName;  // the test's unit, or the roster file's name; may be empty
  std::string question;  // the question the persons were asked; may be empty
  std::chrono::year_month_day date;
  int groupSize = 0;
  double unity = 0;
  double disunity = 0;
  double cohesion = 0;
  std::vector<ReportPerson> persons;         // persons[k - 1] is person k
  std::vector<int> numbersByStatus;          // person numbers, highest status index first
  std::vector<std::string> reportTextLines;  // the report window's text as it stands
  std::vector<SubunitFigures> subunits;      // empty when no sub-unit is given
  DocumentSignificance significance;
  // The split into groups kept with the test, if any, and the conditions it breaks (a split the
  // user changed by hand may break them): "" none.
  std::optional<std::vector<TeamSheetRow>> teams;
  std::vector<std::string> teamsBroken;
  // The group's indices weighted by the ranks of the marks, when the test's ranks were read.
  std::optional<WeightedCohesionFigures> weightedCohesion;
  // The reflexive figures of each criterion that has expected answers.
  std::vector<CriterionReflexion> reflexion;
  // Each person across the test's criteria, when the test has two or more.
  std::optional<AcrossTable> acrossCriteria;
  // A test of several criteria: each criterion's terms and figures, in the test's order (see
  // SetDocumentCriteria). Empty for a test of one criterion, whose figures are the document's own;
  // the document's own figures are always the current criterion's.
  std::vector<CriterionReport> criteria;
  // From SetDocumentCombined, for a test of two or more criteria.
  std::optional<DocumentCombined> combined;
};

// One criterion of a test of several, in a document. Texts are UTF-8.
struct CriterionReport {
  int number = 0;  // from 1
  std::string question;
  std::string kind;  // "ділова", "особиста", "лідерство", "інша"
  double weight = 1;
  bool current = false;
  // Its persons, indices and figures beyond chance; no report text, sub-units' figures or split.
  ReportDocument figures;
};

// Throws PlatformError with a Ukrainian message when n < 2 (no figures can be formed), naming
// the group size. reportText and the roster are Windows-1251; rosterFile is a path or empty.
ReportDocument MakeReportDocument(const CellTable& sociomatrix, const CellTable& roster, int n,
                                  std::string_view reportText, std::string_view rosterFile,
                                  std::chrono::year_month_day date);

// Gives the persons their sub-units (Windows-1251, subunits[k - 1] for person k; missing: none)
// and the document the figures of each sub-unit, from the same marks.
void SetDocumentSubunits(ReportDocument& document, const CellTable& sociomatrix,
                         const std::vector<std::string>& subunits, const SubunitOrder& order = {});

// Gives the document the test's split into groups, its members' figures from these marks and the
// conditions it breaks. A split that no longer fits the test (it places a person the group no
// longer has, e.g. after the group shrank) is left out: no rows that name other persons.
void SetDocumentTeams(ReportDocument& document, const std::optional<TestSplit>& split,
                      const CellTable& sociomatrix, const CellTable& roster);

// Gives the document "Разом" of every criterion of `criteria` (with their terms, in the same order)
// among its persons, when there are two or more criteria; else leaves it without.
void SetDocumentCombined(ReportDocument& document, const std::vector<WeightedMarks>& criteria,
                         const std::vector<CriterionTerms>& terms);

// Gives the persons and the group their figures beyond chance at `level`, from the same marks;
// persons marked noAnswer are no assessors. choiceLimit: the "+" each person was asked for (0:
// none). Reports the persons and then the random tests done; may throw OperationCancelled.
void SetDocumentSignificance(ReportDocument& document, const CellTable& sociomatrix, int choiceLimit,
                             double level, const ProgressCallback& progress = {});

// How a person is named in the documents' lists and reasons: "сержант Другий"; "№ 4" without a name.
std::string PersonListLabel(const ReportPerson& person);

// The status label for a document: the report's label without its leading spaces.
std::string StatusLabelForDocument(Status status);

// What a choice cell of the sociomatrix shows in the documents: the diagonal is shaded and holds
// no mark; elsewhere only the exact marks "+" and "-" count.
enum class MatrixMark { None, Choice, Rejection, Diagonal };
MatrixMark MatrixMarkAt(const CellTable& sociomatrix, int col, int row);

// Headers of the three tally rows and columns (received by a column's person, given by a row's).
const std::vector<std::string>& TallyHeaders();
// The tally of a person: 0 "+", 1 "-", 2 their sum; received for a column, given for a row.
long long ReceivedTally(const PersonFigures& person, int tally);
long long GivenTally(const PersonFigures& person, int tally);
