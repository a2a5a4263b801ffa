/*
 * Holds the component types, looked up by name or by the C++ type of a live object. Both maps lead
 * to the same entry, which byName_ owns and byCpp_ points to.
 */
#include "platform/ComponentRegistry.h"

#include <stdexcept>

namespace wob {

const FieldInfo* ComponentType::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const Operation* ComponentType::FindOperation(std::string_view op) const {
  for (const Operation& o : operations) {
    if (o.name == op) return &o;
  }
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
  // Built on first use, because registrars in different source files run during static
  // initialisation in no fixed order.
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(ComponentType type, std::type_index cppType) {
  std::string name = type.name;
  auto [it, fresh] = byName_.emplace(name, std::move(type));
  if (!fresh) throw std::logic_error("component type registered twice: " + name);
  // Map nodes stay put on later insertions, so this pointer remains valid; a vector would break
  // it.
  byCpp_[cppType] = &it->second;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& c) const {
  // typeid gives the dynamic type, so a derived component finds its own entry, not its base's.
  auto it = byCpp_.find(typeid(c));
  return it == byCpp_.end() ? nullptr : it->second;
}

}  // namespace wob
