#include "game/flow/StartController.h"

#include "game/player/PlayerController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {
namespace {

PlayerController* ActivePlayer(Engine& engine) {
  GameObject* player = engine.FindWithTag("Player");
  return player ? player->GetComponent<PlayerController>() : nullptr;
}

}  // namespace

void StartController::StartGame() {
  if (PlayerController* pc = ActivePlayer(engine())) pc->StartGame();
  // One use only, whether or not the first touch already started the run.
  engine().Destroy(gameObject());
}

void StartController::OnFrame() {
  // A control click comes on release; the run starts on the press.
  PlayerController* pc = ActivePlayer(engine());
  if (pc && pc->isStart != 0) engine().Destroy(gameObject());
}

WOB_REGISTER(StartController, t) {
  t.Op("StartGame", &StartController::StartGame);
}

}  // namespace wob
