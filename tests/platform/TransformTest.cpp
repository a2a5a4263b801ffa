/*
 * Checks how world and local poses relate when objects hang under moved, turned and scaled
 * parents, and how objects are looked up in the scene. Each test builds its own engine and a small
 * hierarchy, sets local poses, then compares world values with results worked out by hand. Later
 * steps build on the state left by earlier ones, so the order of statements inside a test matters.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"

namespace wob {
namespace {

// The tolerance absorbs float rounding from the sines, cosines and quaternion products in a
// hierarchy walk.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(TransformTest, ChildFollowsParentThroughPositionRotationAndScale) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  GameObject& parent = engine.CreateObject("Parent");
  GameObject& child = engine.CreateObject("Child", &parent);
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalRotation(Quat::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({0, 0, 1});
  // The child's offset is scaled, turned, then moved: (0, 0, 1) becomes (0, 0, 2), the 90 degree
  // yaw takes +z to +x giving (2, 0, 0), and the parent's position makes it (12, 0, 0).
  ExpectNear(child.transform().Position(), {12, 0, 0});
  ExpectNear(child.transform().Forward(), {1, 0, 0});
  child.transform().SetPosition({10, 4, 0});
  ExpectNear(child.transform().LocalPosition(), {0, 2, 0});
  // The inverse undoes those steps in reverse order: less the child's position this is (2, -4, 0),
  // unturned it is (0, -4, 2), and halved by the inherited scale (0, -2, 1).
  ExpectNear(child.transform().InverseTransformPoint({12, 0, 0}), {0, -2, 1});
}

// Setting both at once takes one walk up the parents and must land where the two separate
// calls do, under rotated, scaled and unevenly scaled parents alike.
TEST(TransformTest, PositionAndRotationTogetherMatchTheSeparateCalls) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  GameObject& root = engine.CreateObject("Root");
  GameObject& mid = engine.CreateObject("Mid", &root);
  GameObject& a = engine.CreateObject("A", &mid);
  GameObject& b = engine.CreateObject("B", &mid);
  root.transform().SetLocalPosition({3, -1, 2});
  root.transform().SetLocalRotation(Quat::Euler(10, 40, -25));
  root.transform().SetLocalScale({1, 2, 0.5f});
  mid.transform().SetLocalPosition({0, 1, 4});
  mid.transform().SetLocalRotation(Quat::Euler(-30, 5, 60));
  const Vec3 world{7, 2, -3};
  const Quat rotation = Quat::Euler(20, -70, 15);
  a.transform().SetPositionAndRotation(world, rotation);
  b.transform().SetPosition(world);
  b.transform().SetRotation(rotation);
  // Both objects share one parent, so equal world poses need equal local ones. The comparison is
  // exact, so the combined call has to round just as the separate calls do.
  EXPECT_EQ(a.transform().LocalPosition(), b.transform().LocalPosition());
  const Quat qa = a.transform().LocalRotation(), qb = b.transform().LocalRotation();
  EXPECT_TRUE(qa.x == qb.x && qa.y == qb.y && qa.z == qb.z && qa.w == qb.w);
  ExpectNear(a.transform().Position(), world);
  for (GameObject* o : {&root, &mid}) {
    SCOPED_TRACE(o->Name());
    o->transform().SetPositionAndRotation({1, 2, 3}, rotation);
    ExpectNear(o->transform().Position(), {1, 2, 3});
  }
}

TEST(TransformTest, ReparentingKeepsWorldPoseOnlyWhenAsked) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  GameObject& a = engine.CreateObject("A");
  GameObject& b = engine.CreateObject("B");
  GameObject& item = engine.CreateObject("Item");
  a.transform().SetLocalPosition({5, 0, 0});
  b.transform().SetLocalPosition({0, 0, 5});
  b.transform().SetLocalRotation(Quat::Euler(0, 180, 0));
  item.transform().SetLocalPosition({1, 1, 1});

  item.transform().SetParent(&b.transform(), true);
  ExpectNear(item.transform().Position(), {1, 1, 1});
  // Relative to the new parent the point is (1, 1, -4), and undoing the half turn about y negates
  // x and z.
  ExpectNear(item.transform().LocalPosition(), {-1, 1, 4});

  item.transform().SetParent(&a.transform(), false);
  ExpectNear(item.transform().LocalPosition(), {-1, 1, 4});
  ExpectNear(item.transform().Position(), {4, 1, 4});

  // A parent cannot become its own descendant's child.
  a.transform().SetParent(&item.transform());
  EXPECT_EQ(a.transform().Parent(), nullptr);

  item.transform().SetParent(nullptr);
  // An object without a parent must be back in the root list, or lookups that start at the roots
  // would lose it.
  EXPECT_EQ(engine.Find("Item"), &item);
  EXPECT_NE(std::find(engine.Roots().begin(), engine.Roots().end(), &item), engine.Roots().end());
}

TEST(TransformTest, FindLooksAmongActiveObjectsInSceneOrder) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  GameObject& first = engine.CreateObject("Twin");
  GameObject& holder = engine.CreateObject("Holder");
  GameObject& second = engine.CreateObject("Twin", &holder);
  first.SetTag("Goal");
  second.SetTag("Goal");
  EXPECT_EQ(engine.Find("Twin"), &first);
  EXPECT_EQ(engine.FindAllWithTag("Goal").size(), 2u);
  first.SetActive(false);
  EXPECT_EQ(engine.Find("Twin"), &second);
  EXPECT_EQ(engine.FindWithTag("Goal"), &second);
  holder.SetActive(false);
  // The second twin's own flag is still on; its inactive parent is enough to hide it.
  EXPECT_EQ(engine.Find("Twin"), nullptr);
  EXPECT_EQ(engine.FindPath("Holder/Twin"), &second) << "paths see inactive objects";
}

}  // namespace
}  // namespace wob
