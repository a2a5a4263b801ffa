/*
 * Plays the battle scene one frame at a time. Drive finds the referee object, taps the arena open,
 * notes the steps at which the fight starts and is decided, and passes the fight itself to Fight,
 * which alternates holding and lifting. Both write their result into the caller's pointer and the
 * scripted axes. The phase lengths are counted in calls, so Drive has to run once per frame.
 */
#include "app/BattleBot.h"

#include <sstream>

#include "game/battle/BattleController.h"
#include "game/battle/BattleManager.h"
#include "game/battle/BoundControllerX.h"
#include "game/player/Ragcontroller.h"
#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

const Rigidbody* Torso(const Ref<GameObject>& fighter) {
  auto* rig = fighter ? fighter->GetComponent<Ragcontroller>() : nullptr;
  return rig ? rig->bod.get() : nullptr;
}

}  // namespace

bool BattleBot::Drive(Input& input, PointerState& pointer, int nextStep) {
  if (!bm_) {
    // Each scene load is searched once: after a miss, later frames return here with the pointer
    // untouched until the load count changes.
    if (searchedLoad_ == engine_.SceneLoads()) return false;
    searchedLoad_ = engine_.SceneLoads();
    GameObject* o = engine_.Find("BattleManager");
    bm_ = o ? o->GetComponent<BattleManager>() : nullptr;
    if (!bm_) return false;
    battles_.emplace_back();
    phase_ = Phase::Look;
    frames_ = random_.Range(20, 50);
    pointer.down = false;
  }
  BattleManager& bm = *bm_;
  Battle& battle = battles_.back();
  if (bm.isStart == 1 && battle.startStep < 0) battle.startStep = nextStep;
  if (bm.isFin != 0) {
    // Recorded on the first decided frame only, with cam1 being active at that moment read as a
    // win. Later frames just keep the finger up.
    if (battle.decideStep < 0) {
      battle.decideStep = nextStep;
      battle.won = bm.cam1 && bm.cam1->ActiveSelf();
    }
    pointer.down = false;
    input.SetScriptedAxes(std::nullopt);
    return true;
  }
  // The tap lasts one call. If the fight has still not started, the finger goes down again on the
  // 30th call after the lift.
  if (bm.isStart == 0) {
    // A look at the arena, then one tap anywhere: the whole screen is the start control.
    if (phase_ == Phase::Tap) {
      pointer.down = false;
      phase_ = Phase::Look;
      frames_ = 30;
    } else if (--frames_ <= 0) {
      pointer.down = true;
      phase_ = Phase::Tap;
    }
    input.SetScriptedAxes(std::nullopt);
    return true;
  }
  Fight(input, pointer, bm);
  return true;
}

void BattleBot::Fight(Input& input, PointerState& pointer, const BattleManager& bm) {
  const Rigidbody* me = Torso(bm.Player);
  const Rigidbody* foe = Torso(bm.Enemy);
  Vec3 to = me && foe ? foe->transform().Position() - me->transform().Position() : Vec3::Zero();
  // Height is dropped, so both the range and the push direction are measured along the ground.
  to.y = 0;
  float distance = to.Magnitude();
  Vec3 dir = to.Normalized();
  auto* bubble = bm.Player ? bm.Player->GetComponentInChildren<BoundControllerX>() : nullptr;
  // The bubble dashes on release only 100 steps after the first press: till then the bot
  // keeps its distance and lets the opponent come.
  if (!bubble || bubble->kos <= 100) {
    pointer.down = false;
    // Lift with no frames left makes the first call past the threshold press at once.
    phase_ = Phase::Lift;
    frames_ = 0;
    input.SetScriptedAxes(std::nullopt);
    return;
  }
  if (phase_ == Phase::Hold) {
    ++held_;
    // A new press starts held_ at 0, so even beside the opponent the earliest lift is the seventh
    // call after it.
    bool dash = held_ > 6 && distance < kDashRange;
    if (dash || --frames_ <= 0) {
      phase_ = Phase::Lift;
      frames_ = random_.Range(6, 14);
      pointer.down = false;
    }
  } else if (--frames_ <= 0) {
    phase_ = Phase::Hold;
    frames_ = random_.Range(60, 140);
    held_ = 0;
    pointer.down = true;
  }
  // The battle stick is not turned by the camera: its axes are the world's x and z.
  input.SetScriptedAxes(pointer.down ? std::optional(std::pair{dir.x, dir.z}) : std::nullopt);
}

std::string BattleBot::Summary() const {
  std::ostringstream out;
  for (const Battle& b : battles_) {
    out << "battle: ";
    if (b.decideStep < 0) {
      out << (b.startStep < 0 ? "waiting" : "fighting") << '\n';
    } else {
      out << (b.won ? "won" : "lost") << " after " << b.decideStep - b.startStep
          << " steps of fighting\n";
    }
  }
  return out.str();
}

}  // namespace wob
