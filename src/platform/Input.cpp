/*
 * Derives press and release edges by comparing each pointer sample with the previous one.
 */
#include "platform/Input.h"

namespace wob {

void Input::Feed(PointerState state) {
  pressed_ = state.down && !now_.down;
  released_ = !state.down && now_.down;
  if (pressed_) {
    downX_ = state.x;
    downY_ = state.y;
  }
  // Stored last, because the edges above compare against the previous sample.
  now_ = state;
}

}  // namespace wob
