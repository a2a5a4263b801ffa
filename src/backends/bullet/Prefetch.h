#pragma once

namespace wob::bullet {

// Asks for `lines` cache lines from `p` on, to be read soon. The per-step passes walk records
// the solver has pushed out of the cache; asking a few records ahead hides most of the wait.
inline void Prefetch(const void* p, int lines = 1) {
  for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

}  // namespace wob::bullet
