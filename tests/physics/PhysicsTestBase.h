#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/HitLog.h"
#include "physics/ReportContract.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsFactory.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace wob::test {

// An engine with the Bullet world and helpers to put simple bodies into it; every report it
// makes is checked against the contract as it goes out.
class PhysicsTestBase : public ::testing::Test {
 protected:
  PhysicsTestBase() : engine(WOB_FIXTURES "/physics", nullptr) {
    engine.SetLogToStderr(false);
    engine.SetPhysics(CreateBulletWorld(engine));
    contract.Watch(engine.Physics());
    HitLog::Journal().clear();
  }

  PhysicsWorld& world() { return *engine.Physics(); }
  std::vector<std::string>& journal() { return HitLog::Journal(); }

  // One physics step per frame, each followed by the world's own checks of its records.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      engine.RunFrame(0.02f);
      if (auto* w = dynamic_cast<bullet::BulletWorld*>(engine.Physics())) {
        for (const std::string& p : w->Validate()) ADD_FAILURE() << "after step " << i << ": " << p;
      }
    }
  }

  GameObject& Object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
    GameObject& o = engine.CreateObject(name, parent);
    o.transform().SetPosition(position);
    return o;
  }
  Rigidbody& Body(GameObject& o, float mass, bool gravity = true) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.mass = mass;
    rb.useGravity = gravity;
    return rb;
  }
  BoxCollider& Box(GameObject& o, Vec3 size, bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
  }
  SphereCollider& Sphere(GameObject& o, float radius, bool trigger = false) {
    auto& c = o.AddComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
  }
  HitLog& Log(GameObject& o, const std::string& label) {
    auto& h = o.AddComponent<HitLog>();
    h.label = label;
    return h;
  }
  // A static floor whose top is at y = 0.
  GameObject& Ground(const std::string& name = "Ground") {
    GameObject& g = Object(name, {0, -0.5f, 0});
    Box(g, {40, 1, 40});
    return g;
  }

  // Journal entries that start with `prefix`.
  std::vector<std::string> Entries(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : journal()) {
      // Searching backwards from position 0 can match only at the start. The prefix may end
      // mid-name: "zone:TriggerEnter:Ball" also finds "zone:TriggerEnter:Ball0".
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
  }

  ReportContract contract;  // outlives the engine, whose last exits it hears
  Engine engine;
};

}  // namespace wob::test
