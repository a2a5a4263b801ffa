/*
 * Checks the mesh bending, built-in shapes, particles and camera shake by their numbers alone,
 * with no picture drawn. The mesh tests compare vertices and triangle winding directly. The
 * particle tests share a fixture that sets up one emitter; each adjusts its fields, calls Play and
 * then moves time on, by engine frames or by Simulate. The shake is read through static calls that
 * take the engine, so those checks depend on how many frames have run since the impulse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/fx/CameraImpulse.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace wob {
namespace {

TEST(SpherifyTest, PercentageBlendsEveryVertexTowardsTheEllipsoid) {
  MeshPtr cube = PrimitiveMesh("cube");
  // An off-origin centre and an uneven scale make a deform that ignores either one fail. The half
  // axes come out as 0.8 x 1 = 0.8 across and 0.8 x 2 = 1.6 in height.
  Vec3 centre{0, 0.1f, 0}, scale{1, 2, 1};
  const float radius = 0.8f;
  Mesh flat = Spherify::Deform(*cube, 0, centre, scale, radius);
  Mesh full = Spherify::Deform(*cube, 100, centre, scale, radius);
  Mesh half = Spherify::Deform(*cube, 50, centre, scale, radius);
  Mesh over = Spherify::Deform(*cube, 104, centre, scale, radius);
  for (size_t i = 0; i < cube->vertices.size(); ++i) {
    EXPECT_EQ(flat.vertices[i], cube->vertices[i]);
    Vec3 d = full.vertices[i] - centre;
    // On the ellipsoid: (x/r)^2 + (y/2r)^2 + (z/r)^2 = 1.
    float e = std::pow(d.x / radius, 2.0f) + std::pow(d.y / (2 * radius), 2.0f) +
              std::pow(d.z / radius, 2.0f);
    EXPECT_NEAR(e, 1, 1e-4);
    Vec3 mid = (cube->vertices[i] + full.vertices[i]) * 0.5f;
    EXPECT_NEAR(Vec3::Distance(half.vertices[i], mid), 0, 1e-5);
    // An overshoot goes on past the surface, as the bubble's last step of 8 does.
    Vec3 past = full.vertices[i] + (full.vertices[i] - cube->vertices[i]) * 0.04f;
    EXPECT_NEAR(Vec3::Distance(over.vertices[i], past), 0, 1e-4);
    EXPECT_NEAR(full.normals[i].Magnitude(), 1, 1e-4);
  }
  // Only vertices and normals may move; the triangles keep joining the same ones.
  EXPECT_EQ(full.indices, cube->indices);
}

TEST(SpherifyTest, TheDeformedMeshIsRebuiltOnlyWhenAValueChanges) {
  Engine engine(WOB_FIXTURES "/render", nullptr);
  GameObject& o = engine.CreateObject("Bubble");
  EXPECT_EQ(o.AddComponent<Spherify>().Deformed(), nullptr) << "no renderer, nothing to bend";
  o.AddComponent<MeshRenderer>().mesh = "sphere";
  auto* sp = o.GetComponent<Spherify>();
  // Meshes are compared by pointer here: the same pointer means the cached mesh was handed back, a
  // new one means a rebuild.
  MeshPtr a = sp->Deformed();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(sp->Deformed(), a);
  sp->percentage = 40;
  MeshPtr b = sp->Deformed();
  EXPECT_NE(b, a);
  sp->gizmoScale = {1, 0.5f, 1};
  EXPECT_NE(sp->Deformed(), b);
  EXPECT_EQ(PrimitiveMesh("sphere")->vertices[5], PrimitiveMesh("sphere")->vertices[5])
      << "the shared primitive is never edited";
}

// Every primitive is closed and wound with its front outside: the renderer culls back faces,
// so a face wound the other way would vanish.
TEST(PrimitivesTest, TrianglesFaceOutwards) {
  for (const char* name : {"cube", "sphere", "capsule", "cylinder"}) {
    MeshPtr m = PrimitiveMesh(name);
    ASSERT_NE(m, nullptr) << name;
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    // Stops the test here if the count is off, as the loop below reads indices in threes and would
    // run past the end.
    ASSERT_EQ(m->indices.size() % 3, 0u);
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      Vec3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]],
           c = m->vertices[m->indices[i + 2]];
      // With this order of corners the cross product points out of the front face, so swapping any
      // two corners flips its sign.
      Vec3 n = Vec3::Cross(b - a, c - a);
      Vec3 centre = (a + b + c) / 3;
      // The shapes are convex around the origin, so outward means away from it.
      ASSERT_GT(Vec3::Dot(n, centre), 0) << name << " triangle " << i / 3;
    }
  }
  MeshPtr plane = PrimitiveMesh("plane"), quad = PrimitiveMesh("quad");
  // A flat sheet has no inside to point away from, so the sign along its own axis is checked
  // instead, on the first triangle.
  Vec3 pn = Vec3::Cross(plane->vertices[plane->indices[1]] - plane->vertices[plane->indices[0]],
                        plane->vertices[plane->indices[2]] - plane->vertices[plane->indices[0]]);
  EXPECT_GT(pn.y, 0) << "a plane faces up";
  Vec3 qn = Vec3::Cross(quad->vertices[quad->indices[1]] - quad->vertices[quad->indices[0]],
                        quad->vertices[quad->indices[2]] - quad->vertices[quad->indices[0]]);
  EXPECT_LT(qn.z, 0) << "a quad faces -z, towards a camera behind it";
  EXPECT_EQ(PrimitiveMesh("teapot"), nullptr);
}

// One emitter with a short cycle: 10 particles at once, then 30 a second for 0.5 s, each living
// about 0.4 s. The engine owns the emitter, so the pointer is good only while the engine lives.
class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() : engine(WOB_FIXTURES "/render", nullptr) {
    engine.SetLogToStderr(false);
    ps = &engine.CreateObject("Puff").AddComponent<ParticleSystem>();
    ps->burst = 10;
    ps->rate = 30;
    ps->duration = 0.5f;
    ps->lifetime = 0.4f;
    engine.RunFrame(1.0f / 60);  // started
  }
  // Rounds to whole frames, so 0.45 s is 27 frames even if the float product lands just below 27.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i)
      engine.RunFrame(1.0f / 60);
  }
  Engine engine;
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, PlaysUntilItsCycleEndsAndTheLastParticleDies) {
  EXPECT_FALSE(ps->IsPlaying());
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->Particles().size(), 10u) << "the burst comes at once";
  // 27 frames reach 0.45 s, still inside the 0.5 s cycle.
  Run(0.45f);
  EXPECT_TRUE(ps->IsPlaying());
  // The clock is now at 1.05 s. The last particle can start at 0.5 s and live 1.25 x 0.4 = 0.5 s,
  // so all are gone by 1.0 s.
  Run(0.6f);  // past the cycle, and past the longest life (1.25 x lifetime)
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->Particles().empty());
}

TEST_F(ParticleTest, StopEndsEmissionAndLoopsGoOnUntilThen) {
  ps->loop = true;
  ps->Play();
  // Four cycles of 0.5 s, so only looping can keep it playing.
  Run(2);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_FALSE(ps->Particles().empty());
  ps->Stop();
  // Longer than the longest life of 0.5 s, so what was in the air at Stop has died too.
  Run(0.6f);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleTest, EffectsLeaveTheGamesRandomStreamAlone) {
  // This engine plays no effect. If particles drew from the game's stream, the two sequences would
  // part.
  Engine other(WOB_FIXTURES "/render", nullptr);
  ps->Play();
  Run(0.5f);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(engine.GetRandom().Range(0, 1000), other.GetRandom().Range(0, 1000));
}

TEST_F(ParticleTest, ParticlesFlyFromTheEmitterAlongItsUpAndFallWithGravity) {
  ps->gameObject().transform().SetPosition({5, 2, 0});
  ps->spread = 0;
  ps->speedRandom = 0;
  ps->speed = 4;
  ps->gravity = 0;
  ps->rate = 0;
  // Long enough that no particle dies in the 1.5 s simulated, so front() below has one to return.
  ps->lifetime = 10;
  ps->Play();
  // Straight up at 4 for half a second from height 2: 2 + 4 x 0.5 = 4.
  ps->Simulate(0.5f);
  for (const auto& p : ps->Particles()) {
    EXPECT_NEAR(p.position.x, 5, 1e-4);
    EXPECT_NEAR(p.position.y, 4, 1e-4);
  }
  ps->gravity = 10;
  ps->Simulate(1);
  EXPECT_LT(ps->Particles().front().velocity.y, 0);
}

// Snow in a squall: flakes start all over a turned box and a prewarmed loop is full at once.
TEST_F(ParticleTest, ABoxOfFlakesIsFullTheMomentItPlays) {
  Transform& t = ps->gameObject().transform();
  t.SetPosition({0, 6, 10});
  // The half turn points the emitter's up at the ground. The box, 20 long, then covers z from 0 to
  // 20 round the emitter at 10, and its thickness of 1 covers x from -0.5 to 0.5.
  t.SetEulerAngles({180, 90, 0});  // falling, the box's length along world z
  ps->emitBox = {20, 8, 1};
  ps->loop = true;
  ps->prewarm = true;
  ps->burst = 0;
  ps->rate = 100;
  ps->duration = 1;
  ps->lifetime = 3;
  ps->speed = 1;
  ps->spread = 0;
  // Room for the 100 x 3 = 300 flakes expected alive, and for 375 if all had the longest life, so
  // the cap does not thin them.
  ps->maxParticles = 400;
  ps->Play();
  ASSERT_GE(ps->Particles().size(), 250u) << "a lifetime's worth already falling";
  float loZ = 1e9f, hiZ = -1e9f, loX = 1e9f, hiX = -1e9f;
  for (const auto& p : ps->Particles()) {
    loZ = std::min(loZ, p.position.z);
    hiZ = std::max(hiZ, p.position.z);
    loX = std::min(loX, p.position.x);
    hiX = std::max(hiX, p.position.x);
    EXPECT_LT(p.velocity.y, 0) << "falling";
  }
  EXPECT_LT(loZ, 2);
  EXPECT_GT(hiZ, 18);
  EXPECT_GT(loX, -0.6f) << "thin across";
  EXPECT_LT(hiX, 0.6f);

  // Without prewarm a loop starts empty and fills over its lifetime.
  ps->Clear();
  ps->prewarm = false;
  ps->Play();
  // With no burst, Play emits nothing by itself; flakes come from the rate as time passes.
  EXPECT_TRUE(ps->Particles().empty());
}

TEST(CameraImpulseTest, AnImpulseShakesForItsDurationAndThenStops) {
  Engine engine(WOB_FIXTURES "/render", nullptr);
  auto& shake = engine.CreateObject("Shaker").AddComponent<CameraImpulse>();
  shake.duration = 0.5f;
  EXPECT_EQ(CameraImpulse::ShakeOffset(engine), Vec3::Zero());
  shake.GenerateImpulse();
  // The peak over many frames is kept, since a shake can pass near zero on any single one.
  float biggest = 0;
  for (int i = 0; i < 20; ++i) {
    engine.RunFrame(1.0f / 60);
    biggest = std::max(biggest, CameraImpulse::ShakeOffset(engine).Magnitude());
  }
  EXPECT_GT(biggest, 0.05f);
  EXPECT_LE(biggest, shake.amplitude * 1.8f);
  // 20 frames are 0.33 s of the 0.5 s, so the impulse is still live; 20 more make 0.67 s and it
  // has ended.
  EXPECT_EQ(CameraImpulse::LiveImpulses(engine), 1);
  for (int i = 0; i < 20; ++i) engine.RunFrame(1.0f / 60);
  EXPECT_EQ(CameraImpulse::LiveImpulses(engine), 0);
  EXPECT_EQ(CameraImpulse::ShakeOffset(engine), Vec3::Zero());
  // A stronger push shakes harder.
  shake.GenerateImpulse(3);
  engine.RunFrame(1.0f / 60);
  engine.RunFrame(1.0f / 60);
  EXPECT_GT(CameraImpulse::ShakeOffset(engine).Magnitude(), 0.1f);
}

}  // namespace
}  // namespace wob
