#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class Animator;
class Rigidbody;

// The figure's jointed bodies. Animated, the bodies are kinematic and the animator poses
// them; as a ragdoll they are simulated. Each push is one call on the physics engine.
class Ragcontroller : public Component {
 public:
  std::vector<Ref<Rigidbody>> ragdollRigidbodies;  // every active body of the figure
  Ref<Animator> animCon;
  Ref<Rigidbody> bound;  // the one body that always stays kinematic
  int isAite = 0;
  Ref<Rigidbody> bod;  // the torso: its velocity is the figure's
  Vec3 sinkou;
  Vec3 prevec;
  Ref<GameObject> targetRot;
  Ref<Rigidbody> head;
  Ref<Rigidbody> foot;
  Ref<Rigidbody> rhand;
  Ref<Rigidbody> lhand;
  int isJunior = 0;  // 1: limp from the start and kept limp

  // False when a listed body had gone: the switch stopped there.
  bool SetRagdoll(bool isEnabled);

  void PushRug(Vec3 dir);   // every body, impulse; limp first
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
