#include "game/battle/EnemyController.h"

#include <cmath>

#include "game/battle/BoundControllerEnemy.h"
#include "game/meta/SkinManager.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/FloatingJoystick.h"

namespace wob {
namespace {

constexpr float kPush = 20;

}  // namespace

void EnemyController::OnStart() {
  RecordStartValues();
  if (GameObject* o = engine().Find("SkinManager")) sm = o->GetComponent<SkinManager>();
  if (sp1) {
    iniSPSca = sp1->gizmoScale;
    iniSPScaPercent = sp1->percentage;
    sp1->percentage = 0;
  }
  Show(face2, false);
  Show(face3, false);
  rc = GetComponent<Ragcontroller>();
  PoseUntilStart();
  DrawMood();
}

void EnemyController::DrawMood() {
  Random& random = engine().GetRandom();
  // One counter covers both halves, running down through 0 to below tbuffer. With 150 and -40
  // drawn, the rival is active for 150 steps and rests for 41, until ebuffer is -41 and a new mood
  // is drawn.
  ebuffer = random.Range(100, 250);
  tbuffer = random.Range(-100, -20);
  float x = random.Range(-1.0f, 1.0f);
  float z = random.Range(0.0f, 1.5f);
  movementInput = {x, 0, z};
}

void EnemyController::Begin() {
  if (ps) ps->Play();
  isStart = 1;
}

// The player's own touch starts a rival at once, without waiting for the start check.
void EnemyController::OnFrame() {
  if (isFail != 0 || isComp != 0 || isStart != 0) return;
  if (engine().GetInput().Held()) Begin();
}

// Goes through the skin manager on each call, because the figure it holds can change. An absent
// link gives an empty reference, and callers try again later.
Ref<GameObject> EnemyController::PlayerBody() const {
  GameObject* figure = sm ? sm->player.get() : nullptr;
  auto* pc = figure ? figure->GetComponent<PlayerController>() : nullptr;
  return pc ? pc->bod : Ref<GameObject>();
}

void EnemyController::OnStep() {
  if (isStart == 0 && ++stabuffer == 10) {
    stabuffer = 0;
    GameObject* figure = sm ? sm->player.get() : nullptr;
    auto* pc = figure ? figure->GetComponent<PlayerController>() : nullptr;
    if (pc && pc->isStart == 1) Begin();
  }
  if (!player) player = PlayerBody();

  if (isFail != 0) {
    if (++dropped_ >= kDropSteps) isFail = 0;
    return;
  }
  if (isComp != 0) {
    ++isComp;
    return;
  }
  if (isStart != 1) return;

  // A skin change swaps the player's figure.
  if (++cbuffer == 10) {
    if (Ref<GameObject> now = PlayerBody(); now.get() != player.get()) player = now;
    cbuffer = 0;
  }
  if (!rc) return;
  if (Lost()) {
    Fail();
    return;
  }
  TickRunClock();
  if (startbuffer == 60) {
    Show(face1, true);
    Show(face2, false);
  }

  if (ebuffer-- <= 0) {
    Rest();
    return;
  }
  // The first active steps of a rival's life only let its kick and physics move it.
  if (inibuffer <= kWarmUpSteps) {
    ++inibuffer;
    return;
  }
  if (player && bod) {
    Vec3 r = bod->transform().Position();
    Vec3 p = player->transform().Position();
    SteerSideways(r.x, p.x);
    SteerForwards(r.z, p.z);
  }
  Show(face1, false);
  Show(face2, true);
  GrowBound();
  // Forwards it may run faster than the player before the push stops.
  CapSpeed(25);
  if (isBod != 0 || movementInput.SqrMagnitude() < 1e-10f) return;
  rc->PushBod(movementInput * kPush);
  rc->PushBod(movementInput * kPush);
  rc->PushRot(transform().Forward() * 0.01f);
}

void EnemyController::Rest() {
  Show(face1, true);
  Show(face2, false);
  ShrinkBound();
  if (ebuffer < tbuffer) DrawMood();
}

// Steers towards the player's line for up to 199 steps on one side, then holds its last
// sideways input for a pause before steering again. Level with the player, nothing changes.
void EnemyController::SteerSideways(float rx, float px) {
  int side;
  // A band of 1 to either side counts as level. With the player at 0, a rival at 3 is on side 1
  // and steers by (0 - 3) * 0.5 = -1.5.
  if (rx > px + 1) {
    side = 1;
  } else if (rx < px - 1) {
    side = 0;
  } else {
    return;
  }
  // Crossing to the other side restarts the steering count and draws a new pause.
  if (preYoko != side) {
    yokobuffer = 0;
    myokobuffer = engine().GetRandom().Range(50, 200);
  }
  preYoko = nowYoko = side;
  // After 199 steps x is left alone while myokobuffer runs down. With 60 drawn, the 60th held step
  // clears yokobuffer, and the next one steers again.
  if (++yokobuffer <= 199) {
    movementInput.x = (px - rx) * 0.5f;
    return;
  }
  if (--myokobuffer <= 0) {
    yokobuffer = 0;
    myokobuffer = engine().GetRandom().Range(50, 200);
  }
}

// Catches up from behind; far ahead, it is stopped dead until the player comes back.
void EnemyController::SteerForwards(float rz, float pz) {
  if (rz < pz) {
    // The input grows with the gap, so 2 behind gives 16; CapSpeed afterwards limits the result.
    // Slightly ahead of the player, z keeps its last value.
    movementInput.z = (pz - rz) * 8;
  } else if (rz > pz + kTooFarAhead) {
    movementInput.z = 0;
    if (rc->bod) rc->bod->SetVelocity(Vec3::Zero());
  }
}

// A hard push (a bubble leaving a hall or snow sideways gets one on every limb) can throw a
// rival through a fail volume's wall within one step, or along the course past its end onto
// ground no fail volume covers: it is out of the race all the same.
bool EnemyController::Lost() const {
  if (!player || !rc->bod) return false;
  Vec3 r = rc->bod->Position();
  Vec3 p = player->transform().Position();
  return r.y < p.y - kLostBelow || std::abs(r.x - p.x) > kLostAside || r.z > p.z + kLostAhead;
}

void EnemyController::Fail() {
  if (isFail != 0) return;
  isFail = 1;
  dropped_ = 0;
  if (!player) player = PlayerBody();
  if (!player) return;
  Random& random = engine().GetRandom();
  float a = random.Range(-5.0f, 5.0f);
  float b = random.Range(-5.0f, 5.0f);
  Vec3 p = player->transform().Position();
  Vec3 at{p.x + a, p.y + 15 + b, p.z - 10};
  if (rc) {
    rc->PlaceTorsoAt(at);
  } else {
    transform().SetPosition(at);
  }
}

void EnemyController::OnComp() {
  if (isComp != 0) return;
  isComp = 1;
  // Tells the bubble to deflate and to ignore the player's finger from now on.
  if (bc) bc->isGoal = 1;
  Show(face1, false);
  Show(face2, false);
  Show(face3, true);
}

WOB_REGISTER(EnemyController, t) {
  DescribeFigureFields(t);
  t.Field("bc", &EnemyController::bc)
      .Field("player", &EnemyController::player)
      .Field("ebuffer", &EnemyController::ebuffer)
      .Field("tbuffer", &EnemyController::tbuffer)
      .Field("inibuffer", &EnemyController::inibuffer)
      .Field("yokobuffer", &EnemyController::yokobuffer)
      .Field("preYoko", &EnemyController::preYoko)
      .Field("nowYoko", &EnemyController::nowYoko)
      .Field("myokobuffer", &EnemyController::myokobuffer)
      .Field("sm", &EnemyController::sm)
      .Field("cbuffer", &EnemyController::cbuffer)
      .Field("buffer", &EnemyController::buffer)
      .Field("stabuffer", &EnemyController::stabuffer)
      .Op("Fail", &EnemyController::Fail)
      .Op("OnComp", &EnemyController::OnComp)
      .Op("Restart", &EnemyController::Restart);
}

}  // namespace wob
