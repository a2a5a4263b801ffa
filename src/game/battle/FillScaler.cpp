/*
 * Reads the Image's fill each frame and works from the scale and position saved on start, so no
 * error builds up.
 */
#include "game/battle/FillScaler.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/ui/Image.h"

namespace wob {

void FillScaler::OnStart() {
  iniScale = transform().LocalScale();
  iniPosition = transform().LocalPosition();
}

void FillScaler::OnFrame() {
  auto* image = GetComponent<Image>();
  if (!image) return;
  float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
  Transform& t = transform();
  t.SetLocalScale({iniScale.x * fill, iniScale.y, iniScale.z});
  // Scaling acts about the centre: at length 2 and fill 0.25 the centre moves 0.75 left, keeping
  // the left end at -1.
  t.SetLocalPosition(iniPosition - Vec3{iniScale.x * (1 - fill) * 0.5f, 0, 0});
}

WOB_REGISTER(FillScaler, t) {
  t.Field("iniScale", &FillScaler::iniScale).Field("iniPosition", &FillScaler::iniPosition);
}

}  // namespace wob
