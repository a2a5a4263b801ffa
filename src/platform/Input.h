#pragma once

#include <optional>
#include <utility>

namespace wob {

// The primary pointer (mouse button or first finger), in reference-canvas units
// (1080 x 1920, origin bottom left).
struct PointerState {
  bool down = false;
  float x = 0, y = 0;
};

class Input {
 public:
  bool Pressed() const { return pressed_; }  // went down this frame
  bool Held() const { return now_.down; }
  bool Released() const { return released_; }  // went up this frame
  float X() const { return now_.x; }
  float Y() const { return now_.y; }
  float DownX() const { return downX_; }
  float DownY() const { return downY_; }
  // Axes given directly by a scripted source; empty when the joystick reads the pointer.
  std::optional<std::pair<float, float>> ScriptedAxes() const { return axes_; }

  // Called by input sources once per frame, before any hook runs.
  void Feed(PointerState state);
  void SetScriptedAxes(std::optional<std::pair<float, float>> axes) { axes_ = axes; }

 private:
  PointerState now_;
  bool pressed_ = false, released_ = false;
  float downX_ = 0, downY_ = 0;
  std::optional<std::pair<float, float>> axes_;
};

// Where pointer samples come from: the input script in `sim`, SDL events in `play`.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills `input` for the frame about to run; nextStep is the index of the next physics step.
  virtual void Sample(Input& input, int nextStep) = 0;
};

}  // namespace wob
