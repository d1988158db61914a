#!/usr/bin/env bash
# The "Критерії" window of the real program on Xvfb for tests of three ranked criteria, one of
# 12 persons and one of 150, each opened with Ctrl+O from a test file made here: "Звіт" ->
# "Критерії…" must show the window, wholly on the screen, and no error for either. Screenshots of the window at both
# sizes are left in the current folder.
# Usage: criteria_window.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_session.bash
source "$here/x11_session.bash"
# shellcheck source=main_window.bash
source "$here/main_window.bash"

# A test file of $1 persons and three criteria: each person names three others in order and
# rejects one on each criterion, and expects two to choose them.
make_test_file() {
  python3 - "$1" "$2" <<'PYTHON'
import json, random, sys

n, path = int(sys.argv[1]), sys.argv[2]
shuffle = random.Random(n)
ranks = ["солдат", "старший солдат", "молодший сержант", "сержант", "лейтенант"]
surnames = ["Бондар", "Коваль", "Мельник", "Ткаченко", "Шевченко", "Кравченко", "Олійник", "Лисенко",
            "Поліщук", "Савченко", "Руденко", "Марченко"]

def records(criterion):
    people = []
    for person in range(1, n + 1):
        others = shuffle.sample([k for k in range(1, n + 1) if k != person], 6)
        people.append({"number": person, "chooses": sorted(others[:3]), "rejects": [others[3]],
                       "choiceOrder": others[:3], "rejectionOrder": [others[3]],
                       "expectedChoosers": others[4:6]})
    return people

def table(rows, columns, fixed_columns):
    return {"rows": rows, "columns": columns, "fixedRows": 1, "fixedColumns": fixed_columns, "cells": []}

first = records(0)
for person, record in zip(range(1, n + 1), first):
    record["rank"] = ranks[person % len(ranks)]
    record["name"] = f"{surnames[person % len(surnames)]}-{person} {chr(0x410 + person % 32)}.{chr(0x410 + (person * 7) % 32)}."
test = {
    "format": "hurtohraf-test", "version": "1.1", "unit": "2 рота", "date": "2027-01-04",
    "question": "З ким би ви пішли на бойове завдання?", "choiceLimit": 3, "rejectionLimit": 3,
    "kind": "ділова", "weight": 1, "groupSizeText": str(n), "groupSize": n,
    "roster": table(n + 1, 2, 0), "sociomatrix": table(n + 4, n + 4, 1),
    "moreCriteria": [
        {"question": question, "kind": kind, "weight": 1, "choiceLimit": 3, "rejectionLimit": 3,
         "sociomatrix": table(n + 4, n + 4, 1), "persons": records(k)}
        for k, (question, kind) in enumerate([("З ким би ви провели відпустку?", "особиста"),
                                              ("Кого б ви обрали командиром?", "лідерство")], 1)],
    "persons": first, "report": "",
}
with open(path, "w", encoding="utf-8") as out:
    json.dump(test, out, ensure_ascii=False)
PYTHON
}

start_empty_program criteria_window "$program"
make_test_file 12 "$work/n12.hurtohraf"
make_test_file 150 "$work/n150.hurtohraf"

# Opens the test file $1 with Ctrl+O, then "Звіт" -> "Критерії…", kept as the screenshot $2.
show_criteria_of() {
  local window
  open_test_file "$1"
  expect_windows "$main"
  menu_command 3 7 8
  window=$(wait_window "Критерії")
  expect_windows "$main" "$window"
  window_geometry "$window"
  ((X >= 0 && Y >= 0 && X + WIDTH <= 1280 && Y + HEIGHT <= 1024)) || fail "the window \"Критерії\" reaches beyond the screen"
  sleep 0.5
  screenshot "$window" "$2"
  close_window "$window"
  wait_window_gone "$window"
}
show_criteria_of "$work/n12.hurtohraf" "$PWD/criteria_window_12.png"
show_criteria_of "$work/n150.hurtohraf" "$PWD/criteria_window_150.png"
echo "PASS: the \"Критерії\" window shows tests of three criteria at n = 12 and n = 150"
