/*
 * Puts the figures of a ReportDocument into the Ukrainian UTF-8 lines of the report's first page
 * and of its reflexion section. SummarizeDocument joins the title block, the attention list, the
 * index lines and the chance lines with three lists of names; the other functions can be called
 * alone, so the same wording serves elsewhere. The functions only read the document and share no
 * state. Figures that the document lacks leave their line out, so the number of lines varies.
 */
#include "documents/DocumentSummary.h"

#include <algorithm>

#include "platform/core/Text.h"
#include "report/IndexText.h"

// Walks the persons once in status order and sorts them into three lists. The three tests are
// independent, so a person may be in more than one list. An empty list keeps its heading and its
// place.
DocumentSummary SummarizeDocument(const ReportDocument& document, char decimalSeparator) {
  DocumentSummary summary;
  summary.title = ReportTitleBlock(document);
  summary.attention = AttentionLines(document, decimalSeparator);
  summary.indices = GroupIndexLines(document, decimalSeparator);
  summary.chance = ChanceLines(document, decimalSeparator);
  NamedPersons stars{"Зірки", {}};
  NamedPersons isolated{"Ізольовані (не обрані ніким)", {}};
  NamedPersons rejected{"Відхилені (відхилені більше, ніж обрані)", {}};
  // Pointers into document.persons, kept instead of labels because the sort below needs the
  // counts; the labels are made after it.
  std::vector<const ReportPerson*> rejectedPersons;
  // Person numbers run from 1, the vector from 0, hence the - 1.
  for (int number : document.numbersByStatus) {
    const ReportPerson& person = document.persons[static_cast<std::size_t>(number) - 1];
    if (person.figures.status == Status::Star) stars.names.push_back(PersonListLabel(person));
    if (ChosenByNobody(person.figures)) isolated.names.push_back(PersonListLabel(person));
    if (RejectedMoreThanChosen(person.figures)) rejectedPersons.push_back(&person);
  }
  // The most rejected first; equal counts keep the order by status.
  std::stable_sort(rejectedPersons.begin(), rejectedPersons.end(),
                   [](const ReportPerson* a, const ReportPerson* b) {
                     return a->figures.rejectionsReceived > b->figures.rejectionsReceived;
                   });
  for (const ReportPerson* person : rejectedPersons) rejected.names.push_back(PersonListLabel(*person));
  summary.persons = {std::move(stars), std::move(isolated), std::move(rejected)};
  return summary;
}

// Zero respondents, which is also the value before SetDocumentSignificance has run, leaves out the
// line of those who answered.
TitleBlock ReportTitleBlock(const ReportDocument& document) {
  // Several criteria ask several questions: the summary and each criterion's pages state them.
  const std::string_view question = document.criteria.empty() ? std::string_view(document.question) : "";
  TitleBlock block =
      MakeTitleBlock("Соціометричний звіт", document.unitName, document.date, question, document.groupSize);
  if (!document.criteria.empty())
    block.lines.push_back("Критеріїв: " + std::to_string(document.criteria.size()));
  // Beside "Опитано", once the figures beyond chance have counted who answered.
  if (document.significance.respondents > 0)
    block.lines.push_back(RespondentsLine(document.significance.respondents, document.groupSize));
  return block;
}

std::vector<std::string> GroupIndexLines(const ReportDocument& document, char decimalSeparator) {
  std::vector<std::string> lines = {
      "Індекс єдності: " + IndexText(document.unity, decimalSeparator),
      "Індекс розрідності: " + IndexText(document.disunity, decimalSeparator),
      "Індекс згуртованості: " + IndexText(document.cohesion, decimalSeparator)};
  // The weighted lines come after the three plain indices; a document without weighted figures
  // adds nothing.
  for (std::string& line : WeightedCohesionLines(document, decimalSeparator))
    lines.push_back(std::move(line));
  return lines;
}

// With k = 3 the formula gives 3/3 = 1 for rank 1, 2/3 for rank 2 and 1/3 for rank 3, the three
// numbers quoted. A mutual pair of ranks 1 and 2 weighs 1 × 2/3.
const char* const kWeightedCohesionWeights =
    "Ваги за рангом r з k виборів: (k − r + 1) / k, для трьох 3-2-1 — 1; 0,67; 0,33; без рангу — 1; "
    "взаємна пара — добуток ваг";

std::vector<std::string> WeightedCohesionLines(const ReportDocument& document, char decimalSeparator) {
  if (!document.weightedCohesion) return {};
  const WeightedCohesionFigures& weighted = *document.weightedCohesion;
  return {"Зважений індекс згуртованості: " + IndexText(weighted.cohesion, decimalSeparator) + " (єдності " +
              IndexText(weighted.unity, decimalSeparator) + ", розрідності " +
              IndexText(weighted.disunity, decimalSeparator) + ")",
          kWeightedCohesionWeights};
}

// Each of the three parts has its own condition: random tests were run, the Katz-Powell index
// exists, there are assessors. The result may therefore be empty.
std::vector<std::string> ChanceLines(const ReportDocument& document, char decimalSeparator) {
  const DocumentSignificance& significance = document.significance;
  const ReciprocityFigures& reciprocity = significance.reciprocity;
  std::vector<std::string> lines;
  if (reciprocity.permutations > 0) {
    // A probability text that starts with "<" already holds its relation sign; another gets "= "
    // before it, so "0,03" reads "p взаємних = 0,03".
    const std::string p = ProbabilityText(reciprocity.pMutual, decimalSeparator);
    lines.push_back("Взаємних виборів: " + std::to_string(reciprocity.mutualPairs) +
                    ", випадково очікувано " + IndexText(reciprocity.expectedMutual, decimalSeparator) +
                    " (p взаємних " + (p[0] == '<' ? p : "= " + p) + ") — " +
                    ChanceComparisonWords(CompareWithChance(reciprocity, significance.level)));
  }
  if (reciprocity.katzPowell)
    lines.push_back("Індекс взаємності Каца–Пауелла: " +
                    IndexText(*reciprocity.katzPowell, decimalSeparator));
  const BronfenbrennerLimits& limits = significance.choiceLimits;
  if (limits.assessors > 0) {
    std::string line = "Межі Бронфенбреннера (рівень " +
                       SignificanceLevelText(significance.level, decimalSeparator) +
                       "): значуще часто обраний — ";
    // The test is whether a limit exists, not whether it is above zero: a rare limit of 0 still
    // prints as "до 0", and only a missing one gives "немає межі".
    line += limits.chosenFrom ? "від " + std::to_string(*limits.chosenFrom) + " \"+\"" : "немає межі";
    line += ", значуще рідко — ";
    line += limits.rarelyUpTo ? "до " + std::to_string(*limits.rarelyUpTo) + " \"+\"" : "немає межі";
    lines.push_back(line);
  }
  return lines;
}

std::vector<AttentionLine> AttentionLines(const ReportDocument& document, char decimalSeparator) {
  // Passed on to AttentionReasonsText as well, so that the reasons name other persons just as the
  // lists do. k is a person number from 1.
  const auto label = [&](int k) {
    return PersonListLabel(document.persons[static_cast<std::size_t>(k) - 1]);
  };
  std::vector<AttentionLine> lines;
  for (const AttentionPerson& attention : document.significance.attention) {
    const ReportPerson& person = document.persons[static_cast<std::size_t>(attention.number) - 1];
    std::string who = label(person.number);
    if (!person.subunit.empty()) who += " (" + ShownUtf8Text(person.subunit) + ")";
    lines.push_back(
        {who, AttentionReasonsText(attention, person.significance, label, decimalSeparator, "; ")});
  }
  return lines;
}

// With five names and shown = 3 the result is the first three and "… і ще 2". The check for no
// names comes first, so an empty list gives "немає" even when shown is 0.
std::string NameList(const std::vector<std::string>& names, std::size_t shown) {
  if (names.empty()) return "немає";
  if (shown == 0) return "усього " + std::to_string(names.size());
  // Keeps the loop inside the vector and the unsigned subtraction below from wrapping round.
  shown = std::min(shown, names.size());
  std::string list;
  for (std::size_t i = 0; i < shown; ++i) list += (i > 0 ? ", " : "") + names[i];
  if (shown < names.size()) list += " … і ще " + std::to_string(names.size() - shown);
  return list;
}

// A line that starts with two spaces belongs to the block of the count line above it. With
// perBlock = 2 and five such lines, the first two are kept and "… і ще 3" follows.
std::vector<std::string> ShortenedSubgroupLines(const std::vector<std::string>& lines, std::size_t perBlock) {
  std::vector<std::string> shortened;
  // Counts the left-out lines of the block too, because closeBlock gets the number of the rest
  // from it.
  std::size_t inBlock = 0;
  const auto closeBlock = [&] {
    if (inBlock > perBlock) shortened.push_back("  … і ще " + std::to_string(inBlock - perBlock));
    inBlock = 0;
  };
  for (const std::string& line : lines) {
    if (line.rfind("  ", 0) != 0) {
      // The rest of the previous block must be written before the new count line, or it would
      // stand under the wrong one.
      closeBlock();
      shortened.push_back(line);
    } else if (++inBlock <= perBlock) {
      shortened.push_back(line);
    }
  }
  // No count line follows the last block, so it is closed here.
  closeBlock();
  return shortened;
}

// The numbers are written into the text, so a change of kAdequateAccuracy or of the rule for
// estimates needs a change here too. By this text, Q = 4 and P = 1 give 0.25, and with 3 "+"
// received the person overestimates. To underestimate, Q = 1 needs 3 "+" (Q + 2 decides) and Q = 3
// needs 6 (2 Q decides).
std::string ReflexionRuleText(char decimalSeparator) {
  const std::string half = std::string("0") + decimalSeparator + "5";  // kAdequateAccuracy
  return "Q — скільки осіб, на думку опитаного, оберуть його, P — скільки з них справді обрали; точність "
         "P / Q — коефіцієнт адекватності. Адекватно: P / Q не менше " +
         half + ". Переоцінює своє становище: P / Q менше " + half +
         " і отримано \"+\" менше за Q. Недооцінює: отримано \"+\" щонайменше 2 Q і не менше Q + 2.";
}

// An accuracy without a value drops its whole bracket, and an empty estimate word drops the dash
// as well. The number comes before the label, so a person without a name reads "4. № 4".
std::string ReflexionLine(const ReportPerson& person, const PersonReflexion& figures, char decimalSeparator) {
  const auto accuracy = [&](const std::optional<double>& value) {
    return value ? " (точність " + IndexText(*value, decimalSeparator) + ")" : std::string();
  };
  std::string line = std::to_string(person.number) + ". " + PersonListLabel(person) + " — очікував виборів " +
                     std::to_string(figures.expectedChoosers) + ", справдилось " +
                     std::to_string(figures.choosersCameTrue) + accuracy(figures.accuracy) +
                     ", отримав \"+\" " + std::to_string(figures.choicesReceived) + "; очікував відхилень " +
                     std::to_string(figures.expectedRejecters) + ", справдилось " +
                     std::to_string(figures.rejectersCameTrue) + accuracy(figures.rejectionAccuracy);
  const std::string& estimate = StandingEstimateWord(figures.estimate);
  if (!estimate.empty()) line += " — " + estimate;
  return line;
}
