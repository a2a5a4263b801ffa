/*
 * Plays one seeded physics scene twice in the same process and demands identical results, down to
 * the float bits and the order of the trigger and contact reports. A run builds its own engine,
 * pushes bodies about for 600 frames, then packs the final poses and a copy of the journal into a
 * value the test compares. The journal is static and outlives the engine, so a run has to empty it
 * before it starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "physics/HitLog.h"
#include "physics/ReportContract.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsFactory.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace wob::test {
namespace {

// Everything a run leaves behind: every body's pose, bit for bit, and the reports heard.
struct Outcome {
  std::vector<uint32_t> bits;
  std::vector<std::string> reports;
};

// Stores the float's representation, so the comparison is stricter than ==: 0.0f and -0.0f count
// as different, while two NaNs with the same bits count as equal.
void Keep(std::vector<uint32_t>& out, float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  out.push_back(u);
}

Outcome PlayOnce() {
  HitLog::Journal().clear();
  // Declared before the engine so that it is destroyed after it and still hears exits reported
  // during teardown.
  ReportContract contract;
  Engine engine(WOB_FIXTURES "/physics", nullptr);
  engine.SetLogToStderr(false);
  engine.SetPhysics(CreateBulletWorld(engine));
  contract.Watch(engine.Physics());
  GameObject& ground = engine.CreateObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {60, 1, 60};
  GameObject& zone = engine.CreateObject("Zone");
  zone.transform().SetPosition({0, 1, 0});
  auto& z = zone.AddComponent<BoxCollider>();
  z.size = {6, 2, 6};
  z.isTrigger = true;
  zone.AddComponent<HitLog>().label = "zone";
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 30; ++i) {
    GameObject& o = engine.CreateObject("Prop" + std::to_string(i));
    o.transform().SetPosition({(i % 6) * 1.1f - 3, 1 + (i / 6) * 1.2f, (i % 4) * 0.3f});
    if (i % 2) {
      o.AddComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
    } else {
      o.AddComponent<SphereCollider>().radius = 0.4f;
    }
    o.AddComponent<HitLog>().label = o.Name();
    bodies.push_back(&o.AddComponent<Rigidbody>());
  }
  GameObject& figure = engine.Instantiate("Ragdoll", {2, 6, 1}, Quat::Euler(0, 30, 0));
  for (Rigidbody* b : figure.GetComponentsInChildren<Rigidbody>()) bodies.push_back(b);
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> unit(-1, 1);
  Outcome out;
  for (int step = 0; step < 600; ++step) {
    if (step % 7 == 0) {
      // The index is drawn first, then the six components in order, as braces evaluate left to
      // right. The modulus ties the picks to how many bodies the ragdoll adds.
      Rigidbody* b = bodies[rng() % bodies.size()];
      b->AddForce({unit(rng) * 30, unit(rng) * 30 + 20, unit(rng) * 30}, ForceMode::Impulse);
      b->AddTorque({unit(rng), unit(rng), unit(rng)}, ForceMode::VelocityChange);
    }
    if (step == 300) bodies[3]->gameObject().SetActive(false);
    if (step == 350) bodies[3]->gameObject().SetActive(true);
    engine.RunFrame(0.02f);
  }
  for (Rigidbody* b : bodies) {
    Vec3 p = b->Position();
    Quat q = b->Rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) Keep(out.bits, f);
  }
  // Copied while the engine still lives, so reports made during its teardown are not part of the
  // outcome.
  out.reports = HitLog::Journal();
  return out;
}

TEST(DeterminismTest, TwoRunsAgreeToTheBit) {
  Outcome first = PlayOnce();
  // Shift where the second run's objects land in memory: nothing may follow addresses.
  std::vector<std::unique_ptr<char[]>> clutter;
  for (int i = 0; i < 500; ++i) clutter.emplace_back(new char[16 + (i * 37) % 300]);
  Outcome second = PlayOnce();
  ASSERT_EQ(first.bits.size(), second.bits.size());
  EXPECT_TRUE(first.bits == second.bits);
  EXPECT_EQ(first.reports, second.reports);
  // Two empty journals would also be equal; this proves the scene really produced reports to
  // compare.
  EXPECT_GT(first.reports.size(), 1000u);
}

}  // namespace
}  // namespace wob::test
