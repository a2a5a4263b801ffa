#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Store.h"

namespace wob::test {

// A finger the test moves by hand: down or up, with scripted stick axes while down.
class Finger : public InputSource {
 public:
  bool down = false;
  std::pair<float, float> axes{0, 0};

  void Sample(Input& input, int) override {
    input.SetScriptedAxes(down ? std::optional(axes) : std::nullopt);
    input.Feed({down, 540, 700});
  }
};

// An engine over tests/fixtures/bubble with a fresh store, the Bullet world and a finger.
// Frames are one physics step long, so one Frame() is one OnStep followed by one OnFrame.
class BubbleWorld {
 public:
  explicit BubbleWorld(const std::string& scene = "Bubble");
  ~BubbleWorld();

  Engine& engine() { return *engine_; }
  Store& store() { return *store_; }
  Finger& finger() { return finger_; }

  void Frame(int count = 1);
  GameObject& Object(const std::string& name);
  template <class T>
  T& Get(const std::string& name) {
    T* c = Object(name).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + name);
    return *c;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
  Finger finger_;
};

}  // namespace wob::test
