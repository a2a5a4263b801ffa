#include "backends/bullet/BulletWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "backends/bullet/BulletWorldRecords.h"
#include "backends/bullet/Prefetch.h"
#include "maths/Maths.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob::bullet {
namespace {

// A kinematic body whose transform jumps farther than this in one step is placed, not swept.
constexpr float kTeleportDistance = 2.0f;

// Visits every record in order. The records and what they point at are spread over the heap
// and the solver has pushed them out of the cache since the last step: the ones a few places
// ahead are asked for while this one is worked on (the record, then its component, then the
// component's object), without a bounds check until the last few.
template <class R, class Component, class F>
void VisitAhead(const std::vector<std::unique_ptr<R>>& records, Component componentOf, F&& each) {
  size_t n = records.size(), i = 0;
  for (; i + 8 < n; ++i) {
    Prefetch(records[i + 8].get(), 4);
    Prefetch(componentOf(*records[i + 4]), 2);
    Prefetch(&componentOf(*records[i + 2])->gameObject(), 2);
    each(*records[i]);
  }
  for (; i < n; ++i) {
    if (i + 4 < n) Prefetch(componentOf(*records[i + 4]), 2);
    if (i + 2 < n) Prefetch(&componentOf(*records[i + 2])->gameObject(), 2);
    each(*records[i]);
  }
}

}  // namespace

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
  // Writes from here on are newer than this look.
  uint64_t stamp = Transform::AdvanceStamp();
  VisitAhead(
      bodies_, [](const BodyRec& r) { return r.rb; },
      [&](BodyRec& r) {
        r.moved = false;
        r.chainMoved = false;
        // Nearly every body, nearly every step: nothing wrote its transform or one above it.
        const Transform& t = r.rb->transform();
        if (r.built && t.WriteStamp() >= r.seen && r.watch.Changed(t, nullptr)) SyncBodyPose(r);
        r.seen = stamp;
      });
  if (attachDirty_) {
    attachDirty_ = false;
    for (auto& c : colliders_) c->attachDirty = true;
  }
  VisitAhead(
      colliders_, [](const ColliderRec& r) { return r.collider; },
      [&](ColliderRec& r) {
        if (!r.AsBuilt()) SyncCollider(r);
        r.seen = stamp;
      });
  bool allParams = gravityDirty_ || settingsDirty_;
  for (auto& b : bodies_) {
    BodyRec& r = *b;
    if (!r.built || r.dirtyShape) Rebuild(r);
    if (allParams || !r.ParamsAsSeen(h)) ApplyParams(r, h);
    const Rigidbody::Sim& s = r.rb->Backend();
    if (s.pushed || s.velocityWritten || s.angularWritten || s.movePositionSet ||
        s.moveRotationSet || s.wake || s.sleepRequest) {
      ApplyPushes(r, dt);
    } else {
      // Nothing asked of it (most bodies, most steps): nothing to apply or to clear, and
      // Bullet's velocities are still the ones written back after the last step.
      r.reportVelocity = s.velocity;
      r.spinKnown = true;
    }
    PreparePass(r, 1, settings_.substeps);
  }
  gravityDirty_ = false;
  if (settingsDirty_) UpdateJointParams();
  settingsDirty_ = false;
  for (auto& j : joints_) {
    if (!j->constraint) FormJoint(*j);
    if (j->constraint) ApplyJointLimits(*j);
  }
}

// Game code wrote the transform (or one above it) since the last step.
void BulletWorld::SyncBodyPose(BodyRec& r) {
  const Transform& t = r.rb->transform();
  r.chainMoved = true;
  // The body goes where it says.
  btTransform target = FrameOf(t);
  btTransform current = r.Frame();
  if (r.kinematic && current.getOrigin().distance(target.getOrigin()) <= kTeleportDistance) {
    r.kinFrom = current;
    r.kinTo = target;
    r.kinMoving = true;
  } else {
    btTransform pose = r.PoseOf(target);
    r.body->setWorldTransform(pose);
    r.body->setInterpolationWorldTransform(pose);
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

// Something changed since it was built (see AsBuilt).
void BulletWorld::SyncCollider(ColliderRec& r) {
  Collider& c = *r.collider;
  const Transform& t = c.transform();
  const Transform* stop = r.bodyTransform;
  bool moved = r.watch.Changed(t, stop);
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
  btTransform frame = r.built ? r.Frame() : FrameOf(t);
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
  r.comIdentity = com == btTransform::getIdentity();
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
  jointPlanDirty_ = true;  // a new mass, or a body that was not there
  r.body->setFriction(r.solids.empty() ? settings_.defaultFriction : r.solids[0]->friction);
  r.body->setRestitution(r.solids.empty() ? 0.0f : r.solids[0]->bounciness);
  r.body->setCollisionFlags(r.body->getCollisionFlags() |
                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  // Sweeps fast bodies so that a hard push does not carry them through a wall.
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 ext = (hi - lo) * 0.5f;
  r.thinnest = r.solids.empty() ? 0 : std::max(0.0f, ext[ext.minAxis()]);
  r.continuous = rb.continuous;
  ApplySweep(r);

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
  if (world_->getNumCollisionObjects() >= broadphaseRoom_)
    ReplaceBroadphase(broadphaseRoom_ * 2, broadphaseBounds_);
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
  btTransform frame = r.Frame();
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
  btVector3 pad(settings_.wakePad, settings_.wakePad, settings_.wakePad);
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
  jointPlanDirty_ = true;
  r.rb->Backend().velocity = {};
  r.rb->Backend().angularVelocity = {};
  AddBodyToWorld(r);
}

void BulletWorld::ApplySweep(BodyRec& r) {
  r.body->setCcdMotionThreshold(r.continuous ? r.thinnest * settings_.sweepThreshold : 0);
  r.body->setCcdSweptSphereRadius(r.thinnest * settings_.sweepRadius);
}

// A field changed since the last step (see ParamsAsSeen), or the gravity or the settings did.
void BulletWorld::ApplyParams(BodyRec& r, float h) {
  Rigidbody& rb = *r.rb;
  r.rawMass = rb.mass;
  r.rawMaxAngular = rb.maxAngularVelocity;
  btRigidBody& b = *r.body;
  float mass = std::isfinite(rb.mass) ? std::max(rb.mass, 1e-4f) : 1.0f;
  bool massChanged = mass != r.mass;
  if (massChanged) {
    r.mass = mass;
    jointPlanDirty_ = true;
    if (!r.kinematic) {
      b.setMassProps(mass, r.inertiaPerKg * mass);
      b.updateInertiaTensor();
    }
  }
  if (rb.isKinematic != r.kinematic) {
    SetKinematic(r, rb.isKinematic);
    for (auto& j : joints_) {
      if (j->constraint && (j->a == &r || j->b == &r)) ApplyJointLimits(*j);
    }
  }
  // Bullet keeps gravity as a force: a new mass wants it set again, on this body alone.
  if (gravityDirty_ || rb.useGravity != r.useGravity || massChanged) {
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
      return 1.0f - math::Pow(keep, 1.0f / h);
    };
    b.setDamping(damping(rb.drag), damping(rb.angularDrag));
  }
  if (settingsDirty_) b.setSleepingThresholds(settings_.sleepLinear, settings_.sleepAngular);
  if (rb.continuous != r.continuous || settingsDirty_) {
    r.continuous = rb.continuous;
    ApplySweep(r);
  }
  r.maxAngular =
      std::isfinite(rb.maxAngularVelocity) ? std::max(0.0f, rb.maxAngularVelocity) : 7.0f;
}

}  // namespace wob::bullet
