/*
 * Compares the skin manager's current figure with the one listed under this control's skin number
 * on each frame, and sets the label, colour and button from the result. The control's own word and
 * colour are saved at start, so its look can switch back and forth.
 */
#include "game/meta/SkinInUse.h"

#include "game/meta/SkinManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace wob {

void SkinInUse::OnStart() {
  if (GameObject* o = engine().Find("SkinManager")) skins_ = o->GetComponent<SkinManager>();
  image_ = GetComponent<Image>();
  button_ = GetComponent<Button>();
  if (image_) useColor_ = image_->color;
  if (label) useWords_ = label->Label();
  OnFrame();
}

void SkinInUse::OnFrame() {
  // The range is tested before the index is used, and an unset player does not match an empty
  // slot.
  const bool inUse = skins_ && skin >= 0 && skin < static_cast<int>(skins_->skins.size()) &&
                     skins_->player && skins_->player == skins_->skins[skin];
  if (label) label->SetLabel(inUse ? kInUse : useWords_);
  if (image_) image_->color = inUse ? inUseColor : useColor_;
  if (button_) button_->interactable = !inUse;
}

WOB_REGISTER(SkinInUse, t) {
  t.Field("skin", &SkinInUse::skin)
      .Field("label", &SkinInUse::label)
      .Field("inUseColor", &SkinInUse::inUseColor);
}

}  // namespace wob
