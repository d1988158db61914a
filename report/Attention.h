#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/Significance.h"

// "Потребують уваги": the persons a psychologist should see first. A person is listed who is
// "відхилений" or "непомічений" at the level, who receives no "+" at all while others chose, or who
// rejects and is rejected by someone; ordered by the smallest p of their reasons (a mutual
// rejection alone counts as p = 1), then by number.

enum class AttentionKind { Rejected, Neglected, NotChosen, MutualRejection };

struct AttentionReason {
  AttentionKind kind = AttentionKind::Rejected;
  double p = 1;               // the p the reason rests on; 1 for a mutual rejection
  std::vector<int> partners;  // for a mutual rejection: who, by number
};

struct AttentionPerson {
  int number = 0;  // person k
  double smallestP = 1;
  std::vector<AttentionReason> reasons;
};

// persons as PersonSignificances gives them for the same marks and respondents.
std::vector<AttentionPerson> PersonsNeedingAttention(const std::vector<PersonSignificance>& persons,
                                                     const std::vector<GivenMark>& marks,
                                                     const std::vector<bool>& answered, double alpha);

// A reason in words, UTF-8: "відхилений: 21 "-" при очікуваних 3,1; p < 0,001", "взаємне
// відхилення — солдат Іваненко І.І."; `label` names a partner by number.
std::string AttentionReasonText(const AttentionReason& reason, const PersonSignificance& person,
                                const std::function<std::string(int)>& label, char decimalSeparator);

// Every reason of a person, `joiner` between two.
std::string AttentionReasonsText(const AttentionPerson& attention, const PersonSignificance& person,
                                 const std::function<std::string(int)>& label, char decimalSeparator,
                                 const std::string& joiner);
