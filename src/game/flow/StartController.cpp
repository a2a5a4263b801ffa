#include "game/flow/StartController.h"

#include "game/player/PlayerController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

void StartController::StartGame() {
  if (GameObject* player = engine().FindWithTag("Player")) {
    if (auto* pc = player->GetComponent<PlayerController>()) pc->StartGame();
  }
  // One use only, whether or not the first touch already started the run.
  engine().Destroy(gameObject());
}

WOB_REGISTER(StartController, t) {
  t.Op("StartGame", &StartController::StartGame);
}

}  // namespace wob
