/*
 * Creates the bottom banner, shows it and forwards its revenue to the attribution SDK. StageInste
 * runs the set-up and then the show call once the mediation SDK reports that it is initialised;
 * checkads repeats both steps in the same order. The ad unit ties the calls together: the set-up
 * stores it, and the show call uses the stored value.
 */
#include "game/ads/StageBanner.h"

#include <string>

#include "game/ads/AdRevenue.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AdSettings.h"

namespace wob {
namespace {

// Without a settings service the ad unit is an empty string.
std::string BannerUnit(Engine& engine) {
  const AdSettings* settings = engine.Service<AdSettings>();
  return settings ? settings->bannerAdUnitId : "";
}

}  // namespace

void StageBanner::OnStart() {
  bannerAdUnitId = BannerUnit(engine());
  check = 1;
  check = engine().GetStore().GetInt("banner", 0);
  engine().Log(std::to_string(check) + "rfesss");
}

void StageBanner::InitializeBannerAds() {
  engine().Log("BANNER2");
  // The unit is read again here, so the set-up does not depend on OnStart having run first.
  bannerAdUnitId = BannerUnit(engine());
  AdMediationSdk* sdk = engine().Service<AdMediationSdk>();
  if (sdk) {
    sdk->CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
    // Zero alpha makes the area behind the banner transparent.
    sdk->SetBannerBackgroundColor(bannerAdUnitId, Color{0, 0, 0, 0});
    if (!subscribed_) {
      // checkads() runs this again; a second subscription would forward revenue twice.
      subscribed_ = true;
      BannerAdEvents& e = sdk->Banners();
      e.loaded.Subscribe(*this, [](const AdInfo&) {});
      e.loadFailed.Subscribe(*this, [](const std::string&, const AdError&) {});
      e.clicked.Subscribe(*this, [](const AdInfo&) {});
      e.expanded.Subscribe(*this, [](const AdInfo&) {});
      e.collapsed.Subscribe(*this, [](const AdInfo&) {});
      // This is the one banner event with an effect; the other handlers are empty.
      e.revenuePaid.Subscribe(*this, [this](const AdInfo& info) {
        engine().Log("Banner ad revenue paid");
        TrackAdRevenue(info);
      });
    }
  }
  check = 1;
}

void StageBanner::showads() {
  engine().Log("nos4");
  // Needs the banner created under the same unit first, which is why both callers run the set-up
  // before this.
  if (AdMediationSdk* sdk = engine().Service<AdMediationSdk>()) sdk->ShowBanner(bannerAdUnitId);
}

// Subscribes nothing new when the set-up has already run with an SDK present, but it does ask the
// SDK to create the banner again.
void StageBanner::checkads() {
  InitializeBannerAds();
  showads();
  check = 0;
}

void StageBanner::TrackAdRevenue(const AdInfo& adInfo) {
  TrackMediationRevenue(engine(), adInfo);
}

// bannerAdUnitId is left out on purpose: settings of the build never reach the trace.
WOB_REGISTER(StageBanner, t) {
  t.Field("count", &StageBanner::count)
      .Field("check", &StageBanner::check)
      .Field("sbkcheck", &StageBanner::sbkcheck)
      .Op("InitializeBannerAds", &StageBanner::InitializeBannerAds)
      .Op("showads", &StageBanner::showads)
      .Op("checkads", &StageBanner::checkads);
}

}  // namespace wob
