#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// The title block every document and every picture of a test starts with: what it is, then the
// unit, the date and the question of the test and the number of persons questioned. Texts are UTF-8.
struct TitleBlock {
  std::string heading;
  std::vector<std::string> lines;
};

// "Підрозділ: …" and "Питання: …" only when given; "Дата: 16.12.2026"; "Опитано: n в/с.".
TitleBlock MakeTitleBlock(std::string heading, std::string_view unit, std::chrono::year_month_day date,
                          std::string_view question, int groupSize);

// The date of a "yyyy-MM-dd" text; `otherwise` for an empty text or one that gives no valid date.
std::chrono::year_month_day DateOfIsoText(std::string_view text, std::chrono::year_month_day otherwise);
// Today's date where the user is.
std::chrono::year_month_day LocalToday();
// "16.12.2026".
std::string DocumentDateText(std::chrono::year_month_day date);
