/*
 * Checks which camera Camera::Main picks: the highest depth among active, enabled cameras, with
 * ties going to the first in scene order. The table builds a small scene in a fresh engine for
 * each case and asks twice, before and after a frame. The second test takes the cameras of a
 * loaded scene away one by one, across a reload, to see which is next in line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/render/Camera.h"

namespace wob {
namespace {

GameObject& AddCamera(Engine& engine, const std::string& name, float depth,
                      GameObject* parent = nullptr) {
  GameObject& o = engine.CreateObject(name, parent);
  o.AddComponent<Camera>().depth = depth;
  return o;
}

// Switching a camera off and on makes it the last to come on without moving it in the scene, so
// the two orders disagree.
void Toggle(GameObject& o) {
  Camera* cam = o.GetComponent<Camera>();
  cam->SetEnabled(false);
  cam->SetEnabled(true);
}

// Cameras list themselves as they are enabled; the answer must still follow scene order,
// whatever order they came on in.
TEST(CameraMainTest, TheHighestDepthWinsAndTiesGoToTheFirstInSceneOrder) {
  struct Case {
    const char* what;
    std::function<void(Engine&)> build;
    const char* want;  // null: no camera
  } cases[] = {
      {"no camera at all", [](Engine&) {}, nullptr},
      {"the deepest, wherever it is",
       [](Engine& e) {
         AddCamera(e, "A", 1);
         AddCamera(e, "B", 3);
         AddCamera(e, "C", 2);
       },
       "B"},
      {"a tie goes to the earlier root, though it came on last",
       [](Engine& e) {
         GameObject& a = AddCamera(e, "A", 2);
         AddCamera(e, "B", 2);
         Toggle(a);
       },
       "A"},
      {"an object's own camera comes before its child's",
       [](Engine& e) {
         GameObject& kid = AddCamera(e, "Kid", 2);
         GameObject& parent = AddCamera(e, "Parent", 2);
         // The child was created and enabled first. Once it hangs under Parent, scene order puts
         // the parent's camera ahead of it.
         kid.transform().SetParent(&parent.transform());
       },
       "Parent"},
      {"an earlier sibling's whole subtree comes before a later sibling",
       [](Engine& e) {
         GameObject& rig = e.CreateObject("Rig");
         GameObject& x = e.CreateObject("X", &rig);
         // Y comes on before X1, but X is the earlier sibling, so depth-first order reaches X1
         // first.
         AddCamera(e, "Y", 2, &rig);
         AddCamera(e, "X1", 2, &x);
       },
       "X1"},
      {"a camera kept across loads comes after the scene's own",
       [](Engine& e) {
         // The kept camera is both created and enabled first, so creation order alone would give
         // the wrong answer.
         e.KeepAcrossLoads(AddCamera(e, "Kept", 2));
         AddCamera(e, "Scene", 2);
       },
       "Scene"},
      {"only the top depth ties",
       [](Engine& e) {
         AddCamera(e, "Low1", 1);
         AddCamera(e, "Top1", 4);
         AddCamera(e, "Low2", 1);
         GameObject& top2 = AddCamera(e, "Top2", 4);
         Toggle(top2);
       },
       "Top1"},
      {"disabled, inactive, under an inactive parent or destroyed: skipped",
       [](Engine& e) {
         // The unusable cameras all have a greater depth than Left, so failing to skip any one of
         // them would change the answer.
         AddCamera(e, "Off", 9).GetComponent<Camera>()->SetEnabled(false);
         AddCamera(e, "Inactive", 8).SetActive(false);
         GameObject& parent = e.CreateObject("Parent");
         AddCamera(e, "UnderInactive", 7, &parent);
         parent.SetActive(false);
         // The object is freed at the end of a frame and none has run yet, so the first query has
         // to pass over a camera that still exists.
         e.Destroy(AddCamera(e, "Destroyed", 6));
         AddCamera(e, "Left", 1);
       },
       "Left"},
      {"a depth raised at run time counts at once",
       [](Engine& e) {
         AddCamera(e, "A", 3);
         // Depth changes after the camera was enabled, so an order worked out at enabling time
         // would still pick A.
         AddCamera(e, "B", 1).GetComponent<Camera>()->depth = 5;
       },
       "B"},
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps cameras from one scene out of the next.
    Engine engine(WOB_FIXTURES "/render", nullptr);
    c.build(engine);
    Camera* main = Camera::Main(engine);
    if (!c.want) {
      EXPECT_EQ(main, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(main, nullptr) << c.what;
    EXPECT_EQ(main->gameObject().Name(), c.want) << c.what;
    // Freed at the frame's end, the destroyed camera must not linger in the list.
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(Camera::Main(engine)->gameObject().Name(), c.want) << c.what << ", a frame later";
  }
}

TEST(CameraMainTest, CamerasComeAndGoWithActivationAndSceneLoads) {
  Engine engine(WOB_FIXTURES "/render", nullptr);
  engine.SetLogToStderr(false);
  engine.LoadSceneNow("RenderStage");
  ASSERT_NE(Camera::Main(engine), nullptr);
  EXPECT_EQ(Camera::Main(engine)->gameObject().Name(), "Main Camera");
  GameObject* main = engine.Find("Main Camera");
  // Deactivating the object, not the component, must also take the camera out of the running, and
  // activating it must bring it back.
  main->SetActive(false);
  EXPECT_EQ(Camera::Main(engine)->gameObject().Name(), "Spare Camera");
  main->SetActive(true);
  EXPECT_EQ(Camera::Main(engine)->gameObject().Name(), "Main Camera");

  // A reload frees the old cameras; only the new scene's remain.
  GameObject& kept = AddCamera(engine, "Kept", 0);
  engine.KeepAcrossLoads(kept);
  engine.LoadSceneNow("RenderStage");
  Camera* now = Camera::Main(engine);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->gameObject().Name(), "Main Camera");
  // The name alone would also match a stale camera from before the reload. Comparing addresses
  // with what Find returns ties the answer to the new scene's object.
  EXPECT_EQ(&now->gameObject(), engine.Find("Main Camera"));
  engine.Find("Main Camera")->SetActive(false);
  EXPECT_EQ(Camera::Main(engine)->gameObject().Name(), "Spare Camera")
      << "depth 0 ties with the kept camera: the scene's comes first";
  // With both scene cameras off, the kept one is all that remains, which shows that it survived
  // the reload and is still listed.
  engine.Find("Spare Camera")->SetActive(false);
  EXPECT_EQ(Camera::Main(engine)->gameObject().Name(), "Kept");
}

}  // namespace
}  // namespace wob
