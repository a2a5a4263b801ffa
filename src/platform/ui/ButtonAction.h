#pragma once

#include <string>

#include "platform/FieldTraits.h"

namespace wob {

// One operation wired to a screen control: {"target": path, "component": T, "op": name, "arg": n}.
struct ButtonAction {
  Ref<GameObject> target;
  std::string component;
  std::string op;
  int arg = 0;

  // Runs the operation; false when the target or its component is gone.
  bool Run() const;
};

template <>
struct FieldTraits<ButtonAction> {
  static constexpr bool kReference = true;
  static std::string Name() { return "{target, component, op, arg}"; }
  static void Read(ButtonAction& out, const nlohmann::json& j, const PathResolver& resolve);
  static nlohmann::json Write(const ButtonAction& a);
};

}  // namespace wob
