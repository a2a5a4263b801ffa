#pragma once

#include "platform/Component.h"
#include "platform/Vec3.h"

namespace wob {

// Shows the fill of the Image on its object as the object's length along x, for bars drawn
// in the world rather than on the canvas (the fighters' health bars). The left end stays put.
class FillScaler : public Component {
 public:
  Vec3 iniScale;     // the full bar's local scale, taken on start
  Vec3 iniPosition;  // the full bar's local position, taken on start

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace wob
