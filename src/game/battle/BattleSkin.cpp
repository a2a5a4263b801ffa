/*
 * Picks one skin per fighter on creation, then applies that number to the suit colour, the gear,
 * the fighter and its bubble, so that they agree.
 */
#include "game/battle/BattleSkin.h"

#include "game/battle/BattleController.h"
#include "game/battle/BoundControllerX.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/render/MeshRenderer.h"

namespace wob {

void BattleSkin::OnCreate() {
  int count = static_cast<int>(suits.size());
  if (count == 0) return;
  int selected = engine().GetStore().GetInt("Skin");
  // A stored number outside the suit list falls back to skin 0, which keeps the index into suits
  // valid. The rival's draw starts one past this value and wraps: with 4 suits and 2 selected,
  // draws of 0, 1 and 2 give skins 3, 0 and 1.
  if (selected < 0 || selected >= count) selected = 0;
  // The rival wears any skin but the player's.
  skin =
      isEnemy == 0 ? selected : (selected + 1 + engine().GetRandom().Range(0, count - 1)) % count;
  for (const Ref<MeshRenderer>& r : looks) {
    if (r) r->SetColor(suits[static_cast<size_t>(skin)]);
  }
  for (size_t i = 0; i < gear.size() && i < gearSkins.size(); ++i) {
    if (gear[i]) gear[i]->SetActive(gearSkins[i] == skin);
  }
  if (auto* fighter = GetComponent<BattleController>()) {
    fighter->isSkin = skin;
    fighter->skinNum = skin;
  }
  if (auto* bubble = gameObject().GetComponentInChildren<BoundControllerX>()) bubble->isSkin = skin;
}

WOB_REGISTER(BattleSkin, t) {
  t.Field("isEnemy", &BattleSkin::isEnemy)
      .Field("suits", &BattleSkin::suits)
      .Field("looks", &BattleSkin::looks)
      .Field("gear", &BattleSkin::gear)
      .Field("gearSkins", &BattleSkin::gearSkins)
      .Field("skin", &BattleSkin::skin);
}

}  // namespace wob
