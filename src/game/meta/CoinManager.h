#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class Text;

// The coin wallet and its counter panel. Coins are only earned: each one counted is shown,
// pulses the label (one pulse at a time) and is stored at once.
class CoinManager : public Component {
 public:
  int coinCount = 0;  // "coinCount"
  Ref<Text> coinText;
  Ref<GameObject> coinCanvas;  // the counter panel
  Vec3 iniScale;               // the panel's shown scale
  Vec3 iniScaleText;           // the label's rest scale
  int isSize = 0;              // 1 while a pulse runs
  int isStart = 0;

  static constexpr float kPulse = 1.2f;
  static constexpr float kPulseSeconds = 0.1f;
  // Images that land together tick one after another, a rattle instead of one loud blip.
  static constexpr double kTickGap = 0.045;
  static constexpr float kTickVolume = 0.45f;

  void CountUp();
  // The sound of one coin image reaching the counter.
  void Tick();
  void DispCoinCanvas();
  void OutCoinCanvas();

  void OnStart() override;

 private:
  void ShowCount();

  double nextTick_ = 0;  // game time of the next free tick
};

}  // namespace wob
