#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class CoinManager;

// One coin image of a burst: springs out in a random direction, flies to the counter's icon
// and there counts 10 coins into the wallet and goes.
class CoinImgMove : public Component {
 public:
  Ref<GameObject> Target, Crysta;
  float SpreadDuration = 0.1f;
  float SpreadRadius = 140;  // canvas units
  float GoalDuration = 0.5f;
  Ref<GameObject> coinIconObject;  // "TargetCoinPos"
  int buffer = 0;
  Ref<CoinManager> cm;

  static constexpr int kCoinsPerImage = 10;

  void MoveCoin();

  void OnStart() override;

 private:
  void Arrive();
};

}  // namespace wob
