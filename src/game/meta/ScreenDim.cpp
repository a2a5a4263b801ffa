/*
 * Polls the panel's active state and x scale each frame and moves the image's opacity toward its
 * target at a constant rate. Taps follow the panel's state at once and do not wait for the fade.
 */
#include "game/meta/ScreenDim.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace wob {

void ScreenDim::OnStart() {
  image_ = GetComponent<Image>();
  button_ = GetComponent<Button>();
  if (image_) image_->SetOpacity(0);
  OnFrame();
}

void ScreenDim::OnFrame() {
  if (!image_) return;
  const bool up = panel && panel->ActiveInHierarchy() && panel->transform().LocalScale().x > 0.01f;
  // The defaults give 0.55 / 0.3, about 1.83 per second. With seconds at zero or below, the huge
  // rate makes the clamp land on the target in one step.
  const float rate = seconds > 0 ? alpha / seconds : 1e9f;
  const float step = rate * engine().GetTime().FrameDelta();
  const float a = image_->Opacity();
  image_->SetOpacity(up ? std::min(alpha, a + step) : std::max(0.0f, a - step));
  image_->raycastTarget = up;
  // Down, it is no control at all: over the whole screen it would take every tap.
  if (button_) button_->interactable = up;
}

WOB_REGISTER(ScreenDim, t) {
  t.Field("panel", &ScreenDim::panel)
      .Field("alpha", &ScreenDim::alpha)
      .Field("seconds", &ScreenDim::seconds);
}

}  // namespace wob
