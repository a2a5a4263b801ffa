#pragma once

#include <cmath>
#include <cstdint>

#include "maths/Maths.h"
#include "platform/audio/AudioClip.h"

// The pieces clip recipes are built from.
namespace wob::synth {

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
    float a = 1 - math::Exp(-2 * kPi * cutoff / kRate);
    y += a * (x - y);
    return y;
  }
};

// Rises linearly over `attack` seconds, then dies away with time constant `decay`.
inline float Env(float t, float attack, float decay) {
  return t < attack ? t / attack : math::Exp(-(t - attack) / decay);
}

}  // namespace wob::synth
