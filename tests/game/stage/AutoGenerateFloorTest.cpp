/*
 * Checks the generated floor mesh first by direct calls and then inside a loaded scene. The direct
 * tests set the fields by hand and compare counts, layout, terrace heights and the effect of the
 * seeds with worked-out values. The scene tests seed the engine's random generator and copy it
 * before loading, so the draws the floors make at start can be replayed in the same order. They
 * then look at which mesh the renderer and the collider hold, and whether dropped balls rest on
 * the surface.
 */
#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "game/stage/AutoGenerateFloor.h"
#include "platform/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace wob::test {
namespace {

struct GridCase {
  int width, height;
  size_t vertices, triangles;
};

// A base row of width + 1 vertices is followed by height + 1 bands, each a half row of width + 2
// and a full row of width + 1. A band adds two strips of 2 × width + 1 triangles. For 2 by 3 this
// gives 3 + 4 × 7 = 31 vertices and 4 × 10 = 40 triangles.
TEST(AutoGenerateFloor, VertexAndTriangleCountsFollowTheGrid) {
  const GridCase cases[] = {
      {60, 40, 5104, 9922},  // the defaults
      {1, 1, 12, 12},
      {2, 3, 31, 40},
      {5, 1, 32, 44},
  };
  for (const GridCase& c : cases) {
    AutoGenerateFloor f;
    f.width = c.width;
    f.height = c.height;
    MeshPtr m = f.BuildMesh();
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(m->vertices.size(), c.vertices);
    EXPECT_EQ(m->uvs.size(), c.vertices);
    EXPECT_EQ(m->normals.size(), c.vertices);
    EXPECT_EQ(m->TriangleCount(), c.triangles);
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
  }
}

TEST(AutoGenerateFloor, TheSmallestGridIsLaidOutRowByRow) {
  AutoGenerateFloor f;
  f.width = 1;
  f.height = 1;
  f.scale = 2;
  f.peak1 = f.peak2 = f.peak3 = 0;
  MeshPtr m = f.BuildMesh();
  // The order of the corners matters as well as the choice: in both triples it turns the face
  // normal up, towards +y. The first joins the base row to the half row above it, the last sits in
  // the far right corner.
  const std::vector<uint32_t> first = {0, 2, 3}, last = {8, 11, 9};
  EXPECT_EQ(std::vector<uint32_t>(m->indices.begin(), m->indices.begin() + 3), first);
  EXPECT_EQ(std::vector<uint32_t>(m->indices.end() - 3, m->indices.end()), last);

  const float s = 2, T = AutoGenerateFloor::TriangleHeight,
              D = AutoGenerateFloor::TriangleHeightDouble;
  // Full rows hold 2 vertices here and half rows 3, so the five rows begin at indices 0, 2, 5, 7
  // and 10.
  struct Expect {
    uint32_t index;
    float x, z, u, v;
  } rows[] = {
      {1, s, 0, 1, 0},                                  // base row
      {2, 0, s * T, 0, T / D},                          // half row: left edge
      {3, s * 0.5f, s * T, 0.5f, T / D},                // half row: cell middle
      {4, s, s * T, 1, T / D},                          // half row: right edge
      {5, 0, D * s, 0, 1},                              // full row
      {8, s * 0.5f, D * s + s * T, 0.5f, (D + T) / D},  // the second band's half row
      {11, s, 2 * D * s, 1, 2},                         // the last row's v runs past 1
  };
  for (const Expect& e : rows) {
    SCOPED_TRACE(e.index);
    Vec3 p = m->vertices[e.index];
    EXPECT_FLOAT_EQ(p.x, e.x);
    EXPECT_EQ(p.y, 0) << "no peaks, a flat grid";
    EXPECT_FLOAT_EQ(p.z, e.z);
    EXPECT_FLOAT_EQ(m->uvs[e.index].x, e.u);
    EXPECT_FLOAT_EQ(m->uvs[e.index].y, e.v);
    EXPECT_NEAR(m->normals[e.index].y, 1, 1e-6) << "a flat grid faces up";
  }
  // The two constants keep their stored values, so half rows sit unevenly between full rows.
  EXPECT_EQ(static_cast<double>(AutoGenerateFloor::TriangleHeight), 0.8666025400161743);
  // Widening a float to double is exact, so even the neighbouring float value would fail these two
  // checks.
  EXPECT_EQ(static_cast<double>(AutoGenerateFloor::TriangleHeightDouble), 1.7320507764816284);
  // The gap above the half row is 1.7320508 - 0.8666025 = 0.8654483 per unit of scale, against
  // 0.8666025 below it.
  EXPECT_NEAR(m->vertices[5].z - m->vertices[2].z, 0.865448f * s, 1e-5f);
}

struct HeightCase {
  const char* what;
  float peak1, peak3, expected;
};

// With every wave at 0 each octave reads the noise at the lattice point, 0.5, so the height
// before the terraces is 0.5 * peak1 + 0.5 * peak2; peak2 is 100.
TEST(AutoGenerateFloor, GroundHeightCutsTwoTerraces) {
  // The heights before the terraces are 25, 35, 30, 45, 56, 65 and 70. So 35 is flattened to 30,
  // 45 loses 10, 56 and 65 both end at 45, and 70 loses 20. The last case starts from 56 again and
  // adds 0.5 × 20 to the finished 45.
  const HeightCase cases[] = {
      {"below both terraces", -50, 0, 25},
      {"on the lower terrace band", -30, 0, 30},
      {"at the lower threshold", -40, 0, 30},
      {"between the bands, lowered once", -10, 0, 35},
      {"just above the upper threshold: flattened, then lowered", 12, 0, 45},
      {"at the top of the upper band", 30, 0, 45},
      {"above both: lowered twice", 40, 0, 50},
      {"octave 3 is added after the terraces", 12, 20, 55},
  };
  for (const HeightCase& c : cases) {
    AutoGenerateFloor f;
    // This also takes the position out of the result, so the coordinates passed below are
    // arbitrary.
    f.wave1 = f.wave2 = f.wave3 = 0;
    f.peak1 = c.peak1;
    f.peak2 = 100;
    f.peak3 = c.peak3;
    EXPECT_NEAR(f.groundHeight(12.5f, -3), c.expected, 1e-3f) << c.what;
  }
}

TEST(AutoGenerateFloor, TheSameSeedsGiveTheSameGroundAndOthersDiffer) {
  AutoGenerateFloor a, b;
  a.width = b.width = 6;
  a.height = b.height = 4;
  a._seedX = b._seedX = 412.5f;
  a._seedZ = b._seedZ = 87.25f;
  EXPECT_EQ(a.BuildMesh()->vertices, b.BuildMesh()->vertices);
  // Moving one of the two seeds by 1 has to be enough to change the ground.
  b._seedZ = 88.25f;
  EXPECT_NE(a.BuildMesh()->vertices, b.BuildMesh()->vertices);
}

class TerrainScene : public ::testing::Test {
 protected:
  void SetUp() override {
    h.engine().GetRandom().Seed(77);
    // The copy has to be taken after seeding and before the load. It then stands at the state the
    // floors will draw from, and reading it does not advance the engine's generator.
    expected = h.engine().GetRandom();
    h.Load("Terrain");
    h.Frames(1);
  }
  GameContext h;
  Random expected;
};

TEST_F(TerrainScene, StartDrawsSeedsBuildsOnThemThenDrawsAgain) {
  // Scene order: each floor draws its two seeds, builds, then draws two more.
  const char* order[] = {"Ground", "Collided", "Flat"};
  // The replayed sequence runs on through the loop, four draws per floor, so a name out of order
  // would shift the values for the floors after it.
  for (const char* name : order) {
    auto& f = h.Get<AutoGenerateFloor>(name);
    // The live floor already holds its second pair of seeds, so its mesh is rebuilt on a separate
    // floor from the first pair. Size, scale and peaks are copied; the waves stay at their
    // defaults.
    AutoGenerateFloor built;
    built.width = f.width;
    built.height = f.height;
    built.scale = f.scale;
    built.peak1 = f.peak1;
    built.peak2 = f.peak2;
    built.peak3 = f.peak3;
    built._seedX = expected.Value() * 1000;
    built._seedZ = expected.Value() * 1000;
    float nextX = expected.Value() * 1000;
    float nextZ = expected.Value() * 1000;
    SCOPED_TRACE(name);
    EXPECT_EQ(f.GetMesh()->vertices, built.BuildMesh()->vertices);
    EXPECT_EQ(f._seedX, nextX);
    EXPECT_EQ(f._seedZ, nextZ);
  }
  auto& ground = h.Get<AutoGenerateFloor>("Ground");
  EXPECT_EQ(ground.GetComponent<MeshRenderer>()->GetMesh(), ground.GetMesh());
}

TEST_F(TerrainScene, ANewColliderTakesTheMeshAnExistingOneIsLeftAlone) {
  auto& ground = h.Get<AutoGenerateFloor>("Ground");
  ASSERT_EQ(ground.gameObject().GetComponents<MeshCollider>().size(), 1u);
  // Kept for comparison, because makeGround below gives the floor a new mesh.
  MeshPtr first = ground.GetMesh();
  EXPECT_EQ(ground.GetComponent<MeshCollider>()->GetMesh(), first);
  EXPECT_NE(h.Object("Flat").GetComponent<MeshRenderer>(), nullptr) << "a renderer is added";

  auto& collided = h.Get<AutoGenerateFloor>("Collided");
  ASSERT_EQ(collided.gameObject().GetComponents<MeshCollider>().size(), 1u);
  EXPECT_EQ(collided.GetComponent<MeshCollider>()->GetMesh(), PrimitiveMesh("cube"))
      << "the collider keeps the renderer's mesh from before the build";

  // A later build makes a different ground; the collider keeps the mesh it was given.
  ground.makeGround();
  // Proves that the second build changed the ground, which gives the next check its meaning.
  EXPECT_NE(ground.GetMesh()->vertices, first->vertices);
  EXPECT_EQ(ground.GetComponent<MeshCollider>()->GetMesh(), first);
}

TEST_F(TerrainScene, BallsDroppedAnywhereOnTheGroundComeToRestOnIt) {
  // Across the flat floor's whole extent (x -20..20, z -20..58), corners and edges included.
  std::vector<GameObject*> balls{&h.Object("Ball")};
  for (float x : {-19.6f, -7.3f, 0.01f, 12.5f, 19.6f}) {
    for (float z : {-19.6f, 3.3f, 21.7f, 40.0f, 57.5f}) {
      GameObject& b = h.engine().CreateObject("Drop");
      // The drop height varies with x. At 19.6 the centre starts at 3.96; at -19.6 it starts at
      // 0.04, less than the radius of 0.4, so those balls begin partly in the floor and have to be
      // pushed up.
      b.transform().SetPosition({x, 2 + 0.1f * x, z});
      b.AddComponent<Rigidbody>().mass = 1;
      b.AddComponent<SphereCollider>().radius = 0.4f;
      balls.push_back(&b);
    }
  }
  h.Steps(150);
  for (GameObject* b : balls) {
    // The scene's own ball brings its own radius, so the rest height is read per ball: the centre
    // lies one radius above a floor at height 0.
    float r = b->GetComponent<SphereCollider>()->radius;
    Vec3 p = b->transform().Position();
    EXPECT_NEAR(p.y, r, 0.05f) << "at " << p.x << ", " << p.z;
  }
  EXPECT_NEAR(h.Object("Ball").transform().Position().x, 0, 0.1f) << "no roll on flat ground";
}

}  // namespace
}  // namespace wob::test
