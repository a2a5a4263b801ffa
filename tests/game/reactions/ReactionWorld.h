#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Store.h"

namespace wob::test {

// An engine over tests/fixtures/reactions (or another data folder) with a fresh store, the
// Bullet world and a finger the test moves. One Frame() is one physics step followed by one
// frame, so the step of a frame sees the input of the frame before.
class ReactionWorld {
 public:
  explicit ReactionWorld(const std::string& scene, const std::string& dataDir = "");
  ~ReactionWorld();

  Engine& engine() { return *engine_; }
  Store& store() { return *store_; }

  void Frame(int count = 1);
  void Down(float h = 0, float v = 0) {
    touch_.down = true;
    touch_.axes = {h, v};
  }
  void Up() { touch_.down = false; }

  GameObject& Object(const std::string& name);
  template <class T>
  T& Get(const std::string& name) {
    T* c = Object(name).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + name);
    return *c;
  }
  // Live (not destroyed) root objects of that name.
  int CountRoots(const std::string& name) const;

 private:
  class Touch : public InputSource {
   public:
    bool down = false;
    std::pair<float, float> axes{0, 0};
    void Sample(Input& input, int) override {
      input.SetScriptedAxes(down ? std::optional(axes) : std::nullopt);
      input.Feed({down, 540, 700});
    }
  };

  std::filesystem::path dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
  Touch touch_;
};

}  // namespace wob::test
