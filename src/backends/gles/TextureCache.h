#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <string>

#include "backends/gles/Patterns.h"

namespace wob::gles {

// Textures by name: DATA/textures/NAME.png when it exists, else a generated pattern.
// An unknown name, or one that is not a plain file name inside the data folder, draws a loud
// pink check once warned about, never a crash.
class TextureCache {
 public:
  explicit TextureCache(std::string dataDir) : dataDir_(std::move(dataDir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  GLuint Get(const std::string& name);
  // Uploads a picture with mipmaps; repeat wraps for surfaces, clamp for sprites.
  static GLuint Upload(const Picture& p, bool repeat, bool mipmaps = true);

 private:
  GLuint Missing();

  std::string dataDir_;
  GLuint missing_ = 0;
  std::map<std::string, GLuint, std::less<>> byName_;
};

}  // namespace wob::gles
