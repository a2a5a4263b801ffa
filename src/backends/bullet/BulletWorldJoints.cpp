#include "backends/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include "backends/bullet/BulletWorldRecords.h"
#include "platform/Engine.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace wob::bullet {
namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;
// Joint projection stops once every pivot is this close.
constexpr float kProjectionTolerance = 5e-4f;

// A unit vector at right angles to n.
btVector3 Perpendicular(const btVector3& n) {
  btVector3 a = std::abs(n.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
  return n.cross(a).normalized();
}

}  // namespace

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
  ApplyJointParams(j);
  world_->addConstraint(j.constraint.get(), true);
  jointPlanDirty_ = true;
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
  jointPlanDirty_ = true;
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
  if (c.isEnabled() == still) {
    c.setEnabled(!still);
    jointPlanDirty_ = true;
  }
  int rounds = j.joint->solverIterations > 0 ? j.joint->solverIterations : -1;
  if (c.getOverrideNumSolverIterations() != rounds) c.setOverrideNumSolverIterations(rounds);
  if (ConeTwistJoint* cone = j.cone) {
    float l[3] = {cone->swing1, cone->swing2, cone->twist};
    if (l[0] == j.limits[0] && l[1] == j.limits[1] && l[2] == j.limits[2]) return;
    std::copy(l, l + 3, j.limits);
    auto span = [](float deg) { return std::clamp(std::abs(deg), 0.0f, 180.0f) * kDeg; };
    const PhysicsSettings::LimitFeel& f = settings_.coneLimit;
    static_cast<btConeTwistConstraint&>(c).setLimit(span(l[0]), span(l[1]), span(l[2]), f.softness,
                                                    f.bias, f.relaxation);
  } else if (HingeJoint* hinge = j.hinge) {
    float l[3] = {hinge->lower, hinge->upper, hinge->useLimits ? 1.0f : 0.0f};
    if (l[0] == j.limits[0] && l[1] == j.limits[1] && l[2] == j.limits[2]) return;
    std::copy(l, l + 3, j.limits);
    auto& h = static_cast<btHingeConstraint&>(c);
    if (hinge->useLimits) {
      float lo = std::clamp(std::min(l[0], l[1]), -180.0f, 180.0f) * kDeg;
      float hi = std::clamp(std::max(l[0], l[1]), -180.0f, 180.0f) * kDeg;
      const PhysicsSettings::LimitFeel& f = settings_.hingeLimit;
      h.setLimit(lo, hi, f.softness, f.bias, f.relaxation);
    } else {
      h.setLimit(1, -1);  // lower above upper: free
    }
  }
}

// Which joints the position passes work on, the bodies of the tree and their masses: kept
// while no joint forms, breaks or is switched, and no joined body changes mass or kind.
void BulletWorld::PlanProjection() {
  jointPlanDirty_ = false;
  projected_.clear();
  treeBodies_.clear();
  treeMasses_.clear();
  treeLinks_.clear();
  pivots_.clear();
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
    projected_.push_back(j.get());
    pivots_.push_back({j->a->body.get(), j->b ? j->b->body.get() : nullptr, j->pivotA, j->pivotB});
  }
  treeRigid_.clear();
  for (BodyRec* r : treeBodies_) {
    r->treeIndex = -1;
    treeRigid_.push_back(r->body.get());
  }
}

void BulletWorld::ProjectJoints() {
  // The velocity solver lets a limb that is hit hard pull away from its pivot for a step or
  // two. A figure's joints form a tree, which one pass of shifts closes exactly; anything else
  // gets the passes below.
  bool kept = !jointPlanDirty_;
  if (!kept) PlanProjection();
  if (projected_.empty()) return;
  // From the plan's own arrays, one after another: the joints and bodies behind them would be
  // a miss each.
  for (size_t k = 0, n = pivots_.size(); k < n; ++k) {
    const Pivots& j = pivots_[k];
    JointTree::Link& l = treeLinks_[k];
    l.pivotA = j.a->getWorldTransform() * j.localA;
    l.pivotB = j.b ? j.b->getWorldTransform() * j.localB : j.localB;
  }
  tree_.Solve(treeMasses_, treeLinks_, kept);
  for (size_t i = 0; i < treeRigid_.size(); ++i) {
    const btVector3& shift = tree_.Shift(static_cast<int>(i));
    if (shift.isZero()) continue;  // an island handed back, or already together
    // What setCenterOfMassTransform does, less the inertia update a shift does not need.
    btRigidBody& b = *treeRigid_[i];
    b.getWorldTransform().getOrigin() += shift;
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setInterpolationLinearVelocity(b.getLinearVelocity());
    b.setInterpolationAngularVelocity(b.getAngularVelocity());
  }
  const std::vector<int>& left = tree_.Left();
  if (left.empty()) return;
  passJoints_.resize(left.size());
  for (size_t k = 0; k < left.size(); ++k) passJoints_[k] = projected_[left[k]];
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
  for (JointRec* j : passJoints_) {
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
  for (JointRec* j : passJoints_) {
    for (BodyRec* r : {j->a, j->b}) {
      if (r) r->island = -1;
    }
  }
  islandParent_.clear();
  for (JointRec* j : passJoints_) {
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
  for (JointRec* j : passJoints_) {
    int& id = islandCount_[root(j->island)];
    if (id < 0) id = islands++;
    j->island = id;
  }
  islandStart_.assign(islands + 1, 0);
  for (JointRec* j : passJoints_) ++islandStart_[j->island + 1];
  int longest = 0;
  for (int i = 0; i < islands; ++i) {
    longest = std::max(longest, islandStart_[i + 1]);
    islandStart_[i + 1] += islandStart_[i];
  }
  islandJoints_.resize(passJoints_.size());
  islandCount_.assign(islands, 0);
  for (JointRec* j : passJoints_) {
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

void BulletWorld::ApplyJointParams(JointRec& j) {
  btTypedConstraint& c = *j.constraint;
  if (j.cone) {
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

void BulletWorld::UpdateJointParams() {
  for (auto& j : joints_) {
    if (!j->constraint) continue;
    ApplyJointParams(*j);
    j->limits[0] = j->limits[1] = j->limits[2] = -1e9f;  // the limits' feel may have changed
  }
}

}  // namespace wob::bullet
