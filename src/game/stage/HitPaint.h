#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class SoundController;

// A paint trigger: every time the player enters it, it sounds and throws the paint ball of
// the selected skin ("BallX", "BallX2", "BallX3" for skins 0 to 2; other skins throw none)
// from where the figure touched it. The skin is read from the store every 10 steps.
class HitPaint : public Component {
 public:
  int isSkin = 0;  // "Skin" as last read
  int buffer = 0;  // 0..9, the refresh counter
  Ref<SoundController> sc;

  static constexpr int kRefreshSteps = 10;

  void OnStart() override;
  void OnStep() override;
  void OnContactEnter(const Contact& contact) override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wob
