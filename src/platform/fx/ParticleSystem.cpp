/*
 * Emits and moves short-lived particles for one effect. Play starts a cycle, and each frame
 * Simulate ages and moves the live particles, drops the expired ones and then asks Emit for new
 * ones. Emission over time goes through a fractional debt, so the rate holds at different frame
 * lengths. Emit draws its randomness from Next01, whose state OnStart seeds before any automatic
 * Play. Colour and size are not stored but worked out from a particle's age when asked for.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "maths/Maths.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPrewarmStep = 0.1f;

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

// A xorshift step; the top 24 bits fit a float exactly, so the result is in [0, 1) and never
// reaches 1. A state of 0 would stay 0 for good.
float ParticleSystem::Next01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Play() {
  // Playing again restarts the cycle, burst included.
  emitting_ = true;
  // Particles still alive from an earlier Play are kept and count towards maxParticles.
  cycleTime_ = 0;
  emitDebt_ = 0;
  Emit(burst);
  // The burst above is already out, so it ages through these steps too. A lifetime of 1 takes
  // about ten steps of 0.1 s.
  if (prewarm && loop) {
    // As if it had been running a while: a squall is full of snow the moment it is seen.
    for (float t = 0; t < lifetime; t += kPrewarmStep) Simulate(kPrewarmStep);
  }
}

void ParticleSystem::Stop() {
  emitting_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

bool ParticleSystem::IsPlaying() const {
  return emitting_ || !particles_.empty();
}

void ParticleSystem::OnStart() {
  // Seeded by name and place, so copies of one effect do not move in lockstep.
  Vec3 p = transform().Position();
  uint32_t h = 2166136261u;
  for (char ch : gameObject().Name()) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
  h ^= static_cast<uint32_t>(std::lround(p.x * 97 + p.y * 131 + p.z * 173));
  // Next01 cannot leave a zero state, so a hash of 0 is swapped for a fixed non-zero seed.
  rng_ = h ? h : 0x9e3779b9u;
  if (playOnAwake) Play();
}

void ParticleSystem::OnFrame() {
  Simulate(engine().GetTime().FrameDelta());
}

void ParticleSystem::OnDisable() {
  // Unlike Stop, this also removes the live particles at once.
  emitting_ = false;
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  Vec3 origin = transform().Position();
  Quat rot = transform().Rotation();
  // The cosine of the cone's edge: a spread of 30 gives about 0.866, so c below falls between that
  // and 1. A spread of 180 gives -1, the whole sphere.
  float cosMax = math::Cos(std::clamp(spread, 0.0f, 180.0f) * kPi / 180);
  // Once maxParticles is reached the rest of `count` is dropped, not saved for a later frame.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // Uniform over the cap of the cone around +y.
    float c = 1 - Next01() * (1 - cosMax);
    float s = std::sqrt(std::max(0.0f, 1 - c * c));
    float a = Next01() * 2 * kPi;
    Vec3 dir = rot * Vec3{s * math::Cos(a), c, s * math::Sin(a)};
    Particle p;
    p.position = origin;
    if (emitBox != Vec3::Zero()) {
      Vec3 at{(Next01() - 0.5f) * emitBox.x, (Next01() - 0.5f) * emitBox.y,
              (Next01() - 0.5f) * emitBox.z};
      p.position += rot * at;
    }
    // Randomness only slows particles down: speed 3 with speedRandom 0.3 gives between 2.1 and 3.
    p.velocity = dir * (speed * (1 - speedRandom * Next01()));
    // Lives vary from 0.75 to 1.25 of the lifetime. The floor keeps life above zero, as ColorOf
    // and SizeOf divide by it.
    p.life = std::max(0.01f, lifetime * (0.75f + 0.5f * Next01()));
    p.spin = (Next01() - 0.5f) * 4;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    // Clamped at 0 so that strong drag over a long step stops a particle instead of reversing it:
    // drag 20 at dt 0.1 would otherwise give a factor of -1.
    p.velocity *= std::max(0.0f, 1 - drag * dt);
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!emitting_) return;
  // Only the part of the step inside the cycle emits: at 0.95 of a 1 s cycle, a step of 0.1 counts
  // as 0.05.
  float span = std::min(dt, std::max(0.0f, duration - cycleTime_));
  // The fraction carries over between frames. At rate 10 and dt 0.016 each frame adds 0.16, so the
  // seventh reaches 1.12, emits one particle and keeps 0.12.
  emitDebt_ += rate * span;
  int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
  cycleTime_ += dt;
  if (cycleTime_ >= duration) {
    if (loop) {
      // Keeps the overshoot so that cycles do not drift: 1.04 in a 1 s cycle goes on from 0.04.
      // The lower bound avoids a remainder by zero when duration is 0.
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
      Emit(burst);
    } else {
      // IsPlaying stays true until the last live particle expires.
      emitting_ = false;
    }
  }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  return Mix(startColor, endColor, std::clamp(p.age / p.life, 0.0f, 1.0f));
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return size + (endSize - size) * std::clamp(p.age / p.life, 0.0f, 1.0f);
}

WOB_REGISTER(ParticleSystem, t) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("loop", &ParticleSystem::loop)
      .Field("duration", &ParticleSystem::duration)
      .Field("burst", &ParticleSystem::burst)
      .Field("rate", &ParticleSystem::rate)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("speed", &ParticleSystem::speed)
      .Field("speedRandom", &ParticleSystem::speedRandom)
      .Field("spread", &ParticleSystem::spread)
      .Field("size", &ParticleSystem::size)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("drag", &ParticleSystem::drag)
      .Field("sprite", &ParticleSystem::sprite)
      .Field("additive", &ParticleSystem::additive)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("emitBox", &ParticleSystem::emitBox)
      .Field("prewarm", &ParticleSystem::prewarm)
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("Clear", &ParticleSystem::Clear);
}

}  // namespace wob
