#include <algorithm>
#include <cmath>
#include <string_view>

#include "maths/Maths.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

// The game's sounds: the cues of the course, the interface blips and jingles, and the music
// loop. Registered at start-up under these names, which scenes refer to.
namespace wob {
namespace {

using synth::Env;
using synth::kPi;
using synth::kRate;
using synth::LowPass;
using synth::Noise;
using Voice = AudioClip::Voice;

AudioClip::Recipe Recipe(float seconds, Voice voice) {
  return {seconds, std::move(voice)};
}

// The music loop: four bars at 120 beats a minute over C, A minor, F and G, a plucked
// bass on every beat, soft chords on the off-beats and a light shaker. Every note dies away
// inside its own beat, so the end runs into the start without a seam.
AudioClip::Recipe Music() {
  constexpr float kBeat = 0.5f;
  constexpr int kBeats = 16;
  const float roots[4] = {130.81f, 110.0f, 87.31f, 98.0f};  // C3 A2 F2 G2
  const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                              {220.0f, 261.63f, 329.63f},
                              {174.61f, 220.0f, 261.63f},
                              {196.0f, 246.94f, 293.66f}};
  const float tune[kBeats] = {523.25f, 0, 659.25f, 587.33f, 440.0f,  0, 523.25f, 0,
                              440.0f,  0, 523.25f, 587.33f, 493.88f, 0, 392.0f,  0};
  Noise noise{0xbeefu};
  LowPass hat;
  return Recipe(kBeat * kBeats, [=](float t, float) mutable {
    int beat = std::min(kBeats - 1, static_cast<int>(t / kBeat));
    int bar = beat / 4;
    float in = t - static_cast<float>(beat) * kBeat;  // seconds into the beat
    float bass = math::Sin(2 * kPi * roots[bar] * in) * Env(in, 0.005f, 0.16f);
    float off = in - kBeat / 2;
    float chord = 0;
    if (off > 0) {
      for (float f : chords[bar]) chord += math::Sin(2 * kPi * f * off);
      chord *= Env(off, 0.01f, 0.07f) / 3;
    }
    float lead = 0;
    if (tune[beat] > 0) {
      float p = 2 * kPi * tune[beat] * in;
      lead = (math::Sin(p) + 0.3f * math::Sin(2 * p)) * Env(in, 0.004f, 0.12f);
    }
    float shake = (noise() - hat(noise(), 6000)) * Env(std::fmod(in, kBeat / 2), 0.001f, 0.02f);
    float tail = std::min(1.0f, (kBeat - in) / 0.01f);  // each beat ends at silence
    return (bass * 0.9f + chord * 0.6f + lead * 0.45f + shake * 0.25f) * tail;
  });
}

AudioClip::Recipe Synth(std::string_view name) {
  Noise noise{0x1234567u + static_cast<uint32_t>(name.size()) * 7919u};
  LowPass lp, lp2;
  float phase = 0, phase2 = 0;
  if (name == "crush") {  // a soft body into snow: a thump under crunchy noise
    return Recipe(0.35f, [=](float t, float) mutable {
      phase += 2 * kPi * (90 - 120 * t) / kRate;
      float thump = math::Sin(phase) * Env(t, 0.004f, 0.06f);
      float crunch = lp(noise(), 2500) * Env(t, 0.002f, 0.09f) * (0.6f + 0.4f * noise());
      return thump * 0.8f + crunch * 1.4f;
    });
  }
  if (name == "splash") {  // water: a noise wash with a few rising bubbles
    return Recipe(0.7f, [=](float t, float) mutable {
      float wash = lp(noise(), 1800 + 2500 * math::Exp(-t * 6)) * Env(t, 0.01f, 0.22f);
      float f = 500 + 900 * std::fmod(t * 7, 1.0f);
      phase += 2 * kPi * f / kRate;
      float bubbles =
          math::Sin(phase) * Env(std::fmod(t, 1 / 7.0f), 0.002f, 0.03f) * math::Exp(-t * 3);
      return wash * 1.5f + bubbles * 0.35f;
    });
  }
  if (name == "burst") {  // a balloon popping: a sharp crack and a falling tone
    return Recipe(0.3f, [=](float t, float) mutable {
      float crack = noise() * Env(t, 0.0005f, 0.015f);
      phase += 2 * kPi * (900 * math::Exp(-t * 12) + 120) / kRate;
      float tone = math::Sin(phase) * Env(t, 0.002f, 0.07f);
      return crack * 1.2f + tone * 0.6f;
    });
  }
  if (name == "paint") {  // a wet splat: low filtered noise with a squelching sweep
    return Recipe(0.32f, [=](float t, float) mutable {
      float splat = lp(noise(), 900) * Env(t, 0.003f, 0.08f);
      phase += 2 * kPi * (250 + 400 * math::Sin(t * 30)) / kRate;
      float squelch = math::Sin(phase) * Env(t, 0.01f, 0.1f);
      return splat * 1.5f + squelch * 0.4f;
    });
  }
  if (name == "air") {  // air rushing out: band noise that swells and fades
    return Recipe(0.8f, [=](float, float u) mutable {
      float band = lp(noise(), 3000) - lp2(noise(), 400);
      float swell = math::Sin(kPi * std::min(1.0f, u * 1.3f)) * (1 - 0.3f * u);
      return band * swell;
    });
  }
  if (name == "fire") {  // magma: a rumble with crackles
    return Recipe(0.9f, [=](float, float u) mutable {
      float rumble = lp(noise(), 180) * 3;
      float crackle = noise() > 0.985f ? noise() : 0;
      float env = math::Sin(kPi * u) * (1 - 0.5f * u);
      return (rumble + crackle * 1.5f) * env;
    });
  }
  if (name == "click") {
    return Recipe(0.06f, [=](float t, float) mutable {
      phase += 2 * kPi * 1400 / kRate;
      return math::Sin(phase) * Env(t, 0.001f, 0.012f);
    });
  }
  if (name == "pop") {
    return Recipe(0.14f, [=](float t, float) mutable {
      phase += 2 * kPi * (400 + 1400 * t * 7) / kRate;
      return math::Sin(phase) * Env(t, 0.002f, 0.035f);
    });
  }
  if (name == "coin") {  // two bright notes
    return Recipe(0.35f, [=](float t, float) mutable {
      float f = t < 0.08f ? 988 : 1319;
      phase += 2 * kPi * f / kRate;
      phase2 += 4 * kPi * f / kRate;
      float tt = t < 0.08f ? t : t - 0.08f;
      return (math::Sin(phase) + 0.3f * math::Sin(phase2)) * Env(tt, 0.002f, 0.09f);
    });
  }
  if (name == "clear") {  // a rising major arpeggio
    return Recipe(0.9f, [=](float t, float) mutable {
      const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
      int k = std::min(3, static_cast<int>(t / 0.12f));
      float tt = t - static_cast<float>(k) * 0.12f;
      phase += 2 * kPi * notes[k] / kRate;
      float tone = math::Sin(phase) + 0.25f * math::Sin(3 * phase);
      return tone * Env(tt, 0.004f, k == 3 ? 0.3f : 0.1f);
    });
  }
  if (name == "fail") {  // a sagging two-note fall
    return Recipe(0.7f, [=](float t, float) mutable {
      float f = t < 0.25f ? 392 : 311 * (1 - 0.1f * (t - 0.25f));
      phase += 2 * kPi * f / kRate;
      float tt = t < 0.25f ? t : t - 0.25f;
      return (math::Sin(phase) + 0.2f * math::Sin(2 * phase)) * Env(tt, 0.005f, 0.18f);
    });
  }
  if (name == "start") {  // a quick rising sweep into a bright blip: off you go
    return Recipe(0.45f, [=](float t, float) mutable {
      float sweep = t < 0.2f ? 300 + 1500 * t * 5 : 1568;
      phase += 2 * kPi * sweep / kRate;
      float body = math::Sin(phase) * (t < 0.2f ? 0.35f * t / 0.2f : Env(t - 0.2f, 0.003f, 0.09f));
      float air = lp(noise(), 4000) * Env(t, 0.05f, 0.08f) * 0.5f;
      return body + air;
    });
  }
  return {};
}

const bool registered = [] {
  for (const char* name : {"crush", "splash", "burst", "paint", "air", "fire", "click", "pop",
                           "coin", "clear", "fail", "start"}) {
    AudioClip::Register(name, [name] { return Synth(name); });
  }
  AudioClip::Register("music", Music);
  return true;
}();

}  // namespace
}  // namespace wob
