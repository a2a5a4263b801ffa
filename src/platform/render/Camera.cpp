#include "platform/render/Camera.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {
namespace {

// The engine's live cameras (OnEnable without OnDisable yet), so that finding the main one
// does not walk every component of the scene each frame.
struct LiveCameras {
  std::vector<Ref<Camera>> cameras;
};

LiveCameras& LiveCamerasOf(Engine& engine) {
  auto* live = engine.Service<LiveCameras>();
  if (!live) {
    auto made = std::make_shared<LiveCameras>();
    live = made.get();
    engine.SetService<LiveCameras>(std::move(made));
  }
  return *live;
}

template <class T>
int IndexIn(const std::vector<T>& items, const void* item) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (static_cast<const void*>(&*items[i]) == item) return static_cast<int>(i);
  }
  return -1;
}

// Where a component comes in the engine's scene order, as a key that compares
// lexicographically: root index (kept roots after the scene's), then child index + 1 per
// level, then 0 and the component's index, so an object's components come before its
// children's.
std::vector<int> SceneOrderKey(const Camera& camera) {
  std::vector<int> key = {
      IndexIn(camera.gameObject().Components(), static_cast<const Component*>(&camera)), 0};
  const GameObject* o = &camera.gameObject();
  while (const GameObject* parent = o->Parent()) {
    key.push_back(IndexIn(parent->transform().Children(), &o->transform()) + 1);
    o = parent;
  }
  Engine& engine = o->engine();
  int root = IndexIn(engine.Roots(), o);
  if (root < 0) {
    int kept = IndexIn(engine.KeptRoots(), o);
    root = static_cast<int>(engine.Roots().size()) + (kept < 0 ? 1 << 20 : kept);
  }
  key.push_back(root);
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

void Camera::OnEnable() {
  LiveCamerasOf(engine()).cameras.emplace_back(this);
}

void Camera::OnDisable() {
  auto& list = LiveCamerasOf(engine()).cameras;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main(Engine& engine) {
  auto* live = engine.Service<LiveCameras>();
  if (!live) return nullptr;
  Camera* best = nullptr;
  bool tie = false;
  for (const Ref<Camera>& ref : live->cameras) {
    Camera* cam = ref.get();
    if (!cam || !cam->IsActiveAndEnabled()) continue;
    if (!best || cam->depth > best->depth) {
      best = cam;
      tie = false;
    } else if (cam->depth == best->depth) {
      tie = true;
    }
  }
  if (!tie) return best;
  // Equal depths: the first in scene order, as a walk over the scene would find it.
  Camera* first = nullptr;
  std::vector<int> firstKey;
  for (const Ref<Camera>& ref : live->cameras) {
    Camera* cam = ref.get();
    if (!cam || !cam->IsActiveAndEnabled() || cam->depth != best->depth) continue;
    std::vector<int> key = SceneOrderKey(*cam);
    if (!first || key < firstKey) {
      first = cam;
      firstKey = std::move(key);
    }
  }
  return first;
}

WOB_REGISTER(Camera, t) {
  t.Field("depth", &Camera::depth)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("clearToSky", &Camera::clearToSky)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace wob
