#include "app/ValidateCommand.h"

#include "platform/DataFile.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/sdk/AdSettings.h"

namespace wob {
namespace {

// Scenes the game code loads by name.
constexpr const char* kScenesByName[] = {"WobbalonPlayVer1.07", "WobbalonPlaBattle"};

// Prefabs the game code places by name (every engine().Instantiate("...") and the names it
// builds), so that a missing one is found here and not at the moment the game needs it.
constexpr const char* kPrefabsByName[] = {
    "AirOut", "Balloon", "BallX",   "BallX2",  "BallX3",   "Beach",  "CoinImg",
    "Fire",   "Magma",   "Pop",     "RWater",  "SnowBall", "Stone1", "Stone2",
    "Stone3", "StoneX1", "StoneX2", "StoneX3", "Sweet1",   "Sweet2",
};

// A problem with a file the game reads by name; none when it is there.
std::string Missing(const std::string& dataDir, const std::string& folder, const std::string& name,
                    const std::string& what) {
  const DataPath p = ResolveDataPath(dataDir, folder, name, ".json");
  if (!p.problem.empty()) return p.problem;
  if (!DataPathTaken(p.path)) return p.path + ": missing (" + what + ")";
  return {};
}

}  // namespace

int RunValidate(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  Engine scratch(dataDir, nullptr);
  scratch.SetLogToStderr(false);
  std::vector<std::string> errors;
  std::vector<std::string> scenes = ListDataFiles(dataDir + "/scenes", errors);
  if (scenes.empty()) errors.push_back(dataDir + "/scenes: no scenes, so nothing to play");
  for (const char* scene : kScenesByName) {
    std::string problem = Missing(dataDir, "scenes", scene, "the game loads this scene by name");
    if (!problem.empty()) errors.push_back(std::move(problem));
  }
  for (const char* prefab : kPrefabsByName) {
    std::string problem =
        Missing(dataDir, "prefabs", prefab, "the game places this prefab by name");
    if (!problem.empty()) errors.push_back(std::move(problem));
  }
  // What is there but is no file (a folder, a device) is named by the checks below.
  for (std::string& e : scratch.Loader().ValidateAll(scratch)) errors.push_back(std::move(e));
  for (std::string& e : MaterialLibrary(dataDir).ValidateAll()) errors.push_back(std::move(e));
  // The file alone: the environment may override its values when the game starts.
  const std::string settings = dataDir + "/settings/ads.json";
  if (!DataPathTaken(settings)) {
    errors.push_back(settings + ": missing (the ad and attribution settings)");
  } else {
    try {
      AdSettings::Load(settings, [](const char*) -> const char* { return nullptr; });
    } catch (const SettingsError& e) {
      errors.push_back(e.what());
    }
  }
  for (const std::string& e : errors) err << e << '\n';
  if (errors.empty())
    out << "validate: every scene, prefab, material and setting in " << dataDir << " is sound\n";
  return errors.empty() ? 0 : 1;
}

}  // namespace wob
