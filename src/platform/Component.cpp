/*
 * Passes enable changes and delayed calls on to the engine, resolving operation names through the
 * registry.
 */
#include "platform/Component.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the engine is told, so IsActiveAndEnabled already gives the new answer there.
  enabled_ = enabled;
  engine().OnComponentEnabledChanged(*this);
}

void Component::Invoke(std::string_view operation, float seconds) {
  const ComponentType* type = ComponentRegistry::Get().TypeOf(*this);
  const Operation* op = type ? type->FindOperation(operation) : nullptr;
  if (!op) {
    engine().Log("unknown operation " + std::string(operation));
    return;
  }
  // An operation that takes an int receives 0 when run this way.
  auto call = op->call;
  engine().Invoke(*this, seconds, [this, call] { call(*this, 0); });
}

}  // namespace wob
