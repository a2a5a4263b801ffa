#pragma once

#include <SDL.h>

#include <deque>

#include "platform/Input.h"

namespace wob {

// The finger of `play`: the left mouse button or the first touch, in canvas units.
// A press and release between two frames are both seen, one frame apart.
class SdlPointer : public InputSource {
 public:
  // Window size in SDL window coordinates (as mouse events report them).
  void SetWindowSize(int width, int height);
  // True when the event was pointer input.
  bool Handle(const SDL_Event& e);
  void Sample(Input& input, int nextStep) override;
  // Drops a held finger (the window lost focus, the inspector took the mouse).
  void Cancel();

 private:
  void Move(float wx, float wy);
  void Set(bool down, float wx, float wy);

  PointerState current_;
  std::deque<PointerState> pending_;  // state changes not yet handed to a frame
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  int width_ = 540, height_ = 960;
};

}  // namespace wob
