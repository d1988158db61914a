/*
 * Builds the lines of a title block and converts its dates between ISO text, calendar values and
 * dotted text. Blank details are left out, and a date that can't be read is replaced by the
 * caller's own.
 */
#include "painting/TitleBlock.h"

#include <charconv>
#include <cstdio>
#include <ctime>

TitleBlock MakeTitleBlock(std::string heading, std::string_view unit, std::chrono::year_month_day date,
                          std::string_view question, int groupSize) {
  TitleBlock block{std::move(heading), {}};
  if (!unit.empty()) block.lines.push_back("Підрозділ: " + std::string(unit));
  block.lines.push_back("Дата: " + DocumentDateText(date));
  if (!question.empty()) block.lines.push_back("Питання: " + std::string(question));
  block.lines.push_back("Опитано: " + std::to_string(groupSize) + " в/с.");
  return block;
}

std::chrono::year_month_day DateOfIsoText(std::string_view text, std::chrono::year_month_day otherwise) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return otherwise;
  const auto number = [&](std::size_t at, std::size_t length, int& value) {
    const char* end = text.data() + at + length;
    // from_chars stops at the first character that isn't part of the number, so "20x6" ends early
    // and fails the `last == end` test.
    const auto [last, error] = std::from_chars(text.data() + at, end, value);
    return error == std::errc() && last == end;
  };
  int year = 0;
  int month = 0;
  int day = 0;
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return otherwise;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // "2026-02-30" passes the number checks; only ok() finds that no such day exists.
  return date.ok() ? date : otherwise;
}

std::chrono::year_month_day LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {std::chrono::year(local.tm_year + 1900),
          std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
          std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

std::string DocumentDateText(std::chrono::year_month_day date) {
  // Even the widest values, such as 255.255.-32767, take 15 characters with the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return text;
}
