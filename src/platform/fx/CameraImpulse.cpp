#include "platform/fx/CameraImpulse.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "maths/Maths.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {
namespace {

struct Impulse {
  double start;
  float amplitude, duration, frequency;
  Vec3 axis;  // a fixed lean per impulse, so two impulses do not cancel out exactly
};

// Live impulses of one engine; they outlive the source that made them, as a shake should.
struct Shakes {
  std::vector<Impulse> live;
  void Prune(double now) {
    std::erase_if(live, [now](const Impulse& i) { return now - i.start >= i.duration; });
  }
};

Shakes& Of(Engine& engine) {
  if (auto* s = engine.Service<Shakes>()) return *s;
  auto s = std::make_shared<Shakes>();
  engine.SetService<Shakes>(s);
  return *s;
}

}  // namespace

void CameraImpulse::GenerateImpulse() {
  GenerateImpulse(defaultForce);
}

void CameraImpulse::GenerateImpulse(float force) {
  Shakes& s = Of(engine());
  double now = engine().GetTime().Now();
  s.Prune(now);
  float k = static_cast<float>(s.live.size() % 3);
  Vec3 axis = Vec3{1, 0.6f + 0.2f * k, 0.3f - 0.3f * k}.Normalized();
  s.live.push_back({now, amplitude * force, std::max(duration, 0.01f), frequency, axis});
}

Vec3 CameraImpulse::ShakeOffset(Engine& engine) {
  Shakes& s = Of(engine);
  double now = engine.GetTime().Now();
  s.Prune(now);
  Vec3 sum;
  for (const Impulse& i : s.live) {
    auto t = static_cast<float>(now - i.start);
    float decay = 1 - t / i.duration;
    float w = 2 * 3.14159265f * i.frequency * t;
    // Detuned waves per axis read as a shake rather than a clean vibration.
    Vec3 wobble{math::Sin(w), math::Sin(w * 1.31f + 1.7f), math::Sin(w * 0.77f + 0.4f) * 0.5f};
    sum += Vec3::Scale(wobble, i.axis) * (i.amplitude * decay * decay);
  }
  return sum;
}

int CameraImpulse::LiveImpulses(Engine& engine) {
  Shakes& s = Of(engine);
  s.Prune(engine.GetTime().Now());
  return static_cast<int>(s.live.size());
}

WOB_REGISTER(CameraImpulse, t) {
  t.Field("amplitude", &CameraImpulse::amplitude)
      .Field("duration", &CameraImpulse::duration)
      .Field("frequency", &CameraImpulse::frequency)
      .Field("defaultForce", &CameraImpulse::defaultForce)
      .Op("GenerateImpulse", &CameraImpulse::GenerateImpulse);
}

}  // namespace wob
