#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vec3.h"

namespace wob {

// Camera-facing sprites emitted from the object. Simulated each frame in world space with
// its own random stream, so effects never change the game's random numbers.
// One cycle lasts `duration`: `burst` particles at its start, `rate` per second during it;
// with `loop` the cycles repeat until Stop. It is playing while it emits or particles live.
class ParticleSystem : public Component {
 public:
  bool playOnAwake = false;
  bool loop = false;
  float duration = 1;
  int burst = 0;
  float rate = 10;
  float lifetime = 1;
  float speed = 3;
  float speedRandom = 0.3f;  // fraction of the speed drawn at random
  float spread = 30;         // cone half-angle around the object's up (+y), degrees; 180 all round
  float size = 0.3f;
  float endSize = 0.1f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float gravity = 0;            // metres per second squared, downwards
  float drag = 0;               // fraction of the velocity lost per second
  std::string sprite = "soft";  // "soft", "smoke", "spark", "star", "drop"
  bool additive = false;
  int maxParticles = 200;
  // Size of a box round the object, in its own axes (its scale left out), that particles
  // start anywhere inside; zero starts them all at the object's position.
  Vec3 emitBox;
  bool prewarm = false;  // a looping effect starts as if it had run for a lifetime already

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float spin = 0;
  };

  void Play();
  void Stop();   // ends emission; live particles run out their lives
  void Clear();  // removes every particle
  bool IsPlaying() const;

  const std::vector<Particle>& Particles() const { return particles_; }
  // Colour and size of a particle at its age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

  // Advances the effect by dt seconds (OnFrame does, with the frame's duration).
  void Simulate(float dt);

 private:
  float Next01();
  void Emit(int count);

  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace wob
