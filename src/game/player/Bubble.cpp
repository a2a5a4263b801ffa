/*
 * Holds the helpers for a bubble's deformation, pointer state and physics kicks. RecordSpherify
 * must run before Inflate, which moves the gizmo back towards the position and scale saved there.
 */
#include "game/player/Bubble.h"

#include "platform/Engine.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void Bubble::RecordSpherify() {
  if (!sp1) return;
  // Saved before the zeroing, which makes the bubble start flat.
  iniSPScaPercent = sp1->percentage;
  sp1->percentage = 0;
  iniPos = sp1->gizmoPosition;
  iniSca = sp1->gizmoScale;
}

void Bubble::Deflate(Vec3 gizmoAt) {
  if (!sp1) return;
  if (sp1->percentage > 0) sp1->percentage -= kInflateStep;
  sp1->gizmoPosition = gizmoAt;
}

void Bubble::Inflate(float cap, float scaleStep) {
  if (!sp1) return;
  // The cap is tested before the step, so the last step may end slightly above it.
  if (sp1->percentage < cap) sp1->percentage += kInflateStep;
  sp1->gizmoPosition = Vec3::MoveTowards(sp1->gizmoPosition, iniPos, 0.1f);
  sp1->gizmoScale = Vec3::MoveTowards(sp1->gizmoScale, iniSca, scaleStep);
}

bool Bubble::MirrorPointer() {
  const Input& in = engine().GetInput();
  if (in.Pressed()) kas = 1;
  if (in.Held()) touch = 1;
  // True only in the call that sees the release of a touch noted earlier, so a caller can act once
  // per release. kas is set on a press and not cleared here.
  if (in.Released() && touch == 1) {
    touch = 0;
    return true;
  }
  return false;
}

Vec3 Bubble::AwayFrom(Vec3 from) const {
  return (transform().Position() - from).Normalized();
}

void Bubble::Kick(Vec3 impulse) {
  // An impulse changes the velocity at once, scaled by mass; without a rigid body nothing happens.
  if (auto* body = GetComponent<Rigidbody>()) body->AddForce(impulse, ForceMode::Impulse);
}

}  // namespace wob
