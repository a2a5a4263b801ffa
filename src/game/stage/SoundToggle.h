#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Engine;
class Text;

// The sound switch: one player setting, kept in the store under "Mute", silences music and
// sound together. The screen control runs Toggle; `play` binds a key to the same switch.
class SoundToggle : public Component {
 public:
  static constexpr const char* kKey = "Mute";

  Ref<Text> label;  // shows what a press will do

  void Toggle();

  void OnStart() override;

  static bool Muted(Engine& engine);
  // Stores the setting, applies it to the sound device and updates every switch on screen.
  static void SetMuted(Engine& engine, bool muted);

 private:
  void Show(bool muted);
};

}  // namespace wob
