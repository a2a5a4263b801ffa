// Compiled against one layer's include tree by tests/layers/layers.cmake.
#include WOB_PROBE
