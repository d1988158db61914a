#pragma once

// A company of 150 in 5 platoons of 3 squads of 10: each person chooses three of their squad
// (person j of a squad chooses j + 1, j + 2 and j + 5, so that five pairs in each squad choose
// each other) and one person of another squad; the last of each squad also rejects someone of a
// squad far off. Qt-free and free of any test framework: core tests, window tests, benchmarks and
// screenshots share it.

#include <string>
#include <vector>

#include "platform/core/CellTable.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"

struct PlantedCompany {
  static constexpr int kSquadSize = 10;
  static constexpr int kSquads = 15;
  static constexpr int kSize = kSquadSize * kSquads;

  CellTable marks;                    // cell (receiver, giver), persons from 1
  CellTable roster;                   // ranks and names in rows 1..n
  std::vector<std::string> subunits;  // per person from 0: "N взвод / M відділення"
  std::vector<int> squadOf;           // per person from 0

  // Person (from 0) of a squad.
  static int PersonOf(int squad, int j) { return squad * kSquadSize + j % kSquadSize; }
};

// The same rule for any number of squads of 10 (3 to a platoon): the company has 15.
inline PlantedCompany MakePlantedSquads(int squads) {
  PlantedCompany company;
  const auto mark = [&](int giver, int receiver, const char* text) {
    company.marks.SetCells(receiver + 1, giver + 1, text);
  };
  for (int squad = 0; squad < squads; ++squad) {
    for (int j = 0; j < PlantedCompany::kSquadSize; ++j) {
      const int person = PlantedCompany::PersonOf(squad, j);
      company.squadOf.push_back(squad);
      company.subunits.push_back(IntToStr(squad / 3 + 1) + Ansi(" взвод / ") + IntToStr(squad % 3 + 1) +
                                 Ansi(" відділення"));
      company.roster.SetCells(0, person + 1, Ansi("солдат"));
      company.roster.SetCells(1, person + 1, Ansi("Боєць ") + IntToStr(person + 1));
      for (int step : {1, 2, 5}) mark(person, PlantedCompany::PersonOf(squad, j + step), "+");
      mark(person, PlantedCompany::PersonOf((squad + 1 + j % 7) % squads, j + 3), "+");
      if (j == PlantedCompany::kSquadSize - 1)
        mark(person, PlantedCompany::PersonOf((squad + 7) % squads, 0), "-");
    }
  }
  return company;
}

inline PlantedCompany MakePlantedCompany() { return MakePlantedSquads(PlantedCompany::kSquads); }
