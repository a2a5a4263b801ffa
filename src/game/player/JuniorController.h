#pragma once

#include <string>

#include "game/player/Bubble.h"

namespace wob {

class Collider;
class Image;
class ParticleSystem;
class PlayerController;

// The small companion's bubble. It only mirrors the finger: it inflates to 40 while the
// screen is held and deflates when it is lifted, paused or not. Never steered, never pushed,
// no stage reactions. It carries the bubble's wiring so the scene data reads the same; most of
// it is not read here.
class JuniorController : public Bubble {
 public:
  Ref<PlayerController> pc;
  Ref<Image> water;
  Ref<GameObject> Perfect;
  Vec3 iniPerSca;
  int isPer = 0;
  Ref<Collider> lhc, rhc, lfc, rfc, lac, rac, lufc, rufc, la, ra, lu, ru;
  int stabuff = 0;
  int isSuiko = 0;
  Ref<ParticleSystem> ps1, ps2;
  Ref<GameObject> headhead;
  Ref<GameObject> airLoc;
  Ref<ParticleSystem> smoke;
  int isSmoke = 0;  // no code sets it; a scene value runs one deflation sequence
  int isHatsu = 0;
  std::string Segment;
  int isSeg = 0;
  int isNow = 1;  // "SLevel" at start

  static constexpr float kCeiling = 40;
  static constexpr Vec3 kRestGizmo{0, -0.9f, 0};

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;
};

}  // namespace wob
