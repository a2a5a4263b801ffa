#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"

namespace wob {

// Plays a clip by name. It counts as playing for the clip's length of game time after Play or
// PlayOneShot (until Stop when looping), whether or not a sound device is there.
// Play restarts the source's own voice; one-shots overlap it and each other.
class AudioSource : public Component {
 public:
  ClipName clip;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = false;

  void Play();
  void PlayOneShot();
  void Stop();
  bool IsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const AudioClip> Clip();
  std::shared_ptr<const AudioClip> cached_;
  std::string cachedName_;
  double playingUntil_ = -1;  // game time; infinity while looping
  AudioOutput::Voice voice_ = 0;
  std::vector<AudioOutput::Voice> shots_;
};

}  // namespace wob
