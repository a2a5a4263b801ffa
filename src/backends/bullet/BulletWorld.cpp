#include "backends/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletWorldRecords.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace wob::bullet {
namespace {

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

// Sweep and prune over the world's bounds: the figures' limbs move a little each step, which
// it follows along its sorted axes where a tree re-inserts them. Without the ray accelerator,
// a second tree of every object that only ray and box queries would use.
std::unique_ptr<btBroadphaseInterface> NewBroadphase(int room, const Bounds& bounds) {
  Vec3 lo = bounds.min, hi = bounds.max;
  return std::make_unique<bt32BitAxisSweep3>(ToBt(lo), ToBt(hi), static_cast<unsigned>(room),
                                             nullptr, true);
}

}  // namespace

// ---------------------------------------------------------------- set-up

BulletWorld::BulletWorld(Engine& engine) : engine_(engine) {
  for (uint32_t& m : layerMask_) m = ~0u;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphaseBounds_ = settings_.worldBounds;
  broadphase_ = NewBroadphase(broadphaseRoom_, broadphaseBounds_);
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
  const Bounds& b = settings_.worldBounds;
  if (!(b.min == broadphaseBounds_.min) || !(b.max == broadphaseBounds_.max))
    ReplaceBroadphase(broadphaseRoom_, b);
}

// Moves every object over to a new broadphase, with their groups and masks.
void BulletWorld::ReplaceBroadphase(int room, const Bounds& bounds) {
  struct Entry {
    btCollisionObject* object;
    int group, mask;
  };
  std::vector<Entry> all;
  btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
    all.push_back({objects[i], p->m_collisionFilterGroup, p->m_collisionFilterMask});
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) world_->removeCollisionObject(it->object);
  std::unique_ptr<btBroadphaseInterface> old = std::move(broadphase_);
  broadphaseRoom_ = room;
  broadphaseBounds_ = bounds;
  broadphase_ = NewBroadphase(room, bounds);
  world_->setBroadphase(broadphase_.get());
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  for (const Entry& e : all) {
    if (btRigidBody* b = btRigidBody::upcast(e.object)) {
      world_->addRigidBody(b, e.group, e.mask);
    } else {
      world_->addCollisionObject(e.object, e.group, e.mask);
    }
  }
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

}  // namespace wob::bullet
