#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class AudioSource;

// The scene's contact and effect sounds: six audio sources on one object, one per cue, in the
// order they are attached. Crush, Splash, Burst and Paint wait for their own source to finish;
// Air and Fire may overlap themselves.
class SoundController : public Component {
 public:
  std::vector<Ref<AudioSource>> sources;  // taken on start; index = cue
  int isM = 0;
  int buffer = 0;

  void Crush();   // 0
  void Splash();  // 1
  void Burst();   // 2
  void Paint();   // 3
  void Air();     // 4
  void Fire();    // 5

  void OnStart() override;

 private:
  // Null when the object carries fewer sources than the cue needs: that cue stays silent.
  AudioSource* Source(size_t cue) const;
};

}  // namespace wob
