#pragma once

#include <SDL.h>

#include <array>
#include <memory>

#include "backends/gles/ImGuiGles.h"
#include "backends/gles/SceneRenderer.h"
#include "platform/Object.h"

namespace wob {

class Engine;
class GameObject;

// The developer inspector on F1: the scene tree, the selected object's components with their
// registered fields (live, numbers and flags editable), frame and step timings.
class DeveloperPanel {
 public:
  DeveloperPanel(SDL_Window* window, SDL_GLContext context);
  ~DeveloperPanel();
  DeveloperPanel(const DeveloperPanel&) = delete;
  DeveloperPanel& operator=(const DeveloperPanel&) = delete;

  void Toggle() { visible_ = !visible_; }
  bool Visible() const { return visible_; }
  // Feeds an event to the inspector; true when it keeps the pointer from the game.
  bool Handle(const SDL_Event& e);

  // Timings of the frame just finished, in milliseconds.
  void Record(float frameMs, float simMs, float renderMs, int steps);
  void Draw(Engine& engine, const gles::RenderStats& stats);

 private:
  void Tree(GameObject& o);
  void Components(GameObject& o);

  bool visible_ = false;
  gles::ImGuiGles renderer_;
  Ref<GameObject> selected_;
  std::array<float, 120> frames_{}, sims_{}, renders_{};
  int at_ = 0;
  int filled_ = 0;
  int lastSteps_ = 0;
};

}  // namespace wob
