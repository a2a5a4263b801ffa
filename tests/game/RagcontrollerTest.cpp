/*
 * Drives a figure's ragdoll in fixture scenes and reads the outcome from its rigid bodies and
 * animator. Each test loads its own context and runs a frame before it touches the figure, so the
 * components have started. Pushes and spins are read back after a physics step, when they show in
 * the velocities. Spins are counted over many calls, because chance decides which bodies they
 * reach.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameContext.h"
#include "game/player/Ragcontroller.h"
#include "platform/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

using test::GameContext;

constexpr const char* kLimbs[] = {"Body", "Head", "RHand", "LHand", "Foot", "Bubble"};

Rigidbody& BodyOf(GameContext& h, const std::string& limb) {
  return *h.Object("Figure/" + limb).GetComponent<Rigidbody>();
}

TEST(Ragdoll, SwitchesBodiesAndAnimatorButTheBoundStaysKinematic) {
  GameContext h;
  h.Load("Routing");
  h.Frames(1);
  auto& rc = h.Get<Ragcontroller>("Figure");
  auto& animator = h.Get<Animator>("Figure");
  ASSERT_EQ(rc.ragdollRigidbodies.size(), 6u);
  EXPECT_TRUE(animator.Enabled()) << "figures start posed";
  // SetRagdoll leaves the body held in bound kinematic, so this is assigned before the first
  // switch to limp.
  rc.bound = &BodyOf(h, "Bubble");

  rc.SetRagdoll(true);
  EXPECT_FALSE(animator.Enabled());
  for (const char* limb : kLimbs) {
    EXPECT_EQ(BodyOf(h, limb).isKinematic, std::string(limb) == "Bubble") << limb;
  }
  rc.SetRagdoll(false);
  EXPECT_TRUE(animator.Enabled());
  for (const char* limb : kLimbs) EXPECT_TRUE(BodyOf(h, limb).isKinematic) << limb;

  // A push on a posed figure makes it limp at once; the bound ignores it.
  rc.PushRug({0, 0, 5});
  EXPECT_FALSE(animator.Enabled());
  h.Steps(1);
  for (const char* limb : kLimbs) {
    bool bound = std::string(limb) == "Bubble";
    EXPECT_EQ(BodyOf(h, limb).isKinematic, bound) << limb;
    EXPECT_NEAR(BodyOf(h, limb).Velocity().z, bound ? 0 : 5, 1e-3) << limb;
  }
}

TEST(Ragdoll, AnEmptyRigChangesNothing) {
  GameContext h;
  h.Load("Keepers");
  GameObject& o = h.engine().CreateObject("Bare");
  auto& animator = o.AddComponent<Animator>();
  auto& rc = o.AddComponent<Ragcontroller>();
  h.Frames(1);
  EXPECT_TRUE(rc.ragdollRigidbodies.empty());
  // The animator is switched off first because SetRagdoll(false) turns it on for a rig with
  // bodies. Still finding it off afterwards proves the call did nothing.
  animator.SetEnabled(false);
  rc.SetRagdoll(false);
  EXPECT_FALSE(animator.Enabled()) << "with no body the animator is not touched";
}

TEST(Ragdoll, APosedFigureHoldsItsPoseAndALimpOneFalls) {
  GameContext h;
  h.Load("Flow");
  h.Frames(1);
  Transform& head = h.Object("Figure/Head").transform();
  Vec3 posed = head.LocalPosition();
  // Something shoves the posed head: the animator puts it back.
  head.SetLocalPosition(posed + Vec3{0, 0.3f, 0});
  h.Steps(3);
  EXPECT_EQ(head.LocalPosition(), posed);
  h.Get<Ragcontroller>("Figure").SetRagdoll(true);
  h.Steps(20);
  EXPECT_LT(head.Position().y, posed.y - 0.2f) << "limp, the head falls";
}

TEST(Ragdoll, PushUpOnlyWhileRisingSlowly) {
  // The limit is strict: 29 rises to 49, while 30 is already too fast and stays 30. Each speed
  // gets a fresh figure, so no push carries over.
  for (float vy : {0.0f, 29.0f, 30.0f, 45.0f}) {
    SCOPED_TRACE(vy);
    GameContext h;
    h.Load("Routing");
    h.Frames(1);
    auto& rc = h.Get<Ragcontroller>("Figure");
    rc.SetRagdoll(true);
    BodyOf(h, "Body").SetVelocity({0, vy, 0});
    rc.PushUp();
    h.Steps(1);
    EXPECT_NEAR(BodyOf(h, "Body").Velocity().y, vy < 30 ? vy + 20 : vy, 1e-3);
  }
}

struct Spin {
  bool x;  // PushRotX, else PushRot
  Vec3 dir;
  float vz;      // torso's forward speed
  double share;  // of bodies spun per call
};

class SpinPush : public ::testing::TestWithParam<Spin> {};

// Which bodies a spin reaches is drawn per body; the torque grows with the forward speed
// squared, so a torso at rest or an upright direction spins nothing.
TEST_P(SpinPush, ReachesItsShareOfBodies) {
  const Spin& c = GetParam();
  GameContext h;
  h.Load("Routing");
  h.Frames(1);
  auto& rc = h.Get<Ragcontroller>("Figure");
  rc.SetRagdoll(true);
  int spun = 0, total = 0;
  // 150 calls over six limbs give 900 samples. For a share of 4/7 the standard deviation is about
  // 0.017, so the tolerance of 0.05 is roughly three of them; fewer calls would need a wider one.
  for (int call = 0; call < 150; ++call) {
    for (const char* limb : kLimbs) {
      // Clearing every limb keeps spin from an earlier call out of this count. The torso's speed
      // is set after this loop, which would otherwise wipe it.
      BodyOf(h, limb).SetVelocity(Vec3::Zero());
      BodyOf(h, limb).SetAngularVelocity(Vec3::Zero());
    }
    BodyOf(h, "Body").SetVelocity({0, 0, c.vz});
    if (c.x) {
      rc.PushRotX(c.dir);
    } else {
      rc.PushRot(c.dir);
    }
    h.Steps(1);
    for (const char* limb : kLimbs) {
      // The comparison adds 0 or 1, and a slow turn of up to 1 does not count as spun.
      spun += BodyOf(h, limb).AngularVelocity().Magnitude() > 1;
      ++total;
    }
  }
  EXPECT_NEAR(static_cast<double>(spun) / total, c.share, 0.05) << spun << " of " << total;
}

INSTANTIATE_TEST_SUITE_P(
    ByOperation, SpinPush,
    ::testing::Values(Spin{false, {0, 0, 7}, 1, 4.0 / 7}, Spin{true, {0, 0, 700}, 1, 1.0 / 7},
                      Spin{false, {7, 0, 0}, -2, 4.0 / 7}, Spin{false, {0, 0, 7}, 0, 0},
                      Spin{false, {0, 7, 0}, 3, 0}, Spin{true, {0, 0, 700}, 0, 0}));

}  // namespace
}  // namespace wob
