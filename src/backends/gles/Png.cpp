#include "backends/gles/Png.h"

#include <stb_image_write.h>

namespace wob::gles {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Screenshots are opaque: the alpha the blending left behind is not part of the picture.
  std::vector<uint8_t> opaque = rgba;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  return stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4) != 0;
}

}  // namespace wob::gles
