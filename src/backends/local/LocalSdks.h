#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backends/local/LocalAdNetwork.h"
#include "platform/sdk/AdSettings.h"

namespace wob {

class Engine;
class LocalAnalytics;
class LocalAttribution;
class LocalSdkDatabase;

struct LocalSdkOptions {
  FillMode fill = FillMode::Fill;  // `sim --ads`
  bool offline = false;            // `sim --offline`: ad loads fail as without a network
  bool simulated = false;          // headless: ads close themselves after a few seconds
  // The simulated viewer closes rewarded ads before they pay out. Also switched on by the
  // environment variable WOB_ADS_CLOSE_REWARDED_EARLY=1.
  bool closeRewardedEarly = false;
  uint64_t seed = 1;  // the network's own generator, so ads never shift the game's randoms
  // The analytics and attribution tables; empty: beside storePath (store.db -> store.sdk.db),
  // or in memory when storePath is empty too.
  std::string databasePath;
  std::string storePath;
  // Empty: settings/ads.json in the engine's data folder.
  std::string settingsFile;
  // Overrides the timings of the test network (tests); null keeps the defaults.
  const LocalAdNetworkOptions* network = nullptr;
};

struct LocalSdks {
  std::shared_ptr<LocalAdNetwork> ads;
  std::shared_ptr<LocalAttribution> attribution;
  std::shared_ptr<LocalAnalytics> analytics;
  std::shared_ptr<LocalSdkDatabase> database;
};

// Reads and checks the ad settings, opens the local tables and installs the test network,
// the attribution sink and the analytics sink as the engine's services (AdSettings,
// AdMediationSdk, AdScreen, AttributionSdk, AnalyticsSdk). Call before the first scene loads.
// Throws SettingsError or SdkDatabaseError with a message fit for the user.
LocalSdks InstallLocalSdks(Engine& engine, const LocalSdkOptions& options);

// Where the tables go for a store file: beside it, store.db -> store.sdk.db.
std::string SdkDatabasePathFor(const std::string& storePath);

}  // namespace wob
