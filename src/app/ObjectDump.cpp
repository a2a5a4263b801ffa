/*
 * Finds scene objects by name or path and describes them as JSON. InspectRecord resolves the name
 * through FindNamedOrPath and fills in the fields that DescribeComponents reads through the
 * component registry.
 */
#include "app/ObjectDump.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

nlohmann::json DescribeComponents(const GameObject& object) {
  nlohmann::json components = nlohmann::json::object();
  for (auto& c : object.Components()) {
    const ComponentType* type = ComponentRegistry::Get().TypeOf(*c);
    if (!type) continue;
    nlohmann::json fields = nlohmann::json::object();
    for (const FieldInfo& f : type->fields) fields[f.name] = f.write(*c);
    std::string key = type->name;
    // A second component of type T is stored as "T#2", a third as "T#3"; under the same key it
    // would replace the first.
    for (int n = 2; components.contains(key); ++n) key = type->name + "#" + std::to_string(n);
    components[key] = std::move(fields);
  }
  return components;
}

GameObject* FindNamedOrPath(const Engine& engine, std::string_view name) {
  if (GameObject* o = engine.Find(name)) return o;
  const size_t slash = name.find('/');
  if (slash == std::string_view::npos) return nullptr;
  // The head is an active object found by name anywhere in the scene, then child by child.
  if (GameObject* head = engine.Find(name.substr(0, slash))) {
    Transform* t = &head->transform();
    // For "A/B/C" the head is A, then B and C are looked up in turn. On the last part next is
    // npos, so substr takes the rest and the loop ends; a missing child ends it with t null.
    for (size_t at = slash; t && at != std::string_view::npos;) {
      const size_t next = name.find('/', at + 1);
      t = t->Find(name.substr(at + 1, next - at - 1));
      at = next;
    }
    if (t) return &t->gameObject();
  }
  // Or a path from a root, whose objects may be inactive ("Rivals/Rival3/bod").
  return engine.FindPath(name);
}

nlohmann::json InspectRecord(Engine& engine, const std::string& name) {
  GameObject* o = FindNamedOrPath(engine, name);
  if (!o) {
    return {{"name", name},
            {"active", false},
            {"position", nullptr},
            {"components", nlohmann::json::object()}};
  }
  Vec3 p = o->transform().Position();
  return {{"name", name},
          {"active", o->ActiveInHierarchy()},
          {"position", {p.x, p.y, p.z}},
          {"components", DescribeComponents(*o)}};
}

}  // namespace wob
