/*
 * On start gathers the figure's bodies and switches the ragdoll off, then on again only when isF
 * is exactly 1.
 */
#include "game/battle/RagControllerEnem.h"

#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void RagControllerEnem::OnStart() {
  CollectBodies();
  SetRagdoll(false);
  if (isF == 1) SetRagdoll(true);
}

WOB_REGISTER(RagControllerEnem, t) {
  RagdollRig::RegisterFields(t);
  t.Field("isF", &RagControllerEnem::isF);
}

}  // namespace wob
