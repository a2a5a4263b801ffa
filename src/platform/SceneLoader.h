#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace wob {

class Engine;
class GameObject;

// Malformed scene data; the message names the file, the object path and the field.
struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds scenes (data/scenes/NAME.json) and prefabs (data/prefabs/NAME.json) into an Engine.
//
// An object: {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
// "scale", "components": [{"type": T, field: value...}], "children": [...]}. An object with
// "prefab": NAME is a copy of that prefab with the other keys laid over it, and "set":
// {"child/path": {T: {field: value}}} changes fields inside the copy.
// A scene file is {"physics": {"gravity": [x,y,z], "ignore": [[a, b]...]}, "objects": [...]}.
//
// Object references are paths: "/A/B" from the top of the file, "." this object, "Child/X"
// below it, "../X" beside it. They resolve after the whole file is built.
class SceneLoader {
 public:
  // Objects one scene or one prefab copy may make, prefab copies inside it counted: a few
  // small files that copy each other ten times over would otherwise make millions.
  static constexpr size_t kMaxBuildObjects = 400000;

  explicit SceneLoader(std::string dataDir);

  void BuildScene(Engine& engine, const std::string& name);
  GameObject& Instantiate(Engine& engine, const std::string& prefab, GameObject* parent,
                          const std::function<void(GameObject&)>& place = nullptr);
  bool HasScene(const std::string& name) const;
  bool HasPrefab(const std::string& name) const;
  // Builds every scene and prefab without waking it; one message per broken file.
  std::vector<std::string> ValidateAll(Engine& scratch);
  const std::string& DataDir() const { return dataDir_; }

 private:
  struct Pending;
  struct Build;
  // The top objects of one data file as built: their names in the file and the objects.
  using Scope = std::vector<std::pair<std::string, GameObject*>>;
  using ScopePtr = std::shared_ptr<Scope>;

  const nlohmann::json& Document(const std::string& path);
  // The file of scene or prefab `name`, or SceneError after `where` when the name is not plain,
  // leads out of the data folder or names nothing.
  std::string FilePath(const std::string& kind, const std::string& name,
                       const std::function<std::string()>& where);
  void BuildSceneObjects(Build& b, const nlohmann::json& doc);
  GameObject& BuildPrefab(Build& b, const nlohmann::json& doc, GameObject* parent);
  GameObject& BuildObject(Build& b, const nlohmann::json& j, GameObject* parent,
                          const std::string& file, int depth, const ScopePtr& scope);
  void ApplyComponent(Build& b, GameObject& o, const nlohmann::json& j, const std::string& file,
                      const ScopePtr& scope);
  void ApplyOverrides(Build& b, GameObject& root, const nlohmann::json& set,
                      const std::string& file, const ScopePtr& scope);
  void ApplyFields(Build& b, GameObject& o, class Component& c, const struct ComponentType& type,
                   const nlohmann::json& j, const std::string& file, const ScopePtr& scope,
                   bool skipType);
  void Resolve(Build& b);
  void CheckScene(Build& b, const std::vector<GameObject*>& roots);
  void ApplyPhysics(Engine& engine, const nlohmann::json& physics, const std::string& file);

  std::string dataDir_;
  std::map<std::string, nlohmann::json> documents_;
  std::map<std::string, std::string, std::less<>> paths_;  // "prefab/NAME" -> its checked file
};

}  // namespace wob
