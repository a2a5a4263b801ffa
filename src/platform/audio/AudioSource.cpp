/*
 * Plays the clip named in a field and keeps its own end time on the game clock, so IsPlaying does
 * not depend on a sound device. Play and PlayOneShot fetch the clip through Clip and store the
 * voices the device returns, which Stop needs to silence them. Disabling the component stops it
 * too.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <limits>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

std::shared_ptr<const AudioClip> AudioSource::Clip() {
  // A failed lookup is not remembered, so an unknown name is looked up and logged again at each
  // play.
  if (cachedName_ != clip.str() || !cached_) {
    cached_ = AudioClip::Get(clip.str());
    cachedName_ = clip.str();
    if (!cached_ && !clip.empty()) {
      engine().Log("unknown audio clip '" + clip.str() + "' on " + gameObject().Path());
    }
  }
  return cached_;
}

void AudioSource::Play() {
  auto c = Clip();
  if (!c || !IsActiveAndEnabled()) return;
  double now = engine().GetTime().Now();
  playingUntil_ = loop ? std::numeric_limits<double>::infinity() : now + c->Length();
  if (auto* out = engine().Service<AudioOutput>()) {
    if (voice_) out->Stop(voice_);
    voice_ = out->Start(c, volume, loop);
  }
}

void AudioSource::PlayOneShot() {
  auto c = Clip();
  if (!c || !IsActiveAndEnabled()) return;
  double now = engine().GetTime().Now();
  // Keeps the later end: a 0.35 s clip played at 2.0 and again at 2.2 runs to 2.55, and a looping
  // source stays at infinity.
  playingUntil_ = std::max(playingUntil_, now + c->Length());
  if (auto* out = engine().Service<AudioOutput>()) {
    shots_.push_back(out->Start(c, volume, false));
    // Finished one-shots end by themselves; remember only the recent ones for Stop.
    if (shots_.size() > 16) shots_.erase(shots_.begin());
  }
}

void AudioSource::Stop() {
  playingUntil_ = -1;
  if (auto* out = engine().Service<AudioOutput>()) {
    if (voice_) out->Stop(voice_);
    for (AudioOutput::Voice v : shots_) out->Stop(v);
  }
  voice_ = 0;
  shots_.clear();
}

bool AudioSource::IsPlaying() const {
  return engine().GetTime().Now() < playingUntil_;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

WOB_REGISTER(AudioSource, t) {
  t.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Op("Play", &AudioSource::Play)
      .Op("PlayOneShot", &AudioSource::PlayOneShot)
      .Op("Stop", &AudioSource::Stop);
}

}  // namespace wob
