#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace wob {

class Time;

// One JSON object per line; every record carries step, frame, time and kind.
class Trace {
 public:
  explicit Trace(const Time& time) : time_(time) {}

  void SetOutput(std::ostream* out) { out_ = out; }
  // Keeps every record in memory too (tests read them back).
  void SetCapture(bool capture) { capture_ = capture; }
  const std::vector<nlohmann::json>& Captured() const { return captured_; }
  // Called with each record as it is written.
  void SetListener(std::function<void(const nlohmann::json&)> listener) {
    listener_ = std::move(listener);
  }

  // `fields` must be a JSON object; it is written after step, frame, time and kind.
  void Record(const std::string& kind, const nlohmann::json& fields);
  void Record(const std::string& kind);

 private:
  const Time& time_;
  std::ostream* out_ = nullptr;
  bool capture_ = false;
  std::vector<nlohmann::json> captured_;
  std::function<void(const nlohmann::json&)> listener_;
};

}  // namespace wob
