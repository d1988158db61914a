/*
 * Picks out the persons whose figures or marks call for a closer look and words the reasons.
 * PersonsNeedingAttention joins two sources, the significance figures of each person and the pairs
 * who gave each other "-", and sorts the result by the smallest probability noted. The text
 * functions work on one listed person at a time and need that same person's PersonSignificance,
 * which they do not check.
 */
#include "report/Attention.h"

#include <algorithm>
#include <cstdio>

#include "report/IndexText.h"

namespace {

std::string OneDecimal(double value, char decimalSeparator) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string result = text;
  std::replace(result.begin(), result.end(), '.', decimalSeparator);
  return result;
}

std::string PText(double p, char decimalSeparator) {
  const std::string text = ProbabilityText(p, decimalSeparator);
  // ProbabilityText may bring its own "<", which then takes the place of the equals sign.
  return text[0] == '<' ? "p " + text : "p = " + text;
}

}  // namespace

std::vector<AttentionPerson> PersonsNeedingAttention(const std::vector<PersonSignificance>& persons,
                                                     const std::vector<GivenMark>& marks,
                                                     const std::vector<bool>& answered, double alpha) {
  // Person k is read from place k - 1, and a giver's number indexes a vector of this size
  // unchecked, so givers must lie within 1..n.
  const int n = static_cast<int>(persons.size());
  std::vector<std::vector<int>> rejectedBothWays(persons.size());
  const MarkLookup lookup(marks, n);
  long long choicesGiven = 0;
  for (const GivenMark& mark : marks) {
    if (!Answered(answered, mark.giver)) continue;
    if (mark.choice) {
      ++choicesGiven;
      continue;
    }
    if (!Answered(answered, mark.receiver)) continue;
    const GivenMark* answer = lookup.Find(mark.receiver, mark.giver);
    // Only the giver's side is entered here: when 3 and 5 reject each other, the mark from 3 lists
    // 5 under 3, and the mark from 5 lists 3 under 5.
    if (answer && !answer->choice)
      rejectedBothWays[static_cast<std::size_t>(mark.giver) - 1].push_back(mark.receiver);
  }
  std::vector<AttentionPerson> listed;
  for (int k = 1; k <= n; ++k) {
    const PersonSignificance& p = persons[static_cast<std::size_t>(k) - 1];
    // Starts at 1, the largest probability, so that a noted p can only lower it.
    AttentionPerson person{k, 1, {}};
    const auto note = [&](AttentionKind kind, double pValue) {
      person.reasons.push_back({kind, pValue, {}});
      person.smallestP = std::min(person.smallestP, pValue);
    };
    const SignificanceGroup group = ClassifySignificance(p, alpha);
    if (group == SignificanceGroup::Rejected) note(AttentionKind::Rejected, p.pRejections);
    if (group == SignificanceGroup::Neglected) note(AttentionKind::Neglected, p.pImpact);
    // Others chose someone, just not this person.
    if (p.choices == 0 && choicesGiven > 0) note(AttentionKind::NotChosen, p.pFewChoices);
    std::vector<int>& partners = rejectedBothWays[static_cast<std::size_t>(k) - 1];
    // Mutual rejection has no probability: its 1 bypasses note, so a person listed for it alone
    // sorts after those with a smaller p.
    if (!partners.empty()) person.reasons.push_back({AttentionKind::MutualRejection, 1, std::move(partners)});
    if (!person.reasons.empty()) listed.push_back(std::move(person));
  }
  // The sort is stable, so persons with equal p stay in the order of their numbers.
  std::stable_sort(listed.begin(), listed.end(), [](const AttentionPerson& a, const AttentionPerson& b) {
    return a.smallestP < b.smallestP;
  });
  return listed;
}

std::string AttentionReasonText(const AttentionReason& reason, const PersonSignificance& person,
                                const std::function<std::string(int)>& label, char decimalSeparator) {
  const auto expected = [&](double value) { return OneDecimal(value, decimalSeparator); };
  const std::string p = "; " + PText(reason.p, decimalSeparator);
  switch (reason.kind) {
    case AttentionKind::Rejected:
      return "відхилений: " + std::to_string(person.rejections) + " \"-\" при очікуваних " +
             expected(person.expectedRejections) + p;
    case AttentionKind::Neglected:
      return "непомічений: " + std::to_string(person.choices) + " \"+\" і " +
             std::to_string(person.rejections) + " \"-\" при очікуваних " + expected(person.expectedChoices) +
             " і " + expected(person.expectedRejections) + p;
    case AttentionKind::NotChosen:
      return "жодного \"+\" при очікуваних " + expected(person.expectedChoices) + p;
    case AttentionKind::MutualRejection:
      // Leaves the switch for the text below, as this reason names partners and shows no p.
      break;
  }
  std::string text = "взаємне відхилення — ";
  for (std::size_t i = 0; i < reason.partners.size(); ++i)
    text += (i > 0 ? ", " : "") + label(reason.partners[i]);
  return text;
}

std::string AttentionReasonsText(const AttentionPerson& attention, const PersonSignificance& person,
                                 const std::function<std::string(int)>& label, char decimalSeparator,
                                 const std::string& joiner) {
  std::string text;
  for (std::size_t i = 0; i < attention.reasons.size(); ++i)
    text +=
        (i > 0 ? joiner : "") + AttentionReasonText(attention.reasons[i], person, label, decimalSeparator);
  return text;
}
