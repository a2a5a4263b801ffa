#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

// Puts rivals on the stage when the play scene starts: how many and from how far down the
// roster depends on the stored level; each one drawn goes to one of the prepared positions,
// never the one the previous draw took.
class EnemyManager : public Component {
 public:
  int isNow = 1;                        // "TextLevel" at start
  std::vector<Ref<GameObject>> enemys;  // the roster, inactive in the scene
  std::string segment;                  // kept for the scene data; not read
  std::vector<Vec3> PosesX;             // kept for the scene data; not read
  std::vector<Vec3> Poses;              // world positions to place rivals at
  int predex = 0;                       // index into Poses of the last placement

  void OnStart() override;

 private:
  void Draw(int roster);
};

}  // namespace wob
