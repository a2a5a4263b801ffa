#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class CoinManager;
class Text;

// The result panel of a cleared stage. Popping it arms a coin burst 29 steps later: 20 coin
// images after a perfect clear, 10 otherwise, each worth 10 coins on arrival.
class ResultManager : public Component {
 public:
  Ref<GameObject> resultCanvas;  // coin images are spawned as its children
  Vec3 iniScale;                 // the panel's shown scale
  Ref<Text> resultText;          // "X200" after a perfect clear
  int isClear = 0;               // 0 idle; 1 at the pop, then counts physics steps to 100
  Ref<GameObject> GenPos;        // where the coin images spring out
  Ref<CoinManager> cm;

  static constexpr int kBurstStep = 30;
  static constexpr int kIdleStep = 101;
  static constexpr int kCoins = 10;
  static constexpr int kPerfectCoins = 20;
  static constexpr float kTextPulse = 1.2f;
  static constexpr float kTextPulseSeconds = 0.5f;

  void ScaleResultCanvas();
  void OutResultCanvas();
  void GenCoinImg();

  void OnStart() override;
  void OnStep() override;

  // True from the pop until the burst's last coin is in the counter.
  bool Paying();

 private:
  void Burst();
  void PulseText();

  std::vector<Ref<GameObject>> coins_;  // images of the burst still flying
};

}  // namespace wob
