#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/AttributionSdk.h"

namespace wob {

class Engine;
class LocalSdkDatabase;

// The attribution sink of development builds: starts, callback parameters and ad revenue
// to the trace as "attribution" records and to the local attribution tables. The app token
// is checked but never written anywhere; the trace leaves out ad unit ids too (the table,
// which stands in for the attribution service, keeps the whole record).
class LocalAttribution : public AttributionSdk {
 public:
  static constexpr const char* kMediationSource = "local_mediation";

  LocalAttribution(Engine& engine, std::shared_ptr<LocalSdkDatabase> db);

  void AddGlobalCallbackParameter(const std::string& key, const std::string& value) override;
  void Start(const AttributionConfig& config) override;
  void TrackAdRevenue(const AdRevenueRecord& record) override;
  std::string MediationRevenueSource() const override { return kMediationSource; }

  bool Started() const { return started_; }
  const std::string& Environment() const { return environment_; }
  const std::vector<std::pair<std::string, std::string>>& CallbackParameters() const {
    return params_;
  }

 private:
  void Trace(const std::string& op, nlohmann::json fields);
  std::string ParamsJson() const;

  Engine& engine_;
  std::shared_ptr<LocalSdkDatabase> db_;
  std::vector<std::pair<std::string, std::string>> params_;
  bool started_ = false;
  std::string environment_;
};

}  // namespace wob
