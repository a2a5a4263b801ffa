#include "platform/Trace.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Time.h"

namespace wob {

void Trace::Record(const std::string& kind) {
  Record(kind, nlohmann::json::object());
}

void Trace::Record(const std::string& kind, const nlohmann::json& fields) {
  if (!out_ && !capture_ && !listener_) return;
  // ordered_json keeps step, frame, time and kind first, as readers expect.
  nlohmann::ordered_json r;
  r["step"] = time_.StepCount();
  r["frame"] = time_.FrameCount();
  // Microseconds are plenty, and keep float noise out of the trace.
  r["time"] = std::round(time_.Now() * 1e6) / 1e6;
  r["kind"] = kind;
  for (auto& [k, v] : fields.items()) r[k] = v;
  // Text from outside is checked as UTF-8 where it comes in; should some slip through, it is
  // shown replaced rather than ending the run.
  const std::string line = r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (out_) *out_ << line << '\n';
  if (capture_ || listener_) {
    nlohmann::json plain = nlohmann::json::parse(line);
    if (listener_) listener_(plain);
    if (capture_) captured_.push_back(std::move(plain));
  }
}

}  // namespace wob
