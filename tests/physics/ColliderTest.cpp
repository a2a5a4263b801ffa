#include <cmath>
#include <vector>

#include "backends/bullet/BulletShapes.h"
#include "physics/PhysicsTestBase.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MeshSource.h"

namespace wob::test {
namespace {

// Builds a cube centred on the origin from 8 shared vertices and 12 triangles.
MeshPtr Cube(float size) {
  auto m = std::make_shared<Mesh>();
  float h = size / 2;
  // The bits of i choose the corner: bit 0 the sign of x, bit 1 of y, bit 2 of z. Vertex 5 is
  // binary 101, so it sits at (h, -h, h).
  for (int i = 0; i < 8; ++i)
    m->vertices.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
  // Six indices a face, in the order -z, +z, -y, +y, -x, +x. The first face uses vertices 0 to 3,
  // whose bit 2 is clear.
  m->indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  return m;
}

// A flat n x n grid of squares of 1 m at height y, two triangles each.
MeshPtr Grid(int n, float y) {
  auto m = std::make_shared<Mesh>();
  // Half the width is taken off x and z so that the grid is centred on the object's origin.
  float o = n / 2.0f;
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) m->vertices.push_back({x - o, y, z - o});
  }
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      // A row holds n + 1 vertices, so c, one row further along z, is a + n + 1. With n = 2, the
      // square at x = 1, z = 0 has corners 1, 2, 4, 5 and gives triangles 1 4 2 and 2 4 5.
      uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  }
  return m;
}

// Hands its mesh to a collider on the same object that was given none. The pointer is shared, so
// an edit made through the holder is an edit of the mesh the collider reads.
class MeshHolder : public Component, public MeshSource {
 public:
  MeshPtr mesh;
  MeshPtr SharedMesh() const override { return mesh; }
};

class ColliderTest : public PhysicsTestBase {};

// One row of the resting table; build adds the colliders, and a scale if the case needs one,
// before the test adds the body.
struct RestCase {
  const char* name;
  void (*build)(GameObject&);
  float height;  // where the object's origin comes to rest above a floor at y = 0
};

class RestingHeights : public ColliderTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingHeights, ShapesLieOnTheFloorAtTheirSize) {
  Ground();
  GameObject& o = Object("Thing", {0, 3, 0});
  GetParam().build(o);
  Rigidbody& rb = Body(o, 2);
  // 150 steps of 0.02 s are three seconds. The fall of under 3 m takes less than one, which leaves
  // the rest for settling.
  Steps(150);
  EXPECT_NEAR(rb.Position().y, GetParam().height, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RestingHeights,
    ::testing::Values(
        RestCase{"Box",
                 [](GameObject& o) {
                   // Half of the 0.4 height lies below the centre, so the origin rests at 0.2.
                   o.AddComponent<BoxCollider>().size = {1, 0.4f, 1};
                 },
                 0.2f},
        RestCase{"Sphere", [](GameObject& o) { o.AddComponent<SphereCollider>().radius = 0.3f; },
                 0.3f},
        RestCase{"CapsuleAlongX",
                 [](GameObject& o) {
                   auto& c = o.AddComponent<CapsuleCollider>();
                   c.radius = 0.25f;
                   c.height = 2;
                   // Direction 0 lays the capsule along x, so its radius and not its length sets
                   // the resting height.
                   c.direction = 0;
                 },
                 0.25f},
        RestCase{"CapsuleAlongZ",
                 [](GameObject& o) {
                   auto& c = o.AddComponent<CapsuleCollider>();
                   c.radius = 0.2f;
                   c.direction = 2;
                 },
                 0.2f},
        RestCase{"ScaledSphere",
                 [](GameObject& o) {
                   // The object's scale multiplies the radius: 2 times 0.25 rests at 0.5.
                   o.transform().SetLocalScale({2, 2, 2});
                   o.AddComponent<SphereCollider>().radius = 0.25f;
                 },
                 0.5f},
        RestCase{"OffCentreBox",
                 [](GameObject& o) {
                   auto& c = o.AddComponent<BoxCollider>();
                   // The default box is 1 m high, so raising its centre by 0.5 puts the bottom
                   // face at the origin, which then rests on the floor itself.
                   c.center = {0, 0.5f, 0};
                 },
                 0},
        RestCase{"ConvexMesh",
                 [](GameObject& o) {
                   auto& c = o.AddComponent<MeshCollider>();
                   c.convex = true;
                   c.SetMesh(Cube(0.6f));
                 },
                 0.3f},
        RestCase{"TriangleMeshOnADynamicBodyUsesItsHull",
                 [](GameObject& o) { o.AddComponent<MeshCollider>().SetMesh(Cube(0.8f)); }, 0.4f},
        RestCase{"TwoChildColliders",
                 [](GameObject& o) {
                   // Neither child has a body of its own, so both spheres belong to the parent's
                   // body. They touch the floor on either side of it and hold the origin level at
                   // their radius.
                   GameObject& a = o.engine().CreateObject("L", &o);
                   a.transform().SetLocalPosition({-1, 0, 0});
                   a.AddComponent<SphereCollider>().radius = 0.3f;
                   GameObject& b = o.engine().CreateObject("R", &o);
                   b.transform().SetLocalPosition({1, 0, 0});
                   b.AddComponent<SphereCollider>().radius = 0.3f;
                 },
                 0.3f}),
    [](const auto& p) { return std::string(p.param.name); });

// A body of two colliders meets the floor with the one that touches it: the first collider
// (above, out of reach) has the other material.
struct ChildMaterialCase {
  const char* name;
  float topFriction, topBounce, footFriction, footBounce;
  float height;  // of the body's origin, the foot's centre 0.25 m below it
  float speed;   // along x at the start
  bool (*holds)(const Rigidbody& rb, float highestRise);
};

class ChildMaterials : public ColliderTest,
                       public ::testing::WithParamInterface<ChildMaterialCase> {};

TEST_P(ChildMaterials, EachColliderMeetsTheFloorWithItsOwn) {
  const ChildMaterialCase& c = GetParam();
  GameObject& g = Ground();
  g.GetComponent<BoxCollider>()->friction = 0;
  GameObject& o = Object("Body", {0, c.height, 0});
  GameObject& top = Object("Top", {0, 0, 0}, &o);
  top.transform().SetLocalPosition({0, 1, 0});
  BoxCollider& a = Box(top, {0.5f, 0.5f, 0.5f});
  a.friction = c.topFriction;
  a.bounciness = c.topBounce;
  GameObject& foot = Object("Foot", {0, 0, 0}, &o);
  foot.transform().SetLocalPosition({0, -0.25f, 0});
  BoxCollider& b = Box(foot, {0.5f, 0.5f, 0.5f});
  b.friction = c.footFriction;
  b.bounciness = c.footBounce;
  Rigidbody& rb = Body(o, 1);
  rb.SetVelocity({c.speed, 0, 0});
  float rise = 0;
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    rise = std::max(rise, rb.Velocity().y);
  }
  EXPECT_TRUE(c.holds(rb, rise)) << "velocity " << rb.Velocity().x << ", " << rb.Velocity().y
                                 << "; highest rise " << rise;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChildMaterials,
    ::testing::Values(
        // Falls 1.5 m onto the foot's bounce of 1 (with the floor's 0: half of it).
        ChildMaterialCase{"Bounce", 0.6f, 0, 0.6f, 1, 2, 0,
                          [](const Rigidbody&, float rise) { return rise > 1.5f; }},
        // Slides on the foot's ice (with the floor's ice) past the grippy first collider.
        ChildMaterialCase{"Slide", 1, 0, 0, 0, 0.5f, 4,
                          [](const Rigidbody& rb, float) { return rb.Velocity().x > 3.5f; }}),
    [](const auto& p) { return std::string(p.param.name); });

// A material changed while a body falls is the one it lands with, on either side: a ball of
// bounce 0 dropped on a floor of bounce 0 bounces once one of them is made springy in the air.
struct MaterialChange {
  const char* name;
  bool floor;  // the floor changes, or else the ball
  bool mesh;   // the floor is a triangle mesh, or else a box
};

class MaterialChanges : public ColliderTest,
                        public ::testing::WithParamInterface<MaterialChange> {};

TEST_P(MaterialChanges, TakeHoldBeforeTheLanding) {
  const MaterialChange& c = GetParam();
  Collider* floor = nullptr;
  if (c.mesh) {
    auto& m = Object("Floor", {0, 0, 0}).AddComponent<MeshCollider>();
    m.SetMesh(Grid(8, 0));
    floor = &m;
  } else {
    floor = Ground().GetComponent<BoxCollider>();
  }
  floor->bounciness = 0;
  GameObject& ball = Object("Ball", {0, 2, 0});
  SphereCollider& s = Sphere(ball, 0.25f);
  s.bounciness = 0;
  Rigidbody& rb = Body(ball, 1);
  Steps(10);  // in the air, falling
  (c.floor ? floor : static_cast<Collider*>(&s))->bounciness = 1;
  float rise = 0;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    rise = std::max(rise, rb.Velocity().y);
  }
  EXPECT_GT(rise, 1.0f);  // half of the landing speed, about 3 m/s, comes back
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialChanges,
                         ::testing::Values(MaterialChange{"box_floor", true, false},
                                           MaterialChange{"mesh_floor", true, true},
                                           MaterialChange{"ball", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// One ball is made before the terrain and one after it, so contact with the mesh must not depend
// on which object entered the world first.
TEST_F(ColliderTest, BallsRestOnATriangleMeshWhicheverComesFirst) {
  GameObject& early = Object("Early", {-2, 2, 0});
  Sphere(early, 0.5f);
  Rigidbody& a = Body(early, 1);
  GameObject& ground = Object("Terrain", {0, 0, 0});
  ground.AddComponent<MeshCollider>().SetMesh(Grid(20, 0));
  GameObject& late = Object("Late", {2.3f, 2, 0.7f});
  Sphere(late, 0.5f);
  Rigidbody& b = Body(late, 1);
  Steps(150);
  EXPECT_NEAR(a.Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(b.Position().y, 0.5f, 0.02f);
  // Rolling across the inner edges of the mesh does not make the ball hop.
  b.SetVelocity({4, 0, 0});
  // At 4 m/s for 1.2 s the ball travels at most 4.8 m from x = 2.3, well inside the grid's edge at
  // x = 10. The peak is tracked step by step because a hop could be over before the loop ends.
  float highest = 0;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    highest = std::max(highest, b.Position().y);
  }
  EXPECT_LT(highest, 0.53f);
  EXPECT_GT(b.Position().x, 4);
}

TEST_F(ColliderTest, MeshesComeFromAMeshSourceAndFollowItsEdits) {
  GameObject& ground = Object("Terrain", {0, 0, 0});
  MeshHolder& holder = ground.AddComponent<MeshHolder>();
  holder.mesh = Grid(10, 0);
  // No mesh is set here, so the collider has to take it from the holder on the same object.
  ground.AddComponent<MeshCollider>();
  GameObject& ball = Object("Ball", {0, 1, 0});
  Sphere(ball, 0.5f);
  Rigidbody& rb = Body(ball, 1);
  Steps(100);
  EXPECT_NEAR(rb.Position().y, 0.5f, 0.02f);
  // The terrain is raised by one metre in place.
  for (Vec3& v : holder.mesh->vertices) v.y += 1;
  // The vertices changed behind the same pointer, so the version number is what tells the collider
  // to rebuild its shape.
  holder.mesh->version++;
  // The surface now lies at y = 1, above the resting ball's centre at 0.5. The ball is lifted
  // clear so that it lands on the new surface from above.
  rb.transform().SetPosition({0, 2.5f, 0});
  Steps(100);
  EXPECT_NEAR(rb.Position().y, 1.5f, 0.02f);
}

// Building a mesh's tree takes milliseconds, so it is built once per mesh version: colliders
// at other sizes, and one being scaled step after step, only wrap it, and still stand where
// their scale puts the surface.
TEST_F(ColliderTest, ScaledMeshCollidersShareOneTreeAndStandAtTheirScale) {
  MeshPtr grid = Grid(6, 0.5f);
  // The counter is not tied to this test's engine, so the checks use the difference from this
  // starting value.
  const int before = bullet::TriangleTreesBuilt();
  struct Pad {
    GameObject* ground;
    Rigidbody* ball;
  };
  std::vector<Pad> pads;
  const float scales[] = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    // At scale 3 the 6 m grid is 18 m wide, so pads 20 m apart do not overlap.
    GameObject& g = Object("Pad", {i * 20.0f, 0, 0});
    // Scale acts on the vertex heights too: a surface at 0.5 stands at 1.5 on the third pad, and
    // its ball rests at 1.75.
    g.transform().SetLocalScale(Vec3::One() * scales[i]);
    g.AddComponent<MeshCollider>().SetMesh(grid);
    GameObject& b = Object("Ball", {i * 20.0f, 3, 0});
    Sphere(b, 0.25f);
    pads.push_back({&g, &Body(b, 1)});
  }
  Steps(120);
  EXPECT_EQ(bullet::TriangleTreesBuilt() - before, 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(pads[i].ball->Position().y, 0.5f * scales[i] + 0.25f, 0.02f) << "pad " << i;

  // Grown a little each step, as a tween does: no tree is rebuilt, the ball rides up.
  for (int k = 1; k <= 20; ++k) {
    // The scale goes from 1 to 2 in 20 steps, lifting the surface by 0.025 m a step from 0.5 to 1.
    pads[0].ground->transform().SetLocalScale(Vec3::One() * (1 + 0.05f * k));
    Steps(1);
  }
  Steps(60);
  EXPECT_EQ(bullet::TriangleTreesBuilt() - before, 1);
  EXPECT_NEAR(pads[0].ball->Position().y, 0.5f * 2 + 0.25f, 0.03f);

  // An edited mesh is a new version: one new tree for all three.
  for (Vec3& v : grid->vertices) v.y += 0.5f;
  grid->version++;
  // The third pad's surface jumps from 1.5 to 3, over its resting ball, so that ball is put back
  // above it. The other two are left where they are and their heights are not checked again.
  pads[2].ball->transform().SetPosition({40, 5, 0});
  Steps(80);
  EXPECT_EQ(bullet::TriangleTreesBuilt() - before, 2);
  EXPECT_NEAR(pads[2].ball->Position().y, 1.0f * 3 + 0.25f, 0.03f);
}

// Three kinds of unusable mesh: one with a bad triangle among good ones, one with no vertices, and
// a collider with no mesh at all. The last has no ball above it and simply has to get through the
// steps.
TEST_F(ColliderTest, BrokenMeshesAreRefusedSafely) {
  auto broken = Grid(4, 0);
  broken->indices.insert(broken->indices.end(), {0, 1, 9999});  // points past the vertices
  GameObject& ground = Object("Terrain", {0, 0, 0});
  ground.AddComponent<MeshCollider>().SetMesh(broken);
  GameObject& empty = Object("Empty", {10, 0, 0});
  empty.AddComponent<MeshCollider>().SetMesh(std::make_shared<Mesh>());
  GameObject& nothing = Object("Nothing", {20, 0, 0});
  nothing.AddComponent<MeshCollider>();
  // Capture starts after the meshes are attached, so the message is expected from the steps and
  // not from SetMesh.
  engine.GetTrace().SetCapture(true);
  // Here the body is added before its sphere, the reverse of the other tests, so a body must also
  // pick up a collider that arrives later.
  Rigidbody& on = Body(Object("On", {0, 1, 0}), 1);
  Sphere(on.gameObject(), 0.5f);
  Rigidbody& off = Body(Object("Off", {10, 1, 0}), 1);
  Sphere(off.gameObject(), 0.5f);
  Steps(100);
  EXPECT_NEAR(on.Position().y, 0.5f, 0.02f);  // the good triangles still hold it
  EXPECT_LT(off.Position().y, -5);            // nothing to stand on
  bool logged = false;
  for (auto& r : engine.GetTrace().Captured()) {
    // An entry without one of these keys reads as an empty string and does not match.
    if (r.value("kind", "") == "log" &&
        r.value("text", "").find("Terrain: mesh triangles with bad indices") != std::string::npos)
      logged = true;
  }
  EXPECT_TRUE(logged);
}

// A generated ground (found by cells) scaled past what a float holds: its bounds go infinite,
// the cell arithmetic to NaN. It must neither crash nor hold anything up.
class HugeGround : public ColliderTest, public ::testing::WithParamInterface<Vec3> {};

TEST_P(HugeGround, IsHarmless) {
  MeshPtr ground = Grid(8, 0);
  ground->heightField = true;
  GameObject& g = Object("Terrain", {0, 0, 0});
  g.transform().SetLocalScale(GetParam());
  g.AddComponent<MeshCollider>().SetMesh(ground);
  Rigidbody& ball = Body(Object("Ball", {1, 1, 1}), 1);
  Sphere(ball.gameObject(), 0.5f);
  Steps(60);
  EXPECT_TRUE(std::isfinite(ball.Position().y));
}

INSTANTIATE_TEST_SUITE_P(Table, HugeGround,
                         ::testing::Values(Vec3{-3.4e38f, -3.4e38f, -3.4e38f}, Vec3{1, 1, -3.4e38f},
                                           Vec3{3.4e38f, 1, 1}));

// The broadphase sorts objects within the world's bounds and has room for a few thousand:
// past either, everything still meets what it touches, and layers still keep pairs apart.
TEST_F(ColliderTest, OutsideTheBoundsAndPastTheRoomObjectsStillMeet) {
  world().SetLayerCollision(5, 0, false);
  Ground();
  GameObject& far = Object("FarGround", {5000, -0.5f, 0});
  Box(far, {4, 1, 4});
  Rigidbody& rests = Body(Object("Rests", {0, 1, 0}), 1);
  Sphere(rests.gameObject(), 0.5f);
  Rigidbody& passes = Body(Object("Passes", {3, 1, 0}), 1);
  Sphere(passes.gameObject(), 0.5f);
  passes.gameObject().SetLayer(5);
  Rigidbody& outside = Body(Object("Outside", {5000, 1, 0}), 1);
  Sphere(outside.gameObject(), 0.5f);
  Steps(10);
  for (int i = 0; i < 5000; ++i)
    Sphere(Object("Post" + std::to_string(i), {i * 2.0f, 50, 40}), 0.2f);
  Steps(100);
  EXPECT_NEAR(rests.Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(outside.Position().y, 0.5f, 0.02f);
  EXPECT_LT(passes.Position().y, -2);
}

// The quick look at whether a collider changed shape agrees with building its shape anew, for
// every field of every kind.
struct ShapeEdit {
  const char* name;
  Collider& (*make)(GameObject&);
  void (*edit)(Collider&);
};

class ShapeEdits : public ColliderTest, public ::testing::WithParamInterface<ShapeEdit> {};

TEST_P(ShapeEdits, AreSeenWithoutBuildingTheShape) {
  Collider& c = GetParam().make(Object("Thing", {0, 0, 0}));
  ColliderShape built = c.Shape();
  EXPECT_TRUE(c.Matches(built));
  GetParam().edit(c);
  EXPECT_FALSE(c.Matches(built));
  EXPECT_TRUE(c.Matches(c.Shape()));
}

template <class T>
Collider& Make(GameObject& o) {
  return o.AddComponent<T>();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShapeEdits,
    ::testing::Values(
        ShapeEdit{"BoxSize", Make<BoxCollider>,
                  [](Collider& c) { static_cast<BoxCollider&>(c).size.y = 3; }},
        ShapeEdit{"SphereRadius", Make<SphereCollider>,
                  [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; }},
        ShapeEdit{"CapsuleRadius", Make<CapsuleCollider>,
                  [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 2; }},
        ShapeEdit{"CapsuleHeight", Make<CapsuleCollider>,
                  [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 5; }},
        ShapeEdit{"CapsuleDirection", Make<CapsuleCollider>,
                  [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }},
        ShapeEdit{"MeshConvex",
                  [](GameObject& o) -> Collider& {
                    auto& m = o.AddComponent<MeshCollider>();
                    m.SetMesh(Cube(1));
                    return m;
                  },
                  [](Collider& c) { static_cast<MeshCollider&>(c).convex = true; }},
        ShapeEdit{"MeshEdited",
                  [](GameObject& o) -> Collider& {
                    auto& m = o.AddComponent<MeshCollider>();
                    m.SetMesh(Cube(1));
                    return m;
                  },
                  [](Collider& c) { ++static_cast<MeshCollider&>(c).GetMesh()->version; }},
        ShapeEdit{"MeshFromSource",
                  [](GameObject& o) -> Collider& {
                    o.AddComponent<MeshHolder>().mesh = Cube(1);
                    return o.AddComponent<MeshCollider>();
                  },
                  [](Collider& c) { c.gameObject().GetComponent<MeshHolder>()->mesh = Cube(2); }}),
    [](const auto& p) { return std::string(p.param.name); });

// The query and the expected point are in world space, with the object standing at (0, 2, 0).
struct BoundsCase {
  const char* name;
  void (*build)(GameObject&);
  Vec3 query;
  Vec3 expected;
};

class ClosestPoint : public ColliderTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ClosestPoint, LiesOnTheWorldBounds) {
  GameObject& o = Object("Thing", {0, 2, 0});
  GetParam().build(o);
  // The answer is the query clamped on each axis to the world bounds. No step has run, so it must
  // come from the transform as it stands now.
  Vec3 p = o.GetComponent<Collider>()->ClosestPointOnBounds(GetParam().query);
  EXPECT_NEAR(p.x, GetParam().expected.x, 1e-4f);
  EXPECT_NEAR(p.y, GetParam().expected.y, 1e-4f);
  EXPECT_NEAR(p.z, GetParam().expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClosestPoint,
    ::testing::Values(BoundsCase{"BoxOutside",
                                 [](GameObject& o) {
                                   o.AddComponent<BoxCollider>().size = {2, 2, 2};
                                 },
                                 {5, 2, 0},
                                 {1, 2, 0}},
                      BoundsCase{"BoxCorner",
                                 [](GameObject& o) {
                                   o.AddComponent<BoxCollider>().size = {2, 2, 2};
                                 },
                                 {5, 9, -5},
                                 {1, 3, -1}},
                      BoundsCase{"Inside",
                                 [](GameObject& o) {
                                   // A point within the bounds comes back unchanged; it is not
                                   // pushed out to the surface.
                                   o.AddComponent<BoxCollider>().size = {2, 2, 2};
                                 },
                                 {0.5f, 2.5f, 0},
                                 {0.5f, 2.5f, 0}},
                      BoundsCase{"TurnedBoxHasWiderBounds",
                                 [](GameObject& o) {
                                   // Turned by 45 degrees, the box reaches cos 45 + sin 45 = 1.414
                                   // along x. The bounds are clamped to, not the turned faces.
                                   o.transform().SetRotation(Quat::Euler(0, 45, 0));
                                   o.AddComponent<BoxCollider>().size = {2, 2, 2};
                                 },
                                 {5, 2, 0},
                                 {std::sqrt(2.0f), 2, 0}},
                      BoundsCase{"ScaledSphereOffCentre",
                                 [](GameObject& o) {
                                   // A sphere stays round under uneven scale and takes the largest
                                   // axis, so its radius is 2. The centre offset is scaled to 2 as
                                   // well, giving bounds of 0 to 4 in both x and y.
                                   o.transform().SetLocalScale({2, 1, 1});
                                   auto& s = o.AddComponent<SphereCollider>();
                                   s.radius = 1;
                                   s.center = {1, 0, 0};
                                 },
                                 {0, 10, 0},
                                 {0, 4, 0}},
                      BoundsCase{"Capsule",
                                 [](GameObject& o) {
                                   auto& c = o.AddComponent<CapsuleCollider>();
                                   c.radius = 0.5f;
                                   // The height includes the round ends, so along z the capsule
                                   // reaches 1.5 either way, not 1.5 plus the radius.
                                   c.height = 3;
                                   c.direction = 2;
                                 },
                                 {0, 0, -9},
                                 {0, 1.5f, -1.5f}},
                      BoundsCase{
                          "Mesh",
                          [](GameObject& o) { o.AddComponent<MeshCollider>().SetMesh(Cube(1)); },
                          {0, -9, 0},
                          {0, 1.5f, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wob::test
