// Every mouse cursor the game shows (14 system kinds, 32 loaded from the data archive by the
// script) and which one is visible: the default kind, an override kind and one-off kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PlatformTypes.h"

class CCursorSet {
 public:
  static constexpr int32_t kSlotCount = 46;

  CCursorSet();
  // Frees the cursors it holds (the backend's cursors are not shared).
  virtual ~CCursorSet();

  // Slot of a kind: (kind + 14) mod 46, kept in 0..45 for any kind.
  static int32_t SlotOfKind(int32_t kind);

  // Loads the cursor file name from the data archive as kind (0..31 for the script's cursors).
  bool LoadFromArchive(int32_t kind, const std::string& name);
  // The same from a file image already in memory.
  bool LoadFromMemory(int32_t kind, const uint8_t* data, size_t size);
  void SetDefaultKind(int32_t kind);
  void SetOverrideKind(int32_t kind);
  // Shows a kind now without recording it.
  void SetTemporaryKind(int32_t kind);
  // Shows the override, or the default without one (also when that slot was shown before).
  void Restore();
  void ClearOverride();
  void Apply(int32_t slot);

  // A shown-slot value that differs from every slot, so that the next Apply always shows the
  // cursor (a plain negation would leave slot 0 as it is).
  static int32_t ForcedMark(int32_t slot) { return -slot - 1; }

  CursorHandle m_handles[kSlotCount] = {};
  int32_t m_defaultSlot = 1;
  int32_t m_overrideSlot = -1;
  int32_t m_shownSlot = -1;
};
