/*
 * Keeps one fighter's health and moves its floating bar. Hits enter through DamageHP, which pops
 * the bar up, refills the meters and reports an emptied bar to the referee. OnStep then runs the
 * cool-down that hides the bar again and trails the fighter's body, but only while the referee
 * says the battle is on.
 */
#include "game/battle/HPController.h"

#include <string>

#include "game/battle/BattleController.h"
#include "game/battle/BattleManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Tweens.h"
#include "platform/ui/Image.h"

namespace wob {

void HPController::OnStart() {
  if (GameObject* o = engine().Find("BattleManager")) bm = o->GetComponent<BattleManager>();
  FindTarget();
  // Must be read before the first ScaleOut shrinks the bar, since ScaleHP grows it back to this
  // size.
  if (HPBar) iniScale = HPBar->transform().LocalScale();
  HP = 10;
  maxHP = 10;
}

void HPController::FindTarget() {
  GameObject* root = engine().FindWithTag(isEnemy != 0 ? "Enemy" : "Player");
  auto* fighter = root ? root->GetComponent<BattleController>() : nullptr;
  target = fighter ? fighter->bod : nullptr;
  // Measured from wherever the bar stands now, so finding a target again later also renews the
  // height it keeps.
  if (target && HPBar) offset = HPBar->transform().Position() - target->transform().Position();
}

void HPController::ScaleHP() {
  if (HPBar) engine().GetTweens().Scale(HPBar->transform(), iniScale, 0.3f);
}

void HPController::ScaleOut() {
  if (HPBar) engine().GetTweens().Scale(HPBar->transform(), Vec3::Zero(), 0.9f);
}

void HPController::DamageHP(int damage) {
  // A hit during the cool-down is dropped, not saved for later.
  if (dbuffer != 0) return;
  dbuffer = 1;
  ScaleHP();
  engine().Log(std::to_string(damage) + " damage ");
  HP -= static_cast<float>(damage);
  for (const Ref<GameObject>& meter : {HPMeter, readout}) {
    if (auto* image = meter ? meter->GetComponent<Image>() : nullptr)
      image->fillAmount = HP / maxHP;
  }
  if (HP <= 0) {
    HP = 0;
    if (bm) bm->DecisionBattle(isEnemy, 1);
  }
}

void HPController::OnStep() {
  // Without a referee this stays 0, so the bar neither hides nor follows.
  isStart = bm ? bm->isStart : 0;
  if (isStart == 0) return;
  if (dbuffer >= 1) {
    dbuffer += 1;
    // The hit set 1, so the 30th step after it reaches 31 and reopens the bar to damage.
    if (dbuffer == kDamageLock + 1) {
      ScaleOut();
      dbuffer = 0;
    }
  }
  if (sidou == 0) {
    sidou = 1;
    ScaleOut();
  }
  if (!target) {
    FindTarget();
    return;
  }
  if (!HPBar) return;
  Vec3 at = target->transform().Position();
  Transform& bar = HPBar->transform();
  // At most 0.8 per step: a bar 4 units behind needs 5 steps to catch a standing body.
  bar.SetPosition(Vec3::MoveTowards(bar.Position(), {at.x, at.y + offset.y, at.z}, kFollowStep));
}

WOB_REGISTER(HPController, t) {
  t.Field("target", &HPController::target)
      .Field("HPBar", &HPController::HPBar)
      .Field("HPMeter", &HPController::HPMeter)
      .Field("offset", &HPController::offset)
      .Field("HP", &HPController::HP)
      .Field("maxHP", &HPController::maxHP)
      .Field("iniScale", &HPController::iniScale)
      .Field("bm", &HPController::bm)
      .Field("isStart", &HPController::isStart)
      .Field("dbuffer", &HPController::dbuffer)
      .Field("isEnemy", &HPController::isEnemy)
      .Field("sidou", &HPController::sidou)
      .Field("readout", &HPController::readout)
      .Op("ScaleHP", &HPController::ScaleHP)
      .Op("ScaleOut", &HPController::ScaleOut)
      .Op("DamageHP", &HPController::DamageHP);
}

}  // namespace wob
