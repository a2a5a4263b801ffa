#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace wob {

class Engine;
class Trace;

// One named parameter of an analytics event: a string or a 64-bit integer.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, int64_t> value;
};

// The analytics SDK as the game sees it: it logs named events, nothing else. Set-up, consent,
// batching and offline storage are the SDK's own business. Called on the main thread.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  virtual void LogEvent(const std::string& name,
                        const std::vector<AnalyticsParameter>& parameters) = 0;
};

// The event as a trace record's fields: {"name":..., "params":[[k, v], ...]}, order kept.
nlohmann::json EventRecord(const std::string& name,
                           const std::vector<AnalyticsParameter>& parameters);

// Writes every event to the trace as an "event" record and keeps nothing else.
class TraceAnalytics : public AnalyticsSdk {
 public:
  explicit TraceAnalytics(Trace& trace) : trace_(trace) {}
  void LogEvent(const std::string& name,
                const std::vector<AnalyticsParameter>& parameters) override;

 private:
  Trace& trace_;
};

// The installed analytics SDK. An engine without one gets a TraceAnalytics, so an event is
// never dropped unseen by a tool or test that did not install the local back ends.
AnalyticsSdk& AnalyticsOf(Engine& engine);

}  // namespace wob
