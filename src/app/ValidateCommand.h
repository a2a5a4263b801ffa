#pragma once

#include <ostream>
#include <string>

namespace wob {

// Builds every scene and prefab of the data folder without running it; one line per fault.
int RunValidate(const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace wob
