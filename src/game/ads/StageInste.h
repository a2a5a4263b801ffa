#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class AdsManager;
class StageBanner;
class StageReward;
struct AdInfo;

// Starts the ad SDKs once per launch and keeps one interstitial loaded, retrying failed loads
// with a growing delay; shows it on request.
class StageInste : public Component {
 public:
  Ref<AdsManager> am;
  int count = 0;  // physics steps since the last readiness check
  Ref<StageReward> sr;
  Ref<StageBanner> sb;
  int kcheck = 0;   // not read
  int sbcheck = 0;  // not read

  void OnStart() override;
  void OnStep() override;

  // Longest a clear's interstitial waits for the clear's coins to reach the counter.
  static constexpr double kCoinWait = 0.5;

  // The clear's request: shows the interstitial if one is ready; logs "Watch_Inste". While
  // the clear's coins still fly, the show waits until they are in (at most kCoinWait).
  void ShowAd();
  // Every second restart: as ShowAd, and also logs "Watch_Inste_Restart".
  void ShowAdRestart();
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void TrackAdRevenue(const AdInfo& adInfo);

  int RetryAttempt() const { return retryAttempt; }

 private:
  void OnSdkInitialized();
  void Show(bool restart);
  void ShowNow();
  bool CoinsFlying() const;

  std::string adUnitId;
  int retryAttempt = 0;
  bool initialized_ = false;
  bool subscribed_ = false;
  double showBy_ = -1;  // game time by which a held-back show goes ahead; -1 when none
};

}  // namespace wob
