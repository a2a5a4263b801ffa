/*
 * Builds the caption once at start from the stored level, so a later change of "TextLevel" does
 * not alter it.
 */
#include "game/meta/LevelText.h"

#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/ui/Text.h"

namespace wob {

void LevelText::OnStart() {
  // With nothing stored the caption reads "LEVEL1".
  if (level) level->SetLabel("LEVEL" + std::to_string(engine().GetStore().GetInt("TextLevel", 1)));
}

WOB_REGISTER(LevelText, t) {
  t.Field("level", &LevelText::level);
}

}  // namespace wob
