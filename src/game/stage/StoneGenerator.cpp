/*
 * Places a random number of copies of one kind of object when the scene starts, each at a random
 * point of the box and with a random size. The kind's table row, chosen by stype, gives the
 * resource name, the number of variants and how the size is applied. The fields kosu, xx, yy, zz
 * and sca keep the last values drawn.
 */
#include "game/stage/StoneGenerator.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Random.h"

namespace wob {
namespace {

struct Kind {
  const char* base;
  int variants;    // 0: the base name alone
  float maxScale;  // upper end of the size factor
  bool absolute;   // the factor is the size, not a multiplier of the resource's own
};

const Kind* KindOf(int stype) {
  static constexpr Kind kKinds[] = {
      {"Stone", 3, 1, false},    {"Sweet", 2, 60, true}, {"StoneX", 3, 1, false},
      {"SnowBall", 0, 1, false}, {"Beach", 0, 1, false},
  };
  if (stype < 0 || stype >= static_cast<int>(std::size(kKinds))) return nullptr;
  return &kKinds[stype];
}

}  // namespace

void StoneGenerator::OnStart() {
  Random& random = engine().GetRandom();
  // The count's upper end is included; guard the +1 against the largest int.
  int upper = maxKosu < kMaxObjects ? maxKosu + 1 : kMaxObjects + 1;
  // With minKosu 3 and maxKosu 5 this is Range(3, 6), so 3, 4 or 5.
  kosu = random.Range(minKosu, upper);
  const Kind* kind = KindOf(stype);
  if (!kind) return;
  int count = std::min(kosu, kMaxObjects);
  for (int i = 0; i < count; ++i) {
    xx = random.Range(minX, maxX);
    yy = random.Range(minY, maxY);
    zz = random.Range(minZ, maxZ);
    sca = random.Range(minScale, kind->maxScale);
    std::string name = kind->base;
    // Three variants give Range(1, 4), hence "Stone1" to "Stone3"; a kind with none keeps its bare
    // name.
    if (kind->variants > 0) name += std::to_string(random.Range(1, kind->variants + 1));
    GameObject* copy = nullptr;
    try {
      copy = &engine().Instantiate(name, Vec3{xx, yy, zz}, Quat::Identity());
    } catch (const std::exception& e) {
      engine().Log("StoneGenerator: " + std::string(e.what()));
      // A failed copy ends the whole run, so the log gets one line; copies already placed stay.
      return;
    }
    Transform& t = copy->transform();
    // A sweet with sca 30 measures 30 on each axis, while a stone scaled (2, 1, 2) with sca 0.5
    // becomes (1, 0.5, 1).
    t.SetLocalScale(kind->absolute ? Vec3{sca, sca, sca} : t.LocalScale() * sca);
  }
}

WOB_REGISTER(StoneGenerator, t) {
  using G = StoneGenerator;
  constexpr float far = G::kMaxReach;
  t.Field("minZ", &G::minZ, -far, far)
      .Field("minX", &G::minX, -far, far)
      .Field("minY", &G::minY, -far, far)
      .Field("maxZ", &G::maxZ, -far, far)
      .Field("maxX", &G::maxX, -far, far)
      .Field("maxY", &G::maxY, -far, far)
      .Field("kosu", &G::kosu, 0, G::kMaxObjects)
      .Field("minKosu", &G::minKosu, 0, G::kMaxObjects)
      .Field("maxKosu", &G::maxKosu, 0, G::kMaxObjects)
      .Field("xx", &G::xx, -far, far)
      .Field("yy", &G::yy, -far, far)
      .Field("zz", &G::zz, -far, far)
      .Field("minScale", &G::minScale, 0.0f, G::kMaxScale)
      .Field("sca", &G::sca, 0.0f, G::kMaxScale)
      .Field("stype", &G::stype);
}

}  // namespace wob
