#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wob::gles {

// Writes RGBA rows (from the top) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace wob::gles
