#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// A figure's spike shell: the spikes grow by half each physics step while the finger is down,
// up to their laid-out size, and shrink by 15% each step when it is up. Once the wearer's
// stage is cleared they are held drawn in. The pause is not consulted.
class SpikeShell : public Component {
 public:
  int isTouch = 0;       // 1 while the finger is held, written each frame
  Ref<GameObject> toge;  // the spike object, driven to uniform scales
  float iniSca = 0;      // full-out size: the x scale of `toge` as laid out
  int isBattle = 0;

  static constexpr float kDrawnIn = 0.1f;
  static constexpr float kGrow = 1.5f;
  static constexpr float kShrink = 0.85f;
  static constexpr float kBared = 0.5f;  // at least this share of the full size counts as out

  // The spikes are out far enough to hurt.
  bool Bared() const;

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;

 protected:
  // The wearer's isComp is set.
  virtual bool WearerCleared() const = 0;
  // What brings the spikes out: the finger on the screen.
  virtual bool Pressed() const;
};

}  // namespace wob
