// Built-in resources: the string table entry the engine loads, the accelerator table of the
// main window and the resource numbers other code names.
#pragma once

#include <cstdint>

constexpr uint32_t kIdiProgramIcon = 101;
constexpr uint32_t kIdrAccelerators = 166;
constexpr uint32_t kIdsArchiveUnusable = 30017;

// The string of a string-table id as UTF-8 source text, or null for an id it does not hold;
// callers turn it into Shift-JIS with SjisText.
inline const char* LoadResourceString(uint32_t id) {
  switch (id) {
    case kIdsArchiveUnusable: return "連結ファイル %s が使用できません。";
    default: return nullptr;
  }
}

// One accelerator: a virtual key with modifiers and the command it sends.
struct AcceleratorEntry {
  uint32_t vk;
  bool alt;
  bool ctrl;
  uint32_t command;
};

// F1 help, Alt+Enter full screen; the others are consumed with commands that do nothing.
inline constexpr AcceleratorEntry kAccelerators[] = {
    {0x70, false, false, 32776},  // F1
    {0x0D, true, false, 32804},   // Alt+Enter
    {'2', false, true, 32795},    {'3', false, true, 32796}, {'5', false, true, 32797},
    {'5', false, true, 32785},    {'6', false, true, 32798}, {'7', false, true, 32799},
    {0x78, false, false, 32783},  // F9
    {0x79, false, false, 32784},  // F10
    {0x7A, false, false, 32786},  // F11
};
