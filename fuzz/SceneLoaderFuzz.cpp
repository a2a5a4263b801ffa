// Feeds arbitrary bytes to the scene loader as a scene file (or, by the first byte, a prefab)
// in a data folder beside copies of the shipped prefabs and materials. Only that file is
// built (with the prefabs it names), so that small inputs run fast. Any refusal is a
// SceneError; anything else (an abort, a stack overflow, a sanitizer report, a hang) is a
// finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Engine.h"
#include "platform/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

std::string DataDir() {
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "wob-fuzz-scene-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    fs::create_directories(pattern + "/scenes");
    // Copies, not links: a link out of the data folder is refused.
    fs::copy(WOB_DATA_DIR "/prefabs", pattern + "/prefabs", fs::copy_options::recursive);
    fs::copy(WOB_DATA_DIR "/materials", pattern + "/materials", fs::copy_options::recursive);
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool asPrefab = size > 0 && (data[0] & 1) != 0;
  const std::string path = DataDir() + (asPrefab ? "/prefabs/Fuzzed.json" : "/scenes/Fuzzed.json");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    wob::Engine scratch(DataDir(), nullptr);
    scratch.SetLogToStderr(false);
    scratch.Loader().ValidateFile(scratch, asPrefab ? "prefabs" : "scenes", path);
  }
  fs::remove(path);
  return 0;
}
