/*
 * Holds the one renderer slot, built on first call so other files' static initialisers can fill
 * it.
 */
#include "app/Screenshot.h"

namespace wob {

ScreenshotRenderer& InstalledScreenshotRenderer() {
  static ScreenshotRenderer renderer;
  return renderer;
}

}  // namespace wob
