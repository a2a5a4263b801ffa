#include "game/player/RagdollRig.h"

#include "platform/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void RagdollRig::CollectBodies() {
  ragdollRigidbodies.clear();
  for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>()) {
    ragdollRigidbodies.emplace_back(body);
  }
  animCon = GetComponent<Animator>();
}

bool RagdollRig::SetRagdoll(bool isEnabled) {
  for (const Ref<Rigidbody>& body : ragdollRigidbodies) {
    if (!body) return false;
    body->isKinematic = !isEnabled;
    if (animCon) animCon->SetEnabled(!isEnabled);
    if (body == bound.get()) bound->isKinematic = true;
  }
  return true;
}

void RagdollRig::PushRug(Vec3 dir) {
  // A body that has gone ends the push quietly: the rest of this call is skipped.
  if (!SetRagdoll(true)) return;
  for (const Ref<Rigidbody>& body : ragdollRigidbodies) {
    if (!body) return;
    body->AddForce(dir, ForceMode::Impulse);
  }
}

}  // namespace wob
