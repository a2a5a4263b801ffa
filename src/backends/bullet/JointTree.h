#pragma once

#include <LinearMath/btVector3.h>

#include <vector>

namespace wob::bullet {

// Closes every pivot of a joint island in one pass when the island is a tree: each moving body
// is shifted, never turned, so that every pivot meets its partner, with the shifts chosen to
// keep the island's centre of mass where the solver put it, or, for an island held by one body
// that holds still (or by one point in the world), to leave that hold where it is. Islands with
// a loop or held in two places have no such answer; their links are handed back.
class JointTree {
 public:
  static constexpr int kHeld = -1;  // a side that holds still
  struct Link {
    int a = kHeld, b = kHeld;  // into the moving bodies
    btVector3 pivotA, pivotB;  // where the joint sits on each side now, in the world
  };

  // `masses` has one entry per moving body. Afterwards Shift(i) moves body i, and Left() lists
  // the links (by index) of the islands that were not closed. The islands and the order of the
  // walks are kept while the links join the same bodies as in the last call; `unchanged` says
  // that they do (the caller keeps its links), sparing the look.
  void Solve(const std::vector<float>& masses, const std::vector<Link>& links,
             bool unchanged = false);
  const btVector3& Shift(int body) const { return shift_[body]; }
  const std::vector<int>& Left() const { return left_; }

 private:
  // One body reached by the walk: from body `from` over link `link` (its a side when fromA).
  struct Step {
    int body, from, link;
    bool fromA;
  };
  // A closed island: its steps, the first of which is its start (from and link -1), and the
  // link that holds it, or -1 when its centre of mass stays.
  struct Island {
    int hold, first, count;
  };

  int Root(int body);
  void Plan(int n, const std::vector<Link>& links);
  void Walk(int start, const std::vector<Link>& links);
  bool SameJoins(int n, const std::vector<Link>& links) const;

  std::vector<Step> steps_;
  std::vector<Island> islands_;
  std::vector<int> joinedA_, joinedB_;  // the links' bodies when the plan was made
  int planned_ = -1;                    // bodies then

  std::vector<btVector3> shift_;
  std::vector<int> left_;
  std::vector<int> parent_;                  // union-find over bodies
  std::vector<int> bodies_, joints_, held_;  // per island root: counts
  std::vector<int> hold_;                    // per island root: its held link, or -1
  std::vector<int> edgeStart_, edges_;       // links by body
  std::vector<int> queue_;
  std::vector<char> seen_;
};

}  // namespace wob::bullet
