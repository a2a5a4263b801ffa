/*
 * Plays cues by position: the start hook gathers the object's audio sources and each cue method
 * looks up a fixed index. Reordering the sources on the object therefore swaps the sounds.
 */
#include "game/stage/SoundController.h"

#include "platform/ComponentRegistry.h"
#include "platform/audio/AudioSource.h"

namespace wob {

void SoundController::OnStart() {
  // The list is also a registered field, so entries read from scene data would shift every index
  // if they were kept.
  sources.clear();
  for (AudioSource* s : gameObject().GetComponents<AudioSource>()) sources.emplace_back(s);
  isM = 0;
}

AudioSource* SoundController::Source(size_t cue) const {
  // Callers test for null. With four sources, index 4 is past the end and Air does nothing.
  return cue < sources.size() ? sources[cue].get() : nullptr;
}

void SoundController::Crush() {
  // A source still sounding is left to finish, so rapid contacts do not restart it.
  if (AudioSource* s = Source(0); s && !s->IsPlaying()) s->Play();
}

void SoundController::Splash() {
  if (AudioSource* s = Source(1); s && !s->IsPlaying()) s->Play();
}

void SoundController::Burst() {
  if (AudioSource* s = Source(2); s && !s->IsPlaying()) s->PlayOneShot();
}

void SoundController::Paint() {
  if (AudioSource* s = Source(3); s && !s->IsPlaying()) s->PlayOneShot();
}

void SoundController::Air() {
  if (AudioSource* s = Source(4)) s->PlayOneShot();
}

void SoundController::Fire() {
  if (AudioSource* s = Source(5)) s->PlayOneShot();
}

WOB_REGISTER(SoundController, t) {
  t.Field("sources", &SoundController::sources)
      .Field("isM", &SoundController::isM)
      .Field("buffer", &SoundController::buffer)
      .Op("Crush", &SoundController::Crush)
      .Op("Splash", &SoundController::Splash)
      .Op("Burst", &SoundController::Burst)
      .Op("Paint", &SoundController::Paint)
      .Op("Air", &SoundController::Air)
      .Op("Fire", &SoundController::Fire);
}

}  // namespace wob
