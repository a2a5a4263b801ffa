#pragma once

#include "game/player/RunWatch.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class AudioSource;

// The run's own sounds beside the contact cues: a jingle when the run starts, a fanfare at the
// clear and a sag at the fail, over a music loop. It sits on an object kept across scene
// loads, so the music runs on and the fail still sounds while the stage reloads.
class RunSounds : public Component {
 public:
  Ref<AudioSource> music;  // a looping source, started with the object
  Ref<AudioSource> start, clear, fail;

  void OnFrame() override;

 private:
  RunWatch watch_;
};

}  // namespace wob
