/*
 * Applies the layer tests to colliders and contacts, and finds the active figure through the skin
 * catalogue.
 */
#include "game/stage/Figures.h"

#include "game/meta/SkinManager.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"

namespace wob {

bool IsPlayer(const Collider& other) {
  return IsPlayerLayer(other.gameObject().Layer());
}
bool IsFigure(const Collider& other) {
  return IsFigureLayer(other.gameObject().Layer());
}
bool IsPlayer(const Contact& contact) {
  // A contact without an object counts as no figure.
  return contact.gameObject && IsPlayerLayer(contact.gameObject->Layer());
}
bool IsFigure(const Contact& contact) {
  return contact.gameObject && IsFigureLayer(contact.gameObject->Layer());
}

GameObject* ActiveFigure(Engine& engine) {
  GameObject* o = engine.Find("SkinManager");
  auto* sm = o ? o->GetComponent<SkinManager>() : nullptr;
  // Looked up afresh on each call; a missing catalogue, an unset player and a destroyed one all
  // give null.
  return sm && sm->player && !sm->player->IsDestroyed() ? sm->player.get() : nullptr;
}

}  // namespace wob
