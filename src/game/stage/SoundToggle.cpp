/*
 * Keeps the stored setting, the audio output and the labels in agreement. The store decides: a
 * toggle reads it, writes the opposite and passes that on, while the start hook applies it without
 * writing.
 */
#include "game/stage/SoundToggle.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/audio/AudioOutput.h"
#include "platform/ui/Text.h"

namespace wob {

bool SoundToggle::Muted(Engine& engine) {
  return engine.GetStore().GetInt(kKey) != 0;
}

void SoundToggle::SetMuted(Engine& engine, bool muted) {
  engine.GetStore().SetInt(kKey, muted ? 1 : 0);
  // With no output service the setting is still stored, and a later start applies it.
  if (auto* out = engine.Service<AudioOutput>()) out->SetMuted(muted);
  // This is a static method with no switch of its own, so the pressed one is updated by the same
  // walk.
  for (Component* c : engine.ComponentsInOrder()) {
    if (auto* toggle = dynamic_cast<SoundToggle*>(c)) toggle->Show(muted);
  }
}

void SoundToggle::Toggle() {
  SetMuted(engine(), !Muted(engine()));
}

void SoundToggle::OnStart() {
  // The device may have come up after the setting was stored: apply it at every load.
  bool muted = Muted(engine());
  if (auto* out = engine().Service<AudioOutput>()) out->SetMuted(muted);
  Show(muted);
}

void SoundToggle::Show(bool muted) {
  if (label) label->SetLabel(muted ? "SOUND\nOFF" : "SOUND\nON");
}

WOB_REGISTER(SoundToggle, t) {
  t.Field("label", &SoundToggle::label).Op("Toggle", &SoundToggle::Toggle);
}

}  // namespace wob
