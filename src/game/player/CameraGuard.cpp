#include "game/player/CameraGuard.h"

#include <algorithm>
#include <cmath>

#include "maths/Maths.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace wob {
namespace {

// Pitch of a direction in degrees, positive looking down as the cameras' x turn does.
float PitchOf(Vec3 d) {
  return -math::Atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
}

}  // namespace

CameraGuard::CameraGuard(Camera& camera)
    : camera_(&camera),
      localPosition_(camera.transform().LocalPosition()),
      localRotation_(camera.transform().LocalRotation()) {}

void CameraGuard::Place(Engine& engine, Vec3 focus, const std::vector<WaterSurface>& water,
                        float dt) {
  Camera* cam = camera_.get();
  if (!cam) return;
  Transform& t = cam->transform();
  // Only what was changed is put back: writing a rotation renormalises it, and a yaw that
  // moved by a bit would steer the stick differently.
  if (!(t.LocalPosition() == localPosition_)) t.SetLocalPosition(localPosition_);
  Quat r = t.LocalRotation();
  if (r.x != localRotation_.x || r.y != localRotation_.y || r.z != localRotation_.z ||
      r.w != localRotation_.w) {
    t.SetLocalRotation(localRotation_);
  }
  const Vec3 wanted = t.Position();
  const Vec3 line = wanted - focus;
  const float length = line.Magnitude();
  if (length < 1e-4f) return;
  const Vec3 dir = line / length;

  // In at once when something fixed comes between, back out smoothly when it has gone. The
  // pull is kept as metres in from where the camera should be, so it eases out to exactly 0.
  float pull = 0;
  float fraction = 1;
  if (PhysicsWorld* physics = engine.Physics();
      physics && physics->FirstStaticHit(focus, wanted, &fraction, nullptr)) {
    pull = length - std::max(fraction * length - kWallGap, std::min(kMinReach, length));
  }
  if (pull >= pull_) {
    pull_ = pull;
  } else {
    pull_ -= (pull_ - pull) * std::min(1.0f, dt * kEaseOut);
    if (pull_ - pull < 0.01f) pull_ = pull;
  }
  const bool pulled = pull_ > 0;
  Vec3 at = pulled ? focus + dir * (length - pull_) : wanted;
  bool lifted = false;
  for (const WaterSurface& w : water) {
    if (at.x < w.minX || at.x > w.maxX || at.z < w.minZ || at.z > w.maxZ) continue;
    if (at.y >= w.top + kWaterGap || at.y < w.top - kWaterDepth) continue;
    at.y = w.top + kWaterGap;
    lifted = true;
  }
  if (!pulled && !lifted) return;
  t.SetPosition(at);
  if (lifted) {
    // Tipped down by as much as the figure now lies lower in its view, about its own right
    // axis, so its yaw stays.
    float more = PitchOf(focus - at) - PitchOf(focus - wanted);
    t.SetRotation(t.Rotation() * Quat::Euler(more, 0, 0));
  }
}

std::vector<WaterSurface> FindWaterSurfaces(Engine& engine) {
  std::vector<WaterSurface> out;
  for (GameObject* o : engine.FindAllWithTag("Water")) {
    Bounds b;
    bool any = false;
    // The sheet a player sees is the surface; the trigger around it may reach far higher.
    for (MeshRenderer* r : o->GetComponentsInChildren<MeshRenderer>()) {
      MeshPtr mesh = r->GetMesh();
      if (!mesh) continue;
      for (Vec3 v : mesh->vertices) {
        Vec3 p = r->transform().TransformPoint(v);
        if (!any) b = {p, p};
        b.Encapsulate(p);
        any = true;
      }
    }
    if (!any) {
      auto* c = o->GetComponent<Collider>();
      if (!c) continue;
      b = c->WorldBounds();
    }
    out.push_back({b.min.x, b.max.x, b.min.z, b.max.z, b.max.y});
  }
  return out;
}

}  // namespace wob
