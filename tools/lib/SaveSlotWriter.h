// Slot records for tests and sample data: a game state described by hand (flags, variables,
// texts, picture name, sound state, VRAM slots filled with colours) becomes a record as the
// engine stores it, put into a save-file image.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "saves/SaveRecord.h"
#include "tools/lib/SaveFileImage.h"

struct SaveSlotContent {
  uint32_t flagBytes = 256;  // the engine's defaults: 2048 flags, 2048 variables
  uint32_t variables = 2048;
  std::vector<int32_t> setFlags;
  std::vector<std::pair<int32_t, int32_t>> values;  // variable index, value
  std::string title, subtitle;  // Shift-JIS
  std::string imageName;
  bool withSound = true;
  std::string musicLoop;  // the sound state's loop part, when there is one
  SaveTime time{2024, 1, 1, 1, 12, 0, 0, 0};
  // VRAM slots made w x h and filled with a colour, in the log as the display records them.
  struct Fill {
    uint32_t slot, width, height;
    uint8_t r, g, b;
  };
  std::vector<Fill> fills;
};

SaveSlotRecord BuildSaveSlotRecord(const SaveSlotContent& content);
// Appends the record as slot `slot` (a slot that existed gets the new block).
void PutSaveSlot(CSaveFileImage& image, int32_t slot, const SaveSlotContent& content);
