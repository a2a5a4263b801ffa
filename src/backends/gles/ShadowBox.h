#pragma once

#include <glm/glm.hpp>

namespace wob::gles {

struct CameraView;

// The sun's view-projection for the shadow map: an orthographic box around the first
// `distance` metres of the camera's view, seen along `travel` (the way the light goes), deep
// enough towards the sun that casters up to `reach` metres behind the view still count.
glm::mat4 ShadowBox(const CameraView& view, glm::vec3 travel, float distance, float reach);

}  // namespace wob::gles
