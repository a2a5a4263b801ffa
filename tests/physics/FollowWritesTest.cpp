#include <functional>
#include <ostream>

#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/BulletWorld.h"
#include "physics/PhysicsTestBase.h"

namespace wob::test {
namespace {

// A write somewhere above a static collider and a body, made between steps: after the next
// step Bullet has both where their objects now are. Each kind of write a game makes, at a
// shallow depth and below more parents than the physics looks at in line.
struct Rig {
  GameObject* root;
  GameObject* mid;    // parent of both
  GameObject* other;  // somewhere else, to move under
  GameObject* wall;   // static unit box at (2, 0, 0) under mid
  Rigidbody* crate;   // unit box at (5, 0, 0) under mid, no gravity
};

struct FollowCase {
  const char* name;
  std::function<void(Rig&)> write;
  Vec3 wall;  // where the static box's centre ends up
  float top;  // the height of its top face
  Vec3 crate;
};

void PrintTo(const FollowCase& c, std::ostream* os) {
  *os << c.name;
}

class FollowWrites : public PhysicsTestBase, public ::testing::WithParamInterface<FollowCase> {
 protected:
  Rig Build(int extraLevels) {
    Rig r;
    r.root = &Object("Root", {0, 0, 0});
    GameObject* p = r.root;
    for (int i = 0; i < extraLevels; ++i) p = &Object("Level" + std::to_string(i), {0, 0, 0}, p);
    r.mid = &Object("Mid", {0, 0, 0}, p);
    r.other = &Object("Other", {0, 0, -10});
    r.wall = &Object("Wall", {2, 0, 0}, r.mid);
    Box(*r.wall, {1, 1, 1});
    GameObject& c = Object("Crate", {5, 0, 0}, r.mid);
    Box(c, {1, 1, 1});
    r.crate = &Body(c, 1, false);
    return r;
  }

  // The height where a ray straight down at (x, z) meets the statics, or -100 for none.
  float StaticTopAt(float x, float z) {
    float fraction = 0;
    Vec3 normal;
    if (!world().FirstStaticHit({x, 10, z}, {x, -10, z}, &fraction, &normal)) return -100;
    return 10 - 20 * fraction;
  }
};

TEST_P(FollowWrites, BulletHasTheStaticAndTheBodyWhereTheirObjectsAre) {
  const FollowCase& c = GetParam();
  for (int extra : {0, 5}) {
    SCOPED_TRACE("extra levels " + std::to_string(extra));
    Rig r = Build(extra);
    Steps(2);
    ASSERT_NEAR(StaticTopAt(2, 0), 0.5f, 1e-3f);
    c.write(r);
    Steps(1);
    EXPECT_NEAR(StaticTopAt(c.wall.x, c.wall.z), c.top, 1e-3f);
    if (c.wall.x != 2 || c.wall.z != 0) {
      EXPECT_EQ(StaticTopAt(2, 0), -100) << "left behind";
    }
    auto* w = dynamic_cast<bullet::BulletWorld*>(&world());
    ASSERT_NE(w, nullptr);
    Vec3 at = bullet::FromBt(w->NativeBody(*r.crate)->getWorldTransform().getOrigin());
    EXPECT_NEAR((at - c.crate).Magnitude(), 0, 1e-3f) << at.x << " " << at.y << " " << at.z;
    EXPECT_NEAR((r.crate->Position() - c.crate).Magnitude(), 0, 1e-3f);
    engine.Destroy(*r.root);
    engine.Destroy(*r.other);
    Steps(1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FollowWrites,
    ::testing::Values(
        FollowCase{"RootPosition",
                   [](Rig& r) {
                     r.root->transform().SetPosition({0, 0, 10});
                   },
                   {2, 0, 10},
                   0.5f,
                   {5, 0, 10}},
        FollowCase{"MidRotation",
                   [](Rig& r) { r.mid->transform().SetLocalRotation(Quat::Euler(0, 90, 0)); },
                   {0, 0, -2},
                   0.5f,
                   {0, 0, -5}},
        FollowCase{"MidScale",
                   [](Rig& r) {
                     r.mid->transform().SetLocalScale({2, 2, 2});
                   },
                   {4, 0, 0},
                   1.0f,
                   {10, 0, 0}},
        FollowCase{"MidPositionAndRotation",
                   [](Rig& r) {
                     r.mid->transform().SetPositionAndRotation({3, 0, 0}, Quat::Euler(0, 180, 0));
                   },
                   {1, 0, 0},
                   0.5f,
                   {-2, 0, 0}},
        FollowCase{"MidUnderAnotherParent",
                   [](Rig& r) { r.mid->transform().SetParent(&r.other->transform(), false); },
                   {2, 0, -10},
                   0.5f,
                   {5, 0, -10}},
        FollowCase{"BodyUnderAnotherParent",
                   [](Rig& r) { r.crate->transform().SetParent(&r.other->transform(), false); },
                   {2, 0, 0},
                   0.5f,
                   {5, 0, -10}},
        FollowCase{"MovedWhileInactive",
                   [](Rig& r) {
                     r.root->SetActive(false);
                     r.root->transform().SetPosition({0, 3, 0});
                     r.root->SetActive(true);
                   },
                   {2, 3, 0},
                   3.5f,
                   {5, 3, 0}},
        FollowCase{"LeafPosition",
                   [](Rig& r) {
                     r.wall->transform().SetLocalPosition({2, 0, 4});
                     r.crate->transform().SetLocalPosition({5, 0, 4});
                   },
                   {2, 0, 4},
                   0.5f,
                   {5, 0, 4}},
        FollowCase{"ColliderCentre",
                   [](Rig& r) {
                     r.wall->GetComponent<BoxCollider>()->center = {0, 1, 0};
                   },
                   {2, 1, 0},
                   1.5f,
                   {5, 0, 0}},
        FollowCase{"KinematicThenMoved",
                   [](Rig& r) {
                     r.crate->isKinematic = true;
                     r.mid->transform().SetPosition({0, 0, 1});
                   },
                   {2, 0, 1},
                   0.5f,
                   {5, 0, 1}}),
    [](const ::testing::TestParamInfo<FollowCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wob::test
