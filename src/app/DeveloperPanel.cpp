/*
 * Draws a debugging window with ImGui over the game and lets the user edit live objects in it. The
 * constructor sets up the ImGui context, and after that the owner passes events to Handle, timings
 * to Record and calls Draw once per frame. While the panel is hidden, Handle and Draw return at
 * once, but Record keeps collecting. Inside Draw, a click in Tree sets selected_, and Components
 * then shows that object, in the same frame.
 */
#include "app/DeveloperPanel.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

// The context must exist before GetIO, the style calls and the SDL backend, which all work on the
// current context.
DeveloperPanel::DeveloperPanel(SDL_Window* window, SDL_GLContext context) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini left in the working folder
  ImGui::StyleColorsDark();
  // ScaleAllSizes changes paddings and widths but not text, so the font gets the same 1.25
  // separately. It multiplies in place, so a second call would compound.
  ImGui::GetStyle().ScaleAllSizes(1.25f);
  io.FontGlobalScale = 1.25f;
  ImGui_ImplSDL2_InitForOpenGL(window, context);
  renderer_.Init();
}

// The SDL backend is shut down while the context still exists, because it keeps its state there.
// renderer_ is a member and is destroyed after this body, when the context is gone.
DeveloperPanel::~DeveloperPanel() {
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DeveloperPanel::Handle(const SDL_Event& e) {
  if (!visible_) return false;
  // Key events reach ImGui too, but the function still returns false for them, so the game sees
  // them as well.
  ImGui_ImplSDL2_ProcessEvent(&e);
  bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                 e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL;
  // WantCaptureMouse is worked out when an ImGui frame begins, so it describes the panel as it was
  // last drawn.
  return pointer && ImGui::GetIO().WantCaptureMouse;
}

// Writes into rings of 120 frames. at_ is the next slot to overwrite, going from 119 back to 0,
// and so the oldest sample once the rings are full. filled_ stops growing at 120.
void DeveloperPanel::Record(float frameMs, float simMs, float renderMs, int steps) {
  frames_[static_cast<size_t>(at_)] = frameMs;
  sims_[static_cast<size_t>(at_)] = simMs;
  renders_[static_cast<size_t>(at_)] = renderMs;
  at_ = (at_ + 1) % static_cast<int>(frames_.size());
  filled_ = std::min(filled_ + 1, static_cast<int>(frames_.size()));
  lastSteps_ = steps;
}

void DeveloperPanel::Tree(GameObject& o) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.transform().Children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  // Grey marks an inactive object. The colour is popped before the children are drawn, so each
  // child chooses its own.
  if (!o.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The object's address is the node's ID, so objects with equal names keep separate open states.
  // The name goes through "%s" so that a percent sign in it is not read as a format.
  bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.Name().c_str());
  if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
  if (ImGui::IsItemClicked()) selected_ = &o;
  if (open) {
    for (Transform* c : o.transform().Children()) Tree(c->gameObject());
    // Needed for each node reported open, which includes leaves; a missing pop would leave the
    // rest of the tree indented.
    ImGui::TreePop();
  }
}

void DeveloperPanel::Components(GameObject& o) {
  ImGui::Text("%s", o.Path().c_str());
  bool active = o.ActiveSelf();
  // Shows the object's own flag, so a ticked object can still be grey in the tree when a parent is
  // inactive.
  if (ImGui::Checkbox("active", &active)) o.SetActive(active);
  Vec3 p = o.transform().LocalPosition();
  float pos[3] = {p.x, p.y, p.z};
  // Writes back only in a frame where the user drags, so movement made by the game is not
  // overwritten.
  if (ImGui::DragFloat3("position", pos, 0.05f))
    o.transform().SetLocalPosition({pos[0], pos[1], pos[2]});
  Vec3 e = o.transform().LocalEulerAngles();
  ImGui::Text("rotation %.1f %.1f %.1f", e.x, e.y, e.z);
  Vec3 s = o.transform().LocalScale();
  ImGui::Text("scale %.3f %.3f %.3f", s.x, s.y, s.z);
  ImGui::Text("tag %s  layer %d", o.Tag().c_str(), o.Layer());
  // Field readers need a resolver for paths. Reference fields are shown as text below, and a
  // reader that asks for an object anyway gets a FieldError, caught in the loop.
  PathResolver none = [](const std::string& path) -> GameObject* {
    throw FieldError("no references from the inspector: " + path);
  };
  for (auto& c : o.Components()) {
    const ComponentType* type = ComponentRegistry::Get().TypeOf(*c);
    std::string title = type ? type->name : "(unregistered)";
    // Keyed by address, so two components of the same type don't share widget state.
    ImGui::PushID(c.get());
    // The header call comes first in the condition, so an unregistered component still shows its
    // title, without fields.
    if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen) && type) {
      for (const FieldInfo& f : type->fields) {
        // Read afresh each frame, so a refused edit falls back to the live value.
        nlohmann::json v = f.write(*c);
        ImGui::PushID(f.name.c_str());
        try {
          if (!f.isReference && v.is_boolean()) {
            bool b = v.get<bool>();
            if (ImGui::Checkbox(f.name.c_str(), &b)) f.read(*c, b, none);
          } else if (!f.isReference && v.is_number_integer()) {
            int i = v.get<int>();
            if (ImGui::DragInt(f.name.c_str(), &i)) f.read(*c, i, none);
          } else if (!f.isReference && v.is_number()) {
            float x = v.get<float>();
            if (ImGui::DragFloat(f.name.c_str(), &x, 0.05f)) f.read(*c, x, none);
          } else {
            // Anything else is read-only text, cut to 160 bytes: the first 157 and three dots.
            std::string text = v.dump();
            if (text.size() > 160) text = text.substr(0, 157) + "...";
            ImGui::TextWrapped("%s: %s", f.name.c_str(), text.c_str());
          }
        } catch (const FieldError&) {
          // A value the field refuses is simply not applied.
        }
        // Outside the try, so the ID stack stays balanced when a field throws.
        ImGui::PopID();
      }
    }
    ImGui::PopID();
  }
}

void DeveloperPanel::Draw(Engine& engine, const gles::RenderStats& stats) {
  if (!visible_) return;
  // The backend passes window size, time and mouse state to ImGui, so it goes before
  // ImGui::NewFrame.
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(500, 640), ImGuiCond_FirstUseEver);
  ImGui::Begin("DeveloperPanel (F1)");
  // Only the frames recorded so far count, or the first two seconds would read too fast.
  auto avg = [this](const std::array<float, 120>& a) {
    // After three frames of 16, 17 and 18 ms this gives 51 / 3 = 17, where dividing by 120 would
    // give 0.4. With nothing recorded it returns 0.
    return filled_
               ? std::accumulate(a.begin(), a.begin() + filled_, 0.0f) / static_cast<float>(filled_)
               : 0.0f;
  };
  float frame = avg(frames_);
  ImGui::Text("frame %.2f ms (%.0f fps)  game %.2f ms  draw %.2f ms", frame,
              frame > 0 ? 1000 / frame : 0.0f, avg(sims_), avg(renders_));
  // Starting at at_ puts the oldest sample on the left and the newest on the right. The scale is
  // fixed at 0 to 40 ms, so the graph doesn't rescale with each spike.
  ImGui::PlotLines("##frames", frames_.data(), static_cast<int>(frames_.size()), at_, nullptr, 0,
                   40, ImVec2(-1, 50));
  ImGui::Text("step %d  steps this frame %d  time %.2f s", engine.GetTime().StepCount(), lastSteps_,
              engine.GetTime().Now());
  // Two short lines: a phone-sized window (540 px) holds about 70 characters of a line.
  ImGui::Text("draws %d (+%d shadow)  triangles %d", stats.drawCalls, stats.shadowDrawCalls,
              stats.triangles);
  ImGui::Text("batches %d  batched %d  moving %d", stats.staticBatches, stats.batchedRenderers,
              stats.dynamicRenderers);
  ImGui::Text("scene %s", engine.ActiveSceneName().c_str());
  ImGui::Separator();
  ImGui::BeginChild("tree", ImVec2(0, 260), true);
  for (GameObject* o : engine.Roots()) Tree(*o);
  for (GameObject* o : engine.KeptRoots()) Tree(*o);
  ImGui::EndChild();
  // The reference is tested every frame, and with nothing selected the lower part is left out.
  if (GameObject* o = selected_.get()) {
    ImGui::BeginChild("components", ImVec2(0, 0), true);
    Components(*o);
    ImGui::EndChild();
  }
  ImGui::End();
  ImGui::Render();
  renderer_.Draw(ImGui::GetDrawData());
}

}  // namespace wob
