#pragma once

#include <cstdint>
#include <type_traits>

namespace wob {

class Collider;
class Component;
struct Contact;

// Which physics report hooks a component type overrides, worked out from the type when the
// component is made. Lets the report pass skip objects where nobody listens. A type that
// declares `static constexpr bool kTakesNoReports = true` (colliders and bodies) listens to
// none; a component made without its type known listens to all.
enum ReportHook : uint8_t {
  kTriggerEnterHook = 1,
  kTriggerStayHook = 2,
  kTriggerExitHook = 4,
  kContactEnterHook = 8,
  kContactStayHook = 16,
  kContactExitHook = 32,
  kAllReportHooks = 63,
};

template <class T>
constexpr uint8_t ReportHooksOf() {
  if constexpr (requires { T::kTakesNoReports; }) {
    return 0;
  } else {
    using OnCollider = void (Component::*)(Collider&);
    using OnContact = void (Component::*)(const Contact&);
    // A hook that T or a base between T and Component declares is no longer Component's own.
    uint8_t m = 0;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), OnCollider>) m |= kTriggerEnterHook;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), OnCollider>) m |= kTriggerStayHook;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), OnCollider>) m |= kTriggerExitHook;
    if (!std::is_same_v<decltype(&T::OnContactEnter), OnContact>) m |= kContactEnterHook;
    if (!std::is_same_v<decltype(&T::OnContactStay), OnContact>) m |= kContactStayHook;
    if (!std::is_same_v<decltype(&T::OnContactExit), OnContact>) m |= kContactExitHook;
    return m;
  }
}

}  // namespace wob
