/*
 * Turns live finger input into script lines and feeds the game from those same lines. Sample
 * drives it: in the first frame of a step it reads the finger, has Classify judge a new touch, and
 * passes press, move, release, tap and queued commands to Add, which extends the text and the
 * embedded ScriptSource together. That source then runs whatever is due, in every frame. Classify
 * leaves its result in control_ and controlName_, which Sample needs again when the finger lifts.
 */
#include "app/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/sdk/AdScreen.h"
#include "platform/ui/AdLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace {

constexpr Vec2 kReference{Canvas::kReferenceWidth, Canvas::kReferenceHeight};

// An axis to a thousandth, as short as it reads: "0.5", "-1", "0".
std::string AxisText(float value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(std::clamp(value, -1.0f, 1.0f)));
  std::string s = text;
  // Erasing stops at the decimal point at the latest: "0.500" becomes "0.5", and "1.000" becomes
  // "1." and then "1". A tiny negative such as -0.0004 prints as "-0.000" and ends as "0".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// How a script names the object, or empty when it cannot (a quote has no escape).
std::string ScriptName(const std::string& name) {
  if (name.empty() || name.find('"') != std::string::npos) return {};
  if (name.find_first_of(" \t#") != std::string::npos) return '"' + name + '"';
  return name;
}

}  // namespace

InputRecorder::Gesture InputRecorder::Classify(float x, float y) {
  control_ = nullptr;
  controlName_.clear();
  AdScreen* ads = engine_.Service<AdScreen>();
  const AdScreenState ad = ads ? ads->State() : AdScreenState{};
  using Target = AdLayout::Target;
  // Both points count: the one really touched, and the one where a replayed press would land.
  if (AdLayout::At(ad, x, y, canvasSize_) != Target::None ||
      AdLayout::At(ad, ScriptSource::kFingerX, ScriptSource::kFingerY, kReference) != Target::None)
    return Gesture::Left;
  Button* touched = ScreenInput::ControlAt(engine_, x, y, canvasSize_);
  if (ScreenInput::TakesFinger(touched)) {
    const std::string name = ScriptName(touched->gameObject().Name());
    GameObject* found = name.empty() ? nullptr : engine_.Find(touched->gameObject().Name());
    // A `tap` finds its object by name alone, so the name must lead back to this very button;
    // otherwise the replay would press another one.
    if (!found || found->GetComponent<Button>() != touched) return Gesture::Left;
    control_ = touched;
    controlName_ = name;
    return Gesture::Control;
  }
  // A replay's finger lands in the middle: whatever control is there gets the touch.
  Button* middle =
      ScreenInput::ControlAt(engine_, ScriptSource::kFingerX, ScriptSource::kFingerY, kReference);
  if (middle && middle != touched) return Gesture::Left;
  // A bare control elsewhere is pressed through the game's finger: a `tap` says it.
  control_ = middle ? nullptr : touched;
  controlName_ = touched && !middle ? ScriptName(touched->gameObject().Name()) : "";
  return Gesture::Game;
}

std::string InputRecorder::Axes() {
  // The stick is searched for again only when the last one is gone or inactive; the first active
  // one in component order wins.
  if (!stick_ || !stick_->IsActiveAndEnabled()) {
    stick_ = nullptr;
    for (Component* c : engine_.ComponentsInOrder()) {
      auto* j = dynamic_cast<FloatingJoystick*>(c);
      if (j && j->IsActiveAndEnabled()) {
        stick_ = j;
        break;
      }
    }
  }
  if (!stick_) return "0 0";
  auto [h, v] = stick_->AxesFor(raw_.X() - raw_.DownX(), raw_.Y() - raw_.DownY());
  return AxisText(h) + " " + AxisText(v);
}

void InputRecorder::Add(int step, const std::string& command) {
  const std::string line = std::to_string(step) + " " + command;
  lines_ += line + '\n';
  // The game gets the line as a replay reads it, rounding and all.
  for (ScriptCommand& c : ParseInputScript(line, "recording")) script_.Append(std::move(c));
}

void InputRecorder::Queue(const std::string& command) {
  // The step 0 only makes the command parseable. The parsed result is dropped, so a bad line
  // throws to the caller here and not later inside Sample.
  for (const ScriptCommand& c : ParseInputScript("0 " + command, "page")) {
    if (c.kind == ScriptCommand::Kind::Press || c.kind == ScriptCommand::Kind::Move ||
        c.kind == ScriptCommand::Kind::Release)
      throw ScriptError("page: " + command + ": the finger is the player's");
  }
  queued_.push_back(command);
}

void InputRecorder::Sample(Input& input, int nextStep) {
  // A replay applies a line in the first frame of its step: the finger changes only there.
  if (nextStep != lastStep_) {
    lastStep_ = nextStep;
    finger_.Sample(raw_, nextStep);
    if (raw_.Pressed()) gesture_ = Classify(raw_.DownX(), raw_.DownY());
    const bool game = raw_.Held() && gesture_ == Gesture::Game;
    if (game) {
      // Axes are compared as rounded text, so a shift from 0.5001 to 0.5004 writes no `move` line.
      std::string axes = Axes();
      if (!down_) Add(nextStep, "press " + axes);
      if (down_ && axes != axes_) Add(nextStep, "move " + axes);
      axes_ = std::move(axes);
    } else if (down_) {
      Add(nextStep, "release");
    }
    down_ = game;
    if (raw_.Released()) {
      Button* under = ScreenInput::ControlAt(engine_, raw_.X(), raw_.Y(), canvasSize_);
      // Lifting elsewhere cancels the tap. For a bare control the `release` line is already
      // written, so the replay lets go before it taps.
      if (control_ && under == control_.get() && !controlName_.empty())
        Add(nextStep, "tap " + controlName_);
      gesture_ = Gesture::None;
      control_ = nullptr;
    }
    for (const std::string& command : queued_) Add(nextStep, command);
    queued_.clear();
  }
  // Runs after the new lines are appended, so they take effect in this same frame.
  script_.Sample(input, nextStep);
}

std::string InputRecorder::Recording(int steps, uint64_t seed) const {
  return "# A run recorded in the browser, " + std::to_string(steps) +
         " steps. Replay it with\n#   wobbalon sim --seed " + std::to_string(seed) + " --steps " +
         std::to_string(steps) + " --input THIS_FILE --trace -\n" + lines_;
}

}  // namespace wob
