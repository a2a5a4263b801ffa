#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace wob {

// The sound device as audio sources see it (Engine::Service<AudioOutput>); absent headless.
class AudioOutput {
 public:
  using Voice = uint64_t;
  virtual ~AudioOutput() = default;
  virtual Voice Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
  virtual void Stop(Voice voice) = 0;
  // Silences everything, music and sound alike; voices keep their place meanwhile.
  void SetMuted(bool muted) { muted_ = muted; }
  bool Muted() const { return muted_; }

 protected:
  std::atomic<bool> muted_{false};  // read by the mixing thread
};

}  // namespace wob
