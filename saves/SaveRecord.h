// The slot record of a saved game, byte by byte as save files hold it: save time, thumbnail,
// the two save texts, the flag bytes, the variables, the sound state, the shown picture's name
// and the serialised VRAM log. Encoding writes it; decoding checks every size and text before
// anything is handed out, so a damaged record is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A local time as save files store it: eight little-endian u16 (day of week 0 = Sunday).
struct SaveTime {
  uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};

constexpr uint32_t kSaveTimeSize = 16;
void EncodeSaveTime(const SaveTime& time, uint8_t* out);  // kSaveTimeSize bytes
SaveTime DecodeSaveTime(const uint8_t* in);
// The machine's local time now.
SaveTime GetLocalSaveTime();

constexpr int32_t kSaveSlotCount = 60;        // directory entries 0-59 are game slots
constexpr int32_t kNormalSaveSlotCount = 50;  // 50-59 are the quick-save slots
constexpr uint32_t kSaveThumbnailInfoAt = 16;  // a 40-byte bitmap header, then the pixels
constexpr uint32_t kSaveThumbnailPixelsAt = 56;
constexpr uint32_t kSaveThumbnailPixelSize = 112 * 84 * 3;
constexpr uint32_t kSaveTextsAt = 28280;
constexpr uint32_t kSaveTextSize = 80;        // each of the two texts, NUL included
constexpr uint32_t kSaveFlagsAt = 28440;
constexpr uint32_t kSaveImageNameSize = 260;
constexpr uint32_t kSaveSoundStateSize = 641;
// Time, thumbnail, texts, image name and the log size word: a record without flags, variables,
// sound state or log.
constexpr uint32_t kSaveRecordFixedSize = 28704;

struct SaveSlotRecord {
  SaveTime time;
  std::vector<uint8_t> thumbnail;     // kSaveThumbnailPixelSize bytes B, G, R; empty: zeros
  uint8_t texts[2 * kSaveTextSize] = {};  // each NUL-terminated inside its 80 bytes
  std::vector<uint8_t> flags;         // the flag set's bytes
  std::vector<int32_t> variables;
  bool hasSoundState = false;         // the record carries the 641 sound bytes
  uint8_t soundState[kSaveSoundStateSize] = {};
  char imageName[kSaveImageNameSize] = {};
  std::vector<uint8_t> vramLog;       // the serialised log block; empty when there is none
};

uint32_t GetSaveRecordSize(const SaveSlotRecord& record);
std::vector<uint8_t> EncodeSaveSlotRecord(const SaveSlotRecord& record);

enum class SaveRecordError {
  None,
  Truncated,      // shorter than the fixed part for these counts
  LogBlock,       // no sound-state size gives a log block {n, 16, k, 68} inside the record
  Texts,          // a save text without its NUL
  ImageName,
  SoundNames,
  LogNames,       // a log record's picture name without its NUL
};

// Reads a record of `size` bytes (its directory entry's, as far as the file holds it) written by
// a program with `flagBytes` flag bytes and `variableCount` variables. The record must fill
// `size` exactly, with or without the sound state; with it, a record may also end before `size`
// (a slot saved again with a shorter log): its log block's header marks the end, or, for an empty
// log, the earlier record's log block that still follows it inside the entry.
// `out` is filled only when the result is None.
SaveRecordError DecodeSaveSlotRecord(const uint8_t* data, size_t size, uint32_t flagBytes,
                                     uint32_t variableCount, SaveSlotRecord& out);

// True when every name that starts inside the field also ends (NUL) inside it.
bool NamesEndInside(const uint8_t* field, size_t size);
