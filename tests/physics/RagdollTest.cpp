/*
 * Loads a jointed figure of 11 bodies and 10 joints from scene data and checks that it stays in
 * one piece inside a closed room. One test lets it fall and settle, the other pushes it hard for
 * 10000 steps. Both measure the worst gap between joint anchors, and the long one also checks
 * after each step that no body has left the room or taken a value that is not finite.
 */
#include <cmath>
#include <random>

#include "physics/PhysicsTestBase.h"
#include "platform/physics/Joint.h"

namespace wob::test {
namespace {

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class RagdollTest : public PhysicsTestBase {
 protected:
  // A closed room 40 m across and 40 m high, walls 4 m thick.
  void Arena() {
    struct Slab {
      Vec3 at, size;
    };
    // The floor is centred at y = -2 and 4 thick, so its top is at 0, and the side walls have
    // their inner faces at 20. The slabs are 48 wide rather than 40, so they overlap at the edges
    // and leave no gaps.
    const Slab slabs[] = {{{0, -2, 0}, {48, 4, 48}},   {{0, 42, 0}, {48, 4, 48}},
                          {{-22, 20, 0}, {4, 48, 48}}, {{22, 20, 0}, {4, 48, 48}},
                          {{0, 20, -22}, {48, 48, 4}}, {{0, 20, 22}, {48, 48, 4}}};
    int i = 0;
    for (const Slab& s : slabs) Box(Object("Wall" + std::to_string(i++), s.at), s.size);
  }
  float Stretch(const std::vector<Joint*>& joints) {
    float worst = 0;
    for (Joint* j : joints) {
      worst = std::max(worst, Vec3::Distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
    }
    return worst;
  }
};

TEST_F(RagdollTest, BuiltFromSceneDataItHoldsTogether) {
  GameObject& figure = engine.Instantiate("Ragdoll", {0, 20, 0}, Quat::Identity());
  std::vector<Rigidbody*> bodies = figure.GetComponentsInChildren<Rigidbody>();
  std::vector<Joint*> joints = figure.GetComponentsInChildren<Joint>();
  ASSERT_EQ(bodies.size(), 11u);
  ASSERT_EQ(joints.size(), 10u);
  Arena();
  Steps(1);
  EXPECT_LT(Stretch(joints), 1e-4f);
  // It falls as one and comes to rest on the floor.
  Steps(300);
  EXPECT_LT(Stretch(joints), 0.005f);
  float lowest = 1e9f;
  for (Rigidbody* b : bodies) lowest = std::min(lowest, b->Position().y);
  EXPECT_GT(lowest, 0);
  EXPECT_LT(lowest, 0.5f);
}

TEST_F(RagdollTest, SoakUnderHardPushes) {
  Arena();
  GameObject& figure = engine.Instantiate("Ragdoll", {0, 20, 0}, Quat::Identity());
  std::vector<Rigidbody*> bodies = figure.GetComponentsInChildren<Rigidbody>();
  std::vector<Joint*> joints = figure.GetComponentsInChildren<Joint>();
  ASSERT_EQ(bodies.size(), 11u);
  // A fixed seed repeats the same pushes on each run with the same library, so a reported step can
  // be reached again.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> unit(-1, 1);
  auto direction = [&] {
    Vec3 d;
    // Points outside the unit sphere are drawn again, which keeps the cube's corners from being
    // favoured. Points very near the centre are too short to normalise well.
    do d = {unit(rng), unit(rng), unit(rng)};
    while (d.SqrMagnitude() > 1 || d.SqrMagnitude() < 1e-4f);
    return d.Normalized();
  };
  float worst = 0;
  int worstStep = -1;
  for (int step = 0; step < 10000; ++step) {
    if (step % 5 == 0) {
      // One limb at a time: the hardest case for the joints.
      bodies[rng() % bodies.size()]->AddForce(direction() * 100, ForceMode::Impulse);
    }
    // Steps 25, 75 and so on are also multiples of 5, so the push on the whole figure comes on top
    // of one on a single limb.
    if (step % 50 == 25) {
      Vec3 d = direction() * 100;  // the whole figure, as the game's pushes do
      for (Rigidbody* b : bodies) b->AddForce(d, ForceMode::Impulse);
    }
    Steps(1);
    for (Rigidbody* b : bodies) {
      ASSERT_TRUE(Finite(b->Position()) && Finite(b->Velocity())) << "step " << step;
      // A figure hitting a wall at over 100 m/s sinks into it a little, never through.
      Vec3 p = b->Position();
      // The limits lie halfway through the 4 m walls: the inner face is at 20, so a body centre
      // may sink less than 2 m.
      ASSERT_TRUE(std::abs(p.x) < 22 && std::abs(p.z) < 22 && p.y > -2 && p.y < 42)
          << "escaped at step " << step;
    }
    float s = Stretch(joints);
    if (s > worst) {
      worst = s;
      worstStep = step;
    }
  }
  // Recorded before the final check, so the figure is there whether that check passes or fails.
  RecordProperty("worst_stretch_mm", std::to_string(worst * 1000));
  std::printf("ragdoll soak: worst joint stretch %.2f mm at step %d\n", worst * 1000, worstStep);
  EXPECT_LE(worst, 0.02f) << "at step " << worstStep;
}

}  // namespace
}  // namespace wob::test
