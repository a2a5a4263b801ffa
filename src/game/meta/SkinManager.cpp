#include "game/meta/SkinManager.h"

#include <algorithm>
#include <string>

#include "game/ads/StageReward.h"
#include "game/player/ChaserController.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {

void SkinManager::OnStart() {
  SkinNum = engine().GetStore().GetInt("Skin", 0);
  ChangeSkin(SkinNum, 0);
}

void SkinManager::ChangeSkin(int ia, int k) {
  // A skin number without a figure (from the store or a control's data) would leave none.
  if (!skins.empty() && (ia < 0 || ia >= static_cast<int>(skins.size()))) {
    const int sound = std::clamp(ia, 0, static_cast<int>(skins.size()) - 1);
    engine().Log("PROGRESS: Skin " + std::to_string(ia) + " out of range, now " +
                 std::to_string(sound));
    ia = sound;
  }
  // Figures below ia go inactive before the new one wakes, those above it after.
  for (nowSkin = 0; nowSkin < static_cast<int>(skins.size()); ++nowSkin) {
    GameObject* entry = skins[nowSkin].get();
    if (!entry) continue;
    if (nowSkin != ia) {
      entry->SetActive(false);
      continue;
    }
    entry->SetActive(true);
    auto* next = entry->GetComponent<PlayerController>();
    if (cc && next) {
      cc->target = next->bod;
      cc->bc = next->bc;
    }
    GameObject* old = player.get();
    if (old && !old->IsDestroyed() && next) {
      // The new figure takes over where the old one's body is, and its run is under way.
      auto* prev = old->GetComponent<PlayerController>();
      if (prev && prev->bod) {
        // By its torso: a figure that ran earlier has its bodies wherever it left them.
        Vec3 at = prev->bod->transform().Position();
        if (auto* rig = entry->GetComponent<Ragcontroller>()) {
          rig->PlaceTorsoAt(at);
        } else {
          entry->transform().SetPosition(at);
        }
      }
      next->isStart = 1;
      if (k == 1) {
        next->isPause = 0;
        if (prev) next->isComp = prev->isComp;
      }
    }
    player = entry;
    engine().GetStore().SetInt("Skin", ia);
  }
}

void SkinManager::ChangeSkinX(int ia) {
  ChangeSkin(ia, 0);
}

void SkinManager::GetSkin(int i) {
  if (engine().GetStore().GetInt("GetSkin" + std::to_string(i), 0) != 0) return;
  GameObject* ads = engine().Find("AdsManager");
  if (auto* reward = ads ? ads->GetComponent<StageReward>() : nullptr) reward->ShowReward(i);
}

WOB_REGISTER(SkinManager, t) {
  t.Field("SkinNum", &SkinManager::SkinNum)
      .Field("isNow", &SkinManager::isNow)
      .Field("skins", &SkinManager::skins)
      .Field("nowSkin", &SkinManager::nowSkin)
      .Field("cc", &SkinManager::cc)
      .Field("player", &SkinManager::player)
      .Field("am", &SkinManager::am)
      .Op("ChangeSkinX", &SkinManager::ChangeSkinX)
      .Op("GetSkin", &SkinManager::GetSkin);
}

}  // namespace wob
