/*
 * Gives ad formats and banner positions their fixed lower-case names.
 */
#include "platform/sdk/AdMediationSdk.h"

namespace wob {

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new format is left out.
  return "?";
}

const char* PositionName(BannerPosition position) {
  switch (position) {
    case BannerPosition::TopCenter:
      return "top_center";
    case BannerPosition::Centered:
      return "centered";
    case BannerPosition::BottomCenter:
      return "bottom_center";
  }
  return "?";
}

}  // namespace wob
