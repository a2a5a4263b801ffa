/*
 * Gives the ads tests a complete engine in a temporary directory, driven by hand and observed
 * through its trace. AdsWorld opens a store, builds the engine on it and installs the local SDKs;
 * a test then loads a scene, runs frames, steps or seconds, and reads back what was recorded. The
 * query methods filter the one captured trace by kind, format, operation or name, and the free
 * functions pick parameters out of an event record.
 */
#pragma once

#include <stdlib.h>
#include "TempDir.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backends/local/LocalAnalytics.h"
#include "backends/local/LocalAttribution.h"
#include "backends/local/LocalSdkDatabase.h"
#include "backends/local/LocalSdks.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob::adstest {

namespace fs = std::filesystem;

using test::TempDir;

constexpr float kFrame = 1.0f / 60;
inline const std::string kSettingsFile = WOB_DATA_DIR "/settings/ads.json";

inline LocalSdkOptions SimOptions(FillMode fill = FillMode::Fill) {
  LocalSdkOptions o;
  o.fill = fill;
  o.simulated = true;
  o.settingsFile = kSettingsFile;
  return o;
}

// A store, an engine on the ads fixtures with the local SDKs installed, and the trace
// captured.
class AdsWorld {
 public:
  // The options are taken by value because the store path and the network are overwritten here,
  // whatever the caller put in them. The engine needs the open store, and the SDKs need the
  // engine, which fixes the order.
  explicit AdsWorld(LocalSdkOptions options = SimOptions(),
                    const LocalAdNetworkOptions* network = nullptr) {
    store_ = Store::Open(dir_ / "store.db");
    engine_ = std::make_unique<Engine>(WOB_FIXTURES "/ads", store_.get());
    engine_->SetLogToStderr(false);
    engine_->GetTrace().SetCapture(true);
    options.storePath = dir_ / "store.db";
    options.network = network;
    sdks_ = InstallLocalSdks(*engine_, options);
  }
  // Left to themselves, the members would go in reverse order, sdks_ first. This body releases the
  // engine first, while the store it points to and the SDK handles still exist.
  ~AdsWorld() {
    engine_.reset();
    store_.reset();
  }

  Engine& engine() { return *engine_; }
  Store& store() { return *store_; }
  LocalAdNetwork& network() { return *sdks_.ads; }
  LocalSdks& sdks() { return sdks_; }
  const TempDir& dir() const { return dir_; }

  void Load(const std::string& scene = "Ads") { engine_->LoadSceneNow(scene); }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(kFrame);
  }
  // Adding 0.5 rounds to the nearest frame: 1.99 seconds is 119.4 frames, which becomes 119.9 and
  // is cut to 119.
  void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
  // Frames until `n` more physics steps have run.
  void RunSteps(int n) {
    // The target is counted in steps, not frames, so the loop ends only if the engine keeps
    // stepping.
    int until = engine_->GetTime().StepCount() + n;
    while (engine_->GetTime().StepCount() < until) engine_->RunFrame(kFrame);
  }

  // This is a reference to the live trace, while the filters below return copies that later frames
  // do not change.
  const std::vector<nlohmann::json>& Trace() const { return engine_->GetTrace().Captured(); }
  std::vector<nlohmann::json> Records(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : Trace())
      if (r["kind"] == kind) out.push_back(r);
    return out;
  }
  // An empty op matches every operation of the format.
  std::vector<nlohmann::json> Ads(const std::string& format, const std::string& op = "") const {
    std::vector<nlohmann::json> out;
    for (const auto& r : Records("ad"))
      if (r["format"] == format && (op.empty() || r["op"] == op)) out.push_back(r);
    return out;
  }
  std::vector<nlohmann::json> Events(const std::string& name = "") const {
    std::vector<nlohmann::json> out;
    for (const auto& r : Records("event"))
      if (name.empty() || r["name"] == name) out.push_back(r);
    return out;
  }
  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (const auto& r : Records("log")) out.push_back(r["text"]);
    return out;
  }
  // The whole log line must equal the text; a partial match does not count.
  int LogCount(const std::string& text) const {
    int n = 0;
    for (const auto& l : Logs()) n += l == text ? 1 : 0;
    return n;
  }
  // Runs until the network reports an ad of `format` ready (at most `seconds`).
  bool RunUntilReady(AdFormat format, double seconds = 10) {
    // The check comes before the frame, so an ad that is already ready costs no time. The default
    // limit allows 600 frames, and the last check after the loop covers the final one.
    for (int i = 0; i < seconds * 60; ++i) {
      if (network().HasReadyAd(format)) return true;
      engine_->RunFrame(kFrame);
    }
    return network().HasReadyAd(format);
  }

 private:
  // Declared first and so destroyed last, after the objects that use files in it.
  TempDir dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
  LocalSdks sdks_;
};

// The value of parameter `name` of an event record, or null.
inline nlohmann::json Param(const nlohmann::json& event, const std::string& name) {
  // Parameters are stored as pairs of name and value in a list; the first match wins. The event
  // must have a params entry.
  for (const auto& p : event["params"])
    if (p[0] == name) return p[1];
  return nullptr;
}

inline std::vector<std::string> ParamNames(const nlohmann::json& event) {
  std::vector<std::string> out;
  for (const auto& p : event["params"]) out.push_back(p[0]);
  return out;
}

}  // namespace wob::adstest
