/*
 * Brings up the mediation and attribution SDKs and runs the life cycle of the interstitial.
 * OnStart subscribes to the initialised signal and starts the mediation SDK; the signal then
 * starts attribution, the banner and the interstitial's handlers and first load. After that the ad
 * is reloaded when it is hidden, fails to display or fails to load, and a periodic check in OnStep
 * asks again if none is ready. A show request either goes out at once or is held in showBy_ until
 * OnStep releases it.
 */
#include "game/ads/StageInste.h"

#include "game/ads/AdRevenue.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/LoadRetry.h"
#include "game/ads/StageBanner.h"
#include "game/ads/StageReward.h"
#include "game/meta/ResultManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Store.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/AttributionSdk.h"

namespace wob {

void StageInste::OnStart() {
  AdMediationSdk* sdk = engine().Service<AdMediationSdk>();
  const AdSettings* settings = engine().Service<AdSettings>();
  if (settings) adUnitId = settings->interstitialAdUnitId;

  // The sibling components are fetched before InitializeSdk, because OnSdkInitialized uses both of
  // them and skips whichever is null.
  sr = GetComponent<StageReward>();
  sb = GetComponent<StageBanner>();
  if (sdk) {
    // Subscribed before InitializeSdk is called, so a signal raised during that call is not
    // missed.
    sdk->SdkInitialized().Subscribe(*this, [this] { OnSdkInitialized(); });
    sdk->SetSdkKey(settings ? settings->sdkKey : "");
    sdk->SetUserId("USER_ID");
  }
  if (AttributionSdk* attribution = engine().Service<AttributionSdk>())
    attribution->AddGlobalCallbackParameter("YOUR_USER_ID_KEY", "USER_ID");
  if (sdk) sdk->InitializeSdk();
  am = GetComponent<AdsManager>();
}

void StageInste::OnSdkInitialized() {
  // A repeated signal ends here; otherwise attribution would be started and the banner set up a
  // second time.
  if (initialized_) return;
  initialized_ = true;
  if (AttributionSdk* attribution = engine().Service<AttributionSdk>()) {
    const AdSettings* settings = engine().Service<AdSettings>();
    AttributionConfig config;
    config.appToken = settings ? settings->attributionAppToken : "";
    config.environment = settings ? settings->attributionEnvironment : "production";
    attribution->Start(config);
  }
  if (sb) {
    sb->InitializeBannerAds();
    sb->showads();
  }
  InitializeInterstitialAds();
  // Players past stage 3 get the rewarded set-up again now that the SDK is up, which starts
  // a load at once instead of after the retry delay. It subscribes nothing a second time.
  if (sr && engine().GetStore().GetInt("SLevel", 1) > 3) sr->InitializeRewardedAds();
}

void StageInste::InitializeInterstitialAds() {
  AdMediationSdk* sdk = engine().Service<AdMediationSdk>();
  // Leaving before subscribed_ is set lets a later call, once the service exists, still attach the
  // handlers.
  if (!sdk) return;
  if (!subscribed_) {
    // Once per component: a second subscription would run every handler twice.
    subscribed_ = true;
    FullscreenAdEvents& e = sdk->Interstitials();
    // The name must match the operation registered at the end of this file, since the retry
    // invokes it by that text.
    RetryFailedLoads(*this, e, retryAttempt, "LoadInterstitial");
    e.displayed.Subscribe(*this, [](const AdInfo&) {});
    e.clicked.Subscribe(*this, [](const AdInfo&) {});
    // A shown ad is used up, so the next one is requested as soon as this one closes.
    e.hidden.Subscribe(*this, [this](const AdInfo&) {
      engine().Log("OOOOOOO");
      LoadInterstitial();
    });
    e.displayFailed.Subscribe(*this, [this](const AdInfo&, const AdError&) { LoadInterstitial(); });
    e.revenuePaid.Subscribe(*this, [this](const AdInfo& info) {
      engine().Log("Interstitial revenue paid");
      TrackAdRevenue(info);
    });
  }
  LoadInterstitial();
}

void StageInste::LoadInterstitial() {
  if (AdMediationSdk* sdk = engine().Service<AdMediationSdk>()) sdk->LoadInterstitial(adUnitId);
}

void StageInste::OnStep() {
  // Releases a held show when the coins have landed or the time limit is reached, whichever comes
  // first. A negative showBy_ means nothing is held.
  if (showBy_ >= 0 && (!CoinsFlying() || engine().GetTime().Now() >= showBy_)) ShowNow();
  count += 1;
  if (count < 60) return;
  count = 0;
  AdMediationSdk* sdk = engine().Service<AdMediationSdk>();
  if (sdk && !sdk->IsInterstitialReady(adUnitId)) LoadInterstitial();
}

void StageInste::ShowAd() {
  Show(false);
}

void StageInste::ShowAdRestart() {
  Show(true);
}

// Both requests come through here. The analytics events go out whether or not an ad is ready, with
// 0 for ready and 1 for not ready, and a restart logs the general event before its own.
void StageInste::Show(bool restart) {
  AdMediationSdk* sdk = engine().Service<AdMediationSdk>();
  bool ready = sdk && sdk->IsInterstitialReady(adUnitId);
  AnalyticsManager* fm = AnalyticsManager::Find(engine());
  int i = ready ? 0 : 1;
  if (fm) fm->WatchInste(i);
  if (fm && restart) fm->WatchInsteRestart(i);
  if (!ready) {
    // No load from here: the readiness check starts one within 60 steps.
    engine().Log("AAAAAAA");
    return;
  }
  AdsManager* manager = am ? am.get() : GetComponent<AdsManager>();
  // The interstitial clock restarts when the show is accepted, even if the coins still hold it
  // back. A request that found no ad leaves the clock running.
  if (manager) manager->elapsedTime = 0;
  // The reward is seen before the ad covers it.
  if (!restart && CoinsFlying()) {
    // With a game time of 12.0 the show goes ahead at 12.5 at the latest, in the first step that
    // sees that time.
    showBy_ = engine().GetTime().Now() + kCoinWait;
    return;
  }
  ShowNow();
}

void StageInste::ShowNow() {
  // Cleared before the show, so the next OnStep does not show the ad again.
  showBy_ = -1;
  if (AdMediationSdk* sdk = engine().Service<AdMediationSdk>())
    sdk->ShowInterstitial(adUnitId, "", "");
}

// Without a ResultManager object or component this is false, so the interstitial is not held back.
bool StageInste::CoinsFlying() const {
  GameObject* o = engine().Find("ResultManager");
  auto* result = o ? o->GetComponent<ResultManager>() : nullptr;
  return result && result->Paying();
}

void StageInste::TrackAdRevenue(const AdInfo& adInfo) {
  TrackMediationRevenue(engine(), adInfo);
}

WOB_REGISTER(StageInste, t) {
  t.Field("am", &StageInste::am)
      .Field("count", &StageInste::count)
      .Field("sr", &StageInste::sr)
      .Field("sb", &StageInste::sb)
      .Field("kcheck", &StageInste::kcheck)
      .Field("sbcheck", &StageInste::sbcheck)
      .Op("ShowAd", &StageInste::ShowAd)
      .Op("ShowAdRestart", &StageInste::ShowAdRestart)
      .Op("InitializeInterstitialAds", &StageInste::InitializeInterstitialAds)
      .Op("LoadInterstitial", &StageInste::LoadInterstitial);
}

}  // namespace wob
