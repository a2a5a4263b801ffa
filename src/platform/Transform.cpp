/*
 * Turns local position, rotation and scale into world values and back by recursing up the parents,
 * with no world value cached. World setters convert their input into the parent's space and store
 * only local values, so children follow a parent that moves. Each write ends in Wrote(), which
 * bumps the version and, on a watched transform, stamps the watched ones below it.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace wob {
namespace {

// A zero divisor gives 0 on that axis, so a flattened scale puts no infinity or NaN into
// positions.
Vec3 Divide(Vec3 a, Vec3 b) {
  auto safe = [](float n, float d) { return d == 0 ? 0.0f : n / d; };
  return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}

}  // namespace

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_) {
    if (c->owner_.Name() == childName) return c;
  }
  return nullptr;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Wrote();
}

void Transform::SetLocalRotation(Quat r) {
  localRotation_ = r.Normalized();
  Wrote();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat r) {
  localPosition_ = p;
  localRotation_ = r.Normalized();
  Wrote();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Wrote();
}

Vec3 Transform::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis and ignores rotations between the levels.
Vec3 Transform::LossyScale() const {
  return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * world : world);
}

// One walk up the parents for both (the physics writes every moving body this way each step).
void Transform::SetPositionAndRotation(Vec3 world, Quat rotation) {
  if (parent_) {
    Quat parentRotation;
    localPosition_ = parent_->InverseTransformPoint(world, parentRotation);
    localRotation_ = (parentRotation.Inverse() * rotation).Normalized();
  } else {
    localPosition_ = world;
    localRotation_ = rotation.Normalized();
  }
  Wrote();
}

// Scale, then rotation, then offset: with scale 2, no rotation and position x = 10, local x = 3
// becomes 16. InverseTransformPoint undoes these in reverse, (16 - 10) / 2 = 3.
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localRotation_ * Vec3::Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return Divide(localRotation_.Inverse() * (p - localPosition_), localScale_);
}

Vec3 Transform::InverseTransformPoint(Vec3 world, Quat& rotation) const {
  Vec3 p = world;
  if (parent_) {
    Quat above;
    p = parent_->InverseTransformPoint(world, above);
    // Parent's rotation on the left, the same order as in Rotation().
    rotation = above * localRotation_;
  } else {
    rotation = localRotation_;
  }
  return Divide(localRotation_.Inverse() * (p - localPosition_), localScale_);
}

// Reaches every marked transform below: a watched one's parents are all marked.
void Transform::StampBelow() {
  stamp_ = currentStamp_;
  for (Transform* c : children_) {
    if (c->watched_) c->StampBelow();
  }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  // IsChildOf counts the transform itself, so this refuses self-parenting as well as cycles, which
  // would make the upward walks endless.
  if (parent == parent_ || (parent && parent->IsChildOf(*this))) return;
  // Must be read before parent_ changes, since all three are computed through the old parent.
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  owner_.BeforeReparent();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
    // World scale 6 under a parent of scale 2 becomes local 3.
    localScale_ = parent_ ? Divide(scale, parent_->LossyScale()) : scale;
  }
  Wrote();
  owner_.AfterReparent();
}

}  // namespace wob
