/*
 * Loads a stage scene and checks how its data turns into materials, render settings and cameras. A
 * material given by name is one instance held by several renderers, and a setter on one renderer
 * swaps in a private copy before changing it. Scenes with a bad name or key must fail to load with
 * an error that leads to the mistake. The last tests switch objects and components off to see what
 * the lookups for the active settings and main camera then return.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace wob {
namespace {

class MaterialTest : public ::testing::Test {
 protected:
  MaterialTest() : engine(WOB_FIXTURES "/render", nullptr) {
    engine.SetLogToStderr(false);
    engine.LoadSceneNow("RenderStage");
  }
  // Dereferences both lookups unchecked, so the name must belong to an object in the scene that
  // has a MeshRenderer.
  MeshRenderer& R(const char* name) { return *engine.Find(name)->GetComponent<MeshRenderer>(); }
  Engine engine;
};

TEST_F(MaterialTest, SceneDataGivesNamedSharedColourAndInlineMaterials) {
  // By name: one instance, shared by every renderer that names it.
  ASSERT_NE(R("CrateA").material, nullptr);
  // Compares pointers, not contents: two equal copies would fail.
  EXPECT_EQ(R("CrateA").material, R("CrateB").material);
  EXPECT_EQ(R("CrateA").material->texture, "wood");
  EXPECT_EQ(R("Ground").material->tiling.y, 20);
  // A colour and a definition in place are private.
  EXPECT_EQ(R("Pillar").Color(), (Color{0xe8 / 255.0f, 0x5d / 255.0f, 0x75 / 255.0f, 1}));
  EXPECT_FLOAT_EQ(R("Ball").material->glossiness, 0.6f);
  EXPECT_TRUE(R("Face").material->transparent);
  EXPECT_EQ(R("Bubble").material->shader, "bubble") << "the built-in bubble";
}

TEST_F(MaterialTest, ARenderersOwnCopyLeavesTheSharedMaterialAlone) {
  // Taken before the setters run, because the first of them replaces the pointer held by CrateA.
  MaterialPtr shared = R("CrateA").material;
  R("CrateA").SetColor({1, 0, 0, 1});
  // The second setter must work on the copy made by the first, leaving the tiling of the shared
  // one at 1.
  R("CrateA").SetMainTextureScale({3, 4});
  EXPECT_NE(R("CrateA").material, shared);
  EXPECT_EQ(R("CrateB").material, shared);
  EXPECT_EQ(shared->color, (Color{0xf2 / 255.0f, 0xa0 / 255.0f, 0x3d / 255.0f, 1}));
  EXPECT_EQ(shared->tiling.x, 1);
  EXPECT_EQ(R("CrateA").OwnMaterial().texture, "wood") << "the copy keeps the rest";
  // An edit of the shared material (a scrolling texture) shows on all who share it.
  shared->offset.y = 0.25f;
  EXPECT_EQ(R("CrateB").MainTextureOffset().y, 0.25f);
  EXPECT_EQ(R("CrateA").MainTextureOffset().y, 0) << "the copy was taken before";
}

TEST_F(MaterialTest, MisspeltMaterialsMeshesAndClipsAreRefusedAtLoad) {
  struct Case {
    const char* scene;
    const char* field;
  } cases[] = {{"BadMaterial", "material"},
               {"BadMaterialKey", "material"},
               {"BadMesh", "mesh"},
               {"BadClip", "clip"}};
  for (auto [scene, field] : cases) {
    // Caught by hand because the text of the error matters: it must name the scene file, the
    // object and the field. A scene that loads after all is recorded as a failure and the loop
    // goes on to the next.
    try {
      engine.LoadSceneNow(scene);
      ADD_FAILURE() << scene << " loaded";
    } catch (const SceneError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(std::string(scene) + ".json"), std::string::npos) << what;
      EXPECT_NE(what.find("Wall"), std::string::npos) << what;
      EXPECT_NE(what.find(field), std::string::npos) << what;
    }
  }
}

TEST_F(MaterialTest, TheSkyboxIsSetOnTheScenesSettings) {
  RenderSettings* settings = RenderSettings::Active(engine);
  ASSERT_NE(settings, nullptr);
  auto sky = std::make_shared<Material>();
  sky->shader = "sky";
  EXPECT_TRUE(RenderSettings::SetSceneSkybox(engine, sky));
  EXPECT_EQ(settings->skybox, sky);
  // The object is only switched off, not destroyed, so the settings still exist but no longer
  // count as active.
  settings->gameObject().SetActive(false);
  EXPECT_FALSE(RenderSettings::SetSceneSkybox(engine, sky)) << "no active settings";
}

TEST_F(MaterialTest, TheMainCameraIsTheEnabledOneWithTheHighestDepth) {
  EXPECT_EQ(Camera::Main(engine)->gameObject().Name(), "Main Camera");
  // Covers both ways to drop out: here the component is disabled, below the whole object is
  // deactivated. With neither camera left the result is null, which callers have to expect.
  engine.Find("Main Camera")->GetComponent<Camera>()->SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine)->gameObject().Name(), "Spare Camera");
  engine.Find("Spare Camera")->SetActive(false);
  EXPECT_EQ(Camera::Main(engine), nullptr);
}

}  // namespace
}  // namespace wob
