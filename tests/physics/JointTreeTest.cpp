#include "backends/bullet/JointTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics/PhysicsTestBase.h"
#include "platform/physics/ConeTwistJoint.h"

namespace wob::test {
namespace {

using bullet::JointTree;
constexpr int H = JointTree::kHeld;

// Links refer to bodies by their index in masses, or by H for an end that cannot move. The
// expected left list holds indexes into links and is compared in order.
struct TreeCase {
  std::string name;
  std::vector<float> masses;
  std::vector<JointTree::Link> links;
  std::vector<int> left;  // links handed back
};

btVector3 V(float x, float y, float z) {
  return btVector3(x, y, z);
}

TEST(JointTreeTest, ClosesTreesAndHandsBackTheRest) {
  const std::vector<TreeCase> cases = {
      {"chain of three",
       {1, 2, 3},
       {{0, 1, V(0, 0, 0), V(0, 0.1f, 0)}, {1, 2, V(1, 0, 0), V(1, 0, 0.3f)}},
       {}},
      {"star around a heavy middle",
       {10, 1, 1, 1},
       {{0, 1, V(0, 0, 0), V(0.2f, 0, 0)},
        {2, 0, V(0, 1, 0), V(0, 0, 0)},
        {0, 3, V(0, 0, 1), V(0, 0, -1)}},
       {}},
      {"hung from a fixed point",
       {1, 1},
       {{H, 0, V(0, 5, 0), V(0, 4.9f, 0)}, {0, 1, V(0, 4, 0), V(0.1f, 4, 0)}},
       {}},
      {"held on the b side", {2}, {{0, H, V(1, 1, 1), V(1, 1.5f, 1)}}, {}},
      {"a loop",
       {1, 1, 1},
       {{0, 1, V(0, 0, 0), V(0, 0, 0.1f)},
        {1, 2, V(0, 0, 0), V(0, 0, 0)},
        {2, 0, V(0, 0, 0), V(0.1f, 0, 0)}},
       {0, 1, 2}},
      {"held at both ends",
       {1, 1},
       {{H, 0, V(0, 0, 0), V(0, 0.1f, 0)},
        {0, 1, V(0, 0, 0), V(0, 0, 0)},
        {1, H, V(1, 0, 0), V(2, 0, 0)}},
       {0, 1, 2}},
      {"two figures, one looped",
       {1, 1, 1, 1},
       {{0, 1, V(0, 0, 0), V(0, 0.3f, 0)},
        {2, 3, V(0, 0, 0), V(0, 0, 0)},
        {3, 2, V(0, 0, 0), V(0, 0, 0.2f)}},
       {1, 2}},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    JointTree tree;
    tree.Solve(c.masses, c.links);
    EXPECT_EQ(tree.Left(), c.left);
    // A held end has no entry in masses, so it counts as a zero shift and the other body has to
    // cover the whole gap.
    auto shift = [&](int b) { return b == H ? V(0, 0, 0) : tree.Shift(b); };
    bool held = false;
    for (size_t k = 0; k < c.links.size(); ++k) {
      const JointTree::Link& l = c.links[k];
      held = held || l.a == H || l.b == H;
      bool closed = std::find(c.left.begin(), c.left.end(), static_cast<int>(k)) == c.left.end();
      // A link that was handed back carries no promise about its gap, so only the others are
      // measured.
      if (!closed) continue;
      // In the chain of three, the first link has pivots at y 0 and 0.1, so the shift of body 0
      // minus that of body 1 must come to 0.1 in y.
      btVector3 gap = (l.pivotA + shift(l.a)) - (l.pivotB + shift(l.b));
      EXPECT_LT(gap.length(), 1e-6f) << "link " << k;
    }
    // With nothing held and every link closed, the shifts weighted by mass must cancel. In the
    // chain of three, body 0 rises by 0.0833 and bodies 1 and 2 sink by 0.0167, and 1 * 0.0833
    // equals (2 + 3) * 0.0167. A held end takes up part of the motion, so the rule is not checked
    // there.
    if (!held && c.left.empty()) {
      btVector3 moment(0, 0, 0);
      for (size_t b = 0; b < c.masses.size(); ++b)
        moment += tree.Shift(static_cast<int>(b)) * c.masses[b];
      EXPECT_LT(moment.length(), 1e-5f) << "the centre of mass moved";
    }
  }
}

// Joint shapes the tree cannot close still hold together, and a body that holds still stays.
class JointShapeTest : public PhysicsTestBase {
 protected:
  ConeTwistJoint& Join(GameObject& o, Rigidbody* to, Vec3 anchor) {
    auto& j = o.AddComponent<ConeTwistJoint>();
    j.connectedBody = to;
    j.anchor = anchor;
    return j;
  }
  // A hook 6 m up, a link of 2 kg hung from it and one of 1 kg from that.
  struct Chain {
    GameObject* hook;
    Rigidbody *held, *link1;
    Joint *upper, *lower;
  };
  Chain HangChain(bool kinematicHook) {
    GameObject& hook = Object("Hook", {0, 6, 0});
    Box(hook, {0.2f, 0.2f, 0.2f});
    Rigidbody& held = Body(hook, 1);
    held.isKinematic = kinematicHook;
    GameObject& link1 = Object("Link1", {0, 5.5f, 0});
    GameObject& link2 = Object("Link2", {0, 5, 0});
    Sphere(link1, 0.1f);
    Sphere(link2, 0.1f);
    Rigidbody& r1 = Body(link1, 2);
    Body(link2, 1);
    return {&hook, &held, &r1, &Join(link1, &held, {0, 0.25f, 0}),
            &Join(link2, &r1, {0, 0.25f, 0})};
  }
  float Stretch(const std::vector<Joint*>& joints) {
    float worst = 0;
    for (Joint* j : joints)
      worst = std::max(worst, Vec3::Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
    return worst;
  }
};

TEST_F(JointShapeTest, LoopsAndDoubleHoldsStayTogether) {
  // A ring of three balls, and a slack rope of two held at both ends.
  GameObject& a = Object("A", {0, 5, 0});
  GameObject& b = Object("B", {1, 5, 0});
  GameObject& c = Object("C", {0.5f, 5, 0.8f});
  std::vector<Rigidbody*> ring;
  for (GameObject* o : {&a, &b, &c}) {
    Sphere(*o, 0.2f);
    ring.push_back(&Body(*o, 1));
  }
  // Each anchor is the midpoint between its two balls, so the ring starts without strain: B's is
  // at (0.75, 5, 0.4), halfway from B to C.
  std::vector<Joint*> loop = {&Join(a, ring[1], {0.5f, 0, 0}), &Join(b, ring[2], {-0.25f, 0, 0.4f}),
                              &Join(c, ring[0], {-0.25f, 0, -0.4f})};
  GameObject& l = Object("L", {10, 5, 0});
  GameObject& r = Object("R", {11, 5, 0});
  Sphere(l, 0.2f);
  Sphere(r, 0.2f);
  Rigidbody& rl = Body(l, 1);
  Rigidbody& rr = Body(r, 1);
  // A joint with no connected body pins its ball to a fixed point, which is what holds the rope at
  // each end.
  std::vector<Joint*> rope = {&Join(l, nullptr, {-0.5f, 0, 0}), &Join(l, &rr, {0.5f, 0, 0}),
                              &Join(r, nullptr, {0.3f, 0, 0})};
  Steps(1);
  float worstLoop = 0, worstRope = 0;
  for (int step = 0; step < 200; ++step) {
    if (step % 20 == 0) {
      // The push moves round the ring: step 0 hits A, step 20 B, step 40 C and step 60 A again.
      ring[step / 20 % 3]->AddForce({0, 30, 10}, ForceMode::Impulse);
      rl.AddForce({0, 20, 0}, ForceMode::Impulse);
    }
    Steps(1);
    worstLoop = std::max(worstLoop, Stretch(loop));
    worstRope = std::max(worstRope, Stretch(rope));
  }
  EXPECT_LT(worstLoop, 0.02f);
  // Held at both ends the passes close a gap by only a few per cent each: a jerk of 20 m/s
  // leaves the rope a few centimetres long for a step, and it comes back.
  EXPECT_LT(worstRope, 0.05f);
  // The last push comes at step 180, so the rope has had 20 steps to recover when this is
  // measured.
  EXPECT_LT(Stretch(rope), 0.02f);
}

TEST_F(JointShapeTest, AChainHungFromAKinematicBodyLeavesItInPlace) {
  Chain chain = HangChain(true);
  std::vector<Joint*> joints = {chain.upper, chain.lower};
  Steps(1);
  for (int step = 0; step < 100; ++step) {
    if (step % 25 == 0) chain.link1->AddForce({15, 0, 0}, ForceMode::Impulse);
    Steps(1);
    ASSERT_LT(Stretch(joints), 0.005f) << "step " << step;
  }
  EXPECT_EQ(chain.hook->transform().Position(), (Vec3{0, 6, 0}));
}

// What changes half way through a swinging chain hung from a hook.
struct HoldChange {
  const char* name;
  bool hookKinematic;      // at the start
  bool makeKinematic;      // the hook is switched to kinematic
  bool makeDynamic;        // the hook is switched to dynamic
  bool disableLowerJoint;  // the lower link comes off
  float heavierLink;       // the upper link's new mass (0: as it was)
};

class ChainHoldChange : public JointShapeTest, public ::testing::WithParamInterface<HoldChange> {};

// The joint passes follow the chain's changes: a hook made kinematic stays where it is, one
// made dynamic falls with its chain, a link whose joint goes falls away, and what is still
// joined stays together.
TEST_P(ChainHoldChange, ThePassesFollowTheChange) {
  const HoldChange& c = GetParam();
  Chain chain = HangChain(c.hookKinematic);
  GameObject& hook = *chain.hook;
  Rigidbody& held = *chain.held;
  Rigidbody& r1 = *chain.link1;
  Joint& upper = *chain.upper;
  Joint& lower = *chain.lower;
  Steps(30);
  if (c.makeKinematic) held.isKinematic = true;
  if (c.makeDynamic) held.isKinematic = false;
  if (c.disableLowerJoint) lower.SetEnabled(false);
  if (c.heavierLink > 0) r1.mass = c.heavierLink;
  Steps(1);
  Vec3 hookAt = hook.transform().Position();
  for (int step = 0; step < 50; ++step) {
    if (step % 10 == 0) r1.AddForce({8, 0, 0}, ForceMode::Impulse);
    Steps(1);
    ASSERT_LT(Stretch({&upper}), 0.005f) << "step " << step;
    if (!c.disableLowerJoint) {
      ASSERT_LT(Stretch({&lower}), 0.005f) << "step " << step;
    }
  }
  Vec3 hookNow = hook.transform().Position();
  if (held.isKinematic) {
    EXPECT_EQ(hookNow, hookAt);
  } else {
    EXPECT_LT(hookNow.y, hookAt.y - 2);  // it falls with its chain
  }
  if (c.disableLowerJoint) {
    EXPECT_GT(Stretch({&lower}), 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChainHoldChange,
    ::testing::Values(HoldChange{"hook_made_kinematic", false, true, false, false, 0},
                      HoldChange{"hook_made_dynamic", true, false, true, false, 0},
                      HoldChange{"lower_joint_off", true, false, false, true, 0},
                      HoldChange{"upper_link_heavier", true, false, false, false, 50}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wob::test
