/*
 * Resolves an action's component and operation names through the registry, strictly while reading
 * JSON and again at every run. Read rejects bad wiring with a FieldError, so a mistake shows when
 * the JSON is read; Run looks everything up afresh and returns false when something is no longer
 * there. Write emits the same four keys.
 */
#include "platform/ui/ButtonAction.h"

#include "platform/ComponentRegistry.h"

namespace wob {

bool ButtonAction::Run() const {
  if (!target) return false;
  const ComponentType* type = ComponentRegistry::Get().Find(component);
  const Operation* operation = type ? type->FindOperation(op) : nullptr;
  if (!operation) return false;
  // Only the first component of exactly this type gets the call, even if the object has several.
  // Returning at once also keeps the loop from touching the component list after an operation that
  // may have changed it.
  for (auto& c : target->Components()) {
    if (ComponentRegistry::Get().TypeOf(*c) == type) {
      operation->call(*c, arg);
      return true;
    }
  }
  return false;
}

void FieldTraits<ButtonAction>::Read(ButtonAction& out, const nlohmann::json& j,
                                     const PathResolver& resolve) {
  if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("op"))
    throw FieldError("expected {\"target\", \"component\", \"op\"[, \"arg\"]}, got " + Excerpt(j));
  for (auto& [key, value] : j.items()) {
    if (key != "target" && key != "component" && key != "op" && key != "arg")
      throw FieldError("unknown key '" + key + "' in an action");
  }
  // Filled as a local first, so a throw from any check below leaves `out` as it was.
  ButtonAction a;
  FieldTraits<Ref<GameObject>>::Read(a.target, j["target"], resolve);
  FieldTraits<std::string>::Read(a.component, j["component"], resolve);
  FieldTraits<std::string>::Read(a.op, j["op"], resolve);
  if (j.contains("arg")) FieldTraits<int>::Read(a.arg, j["arg"], resolve);
  const ComponentType* type = ComponentRegistry::Get().Find(a.component);
  if (!type) throw FieldError("unknown component '" + a.component + "' in an action");
  if (!type->FindOperation(a.op))
    throw FieldError("component '" + a.component + "' has no operation '" + a.op + "'");
  bool found = false;
  for (auto& c : a.target->Components())
    found = found || ComponentRegistry::Get().TypeOf(*c) == type;
  if (!found)
    throw FieldError("object '" + a.target->Path() + "' has no component '" + a.component + "'");
  out = std::move(a);
}

nlohmann::json FieldTraits<ButtonAction>::Write(const ButtonAction& a) {
  return {{"target", a.target ? nlohmann::json(a.target->Name()) : nlohmann::json(nullptr)},
          {"component", a.component},
          {"op", a.op},
          {"arg", a.arg}};
}

}  // namespace wob
