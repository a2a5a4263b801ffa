#include <vector>

#include "backends/bullet/ReportBook.h"
#include "physics/PhysicsTestBase.h"

namespace wob::test {
namespace {

// A step's touching points for one pair, one after another, as the contact pass hands them
// over: pair 0 is A with B, pair 1 is A with C.
struct PairRun {
  int pair;
  int points;
};

struct RunsCase {
  const char* name;
  std::vector<PairRun> runs;
  size_t pairs;
};

class ReportBookRuns : public PhysicsTestBase, public ::testing::WithParamInterface<RunsCase> {};

// However a pair's points are split into runs, its side hears all of them in one report, in
// the order they were found, on entering and on staying alike.
TEST_P(ReportBookRuns, EachPairHearsAllItsPointsInTheOrderFound) {
  GameObject& a = Object("A", {0, 0, 0});
  GameObject& b = Object("B", {0, 1, 0});
  GameObject& c = Object("C", {0, 2, 0});
  Collider* colliders[3] = {&Box(a, {1, 1, 1}), &Box(b, {1, 1, 1}), &Box(c, {1, 1, 1})};
  HitLog* logs[2] = {&Log(b, "b"), &Log(c, "c")};

  bullet::ReportBook book;
  for (int step = 0; step < 2; ++step) {
    std::vector<bullet::Hit> hits;
    std::vector<ContactPoint> points;
    std::vector<float> expected[2];
    float next = 0.001f * (1 + step * 100);
    for (const PairRun& run : GetParam().runs) {
      bullet::Hit& h = hits.emplace_back();
      h.key = {1, static_cast<uint64_t>(2 + run.pair), false};
      h.lo = colliders[0];
      h.hi = colliders[1 + run.pair];
      h.first = static_cast<uint32_t>(points.size());
      h.count = static_cast<uint32_t>(run.points);
      for (int k = 0; k < run.points; ++k, next += 0.001f) {
        ContactPoint& p = points.emplace_back();
        p.normal = {0, 1, 0};
        p.separation = next;
        expected[run.pair].push_back(next);
      }
    }
    book.Report(hits, points);
    for (int pair = 0; pair < 2; ++pair) {
      SCOPED_TRACE("step " + std::to_string(step) + ", pair " + std::to_string(pair));
      const std::vector<Contact>& heard = logs[pair]->contacts;
      if (expected[pair].empty()) {
        EXPECT_TRUE(heard.empty());
        continue;
      }
      ASSERT_EQ(heard.size(), static_cast<size_t>(step + 1));
      const Contact& last = heard.back();
      EXPECT_EQ(last.collider, colliders[0]);
      std::vector<float> got;
      for (const ContactPoint& p : last.points) {
        got.push_back(p.separation);
        EXPECT_EQ(p.normal, (Vec3{0, -1, 0}));  // the higher side sees it the other way
      }
      EXPECT_EQ(got, expected[pair]);
    }
  }
  EXPECT_EQ(book.PairCount(), GetParam().pairs);
}

INSTANTIATE_TEST_SUITE_P(Table, ReportBookRuns,
                         ::testing::Values(RunsCase{"one_pair_one_run", {{0, 3}}, 1},
                                           RunsCase{"two_pairs_one_run_each", {{0, 2}, {1, 1}}, 2},
                                           RunsCase{
                                               "a_pair_in_two_runs", {{0, 2}, {1, 1}, {0, 2}}, 2},
                                           RunsCase{"both_pairs_in_runs_between_each_other",
                                                    {{1, 1}, {0, 1}, {1, 2}, {0, 3}},
                                                    2}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wob::test
