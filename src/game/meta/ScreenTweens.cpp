/*
 * Wraps the tween service for screen elements, so that callers may pass an unset element and get
 * no effect.
 */
#include "game/meta/ScreenTweens.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tweens.h"

namespace wob::screen_tweens {

void Pop(GameObject* element, Vec3 shown) {
  if (!element) return;
  // Activation comes first so that the growth is visible.
  element->SetActive(true);
  ScaleTo(element, shown);
}

void ScaleTo(GameObject* element, Vec3 to) {
  if (!element) return;
  element->engine().GetTweens().Scale(element->transform(), to, kSeconds);
}

void ShrinkAway(GameObject* element) {
  if (!element) return;
  // The completion runs half a second later, so it holds its own reference and tests it before
  // deactivating the element.
  Ref<GameObject> target = element;
  element->engine()
      .GetTweens()
      .Scale(element->transform(), Vec3::Zero(), kSeconds)
      .OnComplete([target] {
        if (target) target->SetActive(false);
      });
}

void Show(const Ref<GameObject>& element, bool on) {
  if (element) element->SetActive(on);
}

}  // namespace wob::screen_tweens
