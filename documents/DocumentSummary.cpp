#include "documents/DocumentSummary.h"

#include <algorithm>

#include "platform/core/Text.h"
#include "report/IndexText.h"

DocumentSummary SummarizeDocument(const ReportDocument& document, char decimalSeparator) {
  DocumentSummary summary;
  summary.title = ReportTitleBlock(document);
  summary.indices = GroupIndexLines(document, decimalSeparator);
  NamedPersons stars{"Зірки", {}};
  NamedPersons isolated{"Ізольовані (не обрані ніким)", {}};
  NamedPersons rejected{"Відхилені (відхилені більше, ніж обрані)", {}};
  for (int number : document.numbersByStatus) {
    const ReportPerson& person = document.persons[static_cast<std::size_t>(number) - 1];
    if (person.figures.status == Status::Star) stars.names.push_back(PersonListLabel(person));
    if (ChosenByNobody(person.figures)) isolated.names.push_back(PersonListLabel(person));
    if (RejectedMoreThanChosen(person.figures)) rejected.names.push_back(PersonListLabel(person));
  }
  summary.persons = {std::move(stars), std::move(isolated), std::move(rejected)};
  return summary;
}

TitleBlock ReportTitleBlock(const ReportDocument& document) {
  return MakeTitleBlock("Соціометричний звіт", document.unitName, document.date, document.question,
                        document.groupSize);
}

std::vector<std::string> GroupIndexLines(const ReportDocument& document, char decimalSeparator) {
  return {"Індекс єдності: " + IndexText(document.unity, decimalSeparator),
          "Індекс розрідності: " + IndexText(document.disunity, decimalSeparator),
          "Індекс згуртованості: " + IndexText(document.cohesion, decimalSeparator)};
}

std::string NameList(const std::vector<std::string>& names, std::size_t shown) {
  if (names.empty()) return "немає";
  if (shown == 0) return "усього " + std::to_string(names.size());
  shown = std::min(shown, names.size());
  std::string list;
  for (std::size_t i = 0; i < shown; ++i) list += (i > 0 ? ", " : "") + names[i];
  if (shown < names.size()) list += " … і ще " + std::to_string(names.size() - shown);
  return list;
}

std::vector<std::string> ShortenedSubgroupLines(const std::vector<std::string>& lines, std::size_t perBlock) {
  std::vector<std::string> shortened;
  std::size_t inBlock = 0;
  const auto closeBlock = [&] {
    if (inBlock > perBlock) shortened.push_back("  … і ще " + std::to_string(inBlock - perBlock));
    inBlock = 0;
  };
  for (const std::string& line : lines) {
    if (line.rfind("  ", 0) != 0) {
      closeBlock();
      shortened.push_back(line);
    } else if (++inBlock <= perBlock) {
      shortened.push_back(line);
    }
  }
  closeBlock();
  return shortened;
}
