#pragma once

#include "platform/Color.h"
#include "platform/sdk/AdMediationSdk.h"

namespace wob {

// What the ads look like right now, for a front end that draws them itself (the local test
// network; a phone's SDK draws its own and offers no AdScreen).
struct AdScreenState {
  bool showing = false;  // a full-screen ad covers the game
  AdFormat format = AdFormat::Interstitial;
  float secondsLeft = 0;      // until the close control shows (interstitial) or it pays out
  bool closeVisible = false;  // the close control can be pressed
  bool rewardEarned = false;  // a rewarded ad was watched to the end

  bool bannerShown = false;  // created and shown, with an ad loaded
  BannerPosition bannerPosition = BannerPosition::BottomCenter;
  Color bannerBackground{0, 0, 0, 0};
};

class AdScreen {
 public:
  virtual ~AdScreen() = default;
  virtual AdScreenState State() const = 0;
  // The viewer presses the close control; ignored while it is hidden.
  virtual void PressClose() = 0;
  // The viewer taps the showing full-screen ad, or the banner.
  virtual void PressAd() = 0;
  virtual void PressBanner() = 0;
};

}  // namespace wob
