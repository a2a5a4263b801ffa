/*
 * Turns the engine's trace into lines of JSON about the stages. Attach hooks into the trace, so
 * events are handled as they are recorded, while Frame is called between events to finish a start
 * that still lacks its stage number. The two share the pending start and the two ends of the
 * course, which Frame sets and a later fail is measured against.
 */
#include "app/PlaytestRecorder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/flow/StageController.h"
#include "game/player/PlayerController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Store.h"

namespace wob {
namespace {

bool FigureAt(Engine& engine, Vec3* at) {
  GameObject* o = engine.FindWithTag("Player");
  auto* pc = o ? o->GetComponent<PlayerController>() : nullptr;
  // Without a body there is no position to report: `at` stays as it was and the caller must not
  // use it.
  if (!pc || !pc->bod) return false;
  *at = pc->bod->transform().Position();
  return true;
}

int StageShown(Engine& engine) {
  GameObject* o = engine.Find("StageController");
  auto* sc = o ? o->GetComponent<StageController>() : nullptr;
  return sc ? sc->isNow : 0;
}

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

}  // namespace

void PlaytestRecorder::Attach(Engine& engine) {
  // The listener holds both `this` and the engine by reference, so both must outlive its last
  // call.
  engine.GetTrace().SetListener([this, &engine](const nlohmann::json& r) {
    if (r.value("kind", "") != "event") return;
    OnEvent(engine, r.value("name", ""), r.value("time", 0.0), r.value("step", 0));
  });
}

void PlaytestRecorder::Frame(Engine& engine) {
  if (pendingStart_.is_null()) return;
  const int stage = StageShown(engine);
  Vec3 figure;
  GameObject* goal = engine.FindWithTag("Goal");
  // A start stays pending until one frame has the stage, the goal and the figure together.
  if (stage <= 0 || !goal || !FigureAt(engine, &figure)) return;
  start_ = figure;
  goal_ = goal->transform().Position();
  hasCourse_ = true;
  pendingStart_["stage"] = stage;
  out_ << pendingStart_.dump() << '\n';
  // Null marks the start as written, so later frames return at once.
  pendingStart_ = nullptr;
}

void PlaytestRecorder::OnEvent(Engine& engine, const std::string& name, double time, int step) {
  const int level = engine.GetStore().GetInt("TextLevel", 1);
  if (name == "Stage_Start") {
    // A load that never shows a stage (the battle) is forgotten at the next start.
    pendingStart_ = {
        {"kind", "start"}, {"stage", 0}, {"level", level}, {"time", time}, {"step", step}};
    // A fail before the new course is known must not be measured on the old one.
    hasCourse_ = false;
    return;
  }
  const char* kind = name == "Stage_Fail"      ? "fail"
                     : name == "Stage_Restart" ? "restart"
                     : name == "Stage_Clear"   ? "clear"
                                               : nullptr;
  // Battles report through the same events; only the courses are playtested.
  const int stage = StageShown(engine);
  if (!kind || stage <= 0) return;
  nlohmann::json line = {
      {"kind", kind}, {"stage", stage}, {"level", level}, {"time", time}, {"step", step}};
  Vec3 figure;
  if (std::string(kind) == "fail" && FigureAt(engine, &figure)) {
    line["x"] = figure.x;
    line["z"] = figure.z;
    if (hasCourse_) {
      // The figure is projected onto the line from start to goal, height left out. With the start
      // at x 0, z 0, the goal at z 50 and the figure at x 3, z 20, that is 1000 / 2500 = 0.4.
      const Vec3 course = Flat(goal_ - start_);
      const float length2 = Vec3::Dot(course, course);
      const float along = length2 > 0 ? Vec3::Dot(Flat(figure - start_), course) / length2 : 0.0f;
      line["progress"] = std::clamp(along, 0.0f, 1.0f);
    }
  }
  out_ << line.dump() << '\n';
}

}  // namespace wob
