#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class FloatingJoystick;
class Ragcontroller;
class SoundController;
class Spherify;

// What every figure's bubble has, the player's as a rival's: the rig it pushes, the pointer
// it mirrors, and the inflation, which lives in the spherify modifier's percentage, gizmo
// position and gizmo scale.
class Bubble : public Component {
 public:
  Ref<Ragcontroller> rc;
  int kos = 0;    // physics steps since the first press
  int check = 0;  // 1 once the bubble has left a trigger in the open
  int kas = 0;    // 1 from the first press on
  int touch = 0;  // 1 while the finger is held
  int Carby = 0;  // not 0: no downward pull, no contact reactions
  Vec3 movementInput;
  Ref<FloatingJoystick> fj;
  Vec3 rightTarget, leftTarget, upTarget, footTarget, YokoSca, JogeSca;
  Ref<Spherify> sp1;
  float iniSPScaPercent = 0;  // the authored (fully inflated) percentage
  Vec3 iniSca;                // the modifier's gizmo scale at start
  Vec3 iniPos;                // the modifier's gizmo position at start
  Ref<SoundController> sc;
  Ref<GameObject> chaser;
  Ref<GameObject> Cam;
  int isGoal = 0;
  int isSkin = 0;

  static constexpr float kInflateStep = 8;

 protected:
  // Takes the authored inflation and lets the bubble start flat.
  void RecordSpherify();
  // Lets out one step of air and sets the gizmo where a flat bubble has it.
  void Deflate(Vec3 gizmoAt);
  // One step of air up to `cap`; the gizmo eases back to its start position and scale.
  void Inflate(float cap, float scaleStep);
  // Mirrors the primary pointer into `kas` and `touch`; true on the release of a held touch.
  bool MirrorPointer();
  // Unit vector from `from` to this object; zero when they (nearly) coincide.
  Vec3 AwayFrom(Vec3 from) const;
  // An impulse on this object's own body.
  void Kick(Vec3 impulse);
};

}  // namespace wob
