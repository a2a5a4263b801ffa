/*
 * Runs a battle from its start to its result. StartBattle works once: it sets isStart and releases
 * both fighters; before that, and after a decision, touches and spike hits are dropped. ImpactGet
 * and SpikeHit choose who is thrown and who pays, then hand over to Knock, which pushes the rig
 * and charges the health bar. DecisionBattle keeps the first result, shows its camera and text and
 * sets isFin to 1, which OnStep counts up until the play scene is requested.
 */
#include "game/battle/BattleManager.h"

#include <string>

#include "game/battle/BattleController.h"
#include "game/battle/HPController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/HitSmoke.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/SceneFader.h"
#include "platform/Tweens.h"
#include "platform/fx/CameraImpulse.h"

namespace wob {
namespace {

constexpr const char* kPlayScene = "WobbalonPlayVer1.07";
constexpr float kFadeInterval = 0.5f;

BattleController* Fighter(const Ref<GameObject>& root) {
  return root ? root->GetComponent<BattleController>() : nullptr;
}

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// Scales are recorded before they are changed, since the tweens need the authored size as their
// target. The prompt starts at 80% and swings to full size and back without end.
void BattleManager::OnStart() {
  engine().GetTime().SetTargetFrameRate(60);
  Tweens& tweens = engine().GetTweens();
  if (bs) {
    Transform& t = bs->transform();
    iniSca = t.LocalScale();
    t.SetLocalScale(iniSca * 0.8f);
    tweens.Scale(t, iniSca, 0.5f).SetLoops(-1, LoopType::Yoyo);
  }
  if (winText) {
    iniScawin = winText->transform().LocalScale();
    winText->transform().SetLocalScale(Vec3::Zero());
  }
  if (loseText) loseText->transform().SetLocalScale(Vec3::Zero());
  Show(cam1, false);
  Show(cam2, false);
}

void BattleManager::StartBattle() {
  if (isStart != 0) return;
  Tweens& tweens = engine().GetTweens();
  if (b1) tweens.Scale(b1->transform(), Vec3::Zero(), 0.5f);
  if (b2) tweens.Scale(b2->transform(), Vec3::Zero(), 0.5f);
  isStart = 1;
  Show(bs, false);
  // The player's fighter gets isStart as well as isStartX; the opponent's gets isStartX alone.
  if (BattleController* p = Fighter(Player)) {
    p->isStartX = 1;
    p->isStart = 1;
  }
  if (BattleController* e = Fighter(Enemy)) e->isStartX = 1;
  if (StartButton) engine().Destroy(*StartButton);
}

void BattleManager::RestartBattle() {
  engine().Fader().FadeTo(engine().ActiveSceneName(), kFadeInterval);
}

void BattleManager::NextStage() {
  engine().Fader().FadeTo(kPlayScene, kFadeInterval);
}

void BattleManager::Shake() {
  if (auto* impulse = GetComponent<CameraImpulse>()) impulse->GenerateImpulse();
}

// The push and the charge are independent: a fighter without a rig still pays, and an empty bar or
// a damage of 0 leaves a push without cost.
void BattleManager::Knock(const Ref<GameObject>& fighter, Vec3 impulse,
                          const Ref<HPController>& bar, int damage) {
  if (auto* rig = fighter ? fighter->GetComponent<Ragcontroller>() : nullptr) {
    rig->PushRug(impulse);
  }
  if (bar && damage > 0) bar->DamageHP(damage);
}

void BattleManager::ImpactGet() {
  if (isFin != 0 || isStart != 1) return;
  BattleController* p = Fighter(Player);
  BattleController* e = Fighter(Enemy);
  // An open dash window decides who is hit, and the player's is tested first, so it wins when both
  // are open. With neither open, both sides are pushed by 150 and both pay touchDamage.
  if (p && p->fbuffer > 0) {
    engine().Log("AAAAAAAAAA");
    Knock(Enemy, playVec * 200, enemyHP, dashDamage);
    Shake();
  } else if (e && e->fbuffer > 0) {
    Knock(Player, enemVec * 200, playerHP, dashDamage);
    Shake();
  } else {
    Knock(Player, enemVec * 150, playerHP, touchDamage);
    Knock(Enemy, playVec * 150, enemyHP, touchDamage);
  }
}

void BattleManager::SpikeHit(int isEnemy) {
  if (isFin != 0 || isStart != 1 || (isEnemy != 0 && isEnemy != 1)) return;
  const Ref<GameObject>& struck = isEnemy == 0 ? Enemy : Player;
  BattleController* from = Fighter(isEnemy == 0 ? Player : Enemy);
  BattleController* to = Fighter(struck);
  // The direction is taken between the two torsos, so without either one there is no throw and no
  // damage.
  if (!from || !to || !from->bod || !to->bod) return;
  Vec3 away = to->bod->transform().Position() - from->bod->transform().Position();
  // Dropping the height before normalizing keeps the throw level and its strength constant: an
  // offset of (3, 2, 4) becomes (0.6, 0, 0.8) times spikeKnock.
  away.y = 0;
  engine().Log("Spike");
  Knock(struck, away.Normalized() * spikeKnock, isEnemy == 0 ? enemyHP : playerHP, spikeDamage);
  Shake();
}

void BattleManager::DecisionBattle(int i, int isMag) {
  if (isFin != 0) return;
  if (isMag == 1) Shake();
  if (i != 0 && i != 1) return;
  // The mark i names the loser, so 1, the opponent's mark, means that the player wins.
  bool playerWins = i == 1;
  std::string winner = playerWins ? "Player" : "Enemy";
  if (isMag == 1) {
    if (const Ref<HitSmoke>& smoke = playerWins ? ehs : hs) smoke->PlayeSmoke();
    engine().Log(winner + " WinMag");
    // The loser is thrown along the winner's direction. The empty bar and zero damage make this
    // last push free of any charge.
    Knock(playerWins ? Enemy : Player, (playerWins ? playVec : enemVec) * 500, nullptr, 0);
  }
  engine().Log(winner + " Win");
  Show(cam1, playerWins);
  Show(cam2, !playerWins);
  isFin = 1;
  // Both texts grow to the win text's scale.
  const Ref<GameObject>& text = playerWins ? winText : loseText;
  if (text) engine().GetTweens().Scale(text->transform(), iniScawin, 0.5f);
}

void BattleManager::OnStep() {
  if (isFin < 1) return;
  isFin += 1;
  // Testing for equality requests the scene once, although isFin keeps rising during the fade: it
  // is 1 at the decision and reaches 100 on the 99th step.
  if (isFin == kLeaveAfter) NextStage();
}

WOB_REGISTER(BattleManager, t) {
  t.Field("Player", &BattleManager::Player)
      .Field("Enemy", &BattleManager::Enemy)
      .Field("bs", &BattleManager::bs)
      .Field("isStart", &BattleManager::isStart)
      .Field("iniSca", &BattleManager::iniSca)
      .Field("isFin", &BattleManager::isFin)
      .Field("winText", &BattleManager::winText)
      .Field("loseText", &BattleManager::loseText)
      .Field("iniScawin", &BattleManager::iniScawin)
      .Field("cam1", &BattleManager::cam1)
      .Field("cam2", &BattleManager::cam2)
      .Field("b1", &BattleManager::b1)
      .Field("b2", &BattleManager::b2)
      .Field("StartButton", &BattleManager::StartButton)
      .Field("hs", &BattleManager::hs)
      .Field("ehs", &BattleManager::ehs)
      .Field("playVec", &BattleManager::playVec)
      .Field("enemVec", &BattleManager::enemVec)
      .Field("playerHP", &BattleManager::playerHP)
      .Field("enemyHP", &BattleManager::enemyHP)
      .Field("dashDamage", &BattleManager::dashDamage)
      .Field("touchDamage", &BattleManager::touchDamage)
      .Field("spikeKnock", &BattleManager::spikeKnock)
      .Field("spikeDamage", &BattleManager::spikeDamage)
      .Op("StartBattle", &BattleManager::StartBattle)
      .Op("RestartBattle", &BattleManager::RestartBattle)
      .Op("NextStage", &BattleManager::NextStage)
      .Op("ImpactGet", &BattleManager::ImpactGet)
      .Op("SpikeHit", &BattleManager::SpikeHit);
}

}  // namespace wob
