#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "platform/Input.h"
#include "platform/Mesh.h"
#include "platform/Object.h"

namespace wob {

class Button;
class Engine;
class FloatingJoystick;

// The player's finger turned into an input script as it is played, and played through that
// script: the game is fed by a ScriptSource reading the lines written so far, so it gets what
// `sim --input` gives a replay, step for step. Sits where the script sits, under ScreenInput.
//
// A change of the finger is taken only in the first frame of a step (the frame a replay
// applies a line in); one in a frame that runs no step waits a frame. A drag becomes
// `press`/`move` lines with the stick's axes (to a thousandth), a tap on a control that keeps
// the finger becomes `tap NAME` as the finger lifts over it. A touch a script cannot say
// (on an ad or the banner, on a control whose name finds another one, or while the middle of
// the screen, where a script's finger lands, is a control's) is left out, and does nothing.
class InputRecorder : public InputSource {
 public:
  InputRecorder(Engine& engine, InputSource& finger) : engine_(engine), finger_(finger) {}
  void Sample(Input& input, int nextStep) override;
  // The canvas the finger's coordinates refer to (Canvas::SizeFor of the window).
  void SetCanvasSize(Vec2 size) { canvasSize_ = size; }

  // A `tap`, `call` or `inspect` command (without its step) for the next step's frame, where
  // a replay runs it too. Throws ScriptError for a bad line or a finger's command.
  void Queue(const std::string& command);

  // The lines so far, with a header that says how to replay them up to `steps`.
  std::string Recording(int steps, uint64_t seed) const;
  const std::string& Lines() const { return lines_; }

 private:
  enum class Gesture { None, Game, Control, Left };
  Gesture Classify(float x, float y);
  std::string Axes();
  void Add(int step, const std::string& command);

  Engine& engine_;
  InputSource& finger_;
  ScriptSource script_{engine_, {}};
  Input raw_;
  int lastStep_ = -1;
  Gesture gesture_ = Gesture::None;
  Ref<Button> control_;
  Ref<FloatingJoystick> stick_;
  std::string controlName_;
  bool down_ = false;
  std::string axes_;
  std::string lines_;
  std::vector<std::string> queued_;
  Vec2 canvasSize_{1080, 1920};
};

}  // namespace wob
