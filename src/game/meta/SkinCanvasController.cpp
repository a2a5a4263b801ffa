/*
 * Opens and closes two screens by scaling their roots between zero and the scales read in OnStart,
 * and switches the figures and controls around them. Entries and Displays gather the separate skin
 * members into lists, so that whole groups can be shown or hidden in one call. Both screens share
 * the SkinPlayers group, the display figures and the pause flag, so closing one also clears these
 * for the other. The play controls are hidden by the skin screen alone and come back after a delay
 * that open_ guards.
 */
#include "game/meta/SkinCanvasController.h"

#include "game/ads/AnalyticsManager.h"
#include "game/meta/ScreenCue.h"
#include "game/meta/ScreenTweens.h"
#include "game/player/PlayerController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

using screen_tweens::Show;

std::vector<Ref<GameObject>*> SkinCanvasController::Entries() {
  return {&skin0, &skin1, &skin2, &skin3, &skin4, &skin5, &skin6, &skin7, &skin8, &skin9};
}

// The list starts at skin 1, so skin i sits at index i - 1; skin 0 has no display figure.
std::vector<Ref<GameObject>*> SkinCanvasController::Displays() {
  return {&skin1x, &skin2x, &skin3x, &skin4x, &skin5x, &skin6x, &skin7x, &skin8x, &skin9x};
}

void SkinCanvasController::ShowAll(const std::vector<Ref<GameObject>*>& objects, bool on) {
  for (Ref<GameObject>* o : objects) Show(*o, on);
}

void SkinCanvasController::Pause(int on) {
  for (const Ref<PlayerController>& pc : pcs) {
    if (pc) pc->isPause = on;
  }
}

void SkinCanvasController::OnStart() {
  if (SkinCanvas) {
    // Both shown scales are read before the roots are zeroed, as they are the targets of the later
    // pops.
    iniSca = SkinCanvas->transform().LocalScale();
    SkinCanvas->transform().SetLocalScale(Vec3::Zero());
  }
  if (GetSkinCanvas) {
    GetiniSca = GetSkinCanvas->transform().LocalScale();
    GetSkinCanvas->transform().SetLocalScale(Vec3::Zero());
  }
  ShowAll(Entries(), false);
  ShowAll(Displays(), false);
  Show(SkinPlayers, false);
}

void SkinCanvasController::HideHud() {
  for (const Ref<GameObject>& o : hud) {
    // Only controls that were showing are remembered, so RestoreHud does not wake one that was
    // already off. On a reopening before the restore, the controls still hidden are skipped here
    // and keep their earlier place in the list.
    if (!o || !o->ActiveSelf()) continue;
    o->SetActive(false);
    hidden_.push_back(o);
  }
}

void SkinCanvasController::RestoreHud() {
  for (const Ref<GameObject>& o : hidden_) Show(o, true);
  hidden_.clear();
}

void SkinCanvasController::PopSkin() {
  if (AnalyticsManager* fm = AnalyticsManager::Find(engine())) fm->OpenSkinCanvavs();
  // A restore still pending from a close less than 0.5 s ago reads this flag and leaves the
  // controls hidden.
  open_ = true;
  HideHud();
  Show(SkinPlayers, true);
  ShowAll(Entries(), true);
  ShowAll(Displays(), false);
  PlayScreenCue(engine(), "pop", screen_tweens::kPopVolume);
  screen_tweens::ScaleTo(SkinCanvas.get(), iniSca);
  Pause(1);
}

void SkinCanvasController::CloseSkin() {
  ShowAll(Entries(), false);
  ShowAll(Displays(), false);
  screen_tweens::ScaleTo(SkinCanvas.get(), Vec3::Zero());
  Pause(0);
  Show(SkinPlayers, false);
  // Back once the screen has shrunk away, unless it was opened again meanwhile.
  open_ = false;
  engine().Invoke(*this, screen_tweens::kSeconds, [this] {
    if (!open_) RestoreHud();
  });
}

void SkinCanvasController::PopGetSkin(int i) {
  Show(SkinPlayers, true);
  // PopGetSkin(3) turns on skin3x, at index 2, and turns the other eight displays off. For a
  // number outside 1 to 9 the displays stay as they are and the panel still opens.
  if (i >= 1 && i <= 9) {
    Show(skin1, false);
    Show(skin2, false);
    std::vector<Ref<GameObject>*> displays = Displays();
    for (int n = 1; n <= 9; ++n) Show(*displays[n - 1], n == i);
  }
  PlayScreenCue(engine(), "pop", screen_tweens::kPopVolume);
  screen_tweens::ScaleTo(GetSkinCanvas.get(), GetiniSca);
}

void SkinCanvasController::CloseGetSkin() {
  Show(SkinPlayers, false);
  Show(skin0, false);
  Show(skin1, false);
  Show(skin2, false);
  ShowAll(Displays(), false);
  screen_tweens::ScaleTo(GetSkinCanvas.get(), Vec3::Zero());
  // PopGetSkin sets no pause of its own, so this releases one that was set elsewhere, such as by
  // PopSkin.
  Pause(0);
}

WOB_REGISTER(SkinCanvasController, t) {
  t.Field("SkinCanvas", &SkinCanvasController::SkinCanvas)
      .Field("iniSca", &SkinCanvasController::iniSca)
      .Field("GetSkinCanvas", &SkinCanvasController::GetSkinCanvas)
      .Field("GetiniSca", &SkinCanvasController::GetiniSca)
      .Field("pcs", &SkinCanvasController::pcs)
      .Field("skin0", &SkinCanvasController::skin0)
      .Field("skin1", &SkinCanvasController::skin1)
      .Field("skin2", &SkinCanvasController::skin2)
      .Field("skin3", &SkinCanvasController::skin3)
      .Field("skin4", &SkinCanvasController::skin4)
      .Field("skin5", &SkinCanvasController::skin5)
      .Field("skin6", &SkinCanvasController::skin6)
      .Field("skin7", &SkinCanvasController::skin7)
      .Field("skin8", &SkinCanvasController::skin8)
      .Field("skin9", &SkinCanvasController::skin9)
      .Field("skin1x", &SkinCanvasController::skin1x)
      .Field("skin2x", &SkinCanvasController::skin2x)
      .Field("skin3x", &SkinCanvasController::skin3x)
      .Field("skin4x", &SkinCanvasController::skin4x)
      .Field("skin5x", &SkinCanvasController::skin5x)
      .Field("skin6x", &SkinCanvasController::skin6x)
      .Field("skin7x", &SkinCanvasController::skin7x)
      .Field("skin8x", &SkinCanvasController::skin8x)
      .Field("skin9x", &SkinCanvasController::skin9x)
      .Field("SkinPlayers", &SkinCanvasController::SkinPlayers)
      .Field("hud", &SkinCanvasController::hud)
      .Op("PopSkin", &SkinCanvasController::PopSkin)
      .Op("CloseSkin", &SkinCanvasController::CloseSkin)
      .Op("PopGetSkin", &SkinCanvasController::PopGetSkin)
      .Op("CloseGetSkin", &SkinCanvasController::CloseGetSkin);
}

}  // namespace wob
