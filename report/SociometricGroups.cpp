/*
 * Sorts the persons of a group by how the marks they received compare with everyone else's.
 * SociometricStandings standardises both counts, standardises their difference and sum again, and
 * passes the four scores to Classify. Since each score depends on the whole group's mean and
 * spread, one changed mark can move other persons too.
 */
#include "report/SociometricGroups.h"

#include <array>
#include <cmath>

#include "platform/core/Text.h"

namespace {

// The signs of likedZ and dislikedZ keep the first four cases apart, so their order does not
// matter. The bounds are strict: a preferenceZ of exactly 1 is not Popular.
SociometricGroup Classify(const SociometricStanding& s) {
  if (s.preferenceZ > 1 && s.likedZ > 0 && s.dislikedZ < 0) return SociometricGroup::Popular;
  if (s.preferenceZ < -1 && s.dislikedZ > 0 && s.likedZ < 0) return SociometricGroup::Rejected;
  if (s.impactZ < -1 && s.likedZ < 0 && s.dislikedZ < 0) return SociometricGroup::Neglected;
  if (s.impactZ > 1 && s.likedZ > 0 && s.dislikedZ > 0) return SociometricGroup::Controversial;
  if (std::abs(s.preferenceZ) < 0.5 && std::abs(s.impactZ) < 0.5) return SociometricGroup::Average;
  return SociometricGroup::Unclassified;
}

}  // namespace

std::vector<double> StandardScores(const std::vector<double>& values) {
  std::vector<double> scores(values.size(), 0.0);
  if (values.empty()) return scores;
  const auto count = static_cast<double>(values.size());
  double mean = 0;
  for (double v : values) mean += v;
  mean /= count;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  const double deviation = std::sqrt(squares / count);
  // Equal values would otherwise divide by zero; when everyone's counts are equal, all four scores
  // become 0 and everyone is Average.
  if (deviation < 1e-9) return scores;
  for (size_t i = 0; i < values.size(); ++i) scores[i] = (values[i] - mean) / deviation;
  return scores;
}

std::vector<SociometricStanding> SociometricStandings(const GroupFigures& figures) {
  const size_t count = figures.persons.size();
  std::vector<double> liked(count), disliked(count);
  for (size_t p = 0; p < count; ++p) {
    liked[p] = static_cast<double>(figures.persons[p].choicesReceived);
    disliked[p] = static_cast<double>(figures.persons[p].rejectionsReceived);
  }
  const std::vector<double> likedZ = StandardScores(liked), dislikedZ = StandardScores(disliked);
  std::vector<double> preference(count), impact(count);
  for (size_t p = 0; p < count; ++p) {
    preference[p] = likedZ[p] - dislikedZ[p];
    impact[p] = likedZ[p] + dislikedZ[p];
  }
  // A difference or sum of z-scores has no unit deviation of its own, hence the second pass. Liked
  // 3, 1, 2 with disliked 0, 2, 1 gives preferences of about 2.45, -2.45, 0 with deviation 2, so
  // preferenceZ is 1.22, -1.22, 0: Popular, Rejected, Average.
  const std::vector<double> preferenceZ = StandardScores(preference), impactZ = StandardScores(impact);
  std::vector<SociometricStanding> standings(count);
  for (size_t p = 0; p < count; ++p) {
    SociometricStanding& s = standings[p];
    s = {likedZ[p], dislikedZ[p], preferenceZ[p], impactZ[p], SociometricGroup::Average};
    s.group = Classify(s);
  }
  return standings;
}

const std::string& SociometricGroupText(SociometricGroup group) {
  // Indexed by the enum's value, so the texts must keep the order of SociometricGroup; one left
  // out would leave an empty string at the end.
  static const std::array<std::string, kSociometricGroupCount> texts = {
      Ansi("популярний"),       Ansi("суперечливий"), Ansi("середній"),
      Ansi("не класифіковано"), Ansi("непомічений"),  Ansi("відхилений")};
  return texts[static_cast<size_t>(group)];
}
