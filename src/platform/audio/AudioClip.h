#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/ResourceName.h"

namespace wob {

// A mono clip at kSampleRate, synthesized from a recipe the game registers under a name
// (platform/audio/Synth.h has the pieces). The same name always gives the same samples.
struct AudioClip {
  static constexpr int kSampleRate = 44100;

  using Voice = std::function<float(float t, float u)>;  // t seconds, u = t / length

  AudioClip(std::string clipName, float seconds, Voice voice);

  std::string name;

  float Length() const { return static_cast<float>(frames_) / kSampleRate; }
  // -1..1; sampled on first use, so a run with no sound device never pays for it.
  const std::vector<float>& Samples() const;

  // How a clip is made: its length and the voice that sounds it.
  struct Recipe {
    float seconds = 0;
    Voice voice;
  };
  // Names a clip and how to make it; the game registers its own from static initialisers.
  // The recipe runs on the first Get of the name, and the samples when first heard.
  static void Register(std::string name, std::function<Recipe()> recipe);

  // The clip of that name, built once and shared; null for an unknown name.
  static std::shared_ptr<const AudioClip> Get(std::string_view name);
  // Every registered name, in the order registered.
  static const std::vector<std::string>& Names();

 private:
  size_t frames_;
  float seconds_;
  Voice voice_;
  mutable std::once_flag sampled_;
  mutable std::vector<float> samples_;
};

struct ClipNames {
  static constexpr const char* kWhat = "audio clip";
  static bool Has(std::string_view name);
  static std::string List();
};
using ClipName = ResourceName<ClipNames>;

}  // namespace wob
