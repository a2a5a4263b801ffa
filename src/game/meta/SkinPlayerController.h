#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Animator;
class ChilSphere;
class ChilToge;
class Spherify;

// A display figure of the skin screens: shows its effort face, strikes its action pose and
// turns one degree a physics step about its own vertical axis.
class SkinPlayerController : public Component {
 public:
  Ref<GameObject> face1, face2, face3;
  float iniSPScaPercent = 0;
  Ref<Spherify> sp1;
  Ref<Animator> animCon;
  Ref<ChilToge> ct;
  Ref<ChilSphere> cs;
  int stype = 0;
  int fue = 0;
  int hel = 0;
  int isAnim = 0;  // 1 once the action pose has started

  static constexpr float kTurnDegrees = 1;

  void StartAnim();

  void OnStart() override;
  void OnStep() override;
};

}  // namespace wob
