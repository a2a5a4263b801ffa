/*
 * Polls the run watcher once a frame, turns its news into one-shot sounds and restarts the music
 * whenever it is found stopped.
 */
#include "game/stage/RunSounds.h"

#include "platform/ComponentRegistry.h"
#include "platform/audio/AudioSource.h"

namespace wob {
namespace {

void Sound(const Ref<AudioSource>& s) {
  if (s) s->PlayOneShot();
}

}  // namespace

void RunSounds::OnFrame() {
  RunWatch::News news = watch_.Poll(engine());
  // Independent checks, so several pieces of news in one frame each sound.
  if (news.started) Sound(start);
  if (news.cleared) Sound(clear);
  if (news.failed) Sound(fail);
  if (music && !music->IsPlaying()) music->Play();
}

WOB_REGISTER(RunSounds, t) {
  t.Field("music", &RunSounds::music)
      .Field("start", &RunSounds::start)
      .Field("clear", &RunSounds::clear)
      .Field("fail", &RunSounds::fail);
}

}  // namespace wob
