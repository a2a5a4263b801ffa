/*
 * Mixes the playing clips into one mono signal and copies it to each channel of an SDL device.
 * Start and Stop change voices_ under lock_, while SDL calls Callback on its own audio thread,
 * where Mix takes the same lock. Nothing sounds until Open has succeeded, since it starts the
 * device.
 */
#include "backends/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>

namespace wob {

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
}

bool SdlAudio::Open(std::string* error) {
  if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Only the channel count may differ from the request, as SDL converts the rest. It is stored
  // before the device is unpaused because Callback divides by it.
  channels_ = have.channels;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

AudioOutput::Voice SdlAudio::Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (clip) clip->Samples();  // rendered here, never inside the device callback
  std::lock_guard guard(lock_);
  Voice id = next_++;
  // A burst of cues must not pile up without end: the oldest one-shot gives way.
  if (voices_.size() >= 32) voices_.erase(voices_.begin());
  voices_.push_back({id, std::move(clip), 0, std::clamp(volume, 0.0f, 1.0f), loop});
  return id;
}

void SdlAudio::Stop(Voice voice) {
  std::lock_guard guard(lock_);
  std::erase_if(voices_, [voice](const Playback& p) { return p.id == voice; });
}

int SdlAudio::Playing() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(voices_.size());
}

void SdlAudio::Mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard guard(lock_);
  for (Playback& p : voices_) {
    const std::vector<float>& s = p.clip->Samples();
    if (s.empty()) continue;
    for (int i = 0; i < frames; ++i) {
      // A loop wraps to its first sample in the middle of a buffer, so it repeats without a gap,
      // while a one-shot leaves the rest of the buffer to the other voices.
      if (p.at >= s.size()) {
        if (!p.loop) break;
        p.at = 0;
      }
      out[i] += s[p.at++] * p.volume;
    }
  }
  std::erase_if(voices_,
                [](const Playback& p) { return !p.loop && p.at >= p.clip->Samples().size(); });
  // Many cues at once must not clip: the gain drops at once to fit a peak under the ceiling
  // and comes back slowly, so one cue alone passes untouched.
  constexpr float kRelease = 1.0f / (0.1f * AudioClip::kSampleRate);
  bool muted = muted_;
  for (int i = 0; i < frames; ++i) {
    float x = out[i] * master_;
    float a = std::fabs(x);
    // At gain 1, a peak of twice kCeiling sets the gain to 0.5, which puts that sample exactly on
    // the ceiling; from there the gain takes 0.05 seconds to return to 1.
    if (a * gain_ > kCeiling) gain_ = kCeiling / a;
    out[i] = muted ? 0.0f : std::clamp(x * gain_, -kCeiling, kCeiling);
    gain_ = std::min(1.0f, gain_ + kRelease);
  }
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  // For example, 4096 bytes of 4-byte floats in stereo are 512 frames.
  int frames = bytes / static_cast<int>(sizeof(float)) / audio->channels_;
  std::vector<float> mono(static_cast<size_t>(frames));
  audio->Mix(mono.data(), frames);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < audio->channels_; ++c)
      out[i * audio->channels_ + c] = mono[static_cast<size_t>(i)];
  }
}

}  // namespace wob
