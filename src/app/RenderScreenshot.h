#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backends/gles/SceneRenderer.h"

namespace wob {

class Engine;

// Draws the engine's current frame offscreen (EGL, no display needed). False with a reason
// when no GLES 3 context can be had. The context and renderer are made once and reused.
bool RenderFrame(Engine& engine, int width, int height, std::vector<uint8_t>* rgba,
                 std::string* error, gles::RenderStats* stats = nullptr);

// The same frame written to a PNG of 540 x 960 pixels (the game's default window).
bool RenderScreenshot(Engine& engine, const std::string& png, std::string* error);
bool RenderScreenshot(Engine& engine, const std::string& png);

}  // namespace wob
