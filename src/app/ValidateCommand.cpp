#include "app/ValidateCommand.h"

#include "platform/Engine.h"
#include "platform/SceneLoader.h"

namespace wob {

int RunValidate(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  Engine scratch(dataDir, nullptr);
  scratch.SetLogToStderr(false);
  std::vector<std::string> errors = scratch.Loader().ValidateAll(scratch);
  for (const std::string& e : errors) err << e << '\n';
  if (errors.empty()) out << "validate: every scene and prefab in " << dataDir << " is sound\n";
  return errors.empty() ? 0 : 1;
}

}  // namespace wob
