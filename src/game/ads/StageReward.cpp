/*
 * Runs the rewarded ad from load to payout. ShowReward remembers the requested skin in num and
 * shows the ad; the reward event then grants that skin in Grant, and the hidden event only closes
 * the skin screens and loads the next ad. Payout and closing are separate events, so an ad closed
 * without a reward grants nothing. OnStep checks at intervals that an ad is ready and asks for one
 * if not.
 */
#include "game/ads/StageReward.h"

#include <string>

#include "game/ads/AdRevenue.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/LoadRetry.h"
#include "game/meta/SkinCanvasController.h"
#include "game/meta/SkinManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AdSettings.h"

namespace wob {
namespace {

// Null covers both a missing object and a missing component, so callers can skip a screen or
// manager that the scene does not have.
template <class T>
T* Named(Engine& engine, const char* name) {
  GameObject* o = engine.Find(name);
  return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

void StageReward::OnStart() {
  if (const AdSettings* settings = engine().Service<AdSettings>())
    adUnitId = settings->rewardedAdUnitId;
  InitializeRewardedAds();
}

void StageReward::InitializeRewardedAds() {
  // Arms the step counter even when there is no SDK yet; OnStep does nothing while it is 0.
  krewa = 1;
  AdMediationSdk* sdk = engine().Service<AdMediationSdk>();
  if (!sdk) return;
  if (!subscribed_) {
    // Once per component, however often the set-up runs: a second subscription would pay
    // every reward twice.
    subscribed_ = true;
    RewardedAdEvents& e = sdk->RewardedAds();
    // The retry invokes this text as an operation, so it has to stay equal to the name registered
    // below.
    RetryFailedLoads(*this, e, retryAttempt, "LoadRewardedAd");
    e.displayed.Subscribe(*this, [](const AdInfo&) {});
    e.clicked.Subscribe(*this, [](const AdInfo&) {});
    e.revenuePaid.Subscribe(*this, [this](const AdInfo& info) {
      engine().Log("Rewarded ad revenue paid");
      TrackAdRevenue(info);
    });
    e.hidden.Subscribe(*this, [this](const AdInfo&) { OnHidden(); });
    e.displayFailed.Subscribe(*this, [this](const AdInfo&, const AdError&) { LoadRewardedAd(); });
    e.receivedReward.Subscribe(*this, [this](const AdInfo&, const AdReward&) { Grant(); });
  }
  LoadRewardedAd();
}

void StageReward::LoadRewardedAd() {
  if (AdMediationSdk* sdk = engine().Service<AdMediationSdk>()) sdk->LoadRewardedAd(adUnitId);
}

void StageReward::OnStep() {
  if (krewa < 1) return;
  krewa += 1;
  if (krewa < 100) return;
  // Back to 1 and not 0, because 0 would switch the check off. Counting from 1 up to 100 puts 99
  // steps between two checks.
  krewa = 1;
  AdMediationSdk* sdk = engine().Service<AdMediationSdk>();
  if (sdk && !sdk->IsRewardedAdReady(adUnitId)) LoadRewardedAd();
}

void StageReward::ShowReward(int i) {
  AdMediationSdk* sdk = engine().Service<AdMediationSdk>();
  AnalyticsManager* fm = AnalyticsManager::Find(engine());
  if (sdk && sdk->IsRewardedAdReady(adUnitId)) {
    // The reward event does not say which skin was asked for, so the number is stored before the
    // ad is shown. A request that finds no ad leaves num unchanged.
    num = i;
    if (fm) fm->StartWatchReward(0, i);
    sdk->ShowRewardedAd(adUnitId, "", "");
    engine().Log("V0");
    return;
  }
  // The 1 reports that no ad could be watched. Nothing is queued: the load below serves a later
  // request, and the player has to ask again.
  if (fm) fm->StartWatchReward(1, i);
  LoadRewardedAd();
}

void StageReward::Grant() {
  int n = num;
  Store& store = engine().GetStore();
  // Reported ahead of the commit, so the event's store values are those from before the grant.
  if (AnalyticsManager* fm = AnalyticsManager::Find(engine())) fm->GetReward(n);
  // The granted skin, the choice of it and the flag land as one commit.
  store.Atomically([&] {
    engine().Log("V1");
    // The key is built per skin: skin 3 is marked as owned under "GetSkin3".
    store.SetInt("GetSkin" + std::to_string(n), 1);
    engine().Log("V2");
    if (auto* skins = Named<SkinManager>(engine(), "SkinManager")) skins->ChangeSkin(n, 1);
    engine().Log("V3");
    if (auto* screens = Named<SkinCanvasController>(engine(), "SkinCanvasController"))
      screens->CloseGetSkin();
    engine().Log("V4");
    store.SetInt("isSkin", 1);
  });
  LoadRewardedAd();
}

// Runs for a closed ad whether or not it paid out, so CloseGetSkin can be called here after Grant
// has already called it.
void StageReward::OnHidden() {
  if (auto* screens = Named<SkinCanvasController>(engine(), "SkinCanvasController")) {
    screens->CloseGetSkin();
    screens->CloseSkin();
  }
  LoadRewardedAd();
}

void StageReward::TrackAdRevenue(const AdInfo& adInfo) {
  TrackMediationRevenue(engine(), adInfo);
}

// adUnitId is left out on purpose: settings of the build never reach the trace.
WOB_REGISTER(StageReward, t) {
  t.Field("retryAttempt", &StageReward::retryAttempt)
      .Field("krewa", &StageReward::krewa)
      .Field("num", &StageReward::num)
      .Field("isdes", &StageReward::isdes)
      .Op("ShowReward", &StageReward::ShowReward)
      .Op("InitializeRewardedAds", &StageReward::InitializeRewardedAds)
      .Op("LoadRewardedAd", &StageReward::LoadRewardedAd);
}

}  // namespace wob
