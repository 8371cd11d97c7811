#include <cstdint>

// Layout switches read by text drawing; the application object sets them at start.
int32_t g_language = 0;
int32_t g_fixedPitchFlag = 0;
