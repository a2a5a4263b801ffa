#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/ReportHooks.h"
#include "platform/Transform.h"

namespace wob {

class Component;
class Engine;

// A node of the scene graph. Owned by the Engine; hand out Ref<GameObject> to keep one.
class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  // Active itself and every ancestor active, and not destroyed.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }

  // Path of names from the root, "A/B/C"; used in messages and the inspector.
  std::string Path() const;
  GameObject* Parent() const;

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.Children()) {
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() {
    for (GameObject* o = this; o; o = o->Parent()) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    c->reportHooks_ = ReportHooksOf<T>();
    Attach(std::move(c));
    return ref;
  }
  Component& Attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // The report hooks (ReportHook bits) that some component here may take.
  uint8_t ReportHooks() const { return reportHooks_; }

 private:
  friend class Engine;
  friend class SceneLoader;
  friend class Transform;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.Children()) {
      c->gameObject().CollectInChildren(out, includeInactive);
    }
  }
  void BeforeReparent();
  void AfterReparent();

  // What the physics step and its reports read for every object comes first, the names last.
  Engine& engine_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the engine once the object joins the scene
  bool destroyed_ = false;
  bool kept_ = false;
  bool wasRoot_ = false;
  bool inScene_ = false;    // built and handed to the engine
  bool unlinking_ = false;  // being freed: leaving its parent's and the engine's lists
  size_t ownedIndex_ = 0;   // where the engine holds it, for freeing in constant time
  uint8_t reportHooks_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
};

}  // namespace wob
