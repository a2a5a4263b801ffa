#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class Animator;
class Rigidbody;

// The jointed bodies of a figure, shared by the player's rig and the knock-over figure's.
// Animated, the bodies are kinematic and the animator poses them; as a ragdoll they are
// simulated. `bound` always stays kinematic.
class RagdollRig : public Component {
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

  // False when a listed body had gone: the switch stopped there.
  bool SetRagdoll(bool isEnabled);
  void PushRug(Vec3 dir);  // every body, impulse; limp first
  // Moves the whole figure so that its torso is at `at`: every body keeps its place
  // relative to the torso, and all of them come to rest. Without a torso the root goes there.
  void PlaceTorsoAt(Vec3 at);

  // The fields every rig registers, in their scene-data order.
  template <class T>
  static void RegisterFields(TypeBuilder<T>& t) {
    t.Field("ragdollRigidbodies", &RagdollRig::ragdollRigidbodies)
        .Field("animCon", &RagdollRig::animCon)
        .Field("bound", &RagdollRig::bound)
        .Field("isAite", &RagdollRig::isAite)
        .Field("bod", &RagdollRig::bod)
        .Field("sinkou", &RagdollRig::sinkou)
        .Field("prevec", &RagdollRig::prevec)
        .Field("targetRot", &RagdollRig::targetRot)
        .Field("head", &RagdollRig::head)
        .Field("foot", &RagdollRig::foot)
        .Field("rhand", &RagdollRig::rhand)
        .Field("lhand", &RagdollRig::lhand);
  }

 protected:
  // Lists every body on the object and below it, and its animator.
  void CollectBodies();
};

}  // namespace wob
