#include "platform/ui/ScreenInput.h"

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace wob {

Button* ScreenInput::ControlAt(Engine& engine, float x, float y, Vec2 canvasSize) {
  // Later in scene order draws on top, so the last hit wins; a higher canvas order beats all.
  Button* hit = nullptr;
  int hitOrder = 0;
  for (Component* c : engine.ComponentsInOrder()) {
    auto* b = dynamic_cast<Button*>(c);
    if (!b || !b->interactable || !b->IsActiveAndEnabled()) continue;
    if (!RectTransform::RectOf(b->gameObject(), canvasSize).Contains(x, y)) continue;
    Canvas* canvas = b->gameObject().GetComponentInParent<Canvas>();
    int order = canvas ? canvas->sortingOrder : 0;
    if (!hit || order >= hitOrder) {
      hit = b;
      hitOrder = order;
    }
  }
  return hit;
}

void ScreenInput::Sample(Input& input, int nextStep) {
  inner_.Sample(input, nextStep);
  if (input.Pressed()) pressed_ = ControlAt(engine_, input.DownX(), input.DownY(), canvasSize_);
  if (input.Released()) {
    Button* down = pressed_.get();
    pressed_ = nullptr;
    if (down && ControlAt(engine_, input.X(), input.Y(), canvasSize_) == down) down->Press();
  }
}

}  // namespace wob
