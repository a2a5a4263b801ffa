#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wob {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF). Text from outside (the store, an input script) is checked where it comes in:
// the trace and the analytics tables are JSON and UTF-8.
bool IsUtf8(std::string_view text);

// `text` cut to at most `maxBytes` without splitting a character, with "..." after a cut.
std::string CutUtf8(std::string_view text, size_t maxBytes);

}  // namespace wob
