#include "platform/render/MaterialLibrary.h"

#include <filesystem>
#include <fstream>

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
  if (auto* lib = engine.Service<MaterialLibrary>()) return *lib;
  auto lib = std::make_shared<MaterialLibrary>(engine.Loader().DataDir());
  engine.SetService<MaterialLibrary>(lib);
  return *lib;
}

bool MaterialLibrary::Has(const std::string& name) {
  if (loaded_.count(name)) return true;
  return std::filesystem::exists(dataDir_ + "/materials/" + name + ".json") || BuiltIn(name);
}

MaterialPtr MaterialLibrary::Get(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  std::string path = dataDir_ + "/materials/" + name + ".json";
  MaterialPtr m;
  if (std::filesystem::exists(path)) {
    std::ifstream in(path);
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
      throw FieldError(path + ": " + e.what());
    }
    try {
      m = Material::FromJson(j, name);
    } catch (const FieldError& e) {
      throw FieldError(path + ": " + e.what());
    }
  } else {
    m = BuiltIn(name);
    if (!m) throw FieldError("unknown material '" + name + "' (no " + path + ")");
  }
  loaded_[name] = m;
  return m;
}

}  // namespace wob
