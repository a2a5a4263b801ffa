#pragma once

#include <vector>

#include "platform/Mesh.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class BoxCollider;
class Engine;
class GameObject;
class PlayerController;

// What a player sees of the play scene in one frame: where the figure, the course's ground and
// the gate are on the screen. Only what the main camera shows counts: a point behind it, out of
// the frame or lost in the fog is not seen. Screen points are pixels of a 1080 x 1920 portrait
// screen with y up.
class PersonView {
 public:
  static constexpr float kWidth = 1080, kHeight = 1920;

  struct Spot {
    Vec2 at;      // on the screen
    float ahead;  // metres beyond the figure, along the way the camera looks
    float side;   // metres right of the figure, as the camera looks
  };

  explicit PersonView(Engine& engine) : engine_(engine) {}

  // Looks at the screen; false when no camera shows anything. A new load is surveyed afresh.
  bool Look(const PlayerController& pc);

  bool figureSeen = false;
  Vec2 figure;  // the figure's body on the screen
  bool goalSeen = false;
  Spot goal;
  std::vector<Spot> ground;  // the course's ground that is seen
  Vec3 eye;                  // where the camera is, which the player reads from the view's flow
  float drift = 0;           // m/s the figure moves sideways across the screen, right positive

 private:
  bool Project(Vec3 world, Vec2* at) const;
  Spot SpotOf(Vec3 world, Vec2 at) const;
  void Survey();

  Engine& engine_;
  int surveyedLoad_ = -1;
  std::vector<Ref<BoxCollider>> floors_;  // the course's walkable tops
  Ref<GameObject> goal_;
  float sight_ = 200;
  // The camera of this frame.
  Vec3 forward_, right_;
  Vec3 body_;
  Vec3 lastBody_;
  bool hasLast_ = false;
  float tanHalf_ = 1, nearClip_ = 0.3f;
  Vec3 camPos_;
  Vec3 camRight_, camUp_, camForward_;
};

}  // namespace wob
