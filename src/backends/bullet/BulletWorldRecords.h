#pragma once

// The records behind BulletWorld, shared by the files of its phases.

#include <cmath>
#include <memory>
#include <vector>

#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/BulletShapes.h"
#include "backends/bullet/BulletWorld.h"
#include "backends/bullet/TransformWatch.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
class ConeTwistJoint;
class HingeJoint;
}  // namespace wob

namespace wob::bullet {

inline btTransform FrameOf(const Transform& t) {
  return ToBt(t.Position(), t.Rotation());
}

inline bool Finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// What a Bullet object stands for; kept in its user pointer.
struct BulletWorld::Tag {
  BodyRec* body = nullptr;          // the body it moves with
  ColliderRec* collider = nullptr;  // set for objects of one collider (static or trigger)
};

// The records keep what every step looks at in their first lines: the overlap filter and the
// contact pass read the tag and the fields after it for every pair, the sync the values as
// built and the watch for every record, the write-back a moving body's frame.
struct BulletWorld::ColliderRec {
  Tag tag;
  bool trigger = false;
  bool built = false;
  bool attachDirty = true;
  bool objectInWorld = false;
  int layer = 0;
  uint64_t serial = 0;
  Collider* collider = nullptr;
  BodyRec* body = nullptr;
  const Transform* bodyTransform = nullptr;  // the body's, where the watch stops
  // As built.
  float friction = 0, bounciness = 0;
  Vec3 center;
  Vec3 scale{1, 1, 1};
  ColliderShape desc;
  TransformWatch watch;  // up to the body's transform, or the root
  uint64_t seen = 0;     // the transform stamp at the last look
  std::shared_ptr<BuiltShape> shape;
  btTransform local = btTransform::getIdentity();  // in the body's transform frame
  std::unique_ptr<btCollisionObject> object;       // a static collider, or a riding trigger

  // Nothing written since it was built (nearly every collider, nearly every step).
  bool AsBuilt() const;
};

struct BulletWorld::BodyRec {
  Tag tag;
  std::unique_ptr<btRigidBody> body;
  Rigidbody* rb = nullptr;
  ColliderRec* sole = nullptr;  // the only solid, when there is one: what its contacts are
  bool kinematic = false;
  bool built = false, inWorld = false, dirtyShape = true;
  bool kinMoving = false, writeKinematic = false, moved = false;
  bool wasAsleep = false;   // at the last write-back
  bool projected = false;   // moved by the joint passes of this solver pass
  bool chainMoved = false;  // game code wrote its transform or one above it this step
  bool useGravity = true;
  bool continuous = true;
  bool spinKnown = false;  // Bullet's velocities are the Rigidbody's (untouched since the step)
  uint32_t layerBits = 0;
  int depth = 0;
  uint64_t joinedBits = 0;  // JoinBit of every body in `joined`: most pairs are told apart here
  // As built, and the fields they came from.
  float mass = 0, drag = -1, angularDrag = -1, maxAngular = 7;
  float thinnest = 0;  // the smallest half-extent of its solid shape, for the sweeps
  float dampingH = 0;
  float rawMass = -1, rawMaxAngular = -1;
  Vec3 reportVelocity;
  std::vector<BodyRec*> joined;
  std::vector<ColliderRec*> ghosts;  // riding triggers
  std::vector<ColliderRec*> solids;  // compound children; null once left
  TransformWatch watch;              // its transform and every parent
  uint64_t seen = 0;                 // the transform stamp at the last look
  // Its parent's pose as last written under (see WritePose), and the parents it came from.
  TransformWatch above;
  uint64_t aboveSeen = 0;  // the transform stamp at the last look at `above`
  bool parentKnown = false;
  Vec3 parentPosition;
  Quat parentTurnBack;
  btTransform comInverse = btTransform::getIdentity();
  btTransform com = btTransform::getIdentity();  // centre of mass in the transform frame
  bool comIdentity = true;  // a lone collider at its object's origin: the two frames agree
  int island = -1;          // scratch of the joint passes
  int treeIndex = -1;       // scratch of the joint tree
  uint64_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::shared_ptr<BuiltShape>> inUse;  // what its shape and its triggers use
  std::vector<ColliderRec*> colliders;             // attached, in creation order
  btVector3 inertiaPerKg{0.1f, 0.1f, 0.1f};
  btTransform kinFrom, kinTo;  // transform frames

  // The transform frame where Bullet has the body, and Bullet's pose for a transform frame:
  // most limbs are one centred collider, for which neither needs a product.
  btTransform Frame() const {
    return comIdentity ? body->getWorldTransform() : body->getWorldTransform() * comInverse;
  }
  btTransform PoseOf(const btTransform& frame) const { return comIdentity ? frame : frame * com; }

  // The fields as last handed on (nearly always).
  bool ParamsAsSeen(float h) const {
    return rb->mass == rawMass && rb->isKinematic == kinematic && rb->useGravity == useGravity &&
           rb->drag == drag && rb->angularDrag == angularDrag && h == dampingH &&
           rb->maxAngularVelocity == rawMaxAngular && rb->continuous == continuous;
  }

  // A solid collider left: the shape keeps its place until the rebuild.
  void DropSolid(ColliderRec* c) {
    std::replace(solids.begin(), solids.end(), c, static_cast<ColliderRec*>(nullptr));
    if (sole == c) sole = nullptr;
  }
};

inline void BulletWorld::ClampSpin(BodyRec& r) {
  btScalar w2 = r.body->getAngularVelocity().length2();
  if (w2 > r.maxAngular * r.maxAngular) SlowSpin(r, w2);  // rarely: no root taken otherwise
}

inline bool BulletWorld::ColliderRec::AsBuilt() const {
  const Collider& c = *collider;
  const Transform& t = c.transform();
  return built && !attachDirty && !(body && body->chainMoved) &&
         !(t.WriteStamp() >= seen && watch.Changed(t, bodyTransform)) && c.isTrigger == trigger &&
         c.center == center && c.friction == friction && c.bounciness == bounciness &&
         c.gameObject().Layer() == layer && c.Matches(desc);
}

// Gets a body ready for solver pass k of n (the first while it is synced): a kinematic body
// part of the way along its move, a fast spinner held to its limit (before each pass, so that
// the joints still hold the limbs together), riding triggers in place. In line: the sync asks
// it of every body.
inline void BulletWorld::PreparePass(BodyRec& r, int k, int n) {
  if (r.kinematic) {
    if (r.kinMoving) MoveKinematic(r, float(k) / n);
  } else if (r.spinKnown) {
    float limit = r.maxAngular;
    if (r.rb->Backend().angularVelocity.SqrMagnitude() > limit * limit && r.body->isActive())
      ClampSpin(r);
  } else if (r.body->isActive()) {
    ClampSpin(r);
  }
  r.spinKnown = false;
  if (!r.ghosts.empty()) PlaceGhosts(r);
}

struct BulletWorld::JointRec {
  Joint* joint = nullptr;
  uint64_t serial = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  bool framed = false;
  btTransform localA, localB;  // joint frame in each transform frame (B: world when fixed)
  btVector3 pivotA, pivotB;    // the pivot in each body's frame (B: world when fixed)
  float limits[3] = {0, 0, 0};
  ConeTwistJoint* cone = nullptr;  // the joint as one of its kinds
  HingeJoint* hinge = nullptr;
  bool warned = false;
  int island = 0;  // scratch of the joint passes
};

class BulletWorld::Filter : public btOverlapFilterCallback {
 public:
  explicit Filter(const BulletWorld& w) : world_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;  // layers
    return world_.ShouldPair(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                             *static_cast<const btCollisionObject*>(p1->m_clientObject));
  }

 private:
  const BulletWorld& world_;
};

}  // namespace wob::bullet
