#include "backends/bullet/BulletWorld.h"

#include <cmath>

#include "backends/bullet/BulletWorldRecords.h"
#include "backends/bullet/Prefetch.h"
#include "platform/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace wob::bullet {
// Game code asked something of the body since the last step (the sync passes over the rest).
void BulletWorld::ApplyPushes(BodyRec& r, float dt) {
  Rigidbody::Sim& s = r.rb->Backend();
  btRigidBody& b = *r.body;
  bool touched =
      s.pushed || s.velocityWritten || s.angularWritten || s.movePositionSet || s.moveRotationSet;
  if (s.movePositionSet || s.moveRotationSet) {
    btTransform frame = r.Frame();
    btTransform target = frame;
    if (s.movePositionSet) target.setOrigin(ToBt(s.movePosition));
    if (s.moveRotationSet) target.setRotation(ToBt(s.moveRotation));
    if (r.kinematic) {
      r.kinFrom = frame;
      r.kinTo = target;
      r.kinMoving = true;
      r.writeKinematic = true;
    } else {
      btTransform pose = r.PoseOf(target);
      b.setWorldTransform(pose);
      b.setInterpolationWorldTransform(pose);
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

// Part of the way along a kinematic body's move for this pass.
void BulletWorld::MoveKinematic(BodyRec& r, float part) {
  btTransform out;
  out.setOrigin(r.kinFrom.getOrigin().lerp(r.kinTo.getOrigin(), part));
  out.setRotation(r.kinFrom.getRotation().slerp(r.kinTo.getRotation(), part));
  r.body->setWorldTransform(r.PoseOf(out));
}

void BulletWorld::SlowSpin(BodyRec& r, btScalar w2) {
  btScalar w = std::sqrt(w2);
  btRigidBody& b = *r.body;
  if (w > r.maxAngular) b.setAngularVelocity(b.getAngularVelocity() * (r.maxAngular / w));
}

// Most bodies hang under a parent that nothing moved since the last write (a figure's root):
// its pose is kept, to be undone without the walk up the parents that setting a world pose
// takes. Only with unit scales all the way up, where undoing it is a turn and a shift.
inline void BulletWorld::WritePose(BodyRec& r, Transform& t, const btTransform& frame) {
  Vec3 position = FromBt(frame.getOrigin());
  Quat rotation = FromBt(frame.getRotation());
  const Transform* parent = t.Parent();
  // The watch was current at the sync; only a write above since then makes it stale.
  bool stale = true;
  // A parent stamped before the last look here was not written since (see Transform).
  if (parent && r.parentKnown &&
      ((parent->WriteStamp() < r.aboveSeen && r.above.StartsAt(*parent)) ||
       !r.above.Changed(*parent, nullptr))) {
    stale = false;
  } else if (parent) {
    bool unit = true;
    for (const Transform* a = parent; a && unit; a = a->Parent())
      unit = a->LocalScale() == Vec3::One();
    r.parentKnown = unit;
    if (unit) {
      r.parentPosition = parent->Position();
      r.parentTurnBack = parent->Rotation().Inverse();
    }
    r.above.Capture(*parent, nullptr);
  }
  if (parent && r.parentKnown) {
    t.SetLocalPositionAndRotation(r.parentTurnBack * (position - r.parentPosition),
                                  r.parentTurnBack * rotation);
  } else {
    t.SetPositionAndRotation(position, rotation);
  }
  if (stale) {
    r.watch.Capture(t, nullptr);
  } else {
    r.watch.Touched(t);
  }
  // Its own write is in the watch; anything above was written before it (parents first).
  r.seen = r.aboveSeen = Transform::CurrentStamp() + 1;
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
    // Still asleep where it was, and nothing above it written since: Bullet keeps sleepers at
    // rest with their velocities cleared, so the transform and the fields already say so.
    if (asleep && r->wasAsleep && !r->kinematic && !r->moved &&
        (r->depth == 1 || !r->watch.Changed(r->rb->transform(), nullptr)))
      continue;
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
    if (r->kinematic) {
      bool write = r->writeKinematic;
      r->writeKinematic = false;
      r->kinMoving = false;
      if (write) WritePose(*r, t, r->kinTo);
    } else if (b.isActive() || r->moved || r->watch.Changed(t, nullptr)) {
      // Parents are written first; a child whose parent moved is put back where it is.
      if (r->comIdentity) {
        WritePose(*r, t, b.getWorldTransform());
      } else {
        WritePose(*r, t, r->Frame());
      }
    }
  }
  // What game code writes after the step is newer than the write-back's own writes.
  Transform::AdvanceStamp();
}

}  // namespace wob::bullet
