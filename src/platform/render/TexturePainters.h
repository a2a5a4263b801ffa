#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/render/Painting.h"

namespace wob {

// Textures a game draws by code, by name (its figures' faces, its sweets): the renderer asks
// here after the data folder and before its own generic patterns, so no game's names live in
// the engine. Registered once at start-up, as components are:
//   const bool registered = RegisterTexturePainter("candy", [] { return ...; });
using TexturePainter = std::function<Picture()>;
bool RegisterTexturePainter(std::string name, TexturePainter painter);
// The painter registered for `name`; null when there is none.
const TexturePainter* FindTexturePainter(std::string_view name);

}  // namespace wob
