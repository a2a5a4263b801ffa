#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class PhysicsWorld;
class Rigidbody;

// Base of the ragdoll joints. Sits on an object with a Rigidbody and ties it to
// `connectedBody` (or to a fixed point in the world when that is empty). The joined bodies
// never collide with each other.
class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;                // pivot in this object's local space
  Vec3 axis = Vec3::Right();  // main axis in this object's local space
  // When set, connectedAnchor is worked out as the pivot's place on the connected body at
  // the moment the joint forms.
  bool autoConfigureConnectedAnchor = true;
  Vec3 connectedAnchor;  // in the connected body's local space (world space without one)
  // Rounds of the velocity solver this joint takes part in, at most the world's; 0: all of
  // them. A figure whose pose nobody looks at closely can do with fewer.
  int solverIterations = 0;

  // The pivot as seen on this body and on the connected body; they drift apart when the
  // joint stretches.
  Vec3 WorldAnchor() const;
  Vec3 ConnectedWorldAnchor() const;

  void OnEnable() override;
  void OnDisable() override;

  struct Sim {
    PhysicsWorld* world = nullptr;
    uint64_t serial = 0;
    int slot = -1;
  };
  Sim& Backend() { return sim_; }

 private:
  Sim sim_;
};

}  // namespace wob
