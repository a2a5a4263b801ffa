/*
 * Registers the image's colour, sprite, fill and raycast settings as named fields.
 */
#include "platform/ui/Image.h"

#include "platform/ComponentRegistry.h"

namespace wob {

WOB_REGISTER(Image, t) {
  t.Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillMethod", &Image::fillMethod)
      .Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace wob
