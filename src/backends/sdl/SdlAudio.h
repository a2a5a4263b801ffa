#pragma once

#include <SDL.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace wob {

// Mixes the playing voices into SDL's audio device on its own thread.
class SdlAudio : public AudioOutput {
 public:
  SdlAudio() = default;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio() override;

  // False with a reason when no device opens (then the game plays silent).
  bool Open(std::string* error);
  Voice Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void Stop(Voice voice) override;
  int Playing() const;
  void SetMasterVolume(float v) { master_ = v; }

  // The loudest the mix ever comes out: a limiter holds every sample within it.
  static constexpr float kCeiling = 0.95f;

  // Mixes `frames` mono samples of every voice into `out` (the device callback's work).
  void Mix(float* out, int frames);

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  struct Playback {
    Voice id;
    std::shared_ptr<const AudioClip> clip;
    size_t at = 0;
    float volume = 1;
    bool loop = false;
  };
  mutable std::mutex lock_;
  std::vector<Playback> voices_;
  Voice next_ = 1;
  SDL_AudioDeviceID device_ = 0;
  int channels_ = 1;
  float master_ = 0.8f;
  float gain_ = 1;  // the limiter's, down at once on a peak and back up over about 0.1 s
};

}  // namespace wob
