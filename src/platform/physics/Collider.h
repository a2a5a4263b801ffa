#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Mesh.h"
#include "platform/Vec3.h"
#include "platform/physics/Bounds.h"

namespace wob {

class PhysicsWorld;
class Rigidbody;

// What a collider looks like, in its object's space before scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
  Kind kind = Kind::Box;
  Vec3 size = Vec3::One();  // box
  float radius = 0.5f;      // sphere, capsule
  float height = 2;         // capsule, end to end
  int direction = 1;        // capsule axis: 0 x, 1 y, 2 z
  MeshPtr mesh;             // meshes
  uint32_t meshVersion = 0;

  bool operator==(const ColliderShape&) const = default;
};

// Base of the collider components. A collider belongs to the nearest body on its object or an
// ancestor; without one it is static. It takes the layer of its own object and is scaled by
// its object's scale. Leaves the simulation while its object is inactive or it is disabled.
class Collider : public Component {
 public:
  // A trigger reports overlaps instead of colliding; may change at any time.
  bool isTrigger = false;
  Vec3 center;  // in the object's local space
  float friction = 0.6f;
  float bounciness = 0;

  virtual ColliderShape Shape() const = 0;
  // Whether Shape() would give `built`, without making one: the physics asks it of every
  // collider every step.
  virtual bool Matches(const ColliderShape& built) const { return Shape() == built; }
  static constexpr bool kTakesNoReports = true;  // see the hooks below

  // The body this collider moves with: the nearest active body on this object or above.
  Rigidbody* AttachedRigidbody() const;
  // World-space box around the collider.
  Bounds WorldBounds() const;
  Vec3 ClosestPointOnBounds(Vec3 position) const { return WorldBounds().ClosestPoint(position); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Reports go to the other components of the objects involved; this one takes none (the
  // report pass relies on that to skip it).
  void OnTriggerEnter(Collider&) final {}
  void OnTriggerStay(Collider&) final {}
  void OnTriggerExit(Collider&) final {}
  void OnContactEnter(const Contact&) final {}
  void OnContactStay(const Contact&) final {}
  void OnContactExit(const Contact&) final {}

  // The physics back end's view; game code has no use for it.
  struct Sim {
    PhysicsWorld* world = nullptr;
    uint64_t serial = 0;  // creation order within the world; orders the reports
    int slot = -1;
  };
  Sim& Backend() { return sim_; }
  const Sim& Backend() const { return sim_; }

 private:
  Sim sim_;
};

}  // namespace wob
