#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wob::gles {

// An RGBA8 picture in memory, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The textures we draw ourselves, tileable: "white", "checker", "grid", "stripes", "dots",
// "noise", "snow", "ice", "water", "magma", "wood", "brick", "grass", "sand", "rock",
// "candy",
// "clouds" (the sky's cloud layer), and the faces "face_smile", "face_open", "face_dizzy",
// "face_angry" (transparent around the features). Empty picture for an unknown name.
Picture GeneratePattern(std::string_view name);
const std::vector<std::string>& PatternNames();

// Particle sprites side by side in one strip, in this order: soft, smoke, spark, star, drop.
Picture ParticleAtlas(int cell);
int ParticleSpriteIndex(std::string_view sprite);
constexpr int kParticleSprites = 5;

}  // namespace wob::gles
