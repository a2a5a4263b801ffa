/*
 * Handles the parts of a scene node that involve its engine or its place in the tree. Parent links
 * live in the transforms, and Parent and Path climb through them. Changes to activity and
 * components are stored first and then reported to the engine, so its callbacks see the new state.
 */
#include "platform/GameObject.h"

#include "platform/Component.h"
#include "platform/Engine.h"

namespace wob {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go before the rest of the object, which their destructors may still read.
  components_.clear();
}

void GameObject::SetLayer(int layer) {
  layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

// Changes only the object's own flag; activeInHierarchy_ is left to the engine. Setting the same
// value again notifies nobody.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_.OnActiveChanged(*this);
}

std::string GameObject::Path() const {
  GameObject* p = Parent();
  return p ? p->Path() + "/" + name_ : name_;
}

GameObject* GameObject::Parent() const {
  Transform* p = transform_.Parent();
  return p ? &p->gameObject() : nullptr;
}

// Takes ownership of a component, which must not be null. Its owner is set before the engine
// callback runs.
Component& GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  reportHooks_ |= component->reportHooks_;
  Component& ref = *component;
  components_.push_back(std::move(component));
  engine_.OnComponentAdded(ref);
  return ref;
}

// Has to run before the transform changes parent, because AfterReparent can no longer see whether
// the object was a root.
void GameObject::BeforeReparent() {
  wasRoot_ = transform_.Parent() == nullptr;
}

void GameObject::AfterReparent() {
  engine_.OnHierarchyChanged(*this, wasRoot_);
}

}  // namespace wob
