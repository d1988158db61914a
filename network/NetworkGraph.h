#pragma once

#include <optional>
#include <string>
#include <vector>

class TestDocument;

// The test as a network, the one view every network file is written from: the persons with what
// the test knows of them and their figures, and per criterion the marks between them. Texts are
// UTF-8, as the files hold them.

struct NetworkPerson {
  int number = 0;  // the person's row of the roster, from 1
  std::string name;
  std::string rank;
  std::string subunit;  // "" when none is given
  bool noAnswer = false;
  long long choicesReceived = 0;
  long long rejectionsReceived = 0;
  double statusIndex = 0;
  // The significance group joins these figures once the report computes one for each person (and
  // the writers' table of node attributes with it).
};

struct NetworkMark {
  int giver = 0;  // person numbers, from 1
  int receiver = 0;
  int sign = 1;             // 1 for a choice, -1 for a rejection
  std::optional<int> rank;  // the mark's place among the giver's marks, where the test knows it
};

struct NetworkCriterion {
  std::string question;
  std::vector<NetworkMark> marks;  // by giver and then receiver
};

struct NetworkGraph {
  std::vector<NetworkPerson> persons;  // persons[k - 1] is person k
  std::vector<NetworkCriterion> criteria;
  // Counted in the progress of writing the graph: one per person and one per mark.
  long long Size() const;
};

// The name a criterion goes by in the files when its question is empty.
std::string CriterionLabel(const NetworkCriterion& criterion, std::size_t index);

// The test as it stands: persons 1..n of the group size, with figures from the current criterion's
// marks (zero for a group of fewer than two), and every criterion of the test in its order with its
// marks and their ranks where the respondent's order gives them. Throws PlatformError when the
// count text gives no group size.
NetworkGraph BuildNetworkGraph(const TestDocument& test);
