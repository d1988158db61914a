/*
 * Runs the searches for a split and works out what is shown of one. The Split functions build a
 * TeamModel from the problem, hand it to the local search, the exact search or both, and turn a
 * missing result into a PlatformError. The other functions take a split already made and derive
 * figures, broken constraints, a changed copy or sheet rows from it. A split travels as two
 * parallel vectors, participants and groupOf, and a tie counts only when both its ends are in one
 * group.
 */
#include "teams/TeamSplit.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "report/Figures.h"
#include "sociomatrix/Marks.h"
#include "teams/TeamModel.h"

// Members keep the order of participants, so ascending participants give ascending groups. Each
// groupOf value must be below groupCount, as it is used as an index. Participants {0, 2, 5} with
// groupOf {1, 0, 1} and two groups give {{2}, {0, 5}}; a group with nobody in it stays as an empty
// vector.
std::vector<std::vector<int>> TeamSplit::Groups() const {
  // A negative count cast to size_t would ask for an enormous vector, hence the floor of 0.
  std::vector<std::vector<int>> groups(static_cast<size_t>(std::max(groupCount, 0)));
  for (size_t i = 0; i < participants.size(); ++i) groups[groupOf[i]].push_back(participants[i]);
  return groups;
}

// groupOf has meaning only by position, so the participants must be equal before the groupings can
// be compared.
bool TeamSplit::SamePartition(const TeamSplit& other) const {
  return participants == other.participants && CanonicalGroups(groupOf) == CanonicalGroups(other.groupOf);
}

const std::string& TeamObjectiveStatement() {
  static const std::string text =
      "Найкращий розподіл: спершу жодної пари, що взаємно відхиляє одне одного, в одній групі; далі "
      "якнайменше «−» і якнайбільше «+» (взаємний вибір — два) всередині груп; далі якнайрівніші "
      "розміри.";
  return text;
}

namespace {

// The callback is optional, and calling an empty std::function throws.
void Report(const TeamSearchOptions& options, const TeamSplit& split) {
  if (options.improved) options.improved(split);
}

}  // namespace

TeamSplit SplitExactly(const TeamProblem& problem, const TeamSearchOptions& options) {
  const TeamModel model(problem);
  // No split is given to start from, unlike the proof in SplitIntoTeams.
  const ExactOutcome outcome = SearchExactly(model, options, std::nullopt);
  if (!outcome.split)
    throw PlatformError(outcome.complete ? NoSplitMessage(options) : NoSplitFoundMessage(options));
  Report(options, *outcome.split);
  return *outcome.split;
}

TeamSplit SplitByLocalSearch(const TeamProblem& problem, const TeamSearchOptions& options) {
  const TeamModel model(problem);
  std::optional<TeamSplit> found = SearchLocally(model, options);
  // A local search that finds nothing proves nothing, so the message never claims that no split
  // exists.
  if (!found) throw PlatformError(NoSplitFoundMessage(options));
  return *found;
}

namespace {

// The progress of one step of a search of two, as a share of one count.
ProgressCallback StepProgress(const ProgressCallback& progress, int step) {
  // An empty callback stays empty: a wrapper around it would look callable and then call nothing.
  if (!progress) return {};
  return [progress, step](long long done, long long total) {
    constexpr long long kStepWhole = 1'000'000;
    // Computed in double so that the product cannot overflow. In step 1, 250 of 1000 gives a part
    // of 250,000 and a report of 1,250,000 of 2,000,000; an unknown total of 0 holds the count at
    // the start of the step.
    const long long part =
        total > 0 ? static_cast<long long>(static_cast<double>(kStepWhole) * static_cast<double>(done) /
                                           static_cast<double>(total))
                  : 0;
    progress(step * kStepWhole + part, 2 * kStepWhole);
  };
}

}  // namespace

TeamSplit SplitIntoTeams(const TeamProblem& problem, const TeamSearchOptions& options) {
  const TeamModel model(problem);
  TeamSearchOptions stepOptions = options;
  stepOptions.progress = StepProgress(options.progress, 0);
  std::optional<TeamSplit> found = SearchLocally(model, stepOptions);
  // When the proof does not fit the model or has no budget, the local search's split is returned
  // as it is.
  if (ProofFits(model) && options.proofBudget.count() > 0) {
    stepOptions.progress = StepProgress(options.progress, 1);
    // The proof starts from the search's split, so whatever it ends with is no worse.
    const ExactOutcome exact = SearchExactly(model, stepOptions, found);
    if (exact.split) found = exact.split;
    // Only a complete exact search may say that no split exists; an incomplete one falls through
    // to the weaker message below.
    if (!found && exact.complete) throw PlatformError(NoSplitMessage(options));
  }
  if (!found) throw PlatformError(NoSplitFoundMessage(options));
  Report(options, *found);
  return *found;
}

TeamScore ScoreSplit(const TeamProblem& problem, int groupCount, const std::vector<int>& groupOf) {
  // Person numbers may have gaps, while groupOf goes by position in participants, so each end of a
  // tie is translated first.
  std::map<int, int> indexOf;
  for (size_t i = 0; i < problem.participants.size(); ++i)
    indexOf[problem.participants[i]] = static_cast<int>(i);
  PairWeights inside;
  for (const Tie& tie : problem.ties) {
    const auto from = indexOf.find(tie.from);
    const auto to = indexOf.find(tie.to);
    if (from == indexOf.end() || to == indexOf.end()) continue;
    if (groupOf[from->second] != groupOf[to->second]) continue;
    inside += WeightsOfTie(tie.kind);
  }
  // Sizes feed the last criterion, the sum of squares: groups of 3 and 3 give 18, groups of 4 and
  // 2 give 20, so the equal ones win.
  std::vector<long long> sizes(static_cast<size_t>(groupCount));
  for (int group : groupOf) ++sizes[group];
  return ScoreOfFigures(inside, sizes);
}

int EffectiveGroupCount(const TeamProblem& problem) { return TeamModel(problem).groupCount; }

// Works in two passes: the ties are first sorted into counts and mark lists by group, then each
// group is computed as a subgroup from its own list.
std::vector<TeamGroupFigures> TeamFigures(const TeamProblem& problem, const TeamSplit& split) {
  const std::vector<std::vector<int>> groups = split.Groups();
  std::map<int, int> groupOfPerson;
  for (size_t g = 0; g < groups.size(); ++g)
    for (int person : groups[g]) groupOfPerson[person] = static_cast<int>(g);
  std::vector<TeamGroupFigures> figures(groups.size());
  std::vector<std::vector<GivenMark>> marks(groups.size());  // persons from 1
  for (const Tie& tie : problem.ties) {
    const auto from = groupOfPerson.find(tie.from);
    const auto to = groupOfPerson.find(tie.to);
    if (from == groupOfPerson.end() || to == groupOfPerson.end() || from->second != to->second) continue;
    const int g = from->second;
    const PairWeights w = WeightsOfTie(tie.kind);
    figures[g].choices += w.choices;
    figures[g].rejections += w.rejections;
    figures[g].mutualRejections += w.mutualRejections;
    const MarksOfTie tieMarks = MarksOf(tie.kind);
    // One tie may hold a mark each way, and each becomes its own entry. With marks both ways
    // between persons 0 and 3 the entries are 1 to 4 and 4 to 1.
    if (!tieMarks.forward.empty()) marks[g].push_back({tie.from + 1, tie.to + 1, IsChoice(tieMarks.forward)});
    if (!tieMarks.backward.empty())
      marks[g].push_back({tie.to + 1, tie.from + 1, IsChoice(tieMarks.backward)});
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    std::vector<int> members;  // from 1
    for (int person : groups[g]) members.push_back(person + 1);
    // The group taken alone, so that its figures come from the report's own formulas.
    const GroupFigures within = FiguresOfSubgroup(marks[g], members);
    figures[g].cohesion = within.cohesion;
    for (size_t i = 0; i < groups[g].size(); ++i) {
      TeamMemberFigures member{groups[g][i], 0, 0, 0, true};
      if (i < within.persons.size()) {
        const PersonFigures& person = within.persons[i];
        member.choicesGiven = static_cast<int>(person.choicesGiven);
        member.rejectionsGiven = static_cast<int>(person.rejectionsGiven);
        member.choicesReceived = static_cast<int>(person.choicesReceived);
      }
      // Marks of rejection do not matter here: a member with only "-" marks in the group is still
      // without support.
      member.withoutSupport = member.choicesGiven == 0 && member.choicesReceived == 0;
      figures[g].members.push_back(member);
    }
  }
  return figures;
}

std::vector<std::string> BrokenConstraints(const TeamProblem& problem, const TeamSplit& split) {
  const TeamModel model(problem);
  std::vector<std::string> broken;
  std::map<int, int> groupOfPerson;
  for (size_t i = 0; i < split.participants.size(); ++i)
    groupOfPerson[split.participants[i]] = split.groupOf[i];
  const std::vector<std::vector<int>> groups = split.Groups();
  for (size_t g = 0; g < groups.size(); ++g) {
    const int size = static_cast<int>(groups[g].size());
    const std::string name = "Група " + std::to_string(g + 1) + ": " + std::to_string(size) + " ос.";
    // The limits are the model's, not the raw constraints', where a maxSize of 0 means no bound
    // and would make every non-empty group too large.
    if (size < model.minSize)
      broken.push_back(name + ", а треба щонайменше " + std::to_string(model.minSize) + ".");
    if (size > model.maxSize)
      broken.push_back(name + ", а можна щонайбільше " + std::to_string(model.maxSize) + ".");
  }
  const TeamConstraints& c = problem.constraints;
  for (const PersonPair& pair : c.together)
    if (groupOfPerson[pair.first] != groupOfPerson[pair.second])
      broken.push_back(model.Label(pair.first) + " і " + model.Label(pair.second) + " мають бути разом.");
  for (const PersonPair& pair : c.apart)
    if (groupOfPerson[pair.first] == groupOfPerson[pair.second])
      broken.push_back(model.Label(pair.first) + " і " + model.Label(pair.second) + " мають бути окремо.");
  for (const FixedPerson& fixed : c.fixed)
    if (groupOfPerson[fixed.person] != fixed.group)
      broken.push_back(model.Label(fixed.person) + " закріплено за групою " +
                       std::to_string(fixed.group + 1) + ".");
  return broken;
}

// Constraints are not checked here; BrokenConstraints reports them for the result. An unknown
// person or a group out of range gives back an unchanged copy, its score and proof included.
TeamSplit WithPersonMoved(const TeamProblem& problem, const TeamSplit& split, int person, int group) {
  TeamSplit moved = split;
  // The binary search relies on participants being ascending.
  const auto at = std::lower_bound(moved.participants.begin(), moved.participants.end(), person);
  if (at == moved.participants.end() || *at != person || group < 0 || group >= moved.groupCount) return moved;
  moved.groupOf[static_cast<size_t>(at - moved.participants.begin())] = group;
  // The problem is made from the split's own participants, so that groupOf matches them by
  // position. Labels and constraints stay empty because ScoreSplit reads neither.
  moved.score =
      ScoreSplit(TeamProblem{moved.participants, problem.ties, {}, {}}, moved.groupCount, moved.groupOf);
  moved.proven = false;
  return moved;
}

std::vector<TeamSheetRow> TeamSheetRows(const TeamProblem& problem, const TeamSplit& split,
                                        const std::vector<std::string>& ranks,
                                        const std::vector<std::string>& names) {
  // A person beyond the end of the list gets an empty text, which for names leads to the number
  // below: person 4 becomes "№ 5".
  auto text = [](const std::vector<std::string>& texts, int person) {
    return person < static_cast<int>(texts.size()) ? Cp1251ToUtf8(texts[person]) : std::string();
  };
  std::vector<TeamSheetRow> rows;
  const std::vector<TeamGroupFigures> figures = TeamFigures(problem, split);
  for (size_t g = 0; g < figures.size(); ++g) {
    for (const TeamMemberFigures& member : figures[g].members) {
      std::string name = text(names, member.person);
      if (name.empty()) name = "№ " + std::to_string(member.person + 1);
      rows.push_back({static_cast<int>(g) + 1, name, text(ranks, member.person), member.choicesGiven,
                      member.rejectionsGiven});
    }
  }
  return rows;
}
