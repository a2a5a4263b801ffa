/*
 * Turns JSON scene and prefab files into trees of detached GameObjects and hands them to the
 * engine once the whole build has succeeded. BuildObject recurses through objects, nested prefabs
 * and children; it sets plain fields on the way and queues reference fields in the Build, which
 * holds the state of one load. Resolve reads the queued fields afterwards, when the objects they
 * may name exist. Problems surface as a SceneError, upon which the entry points discard what was
 * built so far. Parsed documents and checked paths are kept in the loader for reuse.
 */
#include "platform/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/ComponentRegistry.h"
#include "platform/DataFile.h"
#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace wob {
namespace fs = std::filesystem;

namespace {

// Counts prefab levels, not child levels. Scene objects start at depth 0 and an instantiated
// prefab at 1, and each "prefab" key adds one, so a prefab that names itself is refused after a
// bounded number of rounds instead of recursing forever.
constexpr int kMaxPrefabDepth = 16;

const std::set<std::string, std::less<>> kObjectKeys = {
    "name",  "tag",        "layer",    "active", "position", "rotation",
    "scale", "components", "children", "prefab", "set"};

// A value of an unexpected JSON type that slipped past the checks must still be a refusal
// that names the file, never an abort.
template <class Fn>
void Guarded(const std::string& file, Fn&& build) {
  // Only JSON exceptions are translated here; a SceneError thrown inside passes through unchanged,
  // with its more exact message.
  try {
    build();
  } catch (const nlohmann::json::exception& e) {
    throw SceneError(file + ": " + e.what());
  }
}

std::string Where(const std::string& file, const GameObject& o) {
  return file + ": object '" + o.Path() + "'";
}

}  // namespace

// A reference field waiting for the whole file to exist.
struct SceneLoader::Pending {
  // A raw pointer is enough: the object holds its components by unique_ptr, so their addresses
  // stay put while its list grows.
  Component* component;
  const FieldInfo* field;
  nlohmann::json value;
  GameObject* owner;
  // Shared, because BuildObject returns before the queue is read, and the scope of a nested prefab
  // has no other owner by then.
  ScopePtr scope;
  // The words for an error, put together when the field is queued.
  std::string where;
};

// One Build serves one scene or prefab, nested prefabs included, so the object count and the
// single-instance check span every copy in it but do not reach into other builds.
struct SceneLoader::Build {
  Build(Engine& e, std::string f, bool scene) : engine(e), file(std::move(f)), isScene(scene) {}
  Engine& engine;
  std::string file;  // the scene or prefab asked for
  bool isScene;
  GameObject* parent = nullptr;  // where the build hangs (none for a scene)
  std::vector<Pending> pending;
  // Objects made directly under `parent`. This is the list the callers discard after a failure.
  std::vector<GameObject*> tops;  // the built roots
  size_t objects = 0;
  std::map<std::string, std::string> singles;  // single-instance type -> first object path
  std::set<const ComponentType*> types;
};

SceneLoader::SceneLoader(std::string dataDir) : dataDir_(std::move(dataDir)) {}

// A name that breaks the path rules answers false here, where FilePath would throw.
bool SceneLoader::HasScene(const std::string& name) const {
  const DataPath p = ResolveDataPath(dataDir_, "scenes", name, ".json");
  return p.problem.empty() && DataFileExists(p.path);
}

bool SceneLoader::HasPrefab(const std::string& name) const {
  const DataPath p = ResolveDataPath(dataDir_, "prefabs", name, ".json");
  return p.problem.empty() && DataFileExists(p.path);
}

// `kind` is singular and its folder adds an "s": "prefab" looks in "prefabs". `where` is called
// only to word a refusal. Failed lookups are not cached, so a file added later can still be found.
std::string SceneLoader::FilePath(const std::string& kind, const std::string& name,
                                  const std::function<std::string()>& where) {
  // The documents are read once, so the path that led to one needs checking only once too.
  const std::string key = kind + "/" + name;
  if (auto it = paths_.find(key); it != paths_.end()) return it->second;
  const DataPath p = ResolveDataPath(dataDir_, kind + "s", name, ".json");
  if (!p.problem.empty()) throw SceneError(where() + ": " + p.problem);
  // Something that is there but no file (a folder, a device) is named by the reader.
  if (!DataPathTaken(p.path))
    throw SceneError(where() + ": unknown " + kind + " '" + name + "' (no " + p.path + ")");
  return paths_.emplace(key, p.path).first->second;
}

// BuildObject keeps the returned reference while nested prefabs load further documents, so
// documents_ must be a container whose insertions leave existing entries in place. A document that
// fails to read or is no object is not stored.
const nlohmann::json& SceneLoader::Document(const std::string& path) {
  auto it = documents_.find(path);
  if (it != documents_.end()) return it->second;
  nlohmann::json doc;
  try {
    doc = ReadDataFile(path);
  } catch (const DataFileError& e) {
    throw SceneError(e.what());
  }
  if (!doc.is_object()) throw SceneError(path + ": expected a JSON object at the top");
  return documents_.emplace(path, std::move(doc)).first->second;
}

// ---------------------------------------------------------------- building

GameObject& SceneLoader::BuildObject(Build& b, const nlohmann::json& j, GameObject* parent,
                                     const std::string& file, int depth, const ScopePtr& scope) {
  // Only a refusal needs the words, and they cost a walk up the tree.
  const auto here = [&] {
    return parent ? file + ": object under '" + parent->Path() + "'" : file;
  };
  if (!j.is_object()) throw SceneError(here() + ": expected an object, got " + Excerpt(j));

  GameObject* made = nullptr;
  // The prefab's own file is built first, complete with its components and children. The keys of
  // `j` are then applied on top by the code below, so an instance can rename, move or extend its
  // copy.
  if (j.contains("prefab")) {
    if (!j["prefab"].is_string()) throw SceneError(here() + ": field 'prefab': expected a name");
    std::string prefab = j["prefab"].get<std::string>();
    if (depth >= kMaxPrefabDepth)
      throw SceneError(here() + ": prefab '" + prefab + "' nests itself");
    const std::string path =
        FilePath("prefab", prefab, [&] { return here() + ": field 'prefab'"; });
    const nlohmann::json* found = nullptr;
    // Rethrown with the place that asked for the prefab, since the reader's message knows only the
    // prefab's file.
    try {
      found = &Document(path);
    } catch (const SceneError& e) {
      throw SceneError(here() + ": field 'prefab': " + e.what());
    }
    const nlohmann::json& doc = *found;
    // A prefab gets a scope of its own, so "/Name" inside its file means its own root, not an
    // object of the file that uses it.
    auto inner = std::make_shared<Scope>();
    made = &BuildObject(b, doc, parent, path, depth + 1, inner);
    // Stores the name written in the prefab's file. If the instance renames the root from "Enemy"
    // to "Boss", Resolve indexes both, and "/Enemy" inside the prefab still works.
    inner->push_back({doc.value("name", std::string()), made});
  } else {
    if (!j.contains("name") || !j["name"].is_string())
      throw SceneError(here() + ": every object needs a \"name\" string");
    const std::string& name = j["name"].get_ref<const std::string&>();
    if (std::string problem = NameProblem(name); !problem.empty())
      throw SceneError(here() + ": field 'name': " + problem);
    // Counted where an object is really created: a "prefab" entry adds nothing itself, its root is
    // counted in the nested call. Exactly kMaxBuildObjects objects still pass.
    if (++b.objects > kMaxBuildObjects)
      throw SceneError(b.file + ": more than " + std::to_string(kMaxBuildObjects) +
                       " objects in one " + (b.isScene ? "scene" : "prefab") +
                       ", counting every prefab copy (at " + here() + ")");
    made = &b.engine.CreateDetached(name, parent);
    // Recorded at once, so that a build that fails further down frees it.
    if (parent == b.parent) b.tops.push_back(made);
  }
  GameObject& o = *made;

  // Checked once the object exists, so the message can give its path.
  for (auto& [key, value] : j.items()) {
    if (!kObjectKeys.count(key)) throw SceneError(Where(file, o) + ": unknown key '" + key + "'");
  }
  try {
    // These fields hold no references, so the resolver they are given finds nothing.
    PathResolver none = [](const std::string&) -> GameObject* { return nullptr; };
    // For a plain object this repeats the name it was created with; for a prefab instance it is
    // the rename.
    if (j.contains("name")) {
      std::string name;
      FieldTraits<std::string>::Read(name, j["name"], none);
      if (std::string problem = NameProblem(name); !problem.empty())
        throw FieldError("field 'name': " + problem);
      o.SetName(name);
    }
    if (j.contains("tag")) {
      std::string tag;
      FieldTraits<std::string>::Read(tag, j["tag"], none);
      if (std::string problem = NameProblem(tag); !problem.empty())
        throw FieldError("field 'tag': " + problem);
      o.SetTag(tag);
    }
    if (j.contains("layer")) {
      int layer = 0;
      FieldTraits<int>::Read(layer, j["layer"], none);
      if (layer < 0 || layer > 31) throw FieldError("layer must be 0 to 31");
      o.SetLayer(layer);
    }
    if (j.contains("active")) {
      bool active = true;
      FieldTraits<bool>::Read(active, j["active"], none);
      // Written straight to the field, as the object is still detached; the engine sets
      // activeInHierarchy_ when it joins the scene.
      o.activeSelf_ = active;
    }
    Vec3 v;
    Quat q;
    if (j.contains("position")) {
      FieldTraits<Vec3>::Read(v, j["position"], none);
      o.transform().SetLocalPosition(v);
    }
    if (j.contains("rotation")) {
      FieldTraits<Quat>::Read(q, j["rotation"], none);
      o.transform().SetLocalRotation(q);
    }
    if (j.contains("scale")) {
      FieldTraits<Vec3>::Read(v, j["scale"], none);
      o.transform().SetLocalScale(v);
    }
  } catch (const FieldError& e) {
    throw SceneError(Where(file, o) + ": " + e.what());
  }

  if (j.contains("components")) {
    if (!j["components"].is_array())
      throw SceneError(Where(file, o) + ": \"components\" must be a list");
    for (const auto& c : j["components"]) ApplyComponent(b, o, c, file, scope);
  }
  if (j.contains("children")) {
    if (!j["children"].is_array())
      throw SceneError(Where(file, o) + ": \"children\" must be a list");
    for (const auto& c : j["children"]) {
      // Children keep the depth and scope of their parent: they belong to the same file and are no
      // further prefab level.
      BuildObject(b, c, &o, file, depth, scope);
    }
  }
  // Last, so that the overrides can reach components and children added just above as well as
  // those from the prefab. References in them resolve in the scope of the file that holds the
  // "set".
  if (j.contains("set")) ApplyOverrides(b, o, j["set"], file, scope);
  return o;
}

void SceneLoader::ApplyOverrides(Build& b, GameObject& root, const nlohmann::json& set,
                                 const std::string& file, const ScopePtr& scope) {
  if (!set.is_object()) throw SceneError(Where(file, root) + ": \"set\" must be an object");
  for (auto& [path, byType] : set.items()) {
    GameObject* target = &root;
    // "." and the empty path mean the object itself; "Body/Arm" looks up Body under it, then Arm
    // under Body.
    if (path != "." && !path.empty()) {
      std::stringstream parts(path);
      std::string part;
      while (target && std::getline(parts, part, '/')) {
        Transform* t = target->transform().Find(part);
        target = t ? &t->gameObject() : nullptr;
      }
    }
    if (!target) throw SceneError(Where(file, root) + ": \"set\": no object '" + path + "'");
    if (!byType.is_object())
      throw SceneError(Where(file, *target) + ": \"set\" expects {component: {field: value}}");
    for (auto& [typeName, fields] : byType.items()) {
      const ComponentType* type = ComponentRegistry::Get().Find(typeName);
      if (!type) throw SceneError(Where(file, *target) + ": unknown component '" + typeName + "'");
      // The loop runs to the end, so where an object has several components of the type, the last
      // one added is taken.
      Component* c = nullptr;
      for (auto& owned : target->Components()) {
        if (ComponentRegistry::Get().TypeOf(*owned) == type) c = owned.get();
      }
      if (!c)
        throw SceneError(Where(file, *target) + ": has no component '" + typeName + "' to set");
      // No key is skipped here: the type is already the outer key, so a "type" entry would be
      // looked up as a field. An overridden reference is queued behind the prefab's own value;
      // both are resolved, in that order, so the prefab's value must be valid too.
      ApplyFields(b, *target, *c, *type, fields, file, scope, false);
    }
  }
}

void SceneLoader::ApplyComponent(Build& b, GameObject& o, const nlohmann::json& j,
                                 const std::string& file, const ScopePtr& scope) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    throw SceneError(Where(file, o) + ": each component needs a \"type\" string");
  std::string typeName = j["type"].get<std::string>();
  const ComponentType* type = ComponentRegistry::Get().Find(typeName);
  if (!type) throw SceneError(Where(file, o) + ": unknown component '" + typeName + "'");
  if (type->singleInstance) {
    // emplace leaves an existing entry alone, so the message can name the object that had the type
    // first.
    auto [it, fresh] = b.singles.emplace(typeName, o.Path());
    if (!fresh)
      throw SceneError(Where(file, o) + ": duplicate keeper '" + typeName + "' (already on '" +
                       it->second + "')");
  }
  b.types.insert(type);
  std::unique_ptr<Component> made = type->create();
  Component& c = *made;
  // The component is wired up by hand: stored, given its owner, and its hooks merged into the
  // object's mask, without which the report pass could skip this object. It is stored before its
  // fields are read, so if a field is refused it already belongs to the object and is freed with
  // it.
  o.components_.push_back(std::move(made));
  c.owner_ = &o;
  o.reportHooks_ |= c.reportHooks_;
  ApplyFields(b, o, c, *type, j, file, scope, true);
}

void SceneLoader::ApplyFields(Build& b, GameObject& o, Component& c, const ComponentType& type,
                              const nlohmann::json& j, const std::string& file,
                              const ScopePtr& scope, bool skipType) {
  const auto where = [&] { return Where(file, o) + ": component '" + type.name + "'"; };
  if (!j.is_object()) throw SceneError(where() + ": expected {field: value}");
  for (auto& [key, value] : j.items()) {
    if (skipType && key == "type") continue;
    const FieldInfo* field = type.FindField(key);
    if (!field) throw SceneError(where() + ": unknown field '" + key + "'");
    const auto at = [&] { return where() + ": field '" + key + "'"; };
    // A reference may name an object that comes later in the file, so it waits for Resolve. The
    // value is copied into the queue.
    if (field->isReference) {
      b.pending.push_back({&c, field, value, &o, scope, at()});
      continue;
    }
    try {
      field->read(c, value, [](const std::string&) -> GameObject* { return nullptr; });
    } catch (const FieldError& e) {
      throw SceneError(at() + ": " + e.what());
    }
  }
}

// ---------------------------------------------------------------- references

void SceneLoader::Resolve(Build& b) {
  // Each file's top objects by either of their names, the first in file order winning, so that
  // a file with many references resolves in time linear in its size.
  std::map<const Scope*, std::unordered_map<std::string, GameObject*>> indexes;
  for (Pending& p : b.pending) {
    // Keyed by the scope's address, which stays unique here because the queued entries keep their
    // scopes alive. The index is built when the first entry of a scope comes up.
    auto [index, fresh] = indexes.try_emplace(p.scope.get());
    if (fresh) {
      for (auto& [name, top] : *p.scope) {
        // emplace never replaces an entry, which is what lets the first object in file order win a
        // shared name.
        index->second.emplace(name, top);
        index->second.emplace(top->Name(), top);
      }
    }
    const auto& tops = index->second;
    const auto top = [&tops](const std::string& name) -> GameObject* {
      auto it = tops.find(name);
      return it == tops.end() ? nullptr : it->second;
    };
    // Walks a path piece by piece. "/Door/Handle" starts at the file's top object Door; anything
    // else starts at the component's owner, so "../Body" from Gun under Root goes to Root, then to
    // its child Body.
    PathResolver resolve = [&](const std::string& path) -> GameObject* {
      GameObject* at = nullptr;
      std::stringstream parts(path);
      std::string part;
      bool first = true;
      if (!path.empty() && path[0] == '/') {
        std::getline(parts, part, '/');  // the empty piece before the slash
        std::getline(parts, part, '/');
        at = top(part);
        first = false;
      } else {
        at = p.owner;
      }
      bool atTop = false;  // ".." from a top object: its siblings are the file's tops
      while ((at || atTop) && std::getline(parts, part, '/')) {
        if (part == "." || (part.empty() && first)) {
        } else if (part == "..") {
          // From a scene's top object A, "../B" finds no parent, so `at` turns null and atTop is
          // set; the next piece then looks B up among the file's tops. A second ".." clears both,
          // and the path is refused as dangling. Below a parent, ".." simply climbs, even out of a
          // prefab into the object that holds it.
          atTop = at && !at->Parent();
          at = at ? at->Parent() : nullptr;
        } else if (atTop) {
          atTop = false;
          at = top(part);
        } else {
          Transform* t = at->transform().Find(part);
          at = t ? &t->gameObject() : nullptr;
        }
        first = false;
      }
      // The empty path needs its own test, since the walk would leave `at` on the owner; "." is
      // the way to name the owner. A path that ends on ".." above a top object is refused too.
      if (!at || path.empty()) throw FieldError("dangling reference '" + path + "'");
      return at;
    };
    try {
      p.field->read(*p.component, p.value, resolve);
    } catch (const FieldError& e) {
      throw SceneError(p.where + ": " + e.what());
    }
  }
  b.pending.clear();
}

// Looks for each required name anywhere in the built trees, inactive objects included. Only scene
// builds come here; a prefab may hold a component whose required objects are absent.
void SceneLoader::CheckScene(Build& b, const std::vector<GameObject*>& roots) {
  for (const ComponentType* type : b.types) {
    for (const std::string& required : type->requiredObjects) {
      bool found = false;
      std::vector<GameObject*> stack(roots.begin(), roots.end());
      while (!stack.empty() && !found) {
        GameObject* o = stack.back();
        stack.pop_back();
        found = o->Name() == required;
        for (Transform* c : o->transform().Children()) stack.push_back(&c->gameObject());
      }
      if (!found)
        throw SceneError(b.file + ": missing required object '" + required + "' (needed by " +
                         type->name + ")");
    }
  }
}

void SceneLoader::ApplyPhysics(Engine& engine, const nlohmann::json& physics,
                               const std::string& file) {
  PhysicsWorld* world = engine.Physics();
  if (!physics.is_object()) throw SceneError(file + ": \"physics\" must be an object");
  // Defaults for a scene that leaves these out. They are applied as well, so one scene's gravity
  // and ignored layers do not carry over into the next.
  Vec3 gravity{0, -9.81f, 0};
  std::vector<std::pair<int, int>> ignore;
  PathResolver none = [](const std::string&) -> GameObject* { return nullptr; };
  try {
    if (physics.contains("gravity")) FieldTraits<Vec3>::Read(gravity, physics["gravity"], none);
    if (physics.contains("ignore")) {
      std::vector<std::vector<int>> pairs;
      FieldTraits<std::vector<std::vector<int>>>::Read(pairs, physics["ignore"], none);
      for (auto& pair : pairs) {
        if (pair.size() != 2 || pair[0] < 0 || pair[0] > 31 || pair[1] < 0 || pair[1] > 31)
          throw FieldError("each entry must be a pair of layers 0 to 31");
        ignore.emplace_back(pair[0], pair[1]);
      }
    }
  } catch (const FieldError& e) {
    throw SceneError(file + ": physics: " + e.what());
  }
  // Comes after the parsing, so a bad section is refused even by an engine that has no physics
  // world. The world is not touched until everything has been read.
  if (!world) return;
  world->SetGravity(gravity);
  world->ResetLayerCollisions();
  // A pair such as [8, 9] switches off collisions between layers 8 and 9; the reset above cleared
  // earlier pairs.
  for (auto [a, c] : ignore) world->SetLayerCollision(a, c, false);
}

// ---------------------------------------------------------------- entry points

void SceneLoader::BuildSceneObjects(Build& b, const nlohmann::json& doc) {
  for (auto& [key, value] : doc.items()) {
    if (key != "objects" && key != "physics")
      throw SceneError(b.file + ": unknown key '" + key + "'");
  }
  if (!doc.contains("objects") || !doc["objects"].is_array())
    throw SceneError(b.file + ": a scene needs an \"objects\" list");
  auto scope = std::make_shared<Scope>();
  for (const auto& j : doc["objects"]) {
    GameObject& top = BuildObject(b, j, nullptr, b.file, 0, scope);
    scope->push_back({j.value("name", top.Name()), &top});
  }
  // The order matters: references need the full scope, the required objects need the finished
  // trees, and physics goes last so that a refused scene leaves the world's settings as they were.
  Resolve(b);
  CheckScene(b, b.tops);
  ApplyPhysics(b.engine, doc.value("physics", nlohmann::json::object()), b.file);
}

GameObject& SceneLoader::BuildPrefab(Build& b, const nlohmann::json& doc, GameObject* parent) {
  auto scope = std::make_shared<Scope>();
  // Must be set before BuildObject, which compares against it to decide which objects go into
  // `tops`.
  b.parent = parent;
  // Depth 1, because the prefab being built is itself the first level.
  GameObject& root = BuildObject(b, doc, parent, b.file, 1, scope);
  scope->push_back({doc.value("name", root.Name()), &root});
  Resolve(b);
  return root;
}

void SceneLoader::BuildScene(Engine& engine, const std::string& name) {
  const std::string path = FilePath("scene", name, [&] { return dataDir_ + "/scenes"; });
  Build b{engine, path, true};
  try {
    Guarded(path, [&] { BuildSceneObjects(b, Document(path)); });
  } catch (...) {
    // Nothing has been adopted yet, so discarding the tops undoes the build; the error then goes
    // on to the caller.
    for (GameObject* top : b.tops) engine.Discard(*top);
    throw;
  }
  engine.Adopt(b.tops);
}

GameObject& SceneLoader::Instantiate(Engine& engine, const std::string& prefab, GameObject* parent,
                                     const std::function<void(GameObject&)>& place) {
  const std::string path = FilePath("prefab", prefab, [&] { return dataDir_ + "/prefabs"; });
  Build b{engine, path, false};
  GameObject* root = nullptr;
  try {
    Guarded(path, [&] { root = &BuildPrefab(b, Document(path), parent); });
  } catch (...) {
    for (GameObject* top : b.tops) engine.Discard(*top);
    throw;
  }
  // Runs with references resolved but before the engine adopts the object, so the caller can
  // position or set it up before it joins the scene.
  if (place) place(*root);
  engine.Adopt({root});
  return *root;
}

// Builds each file for real, but discards the objects whether or not it succeeds and never adopts
// them. A file stops at its first error and the next one still runs, so each build adds at most
// one message. Scene physics settings do reach `scratch` if it has a physics world.
std::vector<std::string> SceneLoader::ValidateAll(Engine& scratch) {
  std::vector<std::string> errors;
  for (std::string kind : {"scenes", "prefabs"}) {
    for (const std::string& f : ListDataFiles(dataDir_ + "/" + kind, errors)) {
      Build b{scratch, f, kind == "scenes"};
      const std::string stem = fs::path(f).stem().string();
      try {
        // Applies the same name rules as a load, so a file whose name could not be asked for is
        // reported even if its content is fine.
        if (std::string problem = ResolveDataPath(dataDir_, kind, stem, ".json").problem;
            !problem.empty())
          throw SceneError(f + ": " + problem);
        Guarded(b.file, [&] {
          const nlohmann::json& doc = Document(b.file);
          if (kind == "scenes") {
            BuildSceneObjects(b, doc);
          } else {
            BuildPrefab(b, doc, nullptr);
          }
        });
      } catch (const SceneError& e) {
        errors.push_back(e.what());
      }
      for (GameObject* top : b.tops) scratch.Discard(*top);
    }
  }
  return errors;
}

}  // namespace wob
