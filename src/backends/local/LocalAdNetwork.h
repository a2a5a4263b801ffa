#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AdScreen.h"

namespace wob {

class Engine;

enum class FillMode { Fill, NoFill, Flaky };
// "fill", "nofill" or "flaky"; throws std::invalid_argument otherwise.
FillMode ParseFillMode(const std::string& text);
const char* FillModeName(FillMode mode);

struct LocalAdNetworkOptions {
  FillMode fill = FillMode::Fill;
  bool offline = false;             // every load fails as without a network
  bool viewerCloses = false;        // headless: a simulated viewer closes each ad by itself
  bool closeRewardedEarly = false;  // ... and closes rewarded ads before they pay out
  uint64_t seed = 1;                // flaky fills and revenue amounts

  float initDelay = 1.5f;
  float interstitialLatency = 0.6f;
  float rewardedLatency = 0.9f;
  float bannerLatency = 0.4f;
  float interstitialCloseAfter = 3;  // the close control shows
  float rewardedLength = 5;          // watched this long, a rewarded ad pays out
  float rewardedCloseAfter = 1;      // closing between this and the end forfeits the reward
  float viewerWatches = 5;           // the simulated viewer closes an interstitial
  float viewerGivesUp = 2.5f;        // ... or a rewarded ad, when closing early
  float bannerRefresh = 30;
  float bannerRetry = 10;
};

// The test ad network of development builds, behind the mediation SDK's interface: ads of
// every format that load after a latency, fill as told, show as a full-screen overlay that
// the front end draws from State(), and pay a made-up revenue. Events are raised from engine
// timers, so they reach the game on the main thread between frames' work. Every request and
// event goes to the trace as an "ad" record; key and ad unit ids never do.
class LocalAdNetwork : public Object, public AdMediationSdk, public AdScreen {
 public:
  static constexpr const char* kNetworkName = "Local Test Network";

  // `units` maps each ad unit id the build knows to its format; a request for any other
  // unit, or for a unit under the wrong format, fails as the real SDK would.
  LocalAdNetwork(Engine& engine, const LocalAdNetworkOptions& options,
                 std::map<std::string, AdFormat> units);

  void SetFillMode(FillMode mode) { options_.fill = mode; }
  FillMode GetFillMode() const { return options_.fill; }
  bool Initialized() const { return initialized_; }
  // Whether an ad of the format waits to be shown; unlike the SDK's check, leaves no record.
  bool HasReadyAd(AdFormat format) const;

  // --- AdMediationSdk
  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;
  bool IsInterstitialReady(const std::string& adUnitId) override;
  void LoadInterstitial(const std::string& adUnitId) override;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) override;
  bool IsRewardedAdReady(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                      const std::string& customData) override;
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void ShowBanner(const std::string& adUnitId) override;

  // --- AdScreen
  AdScreenState State() const override;
  void PressClose() override;
  void PressAd() override;
  void PressBanner() override;

 private:
  enum class SlotState { Empty, Loading, Ready };
  struct Slot {
    AdFormat format;
    SlotState state = SlotState::Empty;
    int generation = 0;  // bumps on every load, so a stale completion is dropped
  };
  struct Showing {
    bool active = false;
    AdInfo info;
    double started = 0;
    bool paid = false;
    int id = 0;
  };
  struct Banner {
    bool created = false;
    bool shown = false;
    bool loaded = false;
    bool loading = false;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background{0, 0, 0, 0};
    std::string unit;
    AdInfo info;
  };

  void Trace(AdFormat format, const std::string& op, nlohmann::json fields = {});
  void TraceSdk(const std::string& op, nlohmann::json fields = {});
  void TraceEvent(const AdInfo& info, const std::string& op, nlohmann::json fields = {});
  // Runs fn at the next frame's delayed calls, or after `seconds`; on the real clock, so an
  // ad plays on while it holds the game.
  void Later(float seconds, std::function<void()> fn);
  Slot* SlotFor(AdFormat format, const std::string& unit);
  FullscreenAdEvents& EventsOf(AdFormat format);
  float LatencyOf(AdFormat format) const;
  // Why a load fails now, or an empty error when it fills.
  AdError DrawFill();
  AdInfo MakeInfo(AdFormat format, const std::string& unit, const std::string& placement);

  bool IsReady(AdFormat format, const std::string& unit);
  void Load(AdFormat format, const std::string& unit);
  void Show(AdFormat format, const std::string& unit, const std::string& placement);
  void Close(int showId, const char* who);
  void LoadBanner();

  Engine& engine_;
  LocalAdNetworkOptions options_;
  Random random_;
  std::map<std::string, Slot> slots_;
  bool keySet_ = false;
  bool initializing_ = false;
  bool initialized_ = false;
  Showing showing_;
  int nextShowId_ = 1;
  Banner banner_;
};

}  // namespace wob
