#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comparison/Comparison.h"

// What the comparison window, its workbook and its PDF say, in UTF-8, so that all three say the
// same.

// A person as the comparison names them: surname and initials, "№ k" (their number in the later
// test, else the earlier) when the roster gives none.
std::string ComparedPersonName(const ComparedPerson& person);

// "солдат", or "солдат → сержант" for a promotion; "" for no rank.
std::string RankText(const ComparedPerson& person);

// "обидва", "вибув", "прибув", with "(вручну)" or "(за порядком)" after a pairing made so.
std::string PresenceText(const ComparedPerson& person);

// The status label without its leading spaces ("Зірка"), "" for a person absent from the test.
std::string StatusLabelOf(const std::optional<PersonFigures>& figures);

// An index rounded to three decimals without trailing zeros ("0,333", "1", "-0,25"), "" for nothing.
std::string RealText(std::optional<double> value, char separator);

// The table of ties: one row per kind, as the workbook's sheet "Зв'язки" has it.
extern const std::vector<std::string> kTieColumns;
std::vector<std::vector<std::string>> TieRows(const Comparison& comparison, char separator);
// The same per sub-unit of the later test ("Підрозділ" first), as the workbook's sheet
// "Підрозділи" has it; none when the later test gives no sub-units.
extern const std::vector<std::string> kSubunitTieColumns;
std::vector<std::vector<std::string>> SubunitTieRows(const Comparison& comparison, char separator);

// The group's indices: rows "Індекс", "Було", "Стало".
extern const std::vector<std::string> kGroupColumns;
std::vector<std::vector<std::string>> GroupRows(const Comparison& comparison, char separator);

// A titled list: "Піднялися", "Опустилися", the mutual ties formed and broken, the cliques, who
// left, arrived, was promoted or paired by order or by hand. Empty lists are left out, except the
// first two, which say "—".
struct ComparisonList {
  std::string title;
  std::vector<std::string> lines;
};
std::vector<ComparisonList> ComparisonLists(const Comparison& comparison, char separator);
