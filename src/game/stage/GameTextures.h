#pragma once

#include <string>
#include <vector>

namespace wob {

// The textures this game draws by code for its own looks: the sweets' candy stripes and the
// figures' faces ("face_smile", "face_open", "face_dizzy", "face_angry", transparent around
// the features). Registered with the renderer's painters at start-up.
const std::vector<std::string>& GameTextureNames();

}  // namespace wob
