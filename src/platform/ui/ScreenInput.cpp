#include "platform/ui/ScreenInput.h"

#include "platform/Engine.h"
#include "platform/sdk/AdScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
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

void ScreenInput::SendToAd(AdLayout::Target target) {
  AdScreen* ads = engine_.Service<AdScreen>();
  if (!ads) return;
  if (target == AdLayout::Target::Close) ads->PressClose();
  if (target == AdLayout::Target::Ad) ads->PressAd();
  if (target == AdLayout::Target::Banner) ads->PressBanner();
}

bool ScreenInput::TakesFinger(const Button* control) {
  if (!control) return false;
  const Image* face = control->GetComponent<Image>();
  return face && face->raycastTarget;
}

void ScreenInput::Sample(Input& input, int nextStep) {
  using Target = AdLayout::Target;
  inner_.Sample(raw_, nextStep);
  AdScreen* ads = engine_.Service<AdScreen>();
  AdScreenState ad = ads ? ads->State() : AdScreenState{};
  if (raw_.Pressed()) {
    float x = raw_.DownX(), y = raw_.DownY();
    adTarget_ = AdLayout::At(ad, x, y, canvasSize_);
    bool onAd = adTarget_ != Target::None;
    pressed_ = onAd ? nullptr : ControlAt(engine_, x, y, canvasSize_);
    // A finger that lands on a control with a face (a button, a screen's panel) is the
    // screen's, not the stage's.
    gameOwns_ = !onAd && !TakesFinger(pressed_.get());
  }
  // The gesture stays with the ad even when the ad closes under the finger, and a finger
  // taken away by an ad is no press of a control, wherever it was.
  if (ad.showing) {
    gameOwns_ = false;
    pressed_ = nullptr;
  }
  if (raw_.Released()) {
    Target down = adTarget_;
    adTarget_ = Target::None;
    if (down != Target::None && AdLayout::At(ad, raw_.X(), raw_.Y(), canvasSize_) == down)
      SendToAd(down);
    Button* control = pressed_.get();
    pressed_ = nullptr;
    if (control && ControlAt(engine_, raw_.X(), raw_.Y(), canvasSize_) == control) control->Press();
  }

  input.Feed({raw_.Held() && gameOwns_, raw_.X(), raw_.Y()});
  input.SetScriptedAxes(gameOwns_ ? raw_.ScriptedAxes() : std::nullopt);
}

}  // namespace wob
