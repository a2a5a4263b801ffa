/*
 * Registers the label's text, font size, colour, alignment and outline as named fields.
 */
#include "platform/ui/Text.h"

#include "platform/ComponentRegistry.h"

namespace wob {

WOB_REGISTER(Text, t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("outline", &Text::outline);
}

}  // namespace wob
