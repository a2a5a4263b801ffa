#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Quat.h"
#include "platform/Vec3.h"

namespace wob {

class GameObject;

// Position, rotation and scale relative to the parent. World values are computed on demand
// by walking up the parents; scene hierarchies here are shallow.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  Transform* Parent() const { return parent_; }
  const std::vector<Transform*>& Children() const { return children_; }
  Transform* Find(std::string_view childName) const;  // direct children only

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat r);
  void SetLocalScale(Vec3 s);
  void SetLocalPositionAndRotation(Vec3 p, Quat r);  // one write for both
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  void SetPositionAndRotation(Vec3 world, Quat rotation);

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

  // With keepWorld the object stays where it is on screen; without, its local values are
  // kept and it moves with the new parent. A null parent makes it a root.
  void SetParent(Transform* parent, bool keepWorld = true);
  bool IsChildOf(const Transform& ancestor) const;

  // Bumped on every write to this transform; lets the physics layer see teleports.
  uint32_t Version() const { return version_; }

  // For the physics back end: once WatchWrites has marked a transform and its parents, a
  // write to any of them sets its WriteStamp to the current stamp, so that a transform whose
  // stamp is older than the last look has nothing above it written since.
  uint64_t WriteStamp() const { return stamp_; }
  void WatchWrites() const { watched_ = true; }
  static uint64_t CurrentStamp() { return currentStamp_; }
  static uint64_t AdvanceStamp() { return ++currentStamp_; }

 private:
  friend class Engine;
  // InverseTransformPoint that also gives this transform's world rotation.
  Vec3 InverseTransformPoint(Vec3 world, Quat& rotation) const;
  void Wrote() {
    ++version_;
    if (watched_) StampBelow();
  }
  void StampBelow();
  static inline uint64_t currentStamp_ = 1;
  // What the physics looks at for every object each step (parent and version) comes first.
  GameObject& owner_;
  Transform* parent_ = nullptr;
  uint32_t version_ = 0;
  mutable bool watched_ = false;
  uint64_t stamp_ = 0;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  std::vector<Transform*> children_;
};

}  // namespace wob
