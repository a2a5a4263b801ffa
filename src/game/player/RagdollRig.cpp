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

void RagdollRig::PlaceTorsoAt(Vec3 at) {
  // The bodies are children of the figure's root, wherever they have tumbled to: moving the
  // root by the torso's offset carries them all along.
  Transform& root = transform();
  Vec3 torso = bod ? bod->Position() : root.Position();
  root.SetPosition(root.Position() + (at - torso));
  // Listed or not yet (a figure placed before its first start), every body below the root.
  for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>()) {
    body->SetVelocity(Vec3::Zero());
    body->SetAngularVelocity(Vec3::Zero());
  }
}

}  // namespace wob
