/*
 * Ties colliders to the physics world as they are enabled, disabled and destroyed, finds the body
 * each moves with, and computes world boxes from the subclass's Shape and the object's transform.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

float MaxAbs(float a, float b) {
  return std::max(std::abs(a), std::abs(b));
}

}  // namespace

void Collider::OnEnable() {
  if (PhysicsWorld* w = engine().Physics()) w->Add(*this);
}

void Collider::OnDisable() {
  // A collider without a slot is not removed again.
  if (sim_.world && sim_.slot >= 0) sim_.world->Remove(*this);
}

void Collider::OnDestroy() {
  // Checks the world but not the slot, so a collider holding no slot is still forgotten.
  if (sim_.world) sim_.world->Forget(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  for (GameObject* o = &gameObject(); o; o = o->Parent()) {
    for (Rigidbody* rb : o->GetComponents<Rigidbody>()) {
      // An inactive or disabled body is passed over and the search goes on upwards.
      if (rb->IsActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

Bounds Collider::WorldBounds() const {
  const Transform& t = transform();
  ColliderShape s = Shape();
  Vec3 scale = t.LossyScale();
  Vec3 c = t.TransformPoint(center);
  auto around = [&](Vec3 p, float r) { return Bounds{p - Vec3{r, r, r}, p + Vec3{r, r, r}}; };
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: {
      // The largest axis scale counts, ignoring sign: radius 0.5 under scale (1, -3, 2) becomes
      // 1.5.
      float r = s.radius * std::max(MaxAbs(scale.x, scale.y), std::abs(scale.z));
      return around(c, r);
    }
    case ColliderShape::Kind::Capsule: {
      int d = std::clamp(s.direction, 0, 2);
      float sc[3] = {scale.x, scale.y, scale.z};
      float r = s.radius * MaxAbs(sc[(d + 1) % 3], sc[(d + 2) % 3]);
      // Half the distance between the cap centres. Radius 0.5 and height 2 at scale 1 give 0.5, so
      // the ends lie 1 from the centre; at height 1 or less it is 0, a sphere.
      float half = std::max(0.0f, s.height * std::abs(sc[d]) * 0.5f - r);
      Vec3 axis = d == 0 ? Vec3::Right() : (d == 1 ? Vec3::Up() : Vec3::Forward());
      Vec3 a = t.TransformDirection(axis) * half;
      Bounds b = around(c + a, r);
      Bounds e = around(c - a, r);
      b.Encapsulate(e.min);
      b.Encapsulate(e.max);
      return b;
    }
    case ColliderShape::Kind::Box: {
      Vec3 h = s.size * 0.5f;
      Bounds b{c, c};
      for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs, so 5 means +x, -y, +z. Under rotation any corner may be
        // the extreme one, so all eight are transformed.
        Vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        b.Encapsulate(t.TransformPoint(center + corner));
      }
      return b;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
      // Without vertices the box shrinks to the centre point.
      if (!s.mesh || s.mesh->vertices.empty()) return {c, c};
      Bounds b{t.TransformPoint(center + s.mesh->vertices[0]),
               t.TransformPoint(center + s.mesh->vertices[0])};
      for (const Vec3& v : s.mesh->vertices) b.Encapsulate(t.TransformPoint(center + v));
      return b;
    }
  }
  return {c, c};
}

}  // namespace wob
