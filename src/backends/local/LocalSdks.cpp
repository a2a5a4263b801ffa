/*
 * Builds the local ad network, attribution and analytics objects and registers them with the
 * engine. The settings are loaded first, because their ad unit ids tell the network which format
 * each unit has. Attribution and analytics share one database, or a null one if it could not be
 * opened. Registration comes last, and the same shared pointers are returned to the caller.
 */
#include "backends/local/LocalSdks.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "backends/local/LocalAnalytics.h"
#include "backends/local/LocalAttribution.h"
#include "backends/local/LocalSdkDatabase.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"

namespace wob {

// Only the last extension is replaced: store.v2.db gives store.v2.sdk.db, and a name without an
// extension gets .sdk.db appended.
std::string SdkDatabasePathFor(const std::string& storePath) {
  std::filesystem::path p(storePath);
  p.replace_extension(".sdk.db");
  return p.string();
}

LocalSdks InstallLocalSdks(Engine& engine, const LocalSdkOptions& options) {
  std::string settingsFile = options.settingsFile.empty()
                                 ? engine.Loader().DataDir() + "/settings/ads.json"
                                 : options.settingsFile;
  auto settings = std::make_shared<AdSettings>(AdSettings::Load(settingsFile));

  std::string dbPath = !options.databasePath.empty() ? options.databasePath
                       : !options.storePath.empty()  ? SdkDatabasePathFor(options.storePath)
                                                     : ":memory:";
  LocalSdks sdks;
  // The game never stops for its analytics: without the file it runs on, reporting to the
  // trace alone.
  try {
    sdks.database = std::make_shared<LocalSdkDatabase>(dbPath);
  } catch (const SdkDatabaseError& e) {
    std::cerr << "warning: " << e.what() << "; going on without the local analytics tables\n";
  }

  // A given network struct is copied first and then partly overwritten, so its own fill, offline,
  // viewerCloses, closeRewardedEarly and seed values have no effect.
  LocalAdNetworkOptions net = options.network ? *options.network : LocalAdNetworkOptions{};
  net.fill = options.fill;
  net.offline = options.offline;
  net.viewerCloses = options.simulated;
  const char* early = std::getenv("WOB_ADS_CLOSE_REWARDED_EARLY");
  net.closeRewardedEarly = options.closeRewardedEarly || (early && std::string(early) == "1");
  net.seed = options.seed;
  std::map<std::string, AdFormat> units = {{settings->interstitialAdUnitId, AdFormat::Interstitial},
                                           {settings->rewardedAdUnitId, AdFormat::Rewarded},
                                           {settings->bannerAdUnitId, AdFormat::Banner}};

  sdks.ads = std::make_shared<LocalAdNetwork>(engine, net, std::move(units));
  sdks.attribution = std::make_shared<LocalAttribution>(engine, sdks.database);
  sdks.analytics = std::make_shared<LocalAnalytics>(engine, sdks.database);

  engine.SetService<AdSettings>(settings);
  engine.SetService<AdMediationSdk>(sdks.ads);
  // The same object serves both interfaces, so what is requested through AdMediationSdk and what
  // is seen through AdScreen share one state.
  engine.SetService<AdScreen>(sdks.ads);
  engine.SetService<AttributionSdk>(sdks.attribution);
  engine.SetService<AnalyticsSdk>(sdks.analytics);
  return sdks;
}

}  // namespace wob
