/*
 * Drives the bubble of a battle fighter for both sides, chosen by isEnemy. The player's side
 * mostly forwards to PlayerBubble and adds a dash on release, while the opponent skips that code
 * and runs DashCycle in each physics step. Both push the ragdoll through rc and open the dash
 * window by setting fbuffer on pc. Once the referee in bm has decided, frames, steps and reactions
 * stop.
 */
#include "game/battle/BoundControllerX.h"

#include "game/battle/BattleController.h"
#include "game/battle/BattleManager.h"
#include "game/battle/EnemyController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"

namespace wob {
namespace {

float Sign(float v) {
  return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

}  // namespace

// The referee is looked up for both sides because Decided needs it. The opponent then draws only
// its first dash wait and leaves without the player bubble's set-up.
void BoundControllerX::OnStart() {
  if (GameObject* o = engine().Find("BattleManager")) bm = o->GetComponent<BattleManager>();
  if (isEnemy != 0) {
    fiki = engine().GetRandom().Range(200, 300);
    return;
  }
  PlayerBubble::OnStart();
}

// Without a referee the battle counts as undecided, so the bubble keeps running.
bool BoundControllerX::Decided() const {
  return bm && bm->isFin != 0;
}

bool BoundControllerX::Paused() const {
  return pc && pc->isPause != 0;
}

bool BoundControllerX::Reacts() const {
  return !Decided() && PlayerBubble::Reacts();
}

void BoundControllerX::OnFrame() {
  if (Decided()) return;
  if (Paused()) {
    // Redrawn in each paused frame, so the opponent's dash wait after a pause is a fresh one.
    fiki = engine().GetRandom().Range(90, 300);
    return;
  }
  if (isEnemy != 0) return;
  PlayerBubble::OnFrame();
}

void BoundControllerX::OnStep() {
  if (Decided()) return;
  if (isEnemy != 0) {
    DashCycle();
    return;
  }
  PlayerBubble::OnStep();
}

// The player's dash needs isSuiko at 1, kos above 100 and a torso moving slower than 100 along z;
// a release that misses one of these does nothing.
void BoundControllerX::OnRelease() {
  if (isSuiko != 1 || kos <= 100 || !rc) return;
  Rigidbody* torso = rc->bod.get();
  if (torso && torso->Velocity().z >= 100) return;
  // Sign drops the stick's strength on x and z: an input of (0.3, 0, -0.7) becomes (1, 0, -1) and
  // a push of (40, 0, -40). A centred stick falls back to the way the torso faces.
  Vec3 d{Sign(movementInput.x), movementInput.y, Sign(movementInput.z)};
  if (d == Vec3::Zero() && torso) d = torso->transform().Forward();
  rc->PushRug(d * 40);
  Puff();
  if (pc) pc->fbuffer = 1;
}

void BoundControllerX::PullDown() {
  if (kos <= 10 || touch != 1 || Carby != 0 || !rc) return;
  rc->PushRug(Vec3::Up() * -1.3f);
  // Skin 1 is pulled down by both pushes, 3.8 in total against 1.3 for the others.
  if (isSkin == 1) rc->PushRug(Vec3::Up() * -2.5f);
}

const Rigidbody* BoundControllerX::PlayerTorso() const {
  auto* target = bm && bm->Player ? bm->Player->GetComponent<Ragcontroller>() : nullptr;
  return target ? target->bod.get() : nullptr;
}

// Counts calls in a row with the player inside dashReach, ignoring height, and one call outside
// sets the count back to 0. Calling it changes near_, so DashCycle has it ahead of the other tests
// that could cut the condition short; the count then also grows while a dash is not yet allowed.
bool BoundControllerX::SeesPlayerClose() {
  const Rigidbody* torso = PlayerTorso();
  Vec3 to = torso ? torso->Position() - transform().Position() : Vec3::Zero();
  to.y = 0;
  near_ = torso && to.Magnitude() < dashReach ? near_ + 1 : 0;
  return near_ >= dashWait;
}

void BoundControllerX::DashCycle() {
  // Also guards Dash, which uses pc without a test of its own.
  if (!pc || pc->isStartX != 1) return;
  fbuffer += 1;
  Random& random = engine().GetRandom();
  // After a dash drawn by the player's approach the steer rests while the throw carries it.
  if (thrown_ > 0 && --thrown_ == 0) pc->isFukito = 0;
  // Seen coming, the player draws a dash at once, and the cycle starts afresh after it.
  if (dashReach > 0 && SeesPlayerClose() && pc->isFukito == 0 && fbuffer >= dashRest) {
    Dash();
    fbuffer = 0;
    fiki = random.Range(200, 300);
    pc->isFukito = 1;
    thrown_ = kThrownSteps;
    return;
  }
  // The timed cycle below is skipped during a throw, though fbuffer has already been raised for
  // this step.
  if (thrown_ > 0) return;
  if (fbuffer > fiki) {
    // The new wait is drawn before the closing test below, so that test compares against the new
    // length and not the one that just ran out.
    fiki = random.Range(200, 300);
    if (pc->isFukito == 0) {
      Dash();
      pc->isFukito = 1;
    }
  }
  if (fbuffer > fiki + 3) {
    fbuffer = 0;
    pc->isFukito = 0;
  }
}

// Throws the opponent towards the player's torso. The random factor gives a push of 30 to 90 at a
// dashPower of 1, and dashPower scales that range.
void BoundControllerX::Dash() {
  pc->fbuffer = 1;
  Vec3 dir;
  if (const Rigidbody* torso = PlayerTorso()) {
    dir = (torso->Position() - transform().Position()).Normalized();
  }
  float s = engine().GetRandom().Range(1.0f, 3.0f);
  if (rc) rc->PushRug(dir * 30 * s * dashPower);
  Puff();
  // While it dashes, the way it is thrown is its heading: a hit knocks the player along it.
  if (bm && dashReach > 0 && (dir.x != 0 || dir.z != 0)) {
    // Height is dropped before normalising, so the heading stays level and has length 1; the test
    // above keeps a zero vector out.
    bm->enemVec = Vec3{dir.x, 0, dir.z}.Normalized();
  }
}

void BoundControllerX::SnowEnter() {
  engine().Log("AAAa");
  if (rc) rc->PushRug(Vec3::Up() * 4);
}

void BoundControllerX::SnowStay(Collider&) {
  if (rc) rc->PushRug(Vec3::Up() * 2.5f);
}

void BoundControllerX::SnowHit(Vec3) {
  if (rc) rc->PushRug(Vec3::Up() * 7);
}

void BoundControllerX::SnowRub(Vec3) {
  Kick(Vec3::Up() * 0.5f);
}

// Only the player's bubble makes the snow sound. The sound controller is looked up on first need
// and kept in sc.
void BoundControllerX::LeaveTrigger(const GameObject& other) {
  if (isEnemy != 0 || !other.CompareTag("Snow")) return;
  if (!sc) {
    if (GameObject* o = engine().Find("SoundController")) sc = o->GetComponent<SoundController>();
  }
  if (sc) sc->Crush();
}

WOB_REGISTER(BoundControllerX, t) {
  // The base fields are described in two calls so that pc keeps its place between them.
  DescribeBubbleFieldsToCam(t);
  t.Field("pc", &BoundControllerX::pc);
  DescribeBubbleFieldsAfterPc(t);
  t.Field("ec", &BoundControllerX::ec)
      .Field("toge", &BoundControllerX::toge)
      .Field("iniScaToge", &BoundControllerX::iniScaToge)
      .Field("isEnemy", &BoundControllerX::isEnemy)
      .Field("fbuffer", &BoundControllerX::fbuffer)
      .Field("fiki", &BoundControllerX::fiki)
      .Field("bm", &BoundControllerX::bm)
      .Field("dashReach", &BoundControllerX::dashReach)
      .Field("dashWait", &BoundControllerX::dashWait)
      .Field("dashRest", &BoundControllerX::dashRest)
      .Field("dashPower", &BoundControllerX::dashPower);
}

}  // namespace wob
