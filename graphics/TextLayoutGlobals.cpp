#include <cstdint>

// Layout switches read by text drawing; the application object owns and sets them. Weak, so
// that the application's own definitions take their place.
__attribute__((weak)) int32_t g_language = 0;
__attribute__((weak)) int32_t g_fixedPitchFlag = 0;
