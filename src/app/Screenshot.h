#pragma once

#include <functional>
#include <string>

namespace wob {

class Engine;

// Renders the engine's current frame into a PNG; false with `error` set when no renderer or
// no offscreen context is available. The renderer back end installs itself here.
using ScreenshotRenderer =
    std::function<bool(Engine& engine, const std::string& png, std::string* error)>;
ScreenshotRenderer& InstalledScreenshotRenderer();

}  // namespace wob
