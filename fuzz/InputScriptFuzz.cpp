// Feeds arbitrary text to the input script parser: a refusal is a ScriptError naming the line;
// a parsed script must hold only what the parser promises.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    int last = 0;
    for (const wob::ScriptCommand& c : wob::ParseInputScript(text, "fuzz")) {
      // Sorted by step, steps never negative, axes finite and within the stick's range.
      if (c.step < last || c.line < 1) std::abort();
      if (!(std::fabs(c.h) <= 1) || !(std::fabs(c.v) <= 1)) std::abort();
      last = c.step;
    }
  } catch (const wob::ScriptError&) {
  }
  return 0;
}
