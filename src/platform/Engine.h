#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace wob {

class PhysicsWorld;
class SceneLoader;
class SceneFader;
class Store;
class Tweens;

// Owns the scene graph and runs the loop. One frame, in this order:
//   1. sample input
//   2. each due fixed step (0.02 s, at most kMaxStepsPerFrame): pending OnStart, every OnStep,
//      then the physics simulation and its trigger/contact reports
//   3. pending OnStart, then every OnFrame
//   4. tweens, delayed calls and the scene fader advance by the frame's duration
//   5. destroyed objects are freed; a requested scene load is carried out
// Hooks run in scene order: roots in order, each object before its children, an object's
// components in the order they were added. Kept objects come after the scene's own.
class Engine {
 public:
  static constexpr int kMaxStepsPerFrame = 5;

  Engine(std::string dataDir, Store* store);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- the loop
  void RunFrame(float dt);
  // A frame while the game is held, as a phone pauses an app under a full-screen ad: input is
  // sampled (the screens above the game take it) and the real clock and its delayed calls
  // (InvokeRealtime) advance; no step, hook, tween, game-time call or fade moves.
  void RunHeldFrame(float dt);
  void SetInputSource(InputSource* source) { inputSource_ = source; }

  // --- objects
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Among active objects, in scene order; null when none.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // Any object, active or not, by its path from the root ("Stages/Stage3").
  GameObject* FindPath(std::string_view path) const;
  // Places a copy of the prefab resource; OnCreate runs at once, OnStart before the next step.
  GameObject& Instantiate(const std::string& prefab, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  GameObject& Instantiate(const std::string& prefab, GameObject* parent = nullptr);
  // Silences the object and its children now; frees them at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(GameObject& object, float delaySeconds);
  // Must be a root object; it survives scene loads.
  void KeepAcrossLoads(GameObject& object);
  const std::vector<GameObject*>& Roots() const { return roots_; }
  const std::vector<GameObject*>& KeptRoots() const { return kept_; }
  // Every object the engine holds: in the scene, kept, destroyed but not yet freed, or built
  // and not yet adopted.
  size_t ObjectCount() const { return owned_.size(); }

  // --- used by the scene loader: objects built off-scene, then woken together
  GameObject& CreateDetached(std::string name, GameObject* parent);
  // Joins the scene: runs OnCreate for every tree, then OnEnable.
  void Adopt(const std::vector<GameObject*>& roots);
  void Adopt(GameObject& root) { Adopt(std::vector<GameObject*>{&root}); }
  // Frees a tree that never joined the scene (a load that failed half way).
  void Discard(GameObject& root);

  // --- scenes
  // Loads the scene at the end of this frame (direct, no fade).
  void LoadScene(const std::string& name);
  // Loads now, from outside the loop (start-up and tests).
  void LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return activeScene_; }
  // Counts the loads; a watcher that looks something up once per load compares it.
  int SceneLoads() const { return sceneLoads_; }
  SceneFader& Fader() { return *fader_; }
  SceneLoader& Loader() { return *loader_; }

  // --- services
  Time& GetTime() { return time_; }
  Input& GetInput() { return input_; }
  Store& GetStore() { return *store_; }
  Random& GetRandom() { return random_; }
  Tweens& GetTweens() { return *tweens_; }
  Trace& GetTrace() { return trace_; }
  PhysicsWorld* Physics() const { return physics_.get(); }
  void SetPhysics(std::unique_ptr<PhysicsWorld> physics);
  // Whether the device can reach the internet (`sim --offline` turns it off).
  bool InternetReachable() const { return internetReachable_; }
  void SetInternetReachable(bool reachable) { internetReachable_ = reachable; }
  // Debug log: a fixed string to the trace and to standard error.
  void Log(const std::string& text);
  void SetLogToStderr(bool on) { logToStderr_ = on; }
  // Runs fn after `seconds` of game time unless `owner` is gone by then.
  void Invoke(const Object& owner, float seconds, std::function<void()> fn);
  // The same on the real clock, which also runs while the game is held: for outside SDKs.
  void InvokeRealtime(const Object& owner, float seconds, std::function<void()> fn);

  // Outside SDKs and back ends (ads, analytics, audio...) by their interface type.
  template <class T>
  void SetService(std::shared_ptr<T> service) {
    services_[typeid(T)] = std::move(service);
  }
  template <class T>
  T* Service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : std::any_cast<std::shared_ptr<T>>(it->second).get();
  }

  // --- used by GameObject and Component
  void OnActiveChanged(GameObject& object);
  void OnComponentAdded(Component& component);
  void OnComponentEnabledChanged(Component& component);
  void OnHierarchyChanged(GameObject& object, bool wasRoot);

  // Every component in scene order (rebuilt when the hierarchy changes).
  const std::vector<Component*>& ComponentsInOrder();
  // Only those that are active, enabled and created: what the loop calls.
  const std::vector<Component*>& LiveInOrder();

 private:
  struct Timer {
    double due;  // on the game clock, or the real one
    std::weak_ptr<char> owner;
    std::function<void()> fn;
    bool realtime = false;
  };
  // The first active object in scene order that matches; visits all when none does.
  GameObject* FindFirst(const std::function<bool(GameObject&)>& match) const;
  void RefreshActive(const std::vector<GameObject*>& roots);
  void RefreshActive(GameObject& root) { RefreshActive(std::vector<GameObject*>{&root}); }
  void Enliven(Component& c);
  void Silence(Component& c);
  void RunPendingStarts();
  void RunStep();
  // Runs the due calls; a held frame runs only those on the real clock.
  void AdvanceTimers(bool held);
  void FreeDestroyed();
  void UnloadScene();
  void MarkDestroyed(GameObject& object);
  void Own(std::unique_ptr<GameObject> object);
  // Frees trees whose objects are all marked destroyed, and takes them out of the scene.
  void Free(const std::vector<GameObject*>& tops);
  void FreeTree(GameObject& object);

  std::string dataDir_;
  Store* store_;
  Time time_;
  Input input_;
  Random random_;
  Trace trace_{time_};
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<SceneFader> fader_;
  std::unique_ptr<PhysicsWorld> physics_;
  InputSource* inputSource_ = nullptr;
  bool logToStderr_ = true;
  bool internetReachable_ = true;

  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> roots_;  // the scene's roots
  std::vector<GameObject*> kept_;   // roots that survive scene loads
  std::vector<Component*> order_;
  bool orderDirty_ = true;
  std::vector<Component*> liveOrder_;
  bool liveDirty_ = true;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Timer> timers_;
  bool hasDestroyed_ = false;
  std::string activeScene_;
  int sceneLoads_ = 0;
  std::string requestedScene_;
  double accumulator_ = 0;
  std::unordered_map<std::type_index, std::any> services_;
};

}  // namespace wob
