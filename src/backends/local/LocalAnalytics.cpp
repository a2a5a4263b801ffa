#include "backends/local/LocalAnalytics.h"

#include "backends/local/LocalSdkDatabase.h"
#include "platform/Engine.h"
#include "platform/Utf8.h"

namespace wob {

LocalAnalytics::LocalAnalytics(Engine& engine, std::shared_ptr<LocalSdkDatabase> db)
    : engine_(engine), db_(std::move(db)) {}

void LocalAnalytics::LogEvent(const std::string& name,
                              const std::vector<AnalyticsParameter>& given) {
  // A value read from the store may be anything in size; every event carries at most this
  // much of it.
  std::vector<AnalyticsParameter> parameters;
  parameters.reserve(given.size());
  for (const AnalyticsParameter& p : given) {
    const auto* text = std::get_if<std::string>(&p.value);
    if (text && text->size() > kMaxText) {
      parameters.push_back({p.name, CutUtf8(*text, kMaxText)});
    } else {
      parameters.push_back(p);
    }
  }
  engine_.GetTrace().Record("event", EventRecord(name, parameters));
  if (db_) {
    const Time& t = engine_.GetTime();
    db_->AddEvent(t.StepCount(), t.Now(), name, parameters);
  }
}

}  // namespace wob
