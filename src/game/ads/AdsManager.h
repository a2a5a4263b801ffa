#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class StageInste;

// The keeper of the "AdsManager" object (one instance across scene loads) and the play-time
// clock that paces interstitials.
class AdsManager : public Component {
 public:
  static Ref<AdsManager> instance;

  int count = 0;              // not read
  float elapsedTime = 0;      // seconds since launch or since the last interstitial shown
  bool counter_flag = false;  // the clock runs while true
  int isAd = 0;               // not read
  Ref<StageInste> si;         // not read

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
};

}  // namespace wob
