#pragma once

#include <functional>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/Object.h"

namespace wob {

class Collider;
struct Contact;
class Engine;

// A behaviour attached to a GameObject. The engine calls the hooks in this order:
//   OnCreate   once, when the object is loaded, instantiated or first activated
//   OnEnable   each time it becomes active and enabled (engine components register here)
//   OnStart    once, before the first step or frame in which it is active and enabled
//   per frame: OnStep for every due physics step, then the physics simulation and its
//              trigger/contact reports; then OnFrame once
//   OnDisable  when deactivated, disabled or destroyed
//   OnDestroy  when the object is freed (end of frame, or the scene unloading)
// An inactive object or a disabled component gets no step, frame or physics hooks.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  Engine& engine() const { return owner_->engine(); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }
  uint8_t ReportHooks() const { return reportHooks_; }

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }

  // Runs one of this component's registered operations after `seconds` of game time;
  // cancelled if the component is gone by then.
  void Invoke(std::string_view operation, float seconds);

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnStep() {}
  virtual void OnFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnContactEnter(const Contact&) {}
  virtual void OnContactStay(const Contact&) {}
  virtual void OnContactExit(const Contact&) {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class SceneLoader;
  template <class T>
  friend struct TypeRegistrar;
  GameObject* owner_ = nullptr;
  uint8_t reportHooks_ = kAllReportHooks;  // see ReportHooksOf
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run without a matching OnDisable
};

}  // namespace wob
