/*
 * Checks and records attribution calls: each one leaves a trace record, whether accepted or
 * refused, and accepted starts and ad revenue also go to the database when there is one. Start
 * must succeed before TrackAdRevenue records anything but an error, while callback parameters may
 * be added before or after it. They gather in params_, and each database row takes a snapshot of
 * them as they stand at that moment.
 */
#include "backends/local/LocalAttribution.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "backends/local/LocalSdkDatabase.h"
#include "platform/Engine.h"

namespace wob {
namespace {

bool TokenHasForm(const std::string& token) {
  return token.size() == 12 &&
         token.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
}

}  // namespace

LocalAttribution::LocalAttribution(Engine& engine, std::shared_ptr<LocalSdkDatabase> db)
    : engine_(engine), db_(std::move(db)) {}

void LocalAttribution::Trace(const std::string& op, nlohmann::json fields) {
  fields["op"] = op;
  engine_.GetTrace().Record("attribution", fields);
}

// Builds an array of pairs rather than an object, so the order of insertion survives: a=1 then b=2
// gives [["a","1"],["b","2"]], and no parameters give [].
std::string LocalAttribution::ParamsJson() const {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& [k, v] : params_) a.push_back({k, v});
  return a.dump();
}

void LocalAttribution::AddGlobalCallbackParameter(const std::string& key,
                                                  const std::string& value) {
  // A key given again replaces its value, as the real SDKs do.
  auto it =
      std::find_if(params_.begin(), params_.end(), [&](const auto& p) { return p.first == key; });
  if (it != params_.end())
    it->second = value;
  else
    params_.emplace_back(key, value);
  Trace("callback_parameter", {{"key", key}, {"value", value}});
}

void LocalAttribution::Start(const AttributionConfig& config) {
  if (started_) {
    Trace("start", {{"error", "already started"}});
    return;
  }
  if (!TokenHasForm(config.appToken)) {
    Trace("start", {{"error",
                     "the app token does not have the form of 12 lower-case letters "
                     "and digits; attribution stays off"}});
    return;
  }
  if (config.environment != "production" && config.environment != "sandbox") {
    Trace("start", {{"error", "unknown environment " + config.environment}});
    return;
  }
  // Set only after the checks have passed, so a refused Start can be tried again with a corrected
  // config, while an accepted one cannot be repeated.
  started_ = true;
  environment_ = config.environment;
  // ParamsJson returns text, so it is parsed back here to nest as an array in the trace instead of
  // as one quoted string.
  Trace("start",
        {{"environment", environment_}, {"callback_params", nlohmann::json::parse(ParamsJson())}});
  if (db_) {
    const Time& t = engine_.GetTime();
    db_->AddAttributionStart(t.StepCount(), t.Now(), environment_, ParamsJson());
  }
}

void LocalAttribution::TrackAdRevenue(const AdRevenueRecord& r) {
  if (!started_) {
    // The real SDK drops what it is given before its start; say so rather than pretend.
    Trace("ad_revenue", {{"error", "not started"}});
    return;
  }
  Trace("ad_revenue", {{"source", r.source},
                       {"revenue", r.revenue},
                       {"currency", r.currency},
                       {"network", r.network},
                       {"placement", r.placement}});
  if (db_) {
    const Time& t = engine_.GetTime();
    db_->AddAdRevenue(t.StepCount(), t.Now(), r, ParamsJson());
  }
}

}  // namespace wob
