/*
 * Runs the game loop and keeps the life cycle of the objects and components in it. owned_ holds
 * the objects, while roots_ and kept_ and the transforms' child links give the order in which they
 * are visited. Changes of activity pass through RefreshActive, which updates flags first and calls
 * hooks afterwards; Enliven then queues OnStart for RunPendingStarts. Destruction has two stages:
 * MarkDestroyed silences a tree at once, and FreeDestroyed releases it once the frame's hooks,
 * tweens and timers have run. The loop works on raw component pointers, so it depends on that
 * delay.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/SceneFader.h"
#include "platform/SceneLoader.h"
#include "platform/Tweens.h"
#include "platform/physics/PhysicsWorld.h"

namespace wob {
namespace {

// Visits an object before its children. When f returns false the subtree below that object is
// skipped, but its siblings are still visited.
template <class F>
void PreOrder(GameObject& o, F&& f) {
  if (!f(o)) return;
  for (Transform* c : o.transform().Children()) PreOrder(c->gameObject(), f);
}

}  // namespace

// Members are built in the order the class declares them, so loader_ reads the filled dataDir_ and
// not the moved-from argument. The fader receives the engine before physics_ and the object lists
// exist, so its constructor must not use those. The store is not owned and must outlive the
// engine's use of it.
Engine::Engine(std::string dataDir, Store* store)
    : dataDir_(std::move(dataDir)),
      store_(store),
      tweens_(std::make_unique<Tweens>()),
      loader_(std::make_unique<SceneLoader>(dataDir_)),
      fader_(std::make_unique<SceneFader>(*this)) {}

Engine::~Engine() {
  // Free everything while the services the components may call are still here.
  for (auto& o : owned_) MarkDestroyed(*o);
  FreeDestroyed();
}

void Engine::SetPhysics(std::unique_ptr<PhysicsWorld> physics) {
  physics_ = std::move(physics);
}

// ---------------------------------------------------------------- the loop

void Engine::RunFrame(float dt) {
  // Both clocks take the whole frame before any step runs, so a delay requested inside a step
  // counts from the end of this frame.
  time_.frameDelta_ = dt;
  time_.now_ += dt;
  time_.realNow_ += dt;
  if (inputSource_) inputSource_->Sample(input_, time_.stepCount_);

  accumulator_ += dt;
  int steps = 0;
  // With a step of 0.02 s, a frame of 0.05 s runs two steps and carries 0.01 s over. The small
  // tolerance keeps rounding from pushing a due step into the next frame. After a 1 s stall five
  // steps run, and the 0.9 s left is cut to 0.02 s below.
  while (accumulator_ + 1e-9 >= Time::kFixedStep && steps < kMaxStepsPerFrame) {
    accumulator_ -= Time::kFixedStep;
    RunStep();
    ++steps;
  }
  // A long stall must not turn into a burst of catch-up steps.
  if (steps == kMaxStepsPerFrame) accumulator_ = std::min<double>(accumulator_, Time::kFixedStep);

  RunPendingStarts();
  // A copy, because hooks may change the hierarchy and have liveOrder_ refilled. Its pointers stay
  // valid since destroyed objects are freed only after this loop.
  std::vector<Component*> snapshot = LiveInOrder();
  for (Component* c : snapshot) {
    // Tested again for each component: an earlier hook in this loop may have disabled or destroyed
    // it.
    if (c->started_ && c->IsActiveAndEnabled()) c->OnFrame();
  }

  tweens_->Advance(dt);
  AdvanceTimers(false);
  fader_->Advance(dt);

  FreeDestroyed();
  if (!requestedScene_.empty()) {
    // Taken out and cleared before the load, so that a LoadScene call from a hook during the load
    // is kept as a new request for the end of the next frame.
    std::string name = std::move(requestedScene_);
    requestedScene_.clear();
    LoadSceneNow(name);
  }
  ++time_.frameCount_;
}

// The accumulator is left alone, so held time causes no catch-up steps afterwards. A requested
// scene also waits for the next RunFrame.
void Engine::RunHeldFrame(float dt) {
  time_.frameDelta_ = dt;
  time_.realNow_ += dt;
  if (inputSource_) inputSource_->Sample(input_, time_.stepCount_);
  AdvanceTimers(true);
  FreeDestroyed();
  ++time_.frameCount_;
}

void Engine::RunStep() {
  time_.inStep_ = true;
  RunPendingStarts();
  std::vector<Component*> snapshot = LiveInOrder();
  for (Component* c : snapshot) {
    if (c->started_ && c->IsActiveAndEnabled()) c->OnStep();
  }
  if (physics_) physics_->Step(Time::kFixedStep);
  // Raised last, so that OnStep hooks and physics see the same step number.
  ++time_.stepCount_;
  time_.inStep_ = false;
}

void Engine::RunPendingStarts() {
  // OnStart may enliven more components; they start in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    // Fetched by index on each turn, since OnStart may grow the list and move its storage. A null
    // here means the component has gone.
    Component* c = pendingStart_[i].get();
    // An inactive entry is dropped, not kept: being enabled again queues it anew. One queued twice
    // is stopped by started_.
    if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
    // Set before the hook, so that a component switching itself off and on in OnStart is not
    // queued again.
    c->started_ = true;
    c->OnStart();
  }
  pendingStart_.clear();
}

void Engine::AdvanceTimers(bool held) {
  if (timers_.empty()) return;
  // A call runs in the first frame whose clock reaches its time: due at 1.05 with frames ending at
  // 1.04 and 1.06, it runs at 1.06.
  auto due = [this, held](const Timer& t) {
    if (held && !t.realtime) return false;
    return t.due <= (t.realtime ? time_.realNow_ : time_.now_) + 1e-9;
  };
  std::vector<Timer> ready;
  // Due calls leave timers_ before any of them runs. A call may therefore add timers freely, and
  // one added with no delay waits for a later frame instead of looping here. Both stable
  // algorithms keep calls with equal times in the order they were requested.
  auto split = std::stable_partition(timers_.begin(), timers_.end(),
                                     [&due](const Timer& t) { return !due(t); });
  std::move(split, timers_.end(), std::back_inserter(ready));
  timers_.erase(split, timers_.end());
  std::stable_sort(ready.begin(), ready.end(),
                   [](const Timer& a, const Timer& b) { return a.due < b.due; });
  for (Timer& t : ready) {
    if (!t.owner.expired()) t.fn();
  }
}

void Engine::Invoke(const Object& owner, float seconds, std::function<void()> fn) {
  // Negative delays count as zero, and so does NaN, because std::max returns its first argument
  // when the comparison fails.
  timers_.push_back({time_.now_ + std::max(0.0f, seconds), owner.LifeToken(), std::move(fn)});
}

void Engine::InvokeRealtime(const Object& owner, float seconds, std::function<void()> fn) {
  timers_.push_back(
      {time_.realNow_ + std::max(0.0f, seconds), owner.LifeToken(), std::move(fn), true});
}

void Engine::Log(const std::string& text) {
  trace_.Record("log", {{"text", text}});
  if (logToStderr_) std::cerr << text << '\n';
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  GameObject& o = CreateDetached(std::move(name), parent);
  // Under a parent that is itself off-scene the new object stays detached, and wakes when that
  // whole tree is adopted.
  orderDirty_ = true;
  // Adopting a root makes it one of the scene's roots.
  if (!parent || parent->inScene_) Adopt(o);
  return o;
}

void Engine::Own(std::unique_ptr<GameObject> object) {
  // ownedIndex_ must match the object's place in owned_; FreeTree relies on it to remove the
  // object without a search.
  object->ownedIndex_ = owned_.size();
  owned_.push_back(std::move(object));
}

// Links both sides directly and refreshes nothing, so no component hook runs. The tree sleeps
// until Adopt, or goes through Discard.
GameObject& Engine::CreateDetached(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *owned;
  Own(std::move(owned));
  if (parent) {
    o.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o.transform_);
  }
  return o;
}

void Engine::Adopt(const std::vector<GameObject*>& roots) {
  for (GameObject* root : roots) {
    // Only an object not yet in the scene is new among the roots: no search.
    if (!root->transform_.Parent() && !root->inScene_) roots_.push_back(root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->inScene_ = true;
      for (Transform* c : o->transform_.Children()) stack.push_back(&c->gameObject());
    }
  }
  orderDirty_ = true;
  // Called once for the whole batch, after every object is flagged, because activity depends on
  // inScene_ and an OnCreate may look up objects in the other trees.
  RefreshActive(roots);
}

// Frees at once instead of at the end of the frame. The components were never created, so neither
// OnDisable nor OnDestroy is due.
void Engine::Discard(GameObject& root) {
  PreOrder(root, [](GameObject& o) {
    o.destroyed_ = true;
    return true;
  });
  Free({&root});
}

// An inactive object hides its whole subtree, which cannot be active either. After a match the
// remaining roots are refused at their first visit. A match that returns false throughout turns
// this into a full walk, as FindAllWithTag does.
GameObject* Engine::FindFirst(const std::function<bool(GameObject&)>& match) const {
  GameObject* found = nullptr;
  auto visit = [&](GameObject& o) {
    if (found || !o.ActiveInHierarchy()) return false;
    if (match(o)) found = &o;
    return !found;
  };
  for (GameObject* r : roots_) PreOrder(*r, visit);
  for (GameObject* r : kept_) PreOrder(*r, visit);
  return found;
}

GameObject* Engine::Find(std::string_view name) const {
  return FindFirst([name](GameObject& o) { return o.Name() == name; });
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  return FindFirst([tag](GameObject& o) { return o.Tag() == tag; });
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  FindFirst([&](GameObject& o) {
    if (o.Tag() == tag) out.push_back(&o);
    return false;
  });
  return out;
}

GameObject* Engine::FindPath(std::string_view path) const {
  auto search = [&](const std::vector<GameObject*>& roots) -> GameObject* {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots) {
      if (r->IsDestroyed() || r->Name() != head) continue;
      Transform* t = &r->transform();
      while (t && slash != std::string_view::npos) {
        size_t next = path.find('/', slash + 1);
        t = t->Find(path.substr(slash + 1, next - slash - 1));
        slash = next;
      }
      if (t) return &t->gameObject();
    }
    return nullptr;
  };
  GameObject* o = search(roots_);
  // Kept objects are tried only when the scene's own roots give no result.
  return o ? o : search(kept_);
}

GameObject& Engine::Instantiate(const std::string& prefab, GameObject* parent) {
  return loader_->Instantiate(*this, prefab, parent);
}

GameObject& Engine::Instantiate(const std::string& prefab, Vec3 position, Quat rotation,
                                GameObject* parent) {
  // Place before adoption so that bodies appear where they belong.
  return loader_->Instantiate(*this, prefab, parent, [&](GameObject& o) {
    o.transform().SetPositionAndRotation(position, rotation);
  });
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  MarkDestroyed(object);
}

void Engine::Destroy(GameObject& object, float delaySeconds) {
  GameObject* target = &object;
  // The raw pointer is covered by making the object the owner of its own timer: once it is gone
  // the call is dropped. If it was merely destroyed earlier, Destroy returns at once.
  Invoke(object, delaySeconds, [this, target] { Destroy(*target); });
}

void Engine::MarkDestroyed(GameObject& object) {
  // The whole tree is marked before the refresh, so OnDisable hooks already see every object in it
  // as destroyed. The links stay until FreeDestroyed.
  PreOrder(object, [](GameObject& o) {
    o.destroyed_ = true;
    return true;
  });
  RefreshActive(object);
  hasDestroyed_ = true;
}

void Engine::KeepAcrossLoads(GameObject& object) {
  // Climbs to the root, so a child passed here keeps its whole tree. Moving from roots_ to kept_
  // is what makes UnloadScene pass it by.
  GameObject* root = &object;
  while (root->Parent()) root = root->Parent();
  if (root->kept_) return;
  root->kept_ = true;
  roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
  kept_.push_back(root);
  orderDirty_ = true;
}

void Engine::FreeDestroyed() {
  if (!hasDestroyed_) return;
  // Cleared before freeing, so that a Destroy made by an OnDestroy hook sets it again for the next
  // call.
  hasDestroyed_ = false;
  std::vector<GameObject*> doomed;
  for (GameObject* r : roots_)
    PreOrder(*r, [&](GameObject& o) {
      if (o.destroyed_) doomed.push_back(&o);
      // Stops at the topmost destroyed object. FreeTree takes its descendants along, so listing
      // them too would free them twice.
      return !o.destroyed_;
    });
  for (GameObject* r : kept_)
    PreOrder(*r, [&](GameObject& o) {
      if (o.destroyed_) doomed.push_back(&o);
      return !o.destroyed_;
    });
  // Detached objects that were never adopted.
  for (auto& o : owned_) {
    if (o->destroyed_ && !o->inScene_ && !o->transform_.Parent()) doomed.push_back(o.get());
  }
  Free(doomed);
}

void Engine::Free(const std::vector<GameObject*>& tops) {
  // Every top leaves its parent and the root lists in one pass over each list, so that freeing
  // n objects costs n, not n times the number of their siblings.
  std::vector<Transform*> parents;
  for (GameObject* top : tops) {
    top->unlinking_ = true;
    if (Transform* p = top->transform_.parent_) parents.push_back(p);
  }
  // Sorted and made unique so that each parent's list is swept once, however many of its children
  // go.
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (Transform* p : parents) {
    std::erase_if(p->children_, [](Transform* t) { return t->gameObject().unlinking_; });
  }
  const auto unlinking = [](GameObject* o) { return o->unlinking_; };
  std::erase_if(roots_, unlinking);
  std::erase_if(kept_, unlinking);
  for (GameObject* top : tops) FreeTree(*top);
  // order_ may still point at freed components; this makes ComponentsInOrder rebuild it.
  orderDirty_ = true;
}

void Engine::FreeTree(GameObject& object) {
  // Children first, so that nobody sees a parent vanish under it; each leaves the list as it
  // goes, so that no hook meets a freed child. Taken from the back in reverse: first child first.
  auto& children = object.transform_.children_;
  std::reverse(children.begin(), children.end());
  while (!children.empty()) {
    GameObject& child = children.back()->gameObject();
    FreeTree(child);
    if (!children.empty() && children.back() == &child.transform_) {
      children.pop_back();
    } else {
      // A hook of the child moved the list; the child is the one to drop either way.
      std::erase(children, &child.transform_);
    }
  }
  for (auto& c : object.components_) {
    // OnDestroy answers OnCreate: a component that never woke gets neither.
    if (c->created_) c->OnDestroy();
  }
  // Constant time: the last owned object takes this one's place.
  const size_t at = object.ownedIndex_;
  if (at < owned_.size() && owned_[at].get() == &object) {
    // With five objects, freeing index 1 moves the one at index 4 there and updates its index. The
    // pop then deletes the object, so nothing may touch it afterwards.
    std::swap(owned_[at], owned_.back());
    owned_[at]->ownedIndex_ = at;
    owned_.pop_back();
  }
}

// ---------------------------------------------------------------- activation

void Engine::RefreshActive(const std::vector<GameObject*>& roots) {
  // The walk only sets flags and collects the components whose object changed state. Hooks run
  // afterwards, when they can no longer disturb the walk.
  std::vector<Component*> woke, slept;
  auto visit = [&](auto&& self, GameObject& o, bool above) -> void {
    bool now = o.inScene_ && !o.destroyed_ && o.activeSelf_ && above;
    if (now != o.activeInHierarchy_) {
      o.activeInHierarchy_ = now;
      for (auto& c : o.components_) (now ? woke : slept).push_back(c.get());
    }
    for (Transform* c : o.transform_.Children()) self(self, c->gameObject(), now);
  };
  for (GameObject* root : roots) {
    GameObject* parent = root->Parent();
    // The parent lies outside this walk, so its stored state is used; a root has nothing above it
    // to switch it off.
    visit(visit, *root, parent ? parent->activeInHierarchy_ : true);
  }
  for (Component* c : slept) Silence(*c);
  // Every OnCreate of the batch before any OnEnable: a scene is whole when it wakes.
  for (Component* c : woke) {
    // An earlier hook may have switched the object off again; its OnCreate then waits for the next
    // activation. A disabled component is still created here, and only OnEnable and OnStart wait
    // for it to be enabled.
    if (!c->created_ && c->gameObject().activeInHierarchy_) {
      c->created_ = true;
      c->OnCreate();
    }
  }
  for (Component* c : woke) Enliven(*c);
}

void Engine::Enliven(Component& c) {
  if (c.live_ || !c.created_ || !c.IsActiveAndEnabled()) return;
  // Set before the hook, so that a component disabling itself in OnEnable gets its matching
  // OnDisable.
  c.live_ = true;
  liveDirty_ = true;
  c.OnEnable();
  if (!c.started_) pendingStart_.emplace_back(&c);
}

void Engine::Silence(Component& c) {
  // Never enabled or already silenced: OnDisable runs only in answer to an OnEnable.
  if (!c.live_) return;
  c.live_ = false;
  liveDirty_ = true;
  c.OnDisable();
}

void Engine::OnActiveChanged(GameObject& object) {
  RefreshActive(object);
}

void Engine::OnComponentAdded(Component& c) {
  orderDirty_ = true;
  // On an inactive object nothing runs yet; RefreshActive creates the component when the object
  // wakes.
  if (c.gameObject().activeInHierarchy_) {
    c.created_ = true;
    c.OnCreate();
    Enliven(c);
  }
}

void Engine::OnComponentEnabledChanged(Component& c) {
  if (c.enabled_) {
    // Reached when a hook enables a component whose own OnCreate is still to come in the same
    // batch; created_ then keeps RefreshActive from repeating it.
    if (!c.created_ && c.gameObject().activeInHierarchy_) {
      c.created_ = true;
      c.OnCreate();
    }
    Enliven(c);
  } else {
    Silence(c);
  }
}

// Called after the link has changed, with wasRoot telling the earlier state. A root that gains a
// parent loses its kept mark and shares that parent's fate. A child cut loose joins the end of the
// scene's roots, even when it came from a kept tree, so the next load removes it.
void Engine::OnHierarchyChanged(GameObject& object, bool wasRoot) {
  bool isRoot = object.transform_.Parent() == nullptr;
  if (wasRoot && !isRoot) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    kept_.erase(std::remove(kept_.begin(), kept_.end(), &object), kept_.end());
    object.kept_ = false;
  } else if (!wasRoot && isRoot && object.inScene_) {
    roots_.push_back(&object);
  }
  orderDirty_ = true;
  RefreshActive(object);
}

// The list is refilled in place by later calls, so a caller that runs hooks while reading it must
// copy it first.
const std::vector<Component*>& Engine::LiveInOrder() {
  if (!liveDirty_ && !orderDirty_) return liveOrder_;
  const std::vector<Component*>& all = ComponentsInOrder();
  liveOrder_.clear();
  for (Component* c : all) {
    if (c->live_) liveOrder_.push_back(c);
  }
  liveDirty_ = false;
  return liveOrder_;
}

const std::vector<Component*>& Engine::ComponentsInOrder() {
  if (!orderDirty_) return order_;
  order_.clear();
  auto visit = [&](GameObject& o) {
    for (auto& c : o.components_) order_.push_back(c.get());
    return true;
  };
  for (GameObject* r : roots_) PreOrder(*r, visit);
  for (GameObject* r : kept_) PreOrder(*r, visit);
  orderDirty_ = false;
  return order_;
}

// ---------------------------------------------------------------- scenes

void Engine::LoadScene(const std::string& name) {
  // The last request in a frame wins.
  requestedScene_ = name;
}

void Engine::UnloadScene() {
  // A copy, since OnDisable hooks may alter roots_ during the loop. Kept roots are not in it and
  // survive.
  std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots) Destroy(*r);
  FreeDestroyed();
  // Objects that were built but never adopted (a failed load) go too.
  for (auto& o : owned_) {
    if (!o->inScene_ && !o->destroyed_) MarkDestroyed(*o);
  }
  FreeDestroyed();
}

void Engine::LoadSceneNow(const std::string& name) {
  UnloadScene();
  // Name and count are set before the build, so that hooks woken by it see the new scene. The
  // trace entry comes last, and a build that throws leaves none.
  activeScene_ = name;
  ++sceneLoads_;
  loader_->BuildScene(*this, name);
  trace_.Record("scene", {{"name", name}});
}

}  // namespace wob
