#pragma once

#include <string>

#include "platform/Component.h"

namespace wob {

struct AdInfo;

// Keeps one rewarded ad loaded, shows it when a skin is asked for, and grants the skin when
// the ad pays out.
class StageReward : public Component {
 public:
  int retryAttempt = 0;  // consecutive failed loads since the last successful one
  // The rewarded ad unit, set on start from the settings of the build. Not scene data and
  // not inspected: settings never reach the trace.
  std::string adUnitId;
  int krewa = 0;  // 0 until the set-up, then 1..99: physics steps since the last check
  int num = 0;    // the skin to grant: that of the last request that found an ad ready
  int isdes = 0;  // not read

  void OnStart() override;
  void OnStep() override;

  // Shows a rewarded ad for skin i, or starts a load when none is ready; logs "Watch_Reward".
  void ShowReward(int i);
  // Safe to run again: the handlers are subscribed once, a second run only reloads.
  void InitializeRewardedAds();
  void LoadRewardedAd();
  void TrackAdRevenue(const AdInfo& adInfo);

 private:
  void Grant();
  void OnHidden();

  bool subscribed_ = false;
};

}  // namespace wob
