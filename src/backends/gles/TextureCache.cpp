/*
 * Turns a texture name into a GL texture id, creating the texture on first use and remembering the
 * answer per name. Get tries a PNG in the data folder, then a painter, then a generated pattern,
 * and uploads the pixels it finds. Names that yield nothing share one tinted checker, and that
 * answer is cached too, so their warnings print once per name. Creating and deleting textures
 * needs a current GL context.
 */
#include "backends/gles/TextureCache.h"

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "platform/DataFile.h"
#include "platform/render/TexturePainters.h"

namespace wob::gles {
namespace {

namespace fs = std::filesystem;

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [name, id] : byName_) {
    // Several names can hold the shared missing_ id, so it is skipped here and deleted once below.
    if (id != missing_) glDeleteTextures(1, &id);
  }
  if (missing_) glDeleteTextures(1, &missing_);
}

GLuint TextureCache::Upload(const Picture& p, bool repeat, bool mipmaps) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL's first row is v = 0, the bottom of a picture: texture coordinates then read as in
  // every modelling tool.
  std::vector<uint8_t> rows(p.rgba.size());
  size_t stride = static_cast<size_t>(p.width) * 4;
  for (int y = 0; y < p.height; ++y) {
    // With height 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
    std::copy_n(
        p.rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y)), stride,
        rows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(p.height - 1 - y)));
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rows.data());
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  // Has to follow the upload of level 0, from which the smaller levels are computed; without them
  // the mipmap filter would leave the texture incomplete.
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

GLuint TextureCache::Missing() {
  if (!missing_) {
    Picture p = GeneratePattern("checker");
    // Cuts green to a third, so 240 becomes 80, and leaves red, blue and alpha alone.
    for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i + 1] = p.rgba[i + 1] / 3;
    missing_ = Upload(p, true);
  }
  return missing_;
}

GLuint TextureCache::Get(const std::string& name) {
  const std::string key = name.empty() ? "white" : name;
  if (auto it = byName_.find(key); it != byName_.end()) return it->second;
  // One plain name inside the data folder, as every name from data.
  const DataPath resolved = ResolveDataPath(dataDir_, "textures", key, ".png");
  const std::string& png = resolved.path;
  const std::string& problem = resolved.problem;
  if (!problem.empty()) {
    std::string shown = key;
    // The unsigned cast keeps UTF-8 bytes of 0x80 and up from comparing as negative and being
    // replaced.
    for (char& c : shown) c = static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    std::cerr << "renderer: texture '" << shown << "' refused: " << problem << "\n";
    return byName_.emplace(key, Missing()).first->second;
  }
  Picture p;
  if (std::error_code ec; fs::is_regular_file(png, ec)) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever channels the file holds, to match Upload.
    if (unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4)) {
      p.width = w;
      p.height = h;
      p.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      stbi_image_free(data);
    } else {
      std::cerr << "renderer: cannot read " << png << ": " << stbi_failure_reason() << "\n";
    }
  }
  if (p.rgba.empty()) {
    const TexturePainter* painter = FindTexturePainter(key);
    p = painter ? (*painter)() : GeneratePattern(key);
  }
  if (p.rgba.empty()) {
    std::cerr << "renderer: unknown texture '" << key << "' (no " << png << ")\n";
    return byName_.emplace(key, Missing()).first->second;
  }
  GLuint id = Upload(p, true);
  byName_.emplace(key, id);
  return id;
}

}  // namespace wob::gles
