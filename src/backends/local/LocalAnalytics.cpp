/*
 * Records each event in the engine's trace first and then, when a database was given, in its event
 * tables, stamped with the engine's step count and time; with a null database the trace alone gets
 * it.
 */
#include "backends/local/LocalAnalytics.h"

#include "backends/local/LocalSdkDatabase.h"
#include "platform/Engine.h"

namespace wob {

LocalAnalytics::LocalAnalytics(Engine& engine, std::shared_ptr<LocalSdkDatabase> db)
    : engine_(engine), db_(std::move(db)) {}

void LocalAnalytics::LogEvent(const std::string& name,
                              const std::vector<AnalyticsParameter>& parameters) {
  engine_.GetTrace().Record("event", EventRecord(name, parameters));
  if (db_) {
    const Time& t = engine_.GetTime();
    db_->AddEvent(t.StepCount(), t.Now(), name, parameters);
  }
}

}  // namespace wob
