#pragma once

#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class GameObject;

// The pop-in and shrink-away of screen elements, shared by the panels and controls.
namespace screen_tweens {

constexpr float kSeconds = 0.5f;
constexpr float kPopVolume = 0.6f;  // the sound of a panel coming up

// Activates the element and tweens its scale to `shown`.
void Pop(GameObject* element, Vec3 shown);
// Tweens the element's scale to `to` and leaves it active.
void ScaleTo(GameObject* element, Vec3 to);
// Tweens the element's scale to zero, then deactivates it.
void ShrinkAway(GameObject* element);
// Activates or deactivates an element that may be unset.
void Show(const Ref<GameObject>& element, bool on);

}  // namespace screen_tweens
}  // namespace wob
