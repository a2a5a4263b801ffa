/*
 * Turns a live game object into JSON. InspectRecord finds the object by name and adds its position
 * and active state; DescribeComponents walks its components and lets the registry's field table
 * write each value.
 */
#include "app/ObjectDump.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

nlohmann::json DescribeComponents(const GameObject& object) {
  nlohmann::json components = nlohmann::json::object();
  for (auto& c : object.Components()) {
    const ComponentType* type = ComponentRegistry::Get().TypeOf(*c);
    // A component with no registered type has no field table, so it is left out.
    if (!type) continue;
    nlohmann::json fields = nlohmann::json::object();
    for (const FieldInfo& f : type->fields) fields[f.name] = f.write(*c);
    std::string key = type->name;
    // Keys must be unique: three components of type T come out as "T", "T#2" and "T#3", in
    // component order.
    for (int n = 2; components.contains(key); ++n) key = type->name + "#" + std::to_string(n);
    components[key] = std::move(fields);
  }
  return components;
}

nlohmann::json InspectRecord(Engine& engine, const std::string& name) {
  GameObject* o = engine.Find(name);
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
