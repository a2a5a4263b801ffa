#include "game/stage/CarController.h"

#include "game/player/Ragcontroller.h"
#include "game/stage/Figures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Contact.h"

namespace wob {

// A scene with no object named "Player" (the skins have names of their own) takes the
// catalogue's active figure: a hit car should throw the figure the player sees.
void CarController::OnStart() {
  Player = engine().Find("Player");
  if (!Player) Player = ActiveFigure(engine());
  iniPos = transform().Position();
}

void CarController::OnStep() {
  buffer += 1;
  transform().SetPosition(transform().Position() + dir);
  if (buffer != kLapSteps) return;
  transform().SetPosition(iniPos);
  buffer = 0;
}

void CarController::OnContactEnter(const Contact& contact) {
  if (!contact.gameObject || contact.points.empty()) return;
  int layer = contact.gameObject->Layer();
  if (layer != 3 && layer != 6) return;
  Vec3 d = (transform().Position() - contact.points[0].point).Normalized();
  auto* rc = Player ? Player->GetComponent<Ragcontroller>() : nullptr;
  if (rc) rc->PushRug(layer == 6 ? d * 10 : d * 10 * 3);
}

WOB_REGISTER(CarController, t) {
  t.Field("Player", &CarController::Player)
      .Field("buffer", &CarController::buffer)
      .Field("iniPos", &CarController::iniPos)
      .Field("dir", &CarController::dir);
}

}  // namespace wob
