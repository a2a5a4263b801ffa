#include "backends/bullet/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/BulletShapes.h"
#include "backends/bullet/Prefetch.h"
#include "backends/bullet/TransformWatch.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace wob::bullet {
namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;
// Solid pairs closer than this count as touching (Bullet keeps resting bodies a hair apart).
constexpr float kContactSlop = 0.01f;
// A kinematic body whose transform jumps farther than this in one step is placed, not swept.
constexpr float kTeleportDistance = 2.0f;
// Joint projection stops once every pivot is this close.
constexpr float kProjectionTolerance = 5e-4f;

// Average friction and bounciness of the two colliders, and no hops on a mesh's inner edges.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                    const btCollisionObjectWrapper* w1, int part1, int index1) {
  const btCollisionObject* a = w0->getCollisionObject();
  const btCollisionObject* b = w1->getCollisionObject();
  // Bullet puts a mesh second in its manifolds, which is the side this fix-up expects.
  int type = b->getCollisionShape()->getShapeType();
  if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  (void)part0;
  (void)index0;
  cp.m_combinedFriction = 0.5f * (a->getFriction() + b->getFriction());
  cp.m_combinedRestitution = 0.5f * (a->getRestitution() + b->getRestitution());
  return true;
}

// Records sit in creation order, so a serial is found by halving.
template <class R>
auto Lower(const std::vector<std::unique_ptr<R>>& v, uint64_t serial) {
  return std::lower_bound(v.begin(), v.end(), serial,
                          [](const std::unique_ptr<R>& r, uint64_t s) { return r->serial < s; });
}
template <class R>
R* Find(const std::vector<std::unique_ptr<R>>& v, uint64_t serial) {
  auto it = Lower(v, serial);
  return it != v.end() && (*it)->serial == serial ? it->get() : nullptr;
}
template <class R>
void Erase(std::vector<std::unique_ptr<R>>& v, uint64_t serial) {
  auto it = Lower(v, serial);
  if (it != v.end() && (*it)->serial == serial) v.erase(it);
}

// Gives a component that is not in the world yet a record with the next serial, and the
// component its place; null when it is in already.
template <class R, class S>
R* Enrol(S& sim, std::vector<std::unique_ptr<R>>& records, PhysicsWorld* world,
         uint64_t& nextSerial) {
  if (sim.world == world && sim.slot >= 0) return nullptr;
  R& r = *records.emplace_back(std::make_unique<R>());
  r.serial = nextSerial++;
  sim.world = world;
  sim.serial = r.serial;
  sim.slot = 0;
  return &r;
}

btTransform FrameOf(const Transform& t) {
  return ToBt(t.Position(), t.Rotation());
}

bool Finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

btTransform Blend(const btTransform& a, const btTransform& b, float t) {
  btTransform out;
  out.setOrigin(a.getOrigin().lerp(b.getOrigin(), t));
  out.setRotation(a.getRotation().slerp(b.getRotation(), t));
  return out;
}

// A unit vector at right angles to n.
btVector3 Perpendicular(const btVector3& n) {
  btVector3 a = std::abs(n.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
  return n.cross(a).normalized();
}

}  // namespace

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
  std::shared_ptr<BuiltShape> shape;
  btTransform local = btTransform::getIdentity();  // in the body's transform frame
  std::unique_ptr<btCollisionObject> object;       // a static collider, or a riding trigger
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
  float sweepAbove = 0;  // the move in a step past which the body is swept
  float dampingH = 0;
  float rawMass = -1, rawMaxAngular = -1;
  Vec3 reportVelocity;
  std::vector<BodyRec*> joined;
  std::vector<ColliderRec*> ghosts;  // riding triggers
  std::vector<ColliderRec*> solids;  // compound children; null once left
  TransformWatch watch;              // its transform and every parent
  btTransform comInverse = btTransform::getIdentity();
  btTransform com = btTransform::getIdentity();  // centre of mass in the transform frame
  int island = -1;                               // scratch of the joint passes
  int treeIndex = -1;                            // scratch of the joint tree
  uint64_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::shared_ptr<BuiltShape>> inUse;  // what its shape and its triggers use
  std::vector<ColliderRec*> colliders;             // attached, in creation order
  btVector3 inertiaPerKg{0.1f, 0.1f, 0.1f};
  btTransform kinFrom, kinTo;  // transform frames

  // A solid collider left: the shape keeps its place until the rebuild.
  void DropSolid(ColliderRec* c) {
    std::replace(solids.begin(), solids.end(), c, static_cast<ColliderRec*>(nullptr));
    if (sole == c) sole = nullptr;
  }
};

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

// ---------------------------------------------------------------- set-up

BulletWorld::BulletWorld(Engine& engine) : engine_(engine) {
  for (uint32_t& m : layerMask_) m = ~0u;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  filter_ = std::make_unique<Filter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Bullet's default re-boxes every object each step, statics too, which also keeps moving
  // them between the broadphase's fixed and moving trees. Only awake objects move; a static
  // collider that is placed anew re-boxes itself (SyncStatic), so the rest can stay put.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(ToBt(gravity_));
  gContactAddedCallback = OnContactAdded;
  SetSettings(settings_);
}

BulletWorld::~BulletWorld() {
  book_.Clear();
  for (auto& j : joints_) {
    BreakJoint(*j);
    j->joint->Backend() = {};
  }
  for (auto& c : colliders_) {
    DropObject(*c);
    c->collider->Backend() = {};
  }
  for (auto& b : bodies_) {
    RemoveBodyFromWorld(*b);
    b->rb->Backend().world = nullptr;
    b->rb->Backend().slot = -1;
  }
  for (Ref<Collider>& c : departed_) {
    if (Collider* live = c.get()) live->Backend() = {};
  }
  joints_.clear();
  colliders_.clear();
  bodies_.clear();
  world_.reset();
}

void BulletWorld::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  gravityDirty_ = true;
}

void BulletWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  uint32_t ma = 1u << a, mb = 1u << b;
  if (collide) {
    layerMask_[a] |= mb;
    layerMask_[b] |= ma;
  } else {
    layerMask_[a] &= ~mb;
    layerMask_[b] &= ~ma;
  }
  refilterAll_ = true;
}

bool BulletWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (layerMask_[a] >> b) & 1u;
}

void BulletWorld::ResetLayerCollisions() {
  for (uint32_t& m : layerMask_) m = ~0u;
  refilterAll_ = true;
}

void BulletWorld::SetSettings(const PhysicsSettings& s) {
  settings_ = s;
  settings_.substeps = std::clamp(s.substeps, 1, 16);
  settings_.solverIterations = std::clamp(s.solverIterations, 1, 500);
  btContactSolverInfo& info = world_->getSolverInfo();
  info.m_numIterations = settings_.solverIterations;
  settingsDirty_ = true;
}

// ---------------------------------------------------------------- registration

BulletWorld::BodyRec* BulletWorld::BodyOf(const Rigidbody* rb) const {
  if (!rb || rb->Backend().world != this || rb->Backend().slot < 0) return nullptr;
  return Find(bodies_, rb->Backend().serial);
}

btRigidBody* BulletWorld::NativeBody(const Rigidbody& rb) const {
  BodyRec* r = BodyOf(&rb);
  return r ? r->body.get() : nullptr;
}

void BulletWorld::Add(Rigidbody& rb) {
  BodyRec* r = Enrol(rb.Backend(), bodies_, this, nextSerial_);
  if (!r) return;
  r->rb = &rb;
  r->tag.body = r;
  rb.Backend().sleeping = false;
  attachDirty_ = true;
  orderDirty_ = true;
}

void BulletWorld::Remove(Rigidbody& rb) {
  BodyRec* r = BodyOf(&rb);
  if (!r) return;
  for (auto& j : joints_) {
    if (j->a == r || j->b == r) BreakJoint(*j);
  }
  for (ColliderRec* c : r->colliders) {
    DropObject(*c);
    c->body = nullptr;
    c->tag.body = nullptr;
    c->bodyTransform = nullptr;
    c->attachDirty = true;
  }
  if (r->body) WakeAround(*r->body);
  RemoveBodyFromWorld(*r);
  Rigidbody::Sim& sim = rb.Backend();
  sim = Rigidbody::Sim{};
  Erase(bodies_, r->serial);
  attachDirty_ = true;
  orderDirty_ = true;
}

void BulletWorld::Add(Collider& c) {
  ColliderRec* r = Enrol(c.Backend(), colliders_, this, nextSerial_);
  if (!r) return;
  r->collider = &c;
  r->tag.collider = r;
}

void BulletWorld::Remove(Collider& c) {
  Collider::Sim& sim = c.Backend();
  if (sim.world != this || sim.slot < 0) return;
  ColliderRec* found = Find(colliders_, sim.serial);
  sim.slot = -1;
  if (!found) return;
  ColliderRec& r = *found;
  book_.Leave(r.serial);
  if (r.object) WakeAround(*r.object);
  DropObject(r);
  if (BodyRec* b = r.body) {
    // The body's shape may still point at this collider's: it is dropped at the rebuild.
    b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), &r),
                       b->colliders.end());
    b->DropSolid(&r);
    b->ghosts.erase(std::remove(b->ghosts.begin(), b->ghosts.end(), &r), b->ghosts.end());
    b->dirtyShape = true;
    if (b->body) b->body->activate(true);
  }
  Erase(colliders_, r.serial);
  departed_.emplace_back(&c);
}

void BulletWorld::Forget(Collider& c) {
  book_.Freed();
  book_.DeliverOwed();
  departed_.erase(std::remove_if(departed_.begin(), departed_.end(),
                                 [&](const Ref<Collider>& d) { return !d || d.get() == &c; }),
                  departed_.end());
  if (c.Backend().slot < 0) c.Backend().world = nullptr;
}

void BulletWorld::Add(Joint& j) {
  if (JointRec* r = Enrol(j.Backend(), joints_, this, nextSerial_)) r->joint = &j;
}

void BulletWorld::Remove(Joint& j) {
  Joint::Sim& sim = j.Backend();
  if (sim.world != this || sim.slot < 0) return;
  JointRec* found = Find(joints_, sim.serial);
  sim = Joint::Sim{};
  if (!found) return;
  JointRec& r = *found;
  BodyRec* a = r.a;
  BodyRec* b = r.b;
  BreakJoint(r);
  Erase(joints_, r.serial);
  // The two may touch now: fresh broadphase entries let the filter see them again.
  if (a && a->inWorld) ReAdd(*a);
  if (b && b->inWorld) ReAdd(*b);
}

// ---------------------------------------------------------------- filtering

// A bit for a body taken from its address: only ever a quick "certainly not joined", so the
// outcome never depends on where the heap put the record.
uint64_t BulletWorld::JoinBit(const BodyRec* b) {
  return uint64_t{1} << ((reinterpret_cast<uintptr_t>(b) >> 6) & 63);
}

// What the filter needs of an object, kept in the object's own spare fields (set as it enters
// the world, which it does afresh whenever one of them changes): Bullet asks about every
// overlap of a moving entry every step, and the object's line is at hand where our records
// would be a few lines further.
void BulletWorld::MarkForFilter(btCollisionObject& o, const Tag& tag) {
  const BodyRec* b = tag.body;
  bool trigger = tag.collider && tag.collider->trigger;
  o.setUserIndex(b ? static_cast<int>(b->serial & 0x7fffffff) : -1);
  o.setUserIndex2((trigger ? kFilterTrigger : 0) | (b && !b->kinematic ? kFilterDynamic : 0));
}

bool BulletWorld::ShouldPair(const btCollisionObject& o0, const btCollisionObject& o1) const {
  // The layers were tested on the broadphase entries.
  if (o0.getUserIndex() == o1.getUserIndex()) return false;  // one body, or static and static
  int flags = o0.getUserIndex2() | o1.getUserIndex2();
  // Solid pairs need something that moves by itself; joined bodies are kept apart by the
  // joints themselves (Bullet's ignore lists), after the pair is found.
  if (!(flags & kFilterTrigger)) return flags & kFilterDynamic;
  // A trigger riding a body never meets the bodies joined to it either.
  auto* t0 = static_cast<const Tag*>(o0.getUserPointer());
  auto* t1 = static_cast<const Tag*>(o1.getUserPointer());
  const BodyRec* b0 = t0 ? t0->body : nullptr;
  const BodyRec* b1 = t1 ? t1->body : nullptr;
  return !(b0 && b1 && (b0->joinedBits & JoinBit(b1)) &&
           std::find(b0->joined.begin(), b0->joined.end(), b1) != b0->joined.end());
}

// ---------------------------------------------------------------- the step

void BulletWorld::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  Sync(dt);
  Simulate(dt);
  WriteBack();
  book_.DeliverOwed();
  CollectHits();
  book_.Report(hits_, points_);
}

void BulletWorld::Sync(float dt) {
  float h = dt / settings_.substeps;
  if (refilterAll_) {
    refilterAll_ = false;
    for (auto& b : bodies_) {
      if (b->inWorld) ReAdd(*b);
    }
    for (auto& c : colliders_) {
      if (c->object && c->objectInWorld && !c->body) {
        world_->removeCollisionObject(c->object.get());
        AddObject(*c->object);
      }
    }
  }
  // The records and what they point at are spread over the heap and the solver has pushed
  // them out of the cache since the last step: the ones a few places ahead are asked for while
  // this one is worked on (the record, then its component, then the component's object).
  for (size_t i = 0, n = bodies_.size(); i < n; ++i) {
    if (i + 8 < n) Prefetch(bodies_[i + 8].get(), 4);
    if (i + 4 < n) Prefetch(bodies_[i + 4]->rb, 2);
    if (i + 2 < n) Prefetch(&bodies_[i + 2]->rb->gameObject(), 2);
    SyncBodyPose(*bodies_[i]);
  }
  if (attachDirty_) {
    attachDirty_ = false;
    for (auto& c : colliders_) c->attachDirty = true;
  }
  for (size_t i = 0, n = colliders_.size(); i < n; ++i) {
    if (i + 8 < n) Prefetch(colliders_[i + 8].get(), 4);
    if (i + 4 < n) Prefetch(colliders_[i + 4]->collider, 2);
    if (i + 2 < n) Prefetch(&colliders_[i + 2]->collider->gameObject(), 2);
    SyncCollider(*colliders_[i]);
  }
  for (auto& b : bodies_) {
    if (!b->built || b->dirtyShape) Rebuild(*b);
    ApplyParams(*b, h);
    ApplyPushes(*b, dt);
    PreparePass(*b, 1, settings_.substeps);
  }
  gravityDirty_ = false;
  if (settingsDirty_) UpdateJointParams();
  settingsDirty_ = false;
  for (auto& j : joints_) {
    if (!j->constraint) FormJoint(*j);
    if (j->constraint) ApplyJointLimits(*j);
  }
}

void BulletWorld::SyncBodyPose(BodyRec& r) {
  r.moved = false;
  r.chainMoved = false;
  if (!r.built) return;
  const Transform& t = r.rb->transform();
  if (!r.watch.Changed(t, nullptr)) return;
  r.chainMoved = true;
  // Game code wrote the transform (or one above it): the body goes where it says.
  btTransform target = FrameOf(t);
  btTransform current = r.body->getWorldTransform() * r.comInverse;
  if (r.kinematic && current.getOrigin().distance(target.getOrigin()) <= kTeleportDistance) {
    r.kinFrom = current;
    r.kinTo = target;
    r.kinMoving = true;
  } else {
    r.body->setWorldTransform(target * r.com);
    r.body->setInterpolationWorldTransform(target * r.com);
    r.body->updateInertiaTensor();
    r.kinMoving = false;
    if (!r.kinematic) r.body->activate(true);
    r.moved = true;
  }
  r.watch.Capture(t, nullptr);
  if (r.watch.Depth() != r.depth) {
    r.depth = r.watch.Depth();  // moved under another parent
    orderDirty_ = true;
  }
}

BulletWorld::BodyRec* BulletWorld::FindBody(const ColliderRec& r) const {
  for (GameObject* o = &r.collider->gameObject(); o; o = o->Parent()) {
    for (auto& c : o->Components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      if (BodyRec* b = BodyOf(rb)) return b;
    }
  }
  return nullptr;
}

void BulletWorld::Attach(ColliderRec& r, BodyRec* body) {
  if (BodyRec* old = r.body) {
    old->colliders.erase(std::remove(old->colliders.begin(), old->colliders.end(), &r),
                         old->colliders.end());
    old->DropSolid(&r);
    old->ghosts.erase(std::remove(old->ghosts.begin(), old->ghosts.end(), &r), old->ghosts.end());
    old->dirtyShape = true;
  }
  DropObject(r);
  r.body = body;
  r.tag.body = body;
  r.bodyTransform = body ? &body->rb->transform() : nullptr;
  if (body) {
    auto at =
        std::lower_bound(body->colliders.begin(), body->colliders.end(), &r,
                         [](ColliderRec* a, ColliderRec* b) { return a->serial < b->serial; });
    body->colliders.insert(at, &r);
    body->dirtyShape = true;
  }
}

void BulletWorld::DropObject(ColliderRec& r) {
  if (!r.object) return;
  if (r.objectInWorld) world_->removeCollisionObject(r.object.get());
  r.objectInWorld = false;
  r.object.reset();
}

void BulletWorld::SyncCollider(ColliderRec& r) {
  Collider& c = *r.collider;
  const Transform& t = c.transform();
  const Transform* stop = r.bodyTransform;
  bool moved = r.watch.Changed(t, stop);
  // Nothing written since it was built (nearly every collider, nearly every step).
  if (r.built && !r.attachDirty && !moved && !(r.body && r.body->chainMoved) &&
      c.isTrigger == r.trigger && c.center == r.center && c.friction == r.friction &&
      c.bounciness == r.bounciness && c.gameObject().Layer() == r.layer && c.Shape() == r.desc)
    return;
  bool recapture = moved || !r.built;
  if (r.attachDirty || moved) {
    BodyRec* b = FindBody(r);
    if (b != r.body || !r.built) {
      Attach(r, b);
      recapture = true;
    }
    r.attachDirty = false;
    stop = r.bodyTransform;
  }
  ColliderShape desc = c.Shape();
  // Scale only changes with a write somewhere above, which the watches see.
  bool rescan = !r.built || moved || (r.body ? r.body->chainMoved : false);
  Vec3 scale = rescan ? t.LossyScale() : r.scale;
  int layer = c.gameObject().Layer();
  bool reshaped = !r.built || !(desc == r.desc) || !(scale == r.scale);
  bool refilter = r.built && (c.isTrigger != r.trigger || layer != r.layer);
  bool placed = !r.built || moved || !(c.center == r.center);
  bool material = !r.built || c.friction != r.friction || c.bounciness != r.bounciness;
  // The old shape lives until Bullet objects no longer point at it: a static one is re-shaped
  // below, a body's keeps its old shapes until it is rebuilt.
  std::shared_ptr<BuiltShape> old;
  if (reshaped) {
    old = r.shape;
    r.shape = BuildShape(
        desc, scale,
        r.body && !r.body->rb->isKinematic && desc.kind == ColliderShape::Kind::TriangleMesh);
    if (r.shape && r.shape->droppedTriangles > 0)
      engine_.Log("physics: " + c.gameObject().Path() + ": mesh triangles with bad indices " +
                  "were left out");
    r.desc = desc;
    r.scale = scale;
  }
  r.center = c.center;
  r.trigger = c.isTrigger;
  r.layer = layer;
  r.friction = c.friction;
  r.bounciness = c.bounciness;
  bool first = !r.built;
  r.built = true;
  if (reshaped || refilter || placed || material || first) {
    if (r.body) {
      r.body->dirtyShape = true;
    } else {
      SyncStatic(r, reshaped || first, placed, refilter);
    }
  }
  if (recapture) r.watch.Capture(t, stop);
}

void BulletWorld::SyncStatic(ColliderRec& r, bool reshaped, bool moved, bool refilter) {
  const Transform& t = r.collider->transform();
  btTransform pose(ToBt(t.Rotation()), ToBt(t.TransformPoint(r.center)));
  if (!r.shape) {
    DropObject(r);
    return;
  }
  bool fresh = !r.object;
  if (fresh) {
    r.object = std::make_unique<btCollisionObject>();
    r.object->setUserPointer(&r.tag);
  }
  if (r.objectInWorld && !fresh && (moved || reshaped)) WakeAround(*r.object);
  if (r.objectInWorld && (reshaped || refilter)) {
    world_->removeCollisionObject(r.object.get());
    r.objectInWorld = false;
  }
  int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r.object->setCollisionFlags(flags);
  r.object->setCollisionShape(r.shape->shape.get());
  r.object->setWorldTransform(pose);
  r.object->setInterpolationWorldTransform(pose);
  r.object->setFriction(r.friction);
  r.object->setRestitution(r.bounciness);
  // Solid statics sleep like Bullet's own; triggers stay awake to see sleeping bodies.
  r.object->forceActivationState(r.trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
  if (!r.objectInWorld) {
    AddObject(*r.object);
    r.objectInWorld = true;
  } else {
    world_->updateSingleAabb(r.object.get());
  }
  if (moved || reshaped) WakeAround(*r.object);
}

void BulletWorld::Rebuild(BodyRec& r) {
  Rigidbody& rb = *r.rb;
  const Transform& t = rb.transform();
  // Where the transform frame is now: Bullet's pose when there is one (exact), else the
  // transform's.
  btTransform frame = r.built ? r.body->getWorldTransform() * r.comInverse : FrameOf(t);
  btTransform inverseT = FrameOf(t).inverse();

  std::vector<ColliderRec*> shaped;
  for (ColliderRec* c : r.colliders) {
    const Transform& ct = c->collider->transform();
    c->local = inverseT * btTransform(ToBt(ct.Rotation()), ToBt(ct.TransformPoint(c->center)));
    if (c->shape) shaped.push_back(c);
  }

  // Mass properties from every collider, triggers too, so that a limb turned into a trigger
  // for a moment swings the same way.
  float mass = std::isfinite(rb.mass) ? std::max(rb.mass, 1e-4f) : 1.0f;
  btTransform com = btTransform::getIdentity();
  btVector3 inertia(0.1f, 0.1f, 0.1f);
  if (shaped.size() == 1) {
    com = shaped[0]->local;
    shaped[0]->shape->shape->calculateLocalInertia(1.0f, inertia);
  } else if (shaped.size() > 1) {
    btCompoundShape all(false, static_cast<int>(shaped.size()));
    std::vector<btScalar> masses;
    float volume = 0;
    for (ColliderRec* c : shaped) volume += c->shape->volume;
    for (ColliderRec* c : shaped) {
      all.addChildShape(c->local, c->shape->shape.get());
      masses.push_back(volume > 0 ? c->shape->volume / volume : 1.0f / shaped.size());
    }
    all.calculatePrincipalAxisTransform(masses.data(), com, inertia);
  }
  if (!Finite(inertia) || inertia.x() <= 0 || inertia.y() <= 0 || inertia.z() <= 0)
    inertia = btVector3(0.1f, 0.1f, 0.1f);
  r.inertiaPerKg = inertia;

  // The solid shape.
  std::vector<ColliderRec*> solids;
  std::vector<ColliderRec*> ghosts;
  for (ColliderRec* c : shaped) (c->trigger ? ghosts : solids).push_back(c);
  std::vector<std::shared_ptr<BuiltShape>> inUse;
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  if (solids.size() == 1 && shaped.size() == 1) {
    shape = solids[0]->shape->shape.get();
  } else if (solids.empty()) {
    // An empty compound has no finite bounds and Bullet would drop the body.
    shape = &noShape_;
  } else {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    for (ColliderRec* c : solids)
      compound->addChildShape(com.inverse() * c->local, c->shape->shape.get());
    shape = compound.get();
  }
  for (ColliderRec* c : shaped) inUse.push_back(c->shape);
  uint32_t bits = 0;
  for (ColliderRec* c : solids) bits |= 1u << c->layer;

  if (r.inWorld) RemoveBodyFromWorld(r);
  if (!r.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia * mass);
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserPointer(&r.tag);
    r.body->setFlags(r.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.body->setLinearVelocity(ToBt(rb.Backend().velocity));
    r.body->setAngularVelocity(ToBt(rb.Backend().angularVelocity));
    r.kinematic = false;
    r.mass = mass;
    r.useGravity = rb.useGravity;
    r.body->setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    r.body->setSleepingThresholds(settings_.sleepLinear, settings_.sleepAngular);
  } else {
    r.body->setCollisionShape(shape);
  }
  r.compound = std::move(compound);
  r.inUse = std::move(inUse);
  r.solids = std::move(solids);
  r.sole = r.solids.size() == 1 ? r.solids[0] : nullptr;
  r.ghosts = std::move(ghosts);
  r.layerBits = bits;
  r.com = com;
  r.comInverse = com.inverse();
  rb.Backend().centerOfMass = FromBt(com.getOrigin());

  btTransform world = frame * com;
  r.body->setWorldTransform(world);
  r.body->setInterpolationWorldTransform(world);
  if (r.kinematic) {
    r.body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    r.body->setMassProps(mass, inertia * mass);
    r.mass = mass;
  }
  r.body->updateInertiaTensor();
  r.body->setFriction(r.solids.empty() ? 0.6f : r.solids[0]->friction);
  r.body->setRestitution(r.solids.empty() ? 0.0f : r.solids[0]->bounciness);
  r.body->setCollisionFlags(r.body->getCollisionFlags() |
                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  // Sweeps fast bodies so that a hard push does not carry them through a wall.
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 ext = (hi - lo) * 0.5f;
  float smallest = r.solids.empty() ? 0 : std::max(0.0f, ext[ext.minAxis()]);
  r.sweepAbove = smallest * 0.5f;
  r.continuous = rb.continuous;
  r.body->setCcdMotionThreshold(r.continuous ? r.sweepAbove : 0);
  r.body->setCcdSweptSphereRadius(smallest * 0.8f);

  for (ColliderRec* c : r.ghosts) {
    if (!c->object) {
      c->object = std::make_unique<btCollisionObject>();
      c->object->setUserPointer(&c->tag);
    }
    c->object->setCollisionShape(c->shape->shape.get());
    c->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c->object->forceActivationState(DISABLE_DEACTIVATION);
  }
  for (ColliderRec* c : r.colliders) {
    if (c->trigger || !c->shape) continue;
    DropObject(*c);
  }
  bool wasBuilt = r.built;
  r.built = true;
  r.dirtyShape = false;
  if (!wasBuilt) {
    r.watch.Capture(t, nullptr);
    r.depth = r.watch.Depth();
  }
  orderDirty_ = true;
  AddBodyToWorld(r);
  r.body->activate(true);
  for (auto& j : joints_) {
    if (j->a == &r || j->b == &r) BreakJoint(*j);
  }
}

void BulletWorld::AddBodyToWorld(BodyRec& r) {
  if (r.inWorld) return;
  AddObject(*r.body);
  r.inWorld = true;
  PlaceGhosts(r);
  for (ColliderRec* c : r.ghosts) {
    if (!c->objectInWorld) {
      AddObject(*c->object);
      c->objectInWorld = true;
    }
  }
}

// The layers go into the broadphase's own group and mask, so that pairs whose layers never
// meet are turned away before the filter looks at the records.
void BulletWorld::AddObject(btCollisionObject& o) {
  const Tag& tag = *static_cast<const Tag*>(o.getUserPointer());
  uint32_t group = tag.collider ? 1u << tag.collider->layer : tag.body->layerBits;
  uint32_t mask = 0;
  for (uint32_t rest = group; rest; rest &= rest - 1) mask |= layerMask_[std::countr_zero(rest)];
  auto g = static_cast<int>(group), m = static_cast<int>(mask);
  MarkForFilter(o, tag);
  if (btRigidBody* b = btRigidBody::upcast(&o)) {
    world_->addRigidBody(b, g, m);
  } else {
    world_->addCollisionObject(&o, g, m);
  }
}

void BulletWorld::RemoveBodyFromWorld(BodyRec& r) {
  for (ColliderRec* c : r.ghosts) {
    if (c->object && c->objectInWorld) {
      world_->removeCollisionObject(c->object.get());
      c->objectInWorld = false;
    }
  }
  if (r.body && r.inWorld) world_->removeRigidBody(r.body.get());
  r.inWorld = false;
}

void BulletWorld::ReAdd(BodyRec& r) {
  RemoveBodyFromWorld(r);
  AddBodyToWorld(r);
}

void BulletWorld::PlaceGhosts(BodyRec& r) {
  if (r.ghosts.empty()) return;
  btTransform frame = r.body->getWorldTransform() * r.comInverse;
  for (ColliderRec* c : r.ghosts) {
    c->object->setWorldTransform(frame * c->local);
    c->object->setInterpolationWorldTransform(frame * c->local);
  }
}

void BulletWorld::WakeAround(const btCollisionObject& object) {
  struct Wake : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
      if (btRigidBody* b = btRigidBody::upcast(o); b && !b->isStaticOrKinematicObject())
        b->activate(true);
      return true;
    }
  } wake;
  if (!object.getCollisionShape()) return;
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  btVector3 pad(0.05f, 0.05f, 0.05f);
  broadphase_->aabbTest(lo - pad, hi + pad, wake);
}

void BulletWorld::SetKinematic(BodyRec& r, bool kinematic) {
  RemoveBodyFromWorld(r);
  btRigidBody& b = *r.body;
  int flags = b.getCollisionFlags();
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  if (kinematic) {
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(0, btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(r.mass, r.inertiaPerKg * r.mass);
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
  }
  b.updateInertiaTensor();
  r.kinematic = kinematic;
  r.kinMoving = false;
  r.rb->Backend().velocity = {};
  r.rb->Backend().angularVelocity = {};
  AddBodyToWorld(r);
}

void BulletWorld::ApplyParams(BodyRec& r, float h) {
  Rigidbody& rb = *r.rb;
  // The fields as last seen (nearly always): nothing to hand on.
  if (rb.mass == r.rawMass && rb.isKinematic == r.kinematic && rb.useGravity == r.useGravity &&
      rb.drag == r.drag && rb.angularDrag == r.angularDrag && h == r.dampingH &&
      rb.maxAngularVelocity == r.rawMaxAngular && rb.continuous == r.continuous && !gravityDirty_ &&
      !settingsDirty_)
    return;
  r.rawMass = rb.mass;
  r.rawMaxAngular = rb.maxAngularVelocity;
  btRigidBody& b = *r.body;
  float mass = std::isfinite(rb.mass) ? std::max(rb.mass, 1e-4f) : 1.0f;
  if (mass != r.mass) {
    r.mass = mass;
    if (!r.kinematic) {
      b.setMassProps(mass, r.inertiaPerKg * mass);
      b.updateInertiaTensor();
    }
    gravityDirty_ = true;
  }
  if (rb.isKinematic != r.kinematic) {
    SetKinematic(r, rb.isKinematic);
    for (auto& j : joints_) {
      if (j->constraint && (j->a == &r || j->b == &r)) ApplyJointLimits(*j);
    }
  }
  if (gravityDirty_ || rb.useGravity != r.useGravity || mass != r.mass) {
    r.useGravity = rb.useGravity;
    b.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  }
  if (rb.drag != r.drag || rb.angularDrag != r.angularDrag || h != r.dampingH) {
    r.drag = rb.drag;
    r.angularDrag = rb.angularDrag;
    r.dampingH = h;
    // Drag takes drag·h of the speed per pass; Bullet damps by (1 - d)^h: match the two.
    auto damping = [h](float drag) {
      if (!std::isfinite(drag) || drag <= 0) return 0.0f;
      float keep = std::max(0.0f, 1.0f - drag * h);
      return 1.0f - std::pow(keep, 1.0f / h);
    };
    b.setDamping(damping(rb.drag), damping(rb.angularDrag));
  }
  if (settingsDirty_) b.setSleepingThresholds(settings_.sleepLinear, settings_.sleepAngular);
  if (rb.continuous != r.continuous) {
    r.continuous = rb.continuous;
    b.setCcdMotionThreshold(r.continuous ? r.sweepAbove : 0);
  }
  r.maxAngular =
      std::isfinite(rb.maxAngularVelocity) ? std::max(0.0f, rb.maxAngularVelocity) : 7.0f;
}

void BulletWorld::ApplyPushes(BodyRec& r, float dt) {
  Rigidbody::Sim& s = r.rb->Backend();
  btRigidBody& b = *r.body;
  bool touched =
      s.pushed || s.velocityWritten || s.angularWritten || s.movePositionSet || s.moveRotationSet;
  if (!touched && !s.wake && !s.sleepRequest) {
    // Nothing asked of it (most bodies, most steps): nothing to apply or to clear, and
    // Bullet's velocities are still the ones written back after the last step.
    r.reportVelocity = s.velocity;
    r.spinKnown = true;
    return;
  }
  if (s.movePositionSet || s.moveRotationSet) {
    btTransform frame = b.getWorldTransform() * r.comInverse;
    btTransform target = frame;
    if (s.movePositionSet) target.setOrigin(ToBt(s.movePosition));
    if (s.moveRotationSet) target.setRotation(ToBt(s.moveRotation));
    if (r.kinematic) {
      r.kinFrom = frame;
      r.kinTo = target;
      r.kinMoving = true;
      r.writeKinematic = true;
    } else {
      b.setWorldTransform(target * r.com);
      b.setInterpolationWorldTransform(target * r.com);
      b.updateInertiaTensor();
      r.moved = true;
    }
  }
  if (!r.kinematic) {
    if (s.velocityWritten) b.setLinearVelocity(ToBt(s.velocity));
    if (s.angularWritten) b.setAngularVelocity(ToBt(s.angularVelocity));
    if (s.pushed) {
      using M = ForceMode;
      auto at = [&](int kind, M m) { return ToBt(s.push[kind][static_cast<int>(m)]); };
      btVector3 dv = (at(0, M::Impulse) + at(0, M::Force) * dt) * b.getInvMass() +
                     at(0, M::VelocityChange) + at(0, M::Acceleration) * dt;
      btVector3 dw = b.getInvInertiaTensorWorld() * (at(1, M::Impulse) + at(1, M::Force) * dt) +
                     at(1, M::VelocityChange) + at(1, M::Acceleration) * dt;
      if (Finite(dv) && Finite(dw)) {
        b.setLinearVelocity(b.getLinearVelocity() + dv);
        b.setAngularVelocity(b.getAngularVelocity() + dw);
      }
    }
    if (touched || s.wake) {
      b.activate(true);
    } else if (s.sleepRequest) {
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
      b.setActivationState(ISLAND_SLEEPING);
      if (r.inWorld) world_->updateSingleAabb(&b);  // asleep, it is boxed no more
    }
  }
  for (auto& k : s.push) {
    for (Vec3& v : k) v = {};
  }
  s.pushed = s.velocityWritten = s.angularWritten = false;
  s.movePositionSet = s.moveRotationSet = false;
  s.wake = s.sleepRequest = false;
  r.reportVelocity = FromBt(b.getLinearVelocity());
}

void BulletWorld::Simulate(float dt) {
  int n = settings_.substeps;
  float h = dt / n;
  for (int k = 1; k <= n; ++k) {
    if (k > 1) {
      for (auto& r : bodies_) PreparePass(*r, k, n);
    }
    world_->stepSimulation(h, 0, h);
    ProjectJoints();
  }
}

// Gets a body ready for solver pass k of n (the first while it is synced): a kinematic body
// part of the way along its move, a fast spinner held to its limit (before each pass, so that
// the joints still hold the limbs together), riding triggers in place.
void BulletWorld::PreparePass(BodyRec& r, int k, int n) {
  if (r.kinematic) {
    if (r.kinMoving) r.body->setWorldTransform(Blend(r.kinFrom, r.kinTo, float(k) / n) * r.com);
  } else if (r.spinKnown) {
    float limit = r.maxAngular;
    if (r.rb->Backend().angularVelocity.SqrMagnitude() > limit * limit && r.body->isActive())
      ClampSpin(r);
  } else if (r.body->isActive()) {
    ClampSpin(r);
  }
  r.spinKnown = false;
  PlaceGhosts(r);
}

void BulletWorld::ClampSpin(BodyRec& r) {
  btRigidBody& b = *r.body;
  btScalar w2 = b.getAngularVelocity().length2();
  if (!(w2 > r.maxAngular * r.maxAngular)) return;  // nearly always: no root taken
  btScalar w = std::sqrt(w2);
  if (w > r.maxAngular) b.setAngularVelocity(b.getAngularVelocity() * (r.maxAngular / w));
}

void BulletWorld::WriteBack() {
  if (orderDirty_) {
    writeOrder_.clear();
    for (auto& b : bodies_) writeOrder_.push_back(b.get());
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyRec* a, const BodyRec* b) { return a->depth < b->depth; });
    orderDirty_ = false;
  }
  for (size_t i = 0, n = writeOrder_.size(); i < n; ++i) {
    if (i + 4 < n) Prefetch(writeOrder_[i + 4]->body.get(), 2);
    BodyRec* r = writeOrder_[i];
    btRigidBody& b = *r->body;
    bool asleep = b.getActivationState() == ISLAND_SLEEPING;
    // Still asleep where it was, at the top of its tree: nothing can have changed (Bullet keeps
    // sleepers at rest).
    if (asleep && r->wasAsleep && !r->kinematic && !r->moved && r->depth == 1) continue;
    r->wasAsleep = asleep;
    if (r->kinematic) {
      r->reportVelocity = FromBt(b.getLinearVelocity());
    } else if (r->joined.empty()) {
      ClampSpin(*r);
    }
    Rigidbody& rb = *r->rb;
    Rigidbody::Sim& s = rb.Backend();
    s.velocity = FromBt(b.getLinearVelocity());
    s.angularVelocity = FromBt(b.getAngularVelocity());
    s.sleeping = asleep;
    Transform& t = rb.transform();
    bool write;
    btTransform frame;
    if (r->kinematic) {
      write = r->writeKinematic;
      frame = r->kinTo;
      r->writeKinematic = false;
      r->kinMoving = false;
    } else {
      // Parents are written first; a child whose parent moved is put back where it is.
      write = b.isActive() || r->moved || r->watch.Changed(t, nullptr);
      frame = b.getWorldTransform() * r->comInverse;
    }
    if (!write) continue;
    t.SetPositionAndRotation(FromBt(frame.getOrigin()), FromBt(frame.getRotation()));
    r->watch.Capture(t, nullptr);
  }
}

BulletWorld::ColliderRec* BulletWorld::Resolve(const Tag& tag, int index) const {
  if (tag.collider) return tag.collider;
  const BodyRec* b = tag.body;
  if (!b) return nullptr;
  if (b->sole) return b->sole;
  if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[index];
  return nullptr;
}

void BulletWorld::CollectHits() {
  hits_.clear();
  points_.clear();
  int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    if (i + 4 < count) {
      // Its first point (positions, normal, distance and child indices span two lines), and
      // the line after the points that holds the objects and the count.
      const auto* ahead = reinterpret_cast<const char*>(
          &dispatcher_->getManifoldByIndexInternal(i + 4)->getContactPoint(0));
      __builtin_prefetch(ahead + offsetof(btManifoldPoint, m_positionWorldOnB));
      __builtin_prefetch(ahead + offsetof(btManifoldPoint, m_index1));
      __builtin_prefetch(ahead + MANIFOLD_CACHE_SIZE * sizeof(btManifoldPoint));
    }
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    auto* t0 = static_cast<const Tag*>(m->getBody0()->getUserPointer());
    auto* t1 = static_cast<const Tag*>(m->getBody1()->getUserPointer());
    if (!t0 || !t1) continue;
    // Bodies asleep neither stay nor leave: their pairs are only held.
    // A body's own object is the manifold's (already at hand); a riding trigger asks its body.
    auto active = [](const Tag* t, const btCollisionObject* o) {
      return t->body && (t->collider ? t->body->body->isActive() : o->isActive());
    };
    bool awake = active(t0, m->getBody0()) || active(t1, m->getBody1());
    // Only a body of several solids needs each point's child to tell its collider.
    bool each0 = !t0->collider && t0->body && !t0->body->sole;
    bool each1 = !t1->collider && t1->body && !t1->body->sole;
    ColliderRec* whole0 = each0 ? nullptr : Resolve(*t0, -1);
    ColliderRec* whole1 = each1 ? nullptr : Resolve(*t1, -1);
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      ColliderRec* c0 = each0 ? Resolve(*t0, cp.m_index0) : whole0;
      ColliderRec* c1 = each1 ? Resolve(*t1, cp.m_index1) : whole1;
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->trigger || c1->trigger;
      float d = cp.getDistance();
      if (awake && (trigger ? d > 0 : d > kContactSlop)) continue;
      bool swap = c1->serial < c0->serial;
      ColliderRec* lo = swap ? c1 : c0;
      ColliderRec* hi = swap ? c0 : c1;
      PairKey key{lo->serial, hi->serial, trigger};
      // Points of one pair found one after another make one run.
      bool sameRun = !hits_.empty() && hits_.back().key == key;
      if (!awake) {
        if (!sameRun) {
          hits_.emplace_back();
          hits_.back().key = key;
          hits_.back().held = true;
        }
        continue;
      }
      if (!sameRun) {
        Hit& h = hits_.emplace_back();
        h.key = key;
        h.lo = lo->collider;
        h.hi = hi->collider;
        h.loBody = lo->body ? lo->body->rb : nullptr;
        h.hiBody = hi->body ? hi->body->rb : nullptr;
        h.loVelocity = lo->body ? lo->body->reportVelocity : Vec3{};
        h.hiVelocity = hi->body ? hi->body->reportVelocity : Vec3{};
        h.first = static_cast<uint32_t>(points_.size());
      }
      ++hits_.back().count;
      ContactPoint& point = points_.emplace_back();
      // Bullet's normal points from body 1 to body 0.
      Vec3 n = FromBt(cp.m_normalWorldOnB);
      point.normal = swap ? -n : n;
      point.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
      point.separation = d;
    }
  }
}

// ---------------------------------------------------------------- joints

void BulletWorld::FormJoint(JointRec& j) {
  Joint& joint = *j.joint;
  BodyRec* a = BodyOf(joint.gameObject().GetComponent<Rigidbody>());
  if (!a || !a->built) {
    if (!j.warned && !joint.gameObject().GetComponent<Rigidbody>()) {
      engine_.Log("physics: " + joint.gameObject().Path() + ": a joint needs a Rigidbody");
      j.warned = true;
    }
    return;
  }
  Rigidbody* other = joint.connectedBody.get();
  BodyRec* b = nullptr;
  if (other) {
    b = BodyOf(other);
    if (!b || !b->built) return;
    if (b == a) {
      if (!j.warned) engine_.Log("physics: " + joint.gameObject().Path() + ": joint to itself");
      j.warned = true;
      return;
    }
  }
  auto* cone = dynamic_cast<ConeTwistJoint*>(&joint);
  auto* hinge = dynamic_cast<HingeJoint*>(&joint);
  if (!cone && !hinge) return;
  j.cone = cone;
  j.hinge = hinge;
  if (!j.framed) {
    const Transform& ta = joint.transform();
    Vec3 anchor = ta.TransformPoint(joint.anchor);
    btVector3 axis = ToBt(ta.TransformDirection(joint.axis));
    axis = axis.length2() > 1e-12f ? axis.normalized() : ToBt(ta.Right());
    btVector3 x, y, z;
    if (cone) {
      // Twist about x; swing1 about z (the swing axis), swing2 about y.
      btVector3 swing = ToBt(ta.TransformDirection(cone->swingAxis));
      swing -= axis * axis.dot(swing);
      z = swing.length2() > 1e-12f ? swing.normalized() : Perpendicular(axis);
      x = axis;
      y = z.cross(x);
    } else {
      z = axis;  // Bullet hinges turn about z
      x = Perpendicular(axis);
      y = z.cross(x);
    }
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    btTransform frame(basis, ToBt(anchor));
    j.localA = FrameOf(ta).inverse() * frame;
    if (other) {
      const Transform& tb = other->transform();
      if (joint.autoConfigureConnectedAnchor)
        joint.connectedAnchor = tb.InverseTransformPoint(anchor);
      btTransform frameB(basis, ToBt(tb.TransformPoint(joint.connectedAnchor)));
      j.localB = FrameOf(tb).inverse() * frameB;
    } else {
      if (joint.autoConfigureConnectedAnchor) joint.connectedAnchor = anchor;
      j.localB = btTransform(basis, ToBt(joint.connectedAnchor));
    }
    j.framed = true;
  }
  btTransform frameA = a->comInverse * j.localA;
  btTransform frameB = b ? b->comInverse * j.localB : j.localB;
  j.pivotA = frameA.getOrigin();
  j.pivotB = frameB.getOrigin();
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  if (cone) {
    j.constraint = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, frameB);
  } else {
    j.constraint = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB);
  }
  j.a = a;
  j.b = b;
  j.limits[0] = j.limits[1] = j.limits[2] = -1e9f;
  ApplyJointLimits(j);
  btTypedConstraint& c = *j.constraint;
  if (cone) {
    for (int axis = 0; axis < 3; ++axis) {
      c.setParam(BT_CONSTRAINT_ERP, settings_.jointErp, axis);
      c.setParam(BT_CONSTRAINT_CFM, settings_.jointCfm, axis);
    }
  } else {
    c.setParam(BT_CONSTRAINT_ERP, settings_.jointErp, -1);
    c.setParam(BT_CONSTRAINT_STOP_ERP, settings_.jointErp, -1);
    c.setParam(BT_CONSTRAINT_CFM, settings_.jointCfm, -1);
  }
  world_->addConstraint(&c, true);
  if (b) {
    a->joined.push_back(b);
    b->joined.push_back(a);
    a->joinedBits |= JoinBit(b);
    b->joinedBits |= JoinBit(a);
    // Pairs the two already had are dropped by entering the broadphase afresh.
    ReAdd(*a);
    ReAdd(*b);
  }
}

void BulletWorld::BreakJoint(JointRec& j) {
  if (!j.constraint) return;
  world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  if (j.a && j.b) {
    auto unlink = [](BodyRec* from, BodyRec* to) {
      auto it = std::find(from->joined.begin(), from->joined.end(), to);
      if (it != from->joined.end()) from->joined.erase(it);
      from->joinedBits = 0;
      for (const BodyRec* other : from->joined) from->joinedBits |= JoinBit(other);
    };
    unlink(j.a, j.b);
    unlink(j.b, j.a);
  }
  j.a = j.b = nullptr;
}

void BulletWorld::ApplyJointLimits(JointRec& j) {
  btTypedConstraint& c = *j.constraint;
  // Two bodies that cannot move have nothing to solve.
  bool still = j.a->kinematic && (!j.b || j.b->kinematic);
  if (c.isEnabled() == still) c.setEnabled(!still);
  if (ConeTwistJoint* cone = j.cone) {
    float l[3] = {cone->swing1, cone->swing2, cone->twist};
    if (l[0] == j.limits[0] && l[1] == j.limits[1] && l[2] == j.limits[2]) return;
    std::copy(l, l + 3, j.limits);
    auto span = [](float deg) { return std::clamp(std::abs(deg), 0.0f, 180.0f) * kDeg; };
    static_cast<btConeTwistConstraint&>(c).setLimit(span(l[0]), span(l[1]), span(l[2]), 1.0f, 0.3f,
                                                    1.0f);
  } else if (HingeJoint* hinge = j.hinge) {
    float l[3] = {hinge->lower, hinge->upper, hinge->useLimits ? 1.0f : 0.0f};
    if (l[0] == j.limits[0] && l[1] == j.limits[1] && l[2] == j.limits[2]) return;
    std::copy(l, l + 3, j.limits);
    auto& h = static_cast<btHingeConstraint&>(c);
    if (hinge->useLimits) {
      float lo = std::clamp(std::min(l[0], l[1]), -180.0f, 180.0f) * kDeg;
      float hi = std::clamp(std::max(l[0], l[1]), -180.0f, 180.0f) * kDeg;
      h.setLimit(lo, hi, 0.9f, 0.3f, 1.0f);
    } else {
      h.setLimit(1, -1);  // lower above upper: free
    }
  }
}

void BulletWorld::ProjectJoints() {
  // The velocity solver lets a limb that is hit hard pull away from its pivot for a step or
  // two. A figure's joints form a tree, which one pass of shifts closes exactly; anything else
  // gets the passes below.
  projected_.clear();
  treeBodies_.clear();
  treeMasses_.clear();
  treeLinks_.clear();
  auto index = [&](BodyRec* r) {
    if (!r || r->kinematic) return JointTree::kHeld;
    if (r->treeIndex < 0) {
      r->treeIndex = static_cast<int>(treeBodies_.size());
      treeBodies_.push_back(r);
      treeMasses_.push_back(r->mass);
    }
    return r->treeIndex;
  };
  for (auto& j : joints_) {
    if (!j->constraint || !j->constraint->isEnabled()) continue;
    if (j->a->kinematic && (!j->b || j->b->kinematic)) continue;
    JointTree::Link& l = treeLinks_.emplace_back();
    l.a = index(j->a);
    l.b = index(j->b);
    l.pivotA = j->a->body->getWorldTransform() * j->pivotA;
    l.pivotB = j->b ? j->b->body->getWorldTransform() * j->pivotB : j->pivotB;
    projected_.push_back(j.get());
  }
  if (projected_.empty()) return;
  tree_.Solve(treeMasses_, treeLinks_);
  for (size_t i = 0; i < treeBodies_.size(); ++i) {
    BodyRec& r = *treeBodies_[i];
    r.treeIndex = -1;
    const btVector3& shift = tree_.Shift(static_cast<int>(i));
    if (shift.isZero()) continue;  // an island handed back, or already together
    // What setCenterOfMassTransform does, less the inertia update a shift does not need.
    btRigidBody& b = *r.body;
    b.getWorldTransform().getOrigin() += shift;
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setInterpolationLinearVelocity(b.getLinearVelocity());
    b.setInterpolationAngularVelocity(b.getAngularVelocity());
  }
  const std::vector<int>& left = tree_.Left();
  if (left.empty()) return;
  for (size_t k = 0; k < left.size(); ++k) projected_[k] = projected_[left[k]];
  projected_.resize(left.size());
  GaussSeidelPasses();
}

void BulletWorld::GaussSeidelPasses() {
  // Moves and turns both bodies, heavier ones less, without touching their velocities,
  // alternating the direction so that a correction runs the length of a chain in one pass.
  OrderForPasses();
  static const btMatrix3x3 kZero(0, 0, 0, 0, 0, 0, 0, 0, 0);
  auto skew = [](const btVector3& r) {
    return btMatrix3x3(0, -r.z(), r.y(), r.z(), 0, -r.x(), -r.y(), r.x(), 0);
  };
  auto turn = [](BodyRec& r, const btVector3& move, const btVector3& angle) {
    btTransform& t = r.body->getWorldTransform();
    t.getOrigin() += move;
    btScalar a = angle.length();
    if (a > 1e-9f) {
      t.getBasis() = btMatrix3x3(btQuaternion(angle / a, a)) * t.getBasis();
      r.body->updateInertiaTensor();
    }
    r.projected = true;
  };
  const btScalar skip = 0.25f * kProjectionTolerance * kProjectionTolerance;
  // An island that a whole pass left alone stays as it is for good (nothing else touches its
  // bodies), so it drops out of the later passes; its widest gap still counts towards the stop.
  btScalar settledWidest = 0;
  for (int pass = 0; pass < settings_.jointProjection && !passOrder_.empty(); ++pass) {
    std::fill(islandMoved_.begin(), islandMoved_.end(), 0);
    std::fill(islandWidest_.begin(), islandWidest_.end(), btScalar(0));
    btScalar widest = settledWidest;
    int n = static_cast<int>(passOrder_.size());
    for (int k = 0; k < n; ++k) {
      JointRec& j = *passOrder_[pass % 2 ? n - 1 - k : k];
      BodyRec& ra = *j.a;
      BodyRec* rb = j.b;
      btRigidBody& a = *ra.body;
      btRigidBody* b = rb ? rb->body.get() : nullptr;
      btVector3 pa = a.getWorldTransform() * j.pivotA;
      btVector3 pb = b ? b->getWorldTransform() * j.pivotB : j.pivotB;
      btVector3 gap = pb - pa;
      btScalar g2 = gap.length2();
      widest = std::max(widest, g2);
      islandWidest_[j.island] = std::max(islandWidest_[j.island], g2);
      if (g2 < skip) continue;
      btScalar wa = ra.kinematic ? 0 : a.getInvMass();
      btScalar wb = rb && !rb->kinematic ? b->getInvMass() : 0;
      btVector3 la = pa - a.getWorldTransform().getOrigin();
      btVector3 lb = b ? pb - b->getWorldTransform().getOrigin() : btVector3(0, 0, 0);
      const btMatrix3x3& ia = wa > 0 ? a.getInvInertiaTensorWorld() : kZero;
      const btMatrix3x3& ib = wb > 0 ? b->getInvInertiaTensorWorld() : kZero;
      // How the gap answers a push at the pivot, with the lever arms of this moment.
      btMatrix3x3 k3(wa + wb, 0, 0, 0, wa + wb, 0, 0, 0, wa + wb);
      btMatrix3x3 sa = skew(la), sb = skew(lb);
      btMatrix3x3 ka = sa * ia * sa, kb = sb * ib * sb;
      for (int r = 0; r < 3; ++r) k3[r] -= ka[r] + kb[r];
      if (std::abs(k3.determinant()) < 1e-12f) continue;
      btVector3 p = -(k3.inverse() * gap);
      if (!Finite(p)) continue;
      islandMoved_[j.island] = 1;
      if (wa > 0) turn(ra, -p * wa, ia * la.cross(-p));
      if (wb > 0) turn(*rb, p * wb, ib * lb.cross(p));
    }
    if (widest < kProjectionTolerance * kProjectionTolerance) break;
    bool settled = false;
    for (size_t i = 0; i < islandMoved_.size(); ++i) {
      if (islandMoved_[i] || islandSettled_[i]) continue;
      islandSettled_[i] = 1;
      settledWidest = std::max(settledWidest, islandWidest_[i]);
      settled = true;
    }
    if (settled) {
      std::erase_if(passOrder_, [&](const JointRec* j) { return islandSettled_[j->island]; });
    }
  }
  for (JointRec* j : projected_) {
    for (BodyRec* r : {j->a, j->b}) {
      if (!r || !r->projected) continue;
      r->projected = false;
      r->body->setCenterOfMassTransform(r->body->getWorldTransform());
    }
  }
}

void BulletWorld::OrderForPasses() {
  // Joints that share a moving body form an island and keep their order within it; islands
  // never touch each other's bodies, so they are dealt in turn (one joint of each, then the
  // next), which lets the processor work on several islands' corrections at once. The result
  // is the same as visiting the joints one island after another.
  auto root = [&](int i) {
    while (islandParent_[i] != i) i = islandParent_[i] = islandParent_[islandParent_[i]];
    return i;
  };
  for (JointRec* j : projected_) {
    for (BodyRec* r : {j->a, j->b}) {
      if (r) r->island = -1;
    }
  }
  islandParent_.clear();
  for (JointRec* j : projected_) {
    int island = -1;
    for (BodyRec* r : {j->a, j->b}) {
      if (!r || r->kinematic) continue;
      if (r->island < 0) {
        if (island < 0) {
          island = static_cast<int>(islandParent_.size());
          islandParent_.push_back(island);
        }
        r->island = island;
        continue;
      }
      int other = root(r->island);
      if (island < 0) {
        island = other;
      } else if (other != island) {
        islandParent_[std::max(island, other)] = std::min(island, other);
        island = std::min(island, other);
      }
    }
    j->island = island;
  }
  // Dense island numbers in order of first appearance.
  islandCount_.assign(islandParent_.size(), -1);
  int islands = 0;
  for (JointRec* j : projected_) {
    int& id = islandCount_[root(j->island)];
    if (id < 0) id = islands++;
    j->island = id;
  }
  islandStart_.assign(islands + 1, 0);
  for (JointRec* j : projected_) ++islandStart_[j->island + 1];
  int longest = 0;
  for (int i = 0; i < islands; ++i) {
    longest = std::max(longest, islandStart_[i + 1]);
    islandStart_[i + 1] += islandStart_[i];
  }
  islandJoints_.resize(projected_.size());
  islandCount_.assign(islands, 0);
  for (JointRec* j : projected_) {
    islandJoints_[islandStart_[j->island] + islandCount_[j->island]++] = j;
  }
  passOrder_.clear();
  for (int k = 0; k < longest; ++k) {
    for (int i = 0; i < islands; ++i) {
      if (k < islandCount_[i]) passOrder_.push_back(islandJoints_[islandStart_[i] + k]);
    }
  }
  islandMoved_.assign(islands, 0);
  islandSettled_.assign(islands, 0);
  islandWidest_.assign(islands, 0);
}

void BulletWorld::UpdateJointParams() {
  for (auto& j : joints_) {
    if (!j->constraint) continue;
    btTypedConstraint& c = *j->constraint;
    if (dynamic_cast<btConeTwistConstraint*>(&c)) {
      for (int axis = 0; axis < 3; ++axis) {
        c.setParam(BT_CONSTRAINT_ERP, settings_.jointErp, axis);
        c.setParam(BT_CONSTRAINT_CFM, settings_.jointCfm, axis);
      }
    } else {
      c.setParam(BT_CONSTRAINT_ERP, settings_.jointErp, -1);
      c.setParam(BT_CONSTRAINT_STOP_ERP, settings_.jointErp, -1);
      c.setParam(BT_CONSTRAINT_CFM, settings_.jointCfm, -1);
    }
  }
}

}  // namespace wob::bullet
