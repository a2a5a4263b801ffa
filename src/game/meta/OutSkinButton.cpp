/*
 * Removes its own object at start on early levels, and otherwise offers an operation that shrinks
 * a linked control away.
 */
#include "game/meta/OutSkinButton.h"

#include "game/meta/ScreenTweens.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {

void OutSkinButton::OnStart() {
  isNow = engine().GetStore().GetInt("TextLevel", 1);
  // Level 5 destroys the object and level 6 keeps it; an unset level counts as 1 and destroys it
  // too.
  if (isNow < kFirstLevel) engine().Destroy(gameObject());
}

void OutSkinButton::OutSkin() {
  screen_tweens::ShrinkAway(skinButton.get());
}

WOB_REGISTER(OutSkinButton, t) {
  t.Field("skinButton", &OutSkinButton::skinButton)
      .Field("isNow", &OutSkinButton::isNow)
      .Op("OutSkin", &OutSkinButton::OutSkin);
}

}  // namespace wob
