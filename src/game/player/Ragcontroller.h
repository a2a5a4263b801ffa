#pragma once

#include "game/player/RagdollRig.h"
#include "platform/Vec3.h"

namespace wob {

class Rigidbody;

// The figure's jointed bodies. Animated, the bodies are kinematic and the animator poses
// them; as a ragdoll they are simulated. Each push is one call on the physics engine.
class Ragcontroller : public RagdollRig {
 public:
  int isJunior = 0;  // 1: limp from the start and kept limp

  void PushRugX(Vec3 dir);  // the same
  void PushBod(Vec3 dir);   // impulse
  void PushBodX(Vec3 dir);  // velocity change
  void PushHead(Vec3 dir);
  void PushHeadX(Vec3 dir);
  void PushRHand(Vec3 dir);
  void PushLHand(Vec3 dir);
  void PushFoot(Vec3 dir);
  // Spins about four bodies in seven by a torque growing with the torso's forward speed squared.
  void PushRot(Vec3 dir);
  // The same for about one body in seven, as an impulse 200000 times stronger.
  void PushRotX(Vec3 dir);
  void PushUp();

  void OnStart() override;
  void OnStep() override;

 private:
  // A push on a body that has gone is dropped.
  static void Impulse(const Ref<Rigidbody>& body, Vec3 dir);
  float TorsoForwardSpeed() const;
};

}  // namespace wob
