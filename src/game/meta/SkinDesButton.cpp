/*
 * Destroys its own object when the store marks its skin as owned.
 */
#include "game/meta/SkinDesButton.h"

#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {

void SkinDesButton::CheckDesthis() {
  // Skin 3 looks up "GetSkin3"; a missing entry reads as 0 and keeps the control. Calling this
  // again after a grant removes it without a reload.
  if (engine().GetStore().GetInt("GetSkin" + std::to_string(skin), 0) == 1)
    engine().Destroy(gameObject());
}

WOB_REGISTER(SkinDesButton, t) {
  t.Field("skin", &SkinDesButton::skin).Op("CheckDesthis", &SkinDesButton::CheckDesthis);
}

}  // namespace wob
