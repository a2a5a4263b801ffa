#pragma once

#include <vector>

#include "platform/Object.h"
#include "platform/Quat.h"
#include "platform/Vec3.h"

namespace wob {

class Camera;
class Engine;
class Transform;

// Water a camera must stay above: the surface's height over its footprint.
struct WaterSurface {
  float minX, maxX, minZ, maxZ, top;
};

// One camera of a follow rig kept where it can see the figure: pulled in along its line to the
// figure in front of the fixed stage (walls, floors, houses), lifted over water with its aim
// kept on the figure. The rig itself never moves for it: only the camera's own placement under
// the rig changes, and its yaw (which steers the stick) never does.
class CameraGuard {
 public:
  static constexpr float kWallGap = 0.45f;    // kept between the camera and a surface it meets
  static constexpr float kMinReach = 1.2f;    // closest the camera is pulled to the figure
  static constexpr float kWaterGap = 0.6f;    // kept above a water surface
  static constexpr float kEaseOut = 4.0f;     // per second: how fast it goes back out
  static constexpr float kWaterDepth = 3.0f;  // below a surface this far, it is under the stage

  explicit CameraGuard(Camera& camera);
  // Places the camera for this frame around `focus`, the figure's body.
  void Place(Engine& engine, Vec3 focus, const std::vector<WaterSurface>& water, float dt);
  Camera* camera() const { return camera_.get(); }

 private:
  Ref<Camera> camera_;
  Vec3 localPosition_;
  Quat localRotation_;
  float pull_ = 0;  // metres it stands in from its place, towards the figure
};

// The water surfaces of the active stage: objects tagged "Water", by their sheets' tops.
std::vector<WaterSurface> FindWaterSurfaces(Engine& engine);

}  // namespace wob
