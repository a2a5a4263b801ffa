#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/player/ChaserController.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsFactory.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

// The follow camera keeps out of the fixed stage and above water, and never turns its yaw
// for it (the stick steers by that yaw).
namespace wob {
namespace {

class CameraGuardTest : public ::testing::Test {
 protected:
  CameraGuardTest() : engine(WOB_FIXTURES "/render", nullptr) {
    engine.SetLogToStderr(false);
    engine.SetPhysics(CreateBulletWorld(engine));
    GameObject& figure = engine.CreateObject("Figure");
    body = &engine.CreateObject("bod", &figure);
    body->transform().SetPosition({0, 1, 0});
    GameObject& rig = engine.CreateObject("Chaser");
    rig.transform().SetPosition({0, 1, 0});
    rig.AddComponent<ChaserController>().target = body;
    camera = &engine.CreateObject("MainCamera", &rig);
    camera->transform().SetLocalPosition({0, 4, -8});
    camera->transform().SetLocalEulerAngles({25, 0, 0});
    camera->AddComponent<Camera>();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.RunFrame(1.0f / 60);
  }
  GameObject& Box(const char* name, Vec3 at, Vec3 size, bool trigger) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  Vec3 Eye() const { return camera->transform().Position(); }
  float Yaw() const { return camera->transform().EulerAngles().y; }
  // Degrees between the camera's forward and the way to the figure.
  float OffAxis() const {
    Vec3 to = (body->transform().Position() - Eye()).Normalized();
    float c = Vec3::Dot(to, camera->transform().Forward());
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.29578f;
  }

  Engine engine;
  GameObject* body = nullptr;
  GameObject* camera = nullptr;
};

TEST_F(CameraGuardTest, AWallBetweenPullsTheCameraInFrontOfItAndItEasesBackOnceGone) {
  Run(3);
  const Vec3 home = Eye();
  const float yaw = Yaw(), off = OffAxis();
  EXPECT_NEAR(home.z, -8, 1e-4) << "an open view leaves the camera where the rig holds it";
  GameObject& wall = Box("Wall", {0, 3, -4}, {12, 8, 0.5f}, false);
  Run(3);
  EXPECT_GT(Eye().z, -4 + 0.25f) << "in front of the wall";
  EXPECT_LT(Eye().z, -1) << "not further in than it needs";
  EXPECT_EQ(Yaw(), yaw);
  EXPECT_NEAR(OffAxis(), off, 0.01f) << "on its line to the figure, aimed as before";

  // A body (a rival, a prop, a shard) is not the stage: it fades, the camera stays.
  engine.Destroy(wall);
  GameObject& crate = Box("Crate", {0, 3, -4}, {2, 2, 2}, false);
  crate.AddComponent<Rigidbody>().isKinematic = true;
  // A trigger does not stop it either.
  Box("Zone", {0, 3, -6}, {12, 8, 2}, true);
  Run(3);
  float partWay = Eye().z;
  EXPECT_LT(partWay, -3.8f) << "it starts back out";
  EXPECT_GT(partWay, -8 + 1e-3f) << "smoothly, not at once";
  Run(120);
  EXPECT_EQ(Eye().z, home.z);
  EXPECT_EQ(Eye().y, home.y);
}

TEST_F(CameraGuardTest, OverWaterTheCameraStaysAboveTheSurfaceAndKeepsTheFigureInView) {
  const float yaw = camera->transform().EulerAngles().y;
  const float off = OffAxis();
  // A pool whose sheet lies above where the camera would be; its trigger reaches higher still.
  GameObject& pool = Box("Pool", {0, 5, -8}, {10, 6, 10}, true);
  pool.SetTag("Water");
  GameObject& sheet = engine.CreateObject("Sheet", &pool);
  sheet.transform().SetLocalPosition({0, 0.5f, 0});
  sheet.transform().SetLocalScale({10, 0.04f, 10});
  sheet.AddComponent<MeshRenderer>();
  Run(3);
  const float surface = 5.52f;
  EXPECT_NEAR(Eye().y, surface + CameraGuard::kWaterGap, 1e-3f) << "above the sheet";
  EXPECT_NEAR(Eye().z, -8, 1e-3f);
  EXPECT_NEAR(Yaw(), yaw, 1e-3f);
  EXPECT_NEAR(OffAxis(), off, 0.5f) << "tipped down to keep the figure where it was in view";

  // Once the figure has moved on past the pool it comes down to its place, aimed as authored.
  body->transform().SetPosition({30, 1, 0});
  Run(30);
  EXPECT_NEAR(Eye().x, 30, 1e-4f);
  EXPECT_NEAR(Eye().y, 5, 1e-4f);
  EXPECT_NEAR(camera->transform().LocalEulerAngles().x, 25, 1e-3f);
}

}  // namespace
}  // namespace wob
