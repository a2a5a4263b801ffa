/*
 * Drives both fighters of a battle with one class, chosen by isEnemy. The player's fighter uses
 * the inherited RunController code, with Steer and Push adapted to the battle, while any other
 * value makes OnStep run Wander, which walks the torso towards random targets. Both write their
 * latest heading into the shared BattleManager, whose isFin also stops them once the battle is
 * decided. Movement waits until isStartX is 1.
 */
#include "game/battle/BattleController.h"

#include "game/ads/AdsManager.h"
#include "game/ads/StageInste.h"
#include "game/battle/BattleManager.h"
#include "game/flow/StageController.h"
#include "game/player/BoundController.h"
#include "game/player/Ragcontroller.h"
#include "platform/Engine.h"
#include "platform/Quat.h"
#include "platform/SceneFader.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/FloatingJoystick.h"

namespace wob {

void BattleController::OnStart() {
  // Looked up before the early return because the opponent needs the manager too; the inherited
  // start is for the player's fighter alone.
  if (GameObject* o = engine().Find("BattleManager")) bm = o->GetComponent<BattleManager>();
  if (isEnemy != 0) return;
  RunController::OnStart();
}

// Without a manager only isStartX counts. Decided leaves isStartX out, so a battle that has not
// begun is halted but not decided.
bool BattleController::Halted() const {
  return (bm && bm->isFin != 0) || isStartX != 1;
}

bool BattleController::Decided() const {
  return bm && bm->isFin != 0;
}

void BattleController::OnFrame() {
  if (Halted() || isEnemy != 0) return;
  RunController::OnFrame();
}

Vec3 BattleController::Steer(float h, float v) {
  Vec3 m{h, 0, v};
  // Stored only for real input, so playVec keeps the last direction after the stick is let go. The
  // returned vector can still be zero.
  if ((h != 0 || v != 0) && bm) bm->playVec = m;
  return m;
}

void BattleController::OnStep() {
  // Counts from 1 to kDashWindow and then drops to 0. It comes before the Halted check, so the
  // window runs out even while the fighter is stopped.
  if (fbuffer >= 1) fbuffer = fbuffer + 1 == kDashWindow + 1 ? 0 : fbuffer + 1;
  if (Halted()) return;
  if (isEnemy != 0) {
    Wander();
    return;
  }
  RunController::OnStep();
}

void BattleController::Push() {
  if (isBod != 0 || !rc) return;
  // Nearly zero input gives no push at all, and so no turn either.
  if (movementInput.SqrMagnitude() < 1e-10f) return;
  // The input is not normalised, so a half-pressed stick pushes half as hard; the turn has a fixed
  // strength along the current facing.
  rc->PushBod(movementInput * 40);
  rc->PushRot(transform().Forward() * 7);
}

void BattleController::CountCompletion() {
  isComp += 1;
  // Tests for equality, so later calls do not request the fade again. The target is the active
  // scene itself, which makes this a reload.
  if (isComp == 100) engine().Fader().FadeTo(engine().ActiveSceneName(), kFadeInterval);
}

// Targets lie on the line x = 0, at the height of t1 and within 2 units of it along z: with t1 at
// z = 5 the target falls between 3 and 7. Without t1 the origin is used.
void BattleController::ChooseTarget() {
  Vec3 at = t1 ? t1->transform().Position() : Vec3::Zero();
  targete = {0, at.y, at.z + engine().GetRandom().Range(-2.0f, 2.0f)};
}

void BattleController::Wander() {
  Random& random = engine().GetRandom();
  // The first call only picks a target and a phase length between 50 and 350 steps; later phases
  // last between 50 and 150.
  if (mbuffer < 1) {
    ChooseTarget();
    mbuffer = random.Range(50, 350);
    return;
  }
  if (rc) rc->SetRagdoll(true);
  mphase += 1;
  if (mphase > mbuffer) {
    mphase = 0;
    mbuffer = random.Range(50, 150);
    ChooseTarget();
    return;
  }
  Rigidbody* torso = rc ? rc->bod.get() : nullptr;
  if (!torso) return;
  Transform& t = torso->transform();
  float d = Vec3::Distance(t.Position(), targete);
  if (d > 0.1f) {
    // While isFukito is set the torso is not steered, but the phase keeps counting and can still
    // pick a new target.
    if (isFukito != 0) return;
    // The turn has to come before the force, which is relative to the torso and so pushes along
    // its new forward axis.
    t.SetRotation(Quat::LookRotation(targete - t.Position(), Vec3::Up()));
    // The pull grows with distance: 700 at 2 units, 35 at the 0.1 limit where steering stops.
    torso->AddRelativeForce({0, 0, 350 * d}, ForceMode::Force);
    Vec3 f = t.Forward();
    float m = f.Magnitude();
    // The height is dropped so that the heading lies flat, and the length test avoids a division
    // by zero.
    if (bm) bm->enemVec = m > 0.00001f ? Vec3{f.x / m, 0, f.z / m} : Vec3::Zero();
  } else if (isFukito == 0) {
    // Held one step short of the phase's end while the body stays on the target.
    mphase = mbuffer - 1;
  }
}

WOB_REGISTER(BattleController, t) {
  // Adds the inherited fields to the registration first; the inherited operations follow after
  // this class's own fields.
  DescribeRunFields(t);
  t.Field("isEnemy", &BattleController::isEnemy)
      .Field("t1", &BattleController::t1)
      .Field("t2", &BattleController::t2)
      .Field("t3", &BattleController::t3)
      .Field("player", &BattleController::player)
      .Field("mphase", &BattleController::mphase)
      .Field("mbuffer", &BattleController::mbuffer)
      .Field("targete", &BattleController::targete)
      .Field("isFukito", &BattleController::isFukito)
      .Field("isStartX", &BattleController::isStartX)
      .Field("bm", &BattleController::bm)
      .Field("fbuffer", &BattleController::fbuffer)
      .Field("nowPos", &BattleController::nowPos)
      .Field("prePos", &BattleController::prePos)
      .Field("sabun", &BattleController::sabun)
      .Field("sabunbuffer", &BattleController::sabunbuffer);
  DescribeRunOperations(t);
}

}  // namespace wob
