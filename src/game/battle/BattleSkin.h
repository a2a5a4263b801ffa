#pragma once

#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class MeshRenderer;

// Dresses a battle fighter: the player's in the skin the store has selected, the opponent in
// another skin drawn at random: the suit's colour, the skin number and the skin's own parts
// (spikes, speed sphere), which the fighter carries switched off. Nothing is written to the
// store.
class BattleSkin : public Component {
 public:
  int isEnemy = 0;
  std::vector<Color> suits;              // one suit colour per skin number
  std::vector<Ref<MeshRenderer>> looks;  // the suit's renderers
  // gear[i] is worn by the skin gearSkins[i] and switched off for every other skin.
  std::vector<Ref<GameObject>> gear;
  std::vector<int> gearSkins;
  int skin = 0;  // the skin worn, chosen on creation

  void OnCreate() override;
};

}  // namespace wob
