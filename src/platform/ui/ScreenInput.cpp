#include "platform/ui/ScreenInput.h"

#include "platform/Engine.h"
#include "platform/sdk/AdScreen.h"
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

void ScreenInput::SendToAd(AdLayout::Target target) {
  AdScreen* ads = engine_.Service<AdScreen>();
  if (!ads) return;
  if (target == AdLayout::Target::Close) ads->PressClose();
  if (target == AdLayout::Target::Ad) ads->PressAd();
  if (target == AdLayout::Target::Banner) ads->PressBanner();
}

void ScreenInput::Sample(Input& input, int nextStep) {
  using Target = AdLayout::Target;
  inner_.Sample(raw_, nextStep);
  AdScreen* ads = engine_.Service<AdScreen>();
  AdScreenState ad = ads ? ads->State() : AdScreenState{};
  if (raw_.Pressed()) {
    adTarget_ = AdLayout::At(ad, raw_.DownX(), raw_.DownY(), canvasSize_);
    gameOwns_ = adTarget_ == Target::None;
  }
  // The gesture stays with the ad even when the ad closes under the finger.
  if (ad.showing) gameOwns_ = false;
  if (raw_.Released()) {
    Target down = adTarget_;
    adTarget_ = Target::None;
    if (down != Target::None && AdLayout::At(ad, raw_.X(), raw_.Y(), canvasSize_) == down)
      SendToAd(down);
  }

  input.Feed({raw_.Held() && gameOwns_, raw_.X(), raw_.Y()});
  input.SetScriptedAxes(gameOwns_ ? raw_.ScriptedAxes() : std::nullopt);
  if (input.Pressed()) pressed_ = ControlAt(engine_, input.DownX(), input.DownY(), canvasSize_);
  if (input.Released()) {
    Button* down = pressed_.get();
    pressed_ = nullptr;
    // A finger taken away by an ad is no press, wherever it was.
    bool taken = raw_.Held();
    if (down && !taken && ControlAt(engine_, input.X(), input.Y(), canvasSize_) == down)
      down->Press();
  }
}

}  // namespace wob
