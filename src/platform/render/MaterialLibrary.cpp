/*
 * Finds materials by name for one engine and keeps each one it has handed out, so users of a name
 * share an instance. A lookup tries the cache, then the data folder, then the built-in set. The
 * library itself lives in the engine as a service. Validation parses the files separately and
 * leaves the cache alone.
 */
#include "platform/render/MaterialLibrary.h"

#include <algorithm>
#include <filesystem>

#include "platform/DataFile.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"

namespace wob {
namespace {

MaterialPtr BuiltIn(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  if (name == "Default") return m;
  if (name == "Bubble") {
    m->shader = "bubble";
    m->color = {0.75f, 0.9f, 1.0f, 0.22f};
    m->secondColor = {1, 1, 1, 0.85f};
    m->transparent = true;
    return m;
  }
  if (name == "Sky") {
    m->shader = "sky";
    m->color = {0.28f, 0.56f, 0.93f, 1};
    m->secondColor = {0.83f, 0.92f, 1.0f, 1};
    m->groundColor = {0.62f, 0.68f, 0.76f, 1};
    return m;
  }
  return nullptr;
}

}  // namespace

MaterialLibrary& MaterialLibrary::Of(Engine& engine) {
  // Later calls find the service stored by the first, so the cache lasts between lookups.
  if (auto* lib = engine.Service<MaterialLibrary>()) return *lib;
  auto lib = std::make_shared<MaterialLibrary>(engine.Loader().DataDir());
  engine.SetService<MaterialLibrary>(lib);
  return *lib;
}

bool MaterialLibrary::Has(const std::string& name) {
  if (loaded_.count(name)) return true;
  const DataPath p = ResolveDataPath(dataDir_, "materials", name, ".json");
  if (!p.problem.empty()) return false;
  // Nothing is parsed here, so true does not promise that Get succeeds: a malformed file still
  // counts as present.
  return DataPathTaken(p.path) || BuiltIn(name);
}

MaterialPtr MaterialLibrary::Get(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  const DataPath p = ResolveDataPath(dataDir_, "materials", name, ".json");
  if (!p.problem.empty()) throw FieldError("material '" + name + "': " + p.problem);
  const std::string& path = p.path;
  MaterialPtr m;
  // Whatever is there, a folder or a device too, is the material's file; the reader names it.
  if (DataPathTaken(path)) {
    m = Load(path, name);
  } else {
    m = BuiltIn(name);
    if (!m) throw FieldError("unknown material '" + name + "' (no " + path + ")");
  }
  // Reached only on success; a name that threw is not remembered and is tried afresh next time.
  loaded_[name] = m;
  return m;
}

MaterialPtr MaterialLibrary::Load(const std::string& path, const std::string& name) {
  // Callers handle one error type, so reader and JSON errors are turned into FieldError here.
  try {
    return Material::FromJson(ReadDataFile(path), name);
  } catch (const DataFileError& e) {
    throw FieldError(e.what());
  } catch (const FieldError& e) {
    throw FieldError(path + ": " + e.what());
  } catch (const nlohmann::json::exception& e) {
    throw FieldError(path + ": " + e.what());
  }
}

std::vector<std::string> MaterialLibrary::ValidateAll() {
  std::vector<std::string> errors;
  for (const std::string& f : ListDataFiles(dataDir_ + "/materials", errors)) {
    try {
      // The material is named after its file, as in Get: Glass.json gives "Glass". The result is
      // dropped, since only the errors matter.
      Load(f, std::filesystem::path(f).stem().string());
    } catch (const FieldError& e) {
      errors.push_back(e.what());
    }
  }
  return errors;
}

}  // namespace wob
