#pragma once

#include <string>

#include "platform/Component.h"

namespace wob {

struct AdInfo;

// The banner at the bottom centre, created and shown once the SDK is initialised.
class StageBanner : public Component {
 public:
  // Set on start and by the set-up from the settings of the build; not scene data and not
  // inspected, so it never reaches the trace.
  std::string bannerAdUnitId;
  int count = 0;     // not read
  int check = 0;     // written, never read
  int sbkcheck = 0;  // not read

  void OnStart() override;

  void InitializeBannerAds();
  void showads();
  void checkads();
  void TrackAdRevenue(const AdInfo& adInfo);

 private:
  bool subscribed_ = false;
};

}  // namespace wob
