#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render/Material.h"

namespace wob {

class Engine;

// The named materials of one engine, loaded on first use from DATA/materials/NAME.json.
// Built in, when no file overrides them: "Default", "Bubble", "Sky".
class MaterialLibrary {
 public:
  explicit MaterialLibrary(std::string dataDir) : dataDir_(std::move(dataDir)) {}

  // The library of this engine, created on first use.
  static MaterialLibrary& Of(Engine& engine);

  // Throws FieldError naming the file when the material is unknown or malformed.
  MaterialPtr Get(const std::string& name);
  bool Has(const std::string& name);
  // Loads every file in DATA/materials; one message per broken file.
  std::vector<std::string> ValidateAll();

 private:
  static MaterialPtr Load(const std::string& path, const std::string& name);

  std::string dataDir_;
  std::map<std::string, MaterialPtr, std::less<>> loaded_;
};

}  // namespace wob
