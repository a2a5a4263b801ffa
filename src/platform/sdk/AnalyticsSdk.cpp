/*
 * Turns analytics events into JSON records for the trace and finds the engine's analytics service.
 * The first AnalyticsOf call on an engine without one installs a TraceAnalytics, which later calls
 * then find as the service.
 */
#include "platform/sdk/AnalyticsSdk.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/Trace.h"

namespace wob {

nlohmann::json EventRecord(const std::string& name,
                           const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::json params = nlohmann::json::array();
  for (const AnalyticsParameter& p : parameters) {
    nlohmann::json value = std::holds_alternative<std::string>(p.value)
                               ? nlohmann::json(std::get<std::string>(p.value))
                               : nlohmann::json(std::get<int64_t>(p.value));
    // Pairs in an array keep the order and any repeated names, which an object keyed by name would
    // not.
    params.push_back(nlohmann::json::array({p.name, std::move(value)}));
  }
  return {{"name", name}, {"params", std::move(params)}};
}

void TraceAnalytics::LogEvent(const std::string& name,
                              const std::vector<AnalyticsParameter>& parameters) {
  trace_.Record("event", EventRecord(name, parameters));
}

AnalyticsSdk& AnalyticsOf(Engine& engine) {
  if (AnalyticsSdk* sdk = engine.Service<AnalyticsSdk>()) return *sdk;
  // The fallback holds the trace by reference, so the trace must outlive it.
  auto fallback = std::make_shared<TraceAnalytics>(engine.GetTrace());
  engine.SetService<AnalyticsSdk>(fallback);
  return *fallback;
}

}  // namespace wob
