/*
 * Checks the game's data without starting a game. A scratch engine validates the scenes, the
 * material library its own files, and the ad settings are loaded once as a trial. Problems are
 * gathered first and printed together, so one bad file does not hide the others.
 */
#include "app/ValidateCommand.h"

#include "platform/DataFile.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/sdk/AdSettings.h"

namespace wob {

int RunValidate(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  Engine scratch(dataDir, nullptr);
  scratch.SetLogToStderr(false);
  std::vector<std::string> errors = scratch.Loader().ValidateAll(scratch);
  for (std::string& e : MaterialLibrary(dataDir).ValidateAll()) errors.push_back(std::move(e));
  // The file alone: the environment may override its values when the game starts.
  const std::string settings = dataDir + "/settings/ads.json";
  // A missing settings file is no error.
  if (DataFileExists(settings)) {
    try {
      // The lookup answers null for every variable, as if none were set.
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
