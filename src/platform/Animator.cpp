#include "platform/Animator.h"

#include "platform/ComponentRegistry.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::OnStart() {
  poses_.clear();
  // The root is left alone: moving the whole figure is its owner's business.
  for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
    GameObject& o = body->gameObject();
    if (&o == &gameObject()) continue;
    poses_.push_back({&o, o.transform().LocalPosition(), o.transform().LocalRotation()});
  }
}

void Animator::OnStep() {
  if (!holdPose) return;
  for (const Pose& p : poses_) {
    if (!p.object) continue;
    Transform& t = p.object->transform();
    // Only a pose that drifted is written back, so a still figure costs the physics nothing.
    if (!(t.LocalPosition() == p.position)) t.SetLocalPosition(p.position);
    if (!(t.LocalRotation() == p.rotation)) t.SetLocalRotation(p.rotation);
  }
}

WOB_REGISTER(Animator, t) {
  t.Field("holdPose", &Animator::holdPose);
}

}  // namespace wob
