/*
 * Looks up the sound device and then the clip; if either is missing, the cue stays silent.
 */
#include "game/meta/ScreenCue.h"

#include "platform/Engine.h"
#include "platform/audio/AudioOutput.h"

namespace wob {

void PlayScreenCue(Engine& engine, std::string_view clip, float volume) {
  auto* out = engine.Service<AudioOutput>();
  if (auto c = out ? AudioClip::Get(clip) : nullptr) out->Start(c, volume, false);
}

}  // namespace wob
