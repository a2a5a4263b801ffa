#pragma once

#include <cstddef>
#include <memory>

#include "platform/sdk/AnalyticsSdk.h"

namespace wob {

class Engine;
class LocalSdkDatabase;

// The analytics sink of development builds: each event to the trace as an "event" record
// and to the local events tables.
class LocalAnalytics : public AnalyticsSdk {
 public:
  // Bytes of a string parameter that reach the trace and the tables.
  static constexpr size_t kMaxText = 256;

  LocalAnalytics(Engine& engine, std::shared_ptr<LocalSdkDatabase> db);
  void LogEvent(const std::string& name,
                const std::vector<AnalyticsParameter>& parameters) override;

 private:
  Engine& engine_;
  std::shared_ptr<LocalSdkDatabase> db_;
};

}  // namespace wob
