#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/sdk/SdkEvent.h"

namespace wob {

enum class AdFormat { Interstitial, Rewarded, Banner };
// "interstitial", "rewarded", "banner".
const char* FormatName(AdFormat format);

// What the SDK knows about one ad; revenue in USD.
struct AdInfo {
  std::string adUnitIdentifier;
  AdFormat format = AdFormat::Interstitial;
  std::string networkName;
  std::string placement;
  double revenue = 0;
};

struct AdError {
  int code = 0;
  std::string message;
};

// The reward a rewarded ad reports; the game does not read it.
struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { TopCenter, Centered, BottomCenter };
const char* PositionName(BannerPosition position);  // "top_center", ...

// The events of one full-screen format.
struct FullscreenAdEvents {
  SdkEvent<const AdInfo&> loaded;
  SdkEvent<const std::string& /*adUnitId*/, const AdError&> loadFailed;
  SdkEvent<const AdInfo&> displayed;
  SdkEvent<const AdInfo&, const AdError&> displayFailed;
  SdkEvent<const AdInfo&> clicked;
  SdkEvent<const AdInfo&> hidden;  // the ad was closed
  SdkEvent<const AdInfo&> revenuePaid;
};

struct RewardedAdEvents : FullscreenAdEvents {
  SdkEvent<const AdInfo&, const AdReward&> receivedReward;
};

struct BannerAdEvents {
  SdkEvent<const AdInfo&> loaded;
  SdkEvent<const std::string& /*adUnitId*/, const AdError&> loadFailed;
  SdkEvent<const AdInfo&> clicked;
  SdkEvent<const AdInfo&> revenuePaid;
  SdkEvent<const AdInfo&> expanded;
  SdkEvent<const AdInfo&> collapsed;
};

// The ad-mediation SDK as the game sees it. Requests are made and events raised on the main
// thread; an event never fires inside the request that causes it.
class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  // Raises SdkInitialized() once, some time later.
  virtual void InitializeSdk() = 0;
  SdkEvent<>& SdkInitialized() { return sdkInitialized_; }

  virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                const std::string& customData) = 0;
  FullscreenAdEvents& Interstitials() { return interstitials_; }

  virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                              const std::string& customData) = 0;
  RewardedAdEvents& RewardedAds() { return rewarded_; }

  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  BannerAdEvents& Banners() { return banners_; }

 protected:
  SdkEvent<> sdkInitialized_;
  FullscreenAdEvents interstitials_;
  RewardedAdEvents rewarded_;
  BannerAdEvents banners_;
};

}  // namespace wob
