#pragma once

#include <string_view>

namespace wob {

class Engine;

// The screens' own sounds (a panel's pop, a coin's tick), played once on the sound device by
// clip name; nothing without a device.
void PlayScreenCue(Engine& engine, std::string_view clip, float volume);

}  // namespace wob
