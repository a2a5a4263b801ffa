/*
 * Turns a press into a tap sound followed by the wired actions, and registers the control's fields
 * by name.
 */
#include "platform/ui/Button.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/audio/AudioOutput.h"

namespace wob {

bool Button::Press() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  auto* out = engine().Service<AudioOutput>();
  // With no output service, or when the clip lookup gives null, nothing is played but the actions
  // still run.
  if (auto clip = out ? AudioClip::Get(sound.str()) : nullptr) out->Start(clip, volume, false);
  // Copy: an operation may destroy this control (a start button removes itself).
  std::vector<ButtonAction> actions = onClick;
  for (const ButtonAction& a : actions) a.Run();
  return true;
}

WOB_REGISTER(Button, t) {
  t.Field("onClick", &Button::onClick)
      .Field("interactable", &Button::interactable)
      .Field("sound", &Button::sound)
      .Field("volume", &Button::volume);
}

}  // namespace wob
