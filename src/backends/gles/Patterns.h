#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Painting.h"

namespace wob::gles {

using Picture = wob::Picture;

// The engine's own generic textures, tileable: "white", "checker", "grid", "stripes", "dots",
// "noise", "snow", "ice", "water", "magma", "wood", "brick", "grass", "sand", "rock" and
// "clouds" (the sky's cloud layer). Empty picture for an unknown name; a game's own textures
// come from its painters (TexturePainters.h).
Picture GeneratePattern(std::string_view name);
const std::vector<std::string>& PatternNames();

// Particle sprites side by side in one strip, in this order: soft, smoke, spark, star, drop.
Picture ParticleAtlas(int cell);
int ParticleSpriteIndex(std::string_view sprite);
constexpr int kParticleSprites = 5;

}  // namespace wob::gles
