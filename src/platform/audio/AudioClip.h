#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/ResourceName.h"

namespace wob {

// A mono clip at kSampleRate, synthesized by our own code: the game's cues "crush",
// "splash", "burst", "paint", "air", "fire", the interface blips "click", "pop", "coin",
// "clear", "fail", "start", and "music", an eight-second loop that joins without a seam.
// The same name always gives the same samples.
struct AudioClip {
  static constexpr int kSampleRate = 44100;

  std::string name;
  std::vector<float> samples;  // -1..1

  float Length() const { return static_cast<float>(samples.size()) / kSampleRate; }

  // The clip of that name, built once and shared; null for an unknown name.
  static std::shared_ptr<const AudioClip> Get(std::string_view name);
  static const std::vector<std::string>& Names();
};

struct ClipNames {
  static constexpr const char* kWhat = "audio clip";
  static bool Has(std::string_view name);
  static std::string List();
};
using ClipName = ResourceName<ClipNames>;

}  // namespace wob
