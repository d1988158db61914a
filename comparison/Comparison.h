#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/CellTable.h"
#include "progress/Progress.h"
#include "report/Figures.h"
#include "sociogram/Sociogram.h"
#include "testdocument/TestDocument.h"

// Comparing two tests of the same unit: who is in both, who left and who arrived, how each
// person's status moved, which ties formed, broke or were kept, how the group's indices and its
// cliques of mutual choices changed. The earlier test is "було", the later one "стало".
//
// Persons are numbered from 0 within a test, as in the sociogram (person p is roster row p + 1).

// One test as the comparison reads it: a compact copy of its marks and names, cheap to hand to
// another thread, and the label that names it to the user (UTF-8).
struct ComparedTest {
  SociogramInput input;
  std::string label;
  // Windows-1251, per person from 0, "" for none; empty when the test gives no sub-units.
  std::vector<std::string> subunits;
};

// The test held in the given tables and count text. Throws PlatformError (Ukrainian, naming
// `label`) when the count text gives no group of 2 to 46341 persons.
ComparedTest ComparedTestFromTables(const CellTable& sociomatrix, const CellTable& roster,
                                    const std::string& countText, std::string label);
ComparedTest ComparedTestFromContents(const TestDocument::Contents& contents, std::string label);

// The label of a test: its file's name without the folder, and its date when it has one; for a
// test never saved, "тест на екрані".
std::string TestLabel(const std::string& filePath, const std::string& date);

enum class Presence { Both, Left, Arrived };

// A person of either test. Figures are those the report computes from the marks.
struct ComparedPerson {
  Presence presence = Presence::Both;
  int before = -1;             // the person's number in the earlier test, -1 when absent there
  int after = -1;              // in the later test
  bool pairedInOrder = false;  // one of several persons of the same name, paired by their order
  bool pairedByHand = false;
  std::string name;  // Windows-1251: the later test's where present
  std::string rankBefore, rankAfter;
  std::optional<PersonFigures> figuresBefore, figuresAfter;
  // Beyond chance, at the default level of significance.
  std::optional<PersonSignificance> significanceBefore, significanceAfter;
  std::optional<SignificanceGroup> groupBefore, groupAfter;

  bool RankChanged() const { return presence == Presence::Both && rankBefore != rankAfter; }
  // After minus before, for a person in both.
  double StatusChange() const;
  // How far the group beyond chance rose (from "відхилений" 0 up to "популярний" 4), after minus
  // before; and how much less likely by chance the "+" became and more likely the "-" became
  // (p "+" before - after, plus p "-" after - before). 0 for a person not in both.
  int GroupChange() const;
  double ChanceChange() const;
};

// The kinds of tie compared; a mutual pair is one tie.
enum class TieSort { Choice, Rejection, MutualChoice, MutualRejection };
inline constexpr int kTieSortCount = 4;

// How the ties of one kind among persons present in both tests changed.
struct TieChange {
  long long before = 0;
  long long after = 0;
  long long formed = 0;  // 0 -> 1
  long long broken = 0;  // 1 -> 0
  long long kept = 0;    // 1 -> 1
  long long Distance() const { return formed + broken; }
  // kept / (formed + broken + kept); nothing when neither test has a tie of the kind.
  std::optional<double> Jaccard() const;
};

// The ties among the persons of one sub-unit.
struct SubunitTieChanges {
  std::string name;  // Windows-1251
  std::array<TieChange, kTieSortCount> ties;
};

// Two persons, as indices into Comparison::persons.
using ComparedPair = std::pair<int, int>;

struct GroupIndices {
  double unity = 0;
  double disunity = 0;
  double cohesion = 0;
};

struct Comparison {
  std::string beforeLabel, afterLabel;
  // Persons of the later test in its order (in both, or arrived), then those who left, in the
  // earlier test's order.
  std::vector<ComparedPerson> persons;
  std::vector<int> personOfBefore;  // per person of the earlier test, its index in persons
  std::vector<int> personOfAfter;
  bool repeatedNames = false;  // some persons were paired by the order of a repeated name
  // Likely one person under a misspelt name (SuggestedNamePairs): (who left, who arrived), as
  // indices into persons, for the user to pair by hand.
  std::vector<ComparedPair> suggestedPairs;

  std::array<TieChange, kTieSortCount> ties;
  // The same per sub-unit of the later test, by name (TieChangesBySubunit).
  std::vector<SubunitTieChanges> subunits;
  std::vector<ComparedPair> mutualChoicesFormed, mutualChoicesBroken;
  std::vector<ComparedPair> mutualRejectionsFormed, mutualRejectionsBroken;

  // "Піднялися" and "Опустилися": by the change of the group beyond chance and then of p
  // (GroupChange, ChanceChange), the five largest rises (falls) and every person whose group rose
  // (fell); largest change first.
  std::vector<int> rose, fell;
  // "Потребують уваги": persons in both tests whose group became "відхилений" or "непомічений", or
  // who are in one of them in both tests; in the later test's order.
  std::vector<int> attention;

  GroupIndices groupBefore, groupAfter;
  // Cliques of 3 or more mutual choices, as sorted indices into persons.
  std::vector<std::vector<int>> cliquesPersisted, cliquesDissolved, cliquesAppeared;

  // Each test as the sociogram reads it, with its own numbering.
  SociogramData dataBefore, dataAfter;
};

// Person pairings the user made by hand: (person of the earlier test, person of the later test).
using HandPairs = std::vector<std::pair<int, int>>;

// Compares the earlier test with the later one. Hand pairings come first; the rest are matched
// by NameKey, several persons of one key in their order. Reports progress in steps and
// passes on what the callback throws (OperationCancelled). Throws PlatformError (Ukrainian) for a
// hand pairing naming a person who does not exist or is paired twice.
Comparison CompareTests(const ComparedTest& before, const ComparedTest& after,
                        const HandPairs& handPairs = {}, const ProgressCallback& progress = {},
                        const SubunitOrder& order = {});

// The ties of `comparison.ties` per sub-unit named in the later test, in the order of the names: a
// tie counts in a sub-unit when both its persons are in both tests and in that sub-unit in the
// later one (a person who moved counts where they are now). `before` and `after` are the tests
// `comparison` was made of; without sub-units in the later test, none. The names stand in the
// order (none given: byte order). The comparison and a unit's history count their sub-units' ties
// here.
std::vector<SubunitTieChanges> TieChangesBySubunit(const ComparedTest& before, const ComparedTest& after,
                                                   const Comparison& comparison,
                                                   const SubunitOrder& order = {});

// The texts the comparison shows and writes, in UTF-8.
const char* TieSortName(TieSort sort);        // "вибір", "відхилення", ...
const char* PresenceName(Presence presence);  // "обидва", "вибув", "прибув"
// Under the table of ties.
extern const char* const kComparisonNote;
