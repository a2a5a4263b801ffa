/*
 * Checks how many objects a generator scatters, and where, at what size and from which resources.
 * Load seeds the engine's random numbers and sets the generator's fields; Placed then runs the
 * frame in which the generator does its work and gathers the new top-level objects. Any change to
 * the fields therefore has to come between the two calls. The last test replays the same seed in a
 * second random source to pin the order of the draws.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/GameContext.h"
#include "game/stage/StoneGenerator.h"
#include "platform/Random.h"

namespace wob::test {
namespace {

// The fixture's resources: stones are (2, 1, 1), loose rocks (1, 3, 1), sweets tiny and uneven.
class Scatter : public ::testing::Test {
 protected:
  // Loads the scene and sets the generator up before its start.
  StoneGenerator& Load(int stype, int minKosu, int maxKosu, uint64_t seed = 5) {
    // Seeded before the scene loads, so that no draw made by the scene comes from an earlier
    // state.
    h.engine().GetRandom().Seed(seed);
    h.Load("Scatter");
    auto& g = h.Get<StoneGenerator>("Gen");
    g.stype = stype;
    g.minKosu = minKosu;
    g.maxKosu = maxKosu;
    g.minX = -4, g.maxX = 6;
    g.minY = 1, g.maxY = 3;
    g.minZ = 10, g.maxZ = 30;
    // For kind 1 the draw is the size itself, up to 60; for the others it is a factor on the
    // resource's scale, up to 1.
    g.minScale = stype == 1 ? 20 : 0.25f;
    return g;
  }
  // Everything at the top level but the generator.
  std::vector<GameObject*> Placed() {
    h.Frames(1);
    std::vector<GameObject*> out;
    for (GameObject* o : h.engine().Roots()) {
      if (o->Name() != "Gen") out.push_back(o);
    }
    return out;
  }
  GameContext h;
};

struct KindCase {
  int stype;
  std::set<std::string> names;
  Vec3 resource;  // the resource's own scale; zero: the factor is the size
  float maxScale;
};

TEST_F(Scatter, EachKindPlacesItsResourcesInsideTheBoxAtTheTopLevel) {
  const KindCase cases[] = {
      {0, {"Stone1", "Stone2", "Stone3"}, {2, 1, 1}, 1},
      {1, {"Sweet1", "Sweet2"}, {0, 0, 0}, 60},
      {2, {"StoneX1", "StoneX2", "StoneX3"}, {1, 3, 1}, 1},
      {3, {"SnowBall"}, {1.5f, 1.5f, 1.5f}, 1},
      {4, {"Beach"}, {1, 1, 1}, 1},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE("stype " + std::to_string(c.stype));
    // Equal ends fix the count at 40, enough draws for each variant to appear with this seed.
    StoneGenerator& g = Load(c.stype, 40, 40);
    float minScale = g.minScale;
    std::vector<GameObject*> placed = Placed();
    ASSERT_EQ(placed.size(), 40u);
    std::set<std::string> seen;
    for (GameObject* o : placed) {
      seen.insert(o->Name());
      Vec3 p = o->transform().Position();
      EXPECT_TRUE(p.x >= -4 && p.x <= 6 && p.y >= 1 && p.y <= 3 && p.z >= 10 && p.z <= 30)
          << o->Name() << " at " << p.x << " " << p.y << " " << p.z;
      EXPECT_EQ(o->transform().Parent(), nullptr);
      Vec3 s = o->transform().LocalScale();
      // Dividing by the resource's own scale recovers the draw: a stone of (2, 1, 1) placed at (1,
      // 0.5, 0.5) has the factor 0.5 on each axis.
      float factor = c.resource.x == 0 ? s.x : s.x / c.resource.x;
      EXPECT_GE(factor, minScale - 1e-4f);
      EXPECT_LE(factor, c.maxScale + 1e-4f);
      if (c.resource.x == 0) {
        EXPECT_TRUE(s.x == s.y && s.y == s.z) << "a sweet's size is set outright";
      } else {
        EXPECT_NEAR(s.y / c.resource.y, factor, 1e-4f) << "the resource's proportions stay";
        EXPECT_NEAR(s.z / c.resource.z, factor, 1e-4f);
      }
    }
    EXPECT_EQ(seen, c.names) << "every variant comes up in 40 draws";
  }
}

TEST_F(Scatter, CountsIncludeBothEnds) {
  Load(0, 0, 0);
  EXPECT_TRUE(Placed().empty());
  Load(4, 7, 7);
  EXPECT_EQ(Placed().size(), 7u);
  std::set<size_t> counts;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    StoneGenerator& g = Load(3, 2, 4, seed);
    size_t n = Placed().size();
    EXPECT_EQ(static_cast<size_t>(g.kosu), n);
    counts.insert(n);
  }
  EXPECT_EQ(counts, (std::set<size_t>{2, 3, 4}));
}

TEST_F(Scatter, AnUnknownKindDrawsACountButPlacesNothing) {
  // One value below the known kinds 0 to 4 and two above them.
  for (int stype : {-1, 5, 9}) {
    StoneGenerator& g = Load(stype, 3, 3);
    EXPECT_TRUE(Placed().empty()) << stype;
    EXPECT_EQ(g.kosu, 3);
  }
}

TEST_F(Scatter, AFlatBoxPutsEveryObjectOnThePlane) {
  StoneGenerator& g = Load(2, 12, 12);
  // Still in time, since the generator does not run until Placed steps the frame.
  g.minY = g.maxY = 2.5f;
  for (GameObject* o : Placed()) EXPECT_EQ(o->transform().Position().y, 2.5f);
}

TEST_F(Scatter, DrawsComeInOrderCountThenPositionSizeAndVariant) {
  StoneGenerator& g = Load(0, 2, 3, 11);
  Random r;
  r.Seed(11);
  // The whole-number Range leaves out its upper end, so counts of 2 to 3 need Range(2, 4), just as
  // variants 1 to 3 need Range(1, 4) below.
  int count = r.Range(2, 4);
  std::vector<GameObject*> placed = Placed();
  ASSERT_EQ(placed.size(), static_cast<size_t>(count));
  float last = 0;
  for (GameObject* o : placed) {
    // Declarators are evaluated from left to right, which fixes the draws as x, y, z; as arguments
    // of one call they would have no set order.
    float x = r.Range(-4.0f, 6.0f), y = r.Range(1.0f, 3.0f), z = r.Range(10.0f, 30.0f);
    float sca = r.Range(0.25f, 1.0f);
    int variant = r.Range(1, 4);
    EXPECT_EQ(o->Name(), "Stone" + std::to_string(variant));
    EXPECT_EQ(o->transform().Position().x, x);
    EXPECT_EQ(o->transform().Position().y, y);
    EXPECT_EQ(o->transform().Position().z, z);
    // The stones' own x scale is 2, hence the doubling.
    EXPECT_FLOAT_EQ(o->transform().LocalScale().x, 2 * sca);
    last = sca;
  }
  EXPECT_EQ(g.sca, last) << "the working fields keep the last draw";
}

}  // namespace
}  // namespace wob::test
