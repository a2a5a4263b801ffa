#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <vector>

namespace wob::gles {

// A signed-distance glyph atlas of one TrueType font (printable ASCII), so labels stay
// sharp at any size and get their outline from the same texture.
class Font {
 public:
  static constexpr float kBakeSize = 48;  // pixel height the atlas was made at

  struct Glyph {
    float u0, v0, u1, v1;  // atlas coordinates
    float x0, y0, x1, y1;  // quad relative to the pen, in bake pixels, y down
    float advance;
  };

  // False with a message when the font file is missing or unreadable.
  bool Load(const std::string& ttfPath, std::string* error);
  bool Loaded() const { return texture_ != 0; }
  GLuint Texture() const { return texture_; }
  // Null for a character outside the atlas; '?' stands in for those.
  const Glyph* Find(unsigned char c) const;
  // Width of a line in bake pixels.
  float Measure(std::string_view line) const;
  float LineHeight() const { return lineHeight_; }
  float Ascent() const { return ascent_; }
  ~Font();

 private:
  GLuint texture_ = 0;
  std::vector<Glyph> glyphs_;  // from ' ' to '~'
  float lineHeight_ = kBakeSize, ascent_ = kBakeSize * 0.8f;
};

}  // namespace wob::gles
