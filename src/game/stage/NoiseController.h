#pragma once

#include "platform/Component.h"

namespace wob {

// Carried by some stage objects; it has no fields and does nothing.
class NoiseController : public Component {};

}  // namespace wob
