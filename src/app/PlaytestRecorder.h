#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "platform/Vec3.h"

namespace wob {

class Engine;

// Watches one playtest run through the trace and writes a line of JSON for each start, fail,
// restart and clear of a stage: which stage and level, when, and for a fail how far along the
// course the figure came (0 at the start, 1 at the goal) and where it went down.
class PlaytestRecorder {
 public:
  explicit PlaytestRecorder(std::ostream& out) : out_(out) {}

  void Attach(Engine& engine);
  // A stage's start is logged before the stage is picked: it is written once a frame shows it.
  void Frame(Engine& engine);

 private:
  void OnEvent(Engine& engine, const std::string& name, double time, int step);

  std::ostream& out_;
  nlohmann::json pendingStart_;
  Vec3 start_, goal_;
  bool hasCourse_ = false;
};

}  // namespace wob
