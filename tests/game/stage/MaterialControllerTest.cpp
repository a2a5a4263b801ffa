/*
 * Checks which material and sky a surface takes for the stored look, and which stage material the
 * manager settles on. Load puts the look in the store and loads the scene; Surface adds a
 * component with its fields set, and the tests run a frame before reading it. The tables' colours
 * encode phase and look, so one colour channel shows which entry was taken. Comparing pointers
 * tells a shared material from a private copy.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/GameContext.h"
#include "game/stage/MaterialController.h"
#include "game/stage/MaterialManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace wob::test {
namespace {

// The fixture's tables: materialsP[k] is red (16P + k)/255, skyP[k] green (16P + k)/255; the
// stage list `materials` has ten entries; the scene starts with a grey sky.
class StageLooks : public ::testing::Test {
 protected:
  // The look is stored before the scene loads, so that code running at the scene's start finds it.
  // `own` is made anew on each call.
  void Load(int look) {
    h.store().SetInt("isNewMat", look);
    h.Load("Looks");
    own = Material::FromJson({{"color", "#ffffff"}, {"texture", "grid"}, {"tiling", {2, 2}}});
    h.Frames(1);
  }
  // Run a frame after this before reading any result. The default 3 by 7 differs from the 2 by 2
  // of `own` and between the axes, so a skipped or swapped tiling would show.
  MaterialController& Surface(int phase, int yoko = 3, int tate = 7, int isPaint = 0) {
    GameObject& o = h.engine().CreateObject("Surface");
    o.AddComponent<MeshRenderer>().SetSharedMaterial(own);
    auto& mc = o.AddComponent<MaterialController>();
    mc.StageMaterial = own;
    mc.phase = phase;
    mc.yoko = yoko;
    mc.tate = tate;
    mc.isPaint = isPaint;
    return mc;
  }
  MaterialManager& Manager() { return h.Get<MaterialManager>("MaterialManager"); }
  MaterialPtr Sky() { return RenderSettings::Active(h.engine())->skybox; }
  // Adding 0.5 rounds to the nearest whole number; without it a channel of 82/255 that comes back
  // as 81.99999 would be cut to 81.
  static int Red(const Material& m) { return static_cast<int>(m.color.r * 255 + 0.5f); }
  static int Green(const Material& m) { return static_cast<int>(m.color.g * 255 + 0.5f); }

  GameContext h;
  MaterialPtr own;
};

struct PhaseCase {
  int phase;
  bool takesMaterial;
  bool takesSky;
};

TEST_F(StageLooks, EachPhaseTakesItsMaterialAndSkyByLook) {
  const PhaseCase cases[] = {
      {1, true, true}, {2, true, true},   {3, false, true},   {5, true, true},
      {9, true, true}, {0, false, false}, {10, false, false}, {-2, false, false},
  };
  for (int look = 0; look < 3; ++look) {
    for (const PhaseCase& c : cases) {
      SCOPED_TRACE("phase " + std::to_string(c.phase) + ", look " + std::to_string(look));
      Load(look);
      MaterialPtr startSky = Sky();
      MaterialController& mc = Surface(c.phase);
      h.Frames(1);
      ASSERT_EQ(mc.mm.get(), &Manager());
      const Material& shown = *mc.GetComponent<MeshRenderer>()->material;
      // Phase 5 with look 2 gives 16 * 5 + 2 = 82, so the value identifies both the table and the
      // entry.
      int code = 16 * c.phase + look;
      if (c.takesMaterial) {
        EXPECT_EQ(mc.StageMaterial, (*Manager().SurfaceTable(c.phase))[look]);
        EXPECT_EQ(Red(shown), code);
      } else {
        EXPECT_EQ(mc.StageMaterial, own);
        EXPECT_EQ(shown.texture, "grid") << "the scene's material stays";
      }
      if (c.takesSky) {
        EXPECT_EQ(Green(*Sky()), code);
      } else {
        EXPECT_EQ(Sky(), startSky);
      }
      // Tiling goes on a private copy, whatever the phase.
      EXPECT_EQ(shown.tiling.x, 3);
      EXPECT_EQ(shown.tiling.y, 7);
      // A tiling written to the shared material would change every surface that uses it.
      EXPECT_NE(mc.GetComponent<MeshRenderer>()->material, mc.StageMaterial);
    }
  }
}

TEST_F(StageLooks, SharedMaterialsKeepTheirTilingAndPaintLeavesItAlone) {
  Load(1);
  MaterialController& a = Surface(5, 2, 9);
  MaterialController& b = Surface(5, 6, 1);
  MaterialController& paint = Surface(5, 6, 1, 1);
  h.Frames(1);
  // `a` and `b` both start from this one entry, so their widths of 2 and 6 can hold together only
  // if each has its own copy.
  MaterialPtr shared = (*Manager().SurfaceTable(5))[1];
  EXPECT_EQ(a.GetComponent<MeshRenderer>()->material->tiling.x, 2);
  EXPECT_EQ(b.GetComponent<MeshRenderer>()->material->tiling.x, 6);
  EXPECT_EQ(shared->tiling.x, 1) << "the table's material is untouched";
  EXPECT_EQ(paint.GetComponent<MeshRenderer>()->material, shared) << "painted: shared as is";
}

TEST_F(StageLooks, AnOutOfRangeLookOrAMissingManagerKeepsTheSceneLook) {
  Load(3);  // a store edited by hand: no table has a fourth look
  MaterialPtr startSky = Sky();
  MaterialController& odd = Surface(5);
  h.Frames(1);
  EXPECT_EQ(odd.StageMaterial, own);
  EXPECT_EQ(Sky(), startSky);

  Load(0);
  // The frame after this lets the destruction finish before the surface exists, so the surface
  // finds no manager when it starts.
  h.engine().Destroy(h.Object("MaterialManager"));
  h.Frames(1);
  MaterialController& alone = Surface(5);
  h.Frames(1);
  EXPECT_FALSE(alone.mm);
  EXPECT_EQ(alone.StageMaterial, own);
  EXPECT_EQ(alone.GetComponent<MeshRenderer>()->material->tiling.x, 3);
}

TEST_F(StageLooks, TheStageMaterialIsKeptUpTo81AndRedrawnAbove) {
  struct Case {
    int stored;  // 0: absent
    int isNow;   // 0: a random value in 1..len - 6
  } cases[] = {{0, 1}, {1, 1}, {10, 10}, {81, 81}, {82, 0}, {500, 0}};  // absent first
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The store keeps its values from one Load to the next, so the absent case could not follow
    // one that sets the key.
    if (c.stored != 0) h.store().SetInt("StageMaterial", c.stored);
    Load(0);
    MaterialManager& mm = Manager();
    const int len = static_cast<int>(mm.materials.size());
    if (c.isNow) {
      EXPECT_EQ(mm.isNow, c.isNow);
      // The default of -1 tells an absent key from a stored 1: falling back to 1 must not save it.
      EXPECT_EQ(h.store().GetInt("StageMaterial", -1), c.stored ? c.stored : -1) << "not written";
    } else {
      EXPECT_GE(mm.isNow, 1);
      EXPECT_LE(mm.isNow, len - 6);
      EXPECT_EQ(h.store().GetInt("StageMaterial"), mm.isNow) << "written back";
    }
    // mnow is the entry in use, or nothing when the stored number lies past the list.
    MaterialPtr expected =
        mm.isNow <= len ? mm.materials[static_cast<size_t>(mm.isNow - 1)] : nullptr;
    // With ten entries, a stored 10 gives materials[9], while 81 is kept as the number but has no
    // entry.
    EXPECT_EQ(mm.mnow, expected);
  }
  // Redrawn values cover the whole range and no more.
  std::set<int> drawn;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // Stored again for every seed, because the redraw writes back a small number that the next
    // Load would keep.
    h.store().SetInt("StageMaterial", 82);
    h.engine().GetRandom().Seed(seed);
    Load(0);
    drawn.insert(Manager().isNow);
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(StageLooks, TheManagerCopiesTheSegment) {
  h.store().SetString("UserSegment", "B");
  Load(0);
  EXPECT_EQ(Manager().Segment, "B");
}

}  // namespace
}  // namespace wob::test
