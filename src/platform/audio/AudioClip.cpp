#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace wob {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = AudioClip::kSampleRate;

// A tiny deterministic noise source: clips must not depend on the game's random stream.
struct Noise {
  uint32_t state;
  float operator()() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

// One-pole low-pass; `cutoff` in Hz.
struct LowPass {
  float y = 0;
  float operator()(float x, float cutoff) {
    float a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    y += a * (x - y);
    return y;
  }
};

using Voice = std::function<float(float t, float u)>;  // t seconds, u = t / length

std::vector<float> Render(float seconds, const Voice& voice) {
  auto n = static_cast<size_t>(seconds * kRate);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    out[i] = voice(t, t / seconds);
  }
  // Short fades at both ends keep the device from clicking; then a safe common peak.
  size_t edge = std::min<size_t>(n / 4, 64);
  for (size_t i = 0; i < edge; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(edge);
    out[i] *= g;
    out[n - 1 - i] *= g;
  }
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  if (peak > 0) {
    for (float& s : out) s *= 0.8f / peak;
  }
  return out;
}

float Env(float t, float attack, float decay) {
  return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

std::vector<float> Synth(std::string_view name) {
  Noise noise{0x1234567u + static_cast<uint32_t>(name.size()) * 7919u};
  LowPass lp, lp2;
  float phase = 0, phase2 = 0;
  if (name == "crush") {  // a soft body into snow: a thump under crunchy noise
    return Render(0.35f, [=](float t, float) mutable {
      phase += 2 * kPi * (90 - 120 * t) / kRate;
      float thump = std::sin(phase) * Env(t, 0.004f, 0.06f);
      float crunch = lp(noise(), 2500) * Env(t, 0.002f, 0.09f) * (0.6f + 0.4f * noise());
      return thump * 0.8f + crunch * 1.4f;
    });
  }
  if (name == "splash") {  // water: a noise wash with a few rising bubbles
    return Render(0.7f, [=](float t, float) mutable {
      float wash = lp(noise(), 1800 + 2500 * std::exp(-t * 6)) * Env(t, 0.01f, 0.22f);
      float f = 500 + 900 * std::fmod(t * 7, 1.0f);
      phase += 2 * kPi * f / kRate;
      float bubbles =
          std::sin(phase) * Env(std::fmod(t, 1 / 7.0f), 0.002f, 0.03f) * std::exp(-t * 3);
      return wash * 1.5f + bubbles * 0.35f;
    });
  }
  if (name == "burst") {  // a balloon popping: a sharp crack and a falling tone
    return Render(0.3f, [=](float t, float) mutable {
      float crack = noise() * Env(t, 0.0005f, 0.015f);
      phase += 2 * kPi * (900 * std::exp(-t * 12) + 120) / kRate;
      float tone = std::sin(phase) * Env(t, 0.002f, 0.07f);
      return crack * 1.2f + tone * 0.6f;
    });
  }
  if (name == "paint") {  // a wet splat: low filtered noise with a squelching sweep
    return Render(0.32f, [=](float t, float) mutable {
      float splat = lp(noise(), 900) * Env(t, 0.003f, 0.08f);
      phase += 2 * kPi * (250 + 400 * std::sin(t * 30)) / kRate;
      float squelch = std::sin(phase) * Env(t, 0.01f, 0.1f);
      return splat * 1.5f + squelch * 0.4f;
    });
  }
  if (name == "air") {  // air rushing out: band noise that swells and fades
    return Render(0.8f, [=](float, float u) mutable {
      float band = lp(noise(), 3000) - lp2(noise(), 400);
      float swell = std::sin(kPi * std::min(1.0f, u * 1.3f)) * (1 - 0.3f * u);
      return band * swell;
    });
  }
  if (name == "fire") {  // magma: a rumble with crackles
    return Render(0.9f, [=](float, float u) mutable {
      float rumble = lp(noise(), 180) * 3;
      float crackle = noise() > 0.985f ? noise() : 0;
      float env = std::sin(kPi * u) * (1 - 0.5f * u);
      return (rumble + crackle * 1.5f) * env;
    });
  }
  if (name == "click") {
    return Render(0.06f, [=](float t, float) mutable {
      phase += 2 * kPi * 1400 / kRate;
      return std::sin(phase) * Env(t, 0.001f, 0.012f);
    });
  }
  if (name == "pop") {
    return Render(0.14f, [=](float t, float) mutable {
      phase += 2 * kPi * (400 + 1400 * t * 7) / kRate;
      return std::sin(phase) * Env(t, 0.002f, 0.035f);
    });
  }
  if (name == "coin") {  // two bright notes
    return Render(0.35f, [=](float t, float) mutable {
      float f = t < 0.08f ? 988 : 1319;
      phase += 2 * kPi * f / kRate;
      phase2 += 4 * kPi * f / kRate;
      float tt = t < 0.08f ? t : t - 0.08f;
      return (std::sin(phase) + 0.3f * std::sin(phase2)) * Env(tt, 0.002f, 0.09f);
    });
  }
  if (name == "clear") {  // a rising major arpeggio
    return Render(0.9f, [=](float t, float) mutable {
      const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
      int k = std::min(3, static_cast<int>(t / 0.12f));
      float tt = t - static_cast<float>(k) * 0.12f;
      phase += 2 * kPi * notes[k] / kRate;
      float tone = std::sin(phase) + 0.25f * std::sin(3 * phase);
      return tone * Env(tt, 0.004f, k == 3 ? 0.3f : 0.1f);
    });
  }
  if (name == "fail") {  // a sagging two-note fall
    return Render(0.7f, [=](float t, float) mutable {
      float f = t < 0.25f ? 392 : 311 * (1 - 0.1f * (t - 0.25f));
      phase += 2 * kPi * f / kRate;
      float tt = t < 0.25f ? t : t - 0.25f;
      return (std::sin(phase) + 0.2f * std::sin(2 * phase)) * Env(tt, 0.005f, 0.18f);
    });
  }
  return {};
}

}  // namespace

const std::vector<std::string>& AudioClip::Names() {
  static const std::vector<std::string> names = {"crush", "splash", "burst", "paint", "air", "fire",
                                                 "click", "pop",    "coin",  "clear", "fail"};
  return names;
}

bool ClipNames::Has(std::string_view name) {
  const auto& names = AudioClip::Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string ClipNames::List() {
  std::string all;
  for (const std::string& n : AudioClip::Names()) all += (all.empty() ? "" : ", ") + n;
  return all;
}

std::shared_ptr<const AudioClip> AudioClip::Get(std::string_view name) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
  std::lock_guard guard(lock);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::vector<float> samples = Synth(name);
  if (samples.empty()) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->samples = std::move(samples);
  cache.emplace(clip->name, clip);
  return clip;
}

}  // namespace wob
