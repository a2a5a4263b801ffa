/*
 * Turns SDL mouse and touch events into pointer states in canvas units and feeds one state to the
 * input per sample. Handle filters the events and passes them to Move, which updates the current
 * position, or to Set, which also queues a change of the pressed state. Sample drains that queue
 * one entry per call and falls back to the current state once it is empty. Both conversions in
 * Move depend on the size from SetWindowSize, so that size has to follow the window.
 */
#include "backends/sdl/SdlPointer.h"

#include "platform/ui/Canvas.h"

namespace wob {

// Sizes below 1 become 1, so Move never asks for the scale of an empty window.
void SdlPointer::SetWindowSize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

void SdlPointer::Move(float wx, float wy) {
  float s = Canvas::ScaleFor(static_cast<float>(width_), static_cast<float>(height_));
  current_.x = wx / s;
  current_.y = (static_cast<float>(height_) - wy) / s;  // canvas origin is bottom left
  // Only the newest queued state follows the pointer; older entries keep the positions they had.
  if (!pending_.empty()) {
    pending_.back().x = current_.x;
    pending_.back().y = current_.y;
  }
}

void SdlPointer::Set(bool down, float wx, float wy) {
  Move(wx, wy);
  // A repeated press or release moves the pointer but queues nothing, so queued states alternate
  // between down and up.
  if (current_.down == down) return;
  current_.down = down;
  pending_.push_back(current_);
}

bool SdlPointer::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive on their own; SDL's mouse copies of them would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      Set(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
          static_cast<float>(e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      Move(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return true;
    case SDL_FINGERDOWN:
      if (fingerDown_) return true;  // one finger plays; others are ignored
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      // SDL reports touches as fractions of the window: x = 0.5 in a window 540 wide becomes 270
      // before Move scales it.
      Set(true, e.tfinger.x * static_cast<float>(width_),
          e.tfinger.y * static_cast<float>(height_));
      return true;
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_) {
        Move(e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_));
      }
      return true;
    case SDL_FINGERUP:
      if (fingerDown_ && e.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        Set(false, e.tfinger.x * static_cast<float>(width_),
            e.tfinger.y * static_cast<float>(height_));
      }
      return true;
    default:
      return false;
  }
}

// The release is queued at the last known position, behind any press still waiting. Clearing
// fingerDown_ makes the late finger-up of the dropped touch do nothing.
void SdlPointer::Cancel() {
  fingerDown_ = false;
  if (current_.down) {
    current_.down = false;
    pending_.push_back(current_);
  }
}

void SdlPointer::Sample(Input& input, int) {
  if (!pending_.empty()) {
    input.Feed(pending_.front());
    pending_.pop_front();
  } else {
    input.Feed(current_);
  }
}

}  // namespace wob
