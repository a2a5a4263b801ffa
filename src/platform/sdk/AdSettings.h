#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace wob {

// A setting that is missing or has the wrong form. The message names the setting, where it
// came from and the form it needs, never the value.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The ad and attribution settings of the build. These are credentials: nothing may write them
// to the debug log, the trace or the progress store, so this type has no way to print itself.
struct AdSettings {
  std::string sdkKey;                // 86 of A-Z a-z 0-9 -
  std::string interstitialAdUnitId;  // 16 lower-case hex digits
  std::string rewardedAdUnitId;      // 16 lower-case hex digits
  std::string bannerAdUnitId;        // 16 lower-case hex digits
  std::string attributionAppToken;   // 12 of a-z 0-9
  std::string attributionEnvironment = "production";

  // Reads the JSON settings file, then lets the environment override each value:
  //   WOB_AD_SDK_KEY, WOB_INTERSTITIAL_AD_UNIT, WOB_REWARDED_AD_UNIT, WOB_BANNER_AD_UNIT,
  //   WOB_ATTRIBUTION_APP_TOKEN.
  // Checks every value; throws SettingsError on the first that is wrong.
  static AdSettings Load(const std::string& file,
                         const std::function<const char*(const char*)>& getenv = nullptr);
};

}  // namespace wob
