/*
 * Bakes printable ASCII from a TrueType font into a one-channel distance texture, and notes for
 * each character its place in the atlas, its quad and its advance. Load appends the glyphs in
 * character order, and Find relies on that order to turn a character into an index. Measure sums
 * advances through Find. Loading and destroying need the GL context to be current.
 */
#include "backends/gles/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace wob::gles {

Font::~Font() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool Font::Load(const std::string& ttfPath, std::string* error) {
  std::ifstream in(ttfPath, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
  stbtt_fontinfo info;
  if (ttf.empty() ||
      !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    if (error) *error = "cannot read the font " + ttfPath;
    return false;
  }
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale;
  // The descent is negative below the baseline, so subtracting it adds: 800, -200 and a gap of 90
  // make 1090 font units before scaling.
  lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;

  const int atlasW = 1024, atlasH = 512, pad = 6;
  std::vector<unsigned char> atlas(static_cast<size_t>(atlasW) * atlasH, 0);
  int penX = 1, penY = 1, rowH = 0;
  glyphs_.clear();
  for (int c = ' '; c <= '~'; ++c) {
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // Distances of pad pixels either side of the edge map to 0..255 around 128.
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&info, scale, c, pad, 128, 128.0f / pad, &w, &h, &xoff, &yoff);
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &lsb);
    Glyph g{};
    g.advance = static_cast<float>(advance) * scale;
    if (sdf) {
      // Glyphs fill rows from left to right; a new row starts below the tallest glyph of the last
      // one. The spare texel between glyphs keeps linear filtering from picking up a neighbour.
      if (penX + w + 1 > atlasW) {
        penX = 1;
        penY += rowH + 1;
        rowH = 0;
      }
      if (penY + h + 1 <= atlasH) {
        for (int y = 0; y < h; ++y) {
          std::copy_n(sdf + y * w, w, atlas.begin() + (penY + y) * atlasW + penX);
        }
        g.u0 = static_cast<float>(penX) / atlasW;
        g.v0 = static_cast<float>(penY) / atlasH;
        g.u1 = static_cast<float>(penX + w) / atlasW;
        g.v1 = static_cast<float>(penY + h) / atlasH;
        g.x0 = static_cast<float>(xoff);
        g.y0 = static_cast<float>(yoff);
        g.x1 = static_cast<float>(xoff + w);
        g.y1 = static_cast<float>(yoff + h);
        penX += w + 1;
        rowH = std::max(rowH, h);
      }
      stbtt_FreeSDF(sdf, nullptr);
    }
    // Added even without a picture, as for the space, so that the index stays the character minus
    // ' ': 'A' is 65 - 32 = 33.
    glyphs_.push_back(g);
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasW, atlasH, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

const Font::Glyph* Font::Find(unsigned char c) const {
  if (c < ' ' || c > '~') c = '?';
  size_t i = static_cast<size_t>(c - ' ');
  return i < glyphs_.size() ? &glyphs_[i] : nullptr;
}

float Font::Measure(std::string_view line) const {
  float w = 0;
  for (char ch : line) {
    if (const Glyph* g = Find(static_cast<unsigned char>(ch))) w += g->advance;
  }
  return w;
}

}  // namespace wob::gles
