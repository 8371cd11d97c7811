/*
 * Turns a saved game into one block of bytes and back. Time, thumbnail and texts sit at fixed
 * places; behind them flags, variables, sound state, image name and VRAM log follow one another,
 * so each position depends on the sizes before it. The flag and variable counts are not stored,
 * and the decoder must be given those used for encoding. Decoding first works out from the sizes
 * which layout the block has, then checks the texts and names, and only then fills the result. The
 * functions share no state and work on the caller's buffers.
 */
#include "saves/SaveRecord.h"

#include <cstring>
#include <ctime>

#include "platform/ByteOrder.h"
#include "sound/SoundSaveState.h"

// The image name and log follow the sound bytes directly, so a different size in the sound code
// would shift them; the build stops instead.
static_assert(kSaveSoundStateSize == kSoundSaveStateSize);

namespace {

// A log block is four 32-bit words (total size, header size, record count, record size) followed
// by the records. Three records make 16 + 3 * 68 = 220 bytes. The name fills the last 16 bytes of
// a record.
constexpr uint32_t kLogHeaderSize = 16;
constexpr uint32_t kLogRecordSize = 68;
constexpr uint32_t kLogNameAt = 52;
constexpr uint32_t kLogNameSize = 16;

bool HasNul(const uint8_t* p, size_t n) { return std::memchr(p, 0, n) != nullptr; }

// A log block of exactly `n` bytes at `p`: its header must describe it.
bool IsLogBlock(const uint8_t* p, uint32_t n) {
  if (n == 0) return true;
  if (n < kLogHeaderSize) return false;
  const uint32_t count = ReadLe32(p + 8);
  // The count is bounded by division before it is multiplied: 68 * 0x40000000 wraps to 0 in 32
  // bits, and a bare 16-byte header would otherwise pass with that count.
  return ReadLe32(p) == n && ReadLe32(p + 4) == kLogHeaderSize && ReadLe32(p + 12) == kLogRecordSize &&
         count <= (n - kLogHeaderSize) / kLogRecordSize &&
         n == kLogHeaderSize + kLogRecordSize * count;
}

}  // namespace

void EncodeSaveTime(const SaveTime& t, uint8_t* out) {
  // The day of the week stands between month and day. DecodeSaveTime lists its fields in the same
  // order, and the two must change together.
  const uint16_t v[8] = {t.year, t.month, t.dayOfWeek, t.day,
                         t.hour, t.minute, t.second, t.milliseconds};
  for (int i = 0; i < 8; ++i) WriteLe16(out + 2 * i, v[i]);
}

SaveTime DecodeSaveTime(const uint8_t* in) {
  SaveTime t;
  uint16_t* v[8] = {&t.year, &t.month, &t.dayOfWeek, &t.day,
                    &t.hour, &t.minute, &t.second, &t.milliseconds};
  for (int i = 0; i < 8; ++i) *v[i] = ReadLe16(in + 2 * i);
  return t;
}

SaveTime GetLocalSaveTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  SaveTime t;
  // The C library counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 become 2024
  // and 1.
  t.year = uint16_t(local.tm_year + 1900);
  t.month = uint16_t(local.tm_mon + 1);
  t.dayOfWeek = uint16_t(local.tm_wday);
  t.day = uint16_t(local.tm_mday);
  t.hour = uint16_t(local.tm_hour);
  t.minute = uint16_t(local.tm_min);
  t.second = uint16_t(local.tm_sec);
  t.milliseconds = uint16_t(now.tv_nsec / 1000000);
  return t;
}

// Walks a list of NUL-terminated names. "ab", NUL, "cd", NUL passes by reaching the end of the
// field, while the same without the last NUL fails. Bytes behind an empty name are not looked at.
bool NamesEndInside(const uint8_t* field, size_t size) {
  size_t i = 0;
  while (i < size) {
    if (field[i] == 0) return true;  // the empty name ends the list
    const void* nul = std::memchr(field + i, 0, size - i);
    if (!nul) return false;
    i = size_t(static_cast<const uint8_t*>(nul) - field) + 1;
  }
  return true;
}

// Must agree byte for byte with what EncodeSaveSlotRecord writes, since it sizes that buffer. With
// 1000 flag bytes, 500 variables, sound and no log: 28704 + 1000 + 2000 + 641 = 32345.
uint32_t GetSaveRecordSize(const SaveSlotRecord& r) {
  return kSaveRecordFixedSize + uint32_t(r.flags.size()) + 4 * uint32_t(r.variables.size()) +
         (r.hasSoundState ? kSaveSoundStateSize : 0) + uint32_t(r.vramLog.size());
}

std::vector<uint8_t> EncodeSaveSlotRecord(const SaveSlotRecord& r) {
  std::vector<uint8_t> out(GetSaveRecordSize(r), 0);
  uint8_t* p = out.data();
  EncodeSaveTime(r.time, p);
  // The thumbnail's bitmap header: 112 x 84 top-down, one plane, 24 bits, no compression.
  uint8_t* info = p + kSaveThumbnailInfoAt;
  WriteLe32(info, 40);
  WriteLe32(info + 4, 112);
  // A negative height marks the rows as stored top first.
  WriteLe32(info + 8, uint32_t(-84));
  WriteLe16(info + 12, 1);
  WriteLe16(info + 14, 24);
  // Pixels of another size are left out and the area stays zero. A row is 112 * 3 = 336 bytes, a
  // multiple of 4, so it needs no padding.
  if (r.thumbnail.size() == kSaveThumbnailPixelSize)
    std::memcpy(p + kSaveThumbnailPixelsAt, r.thumbnail.data(), kSaveThumbnailPixelSize);
  std::memcpy(p + kSaveTextsAt, r.texts, sizeof r.texts);
  uint8_t* at = p + kSaveFlagsAt;
  if (!r.flags.empty()) std::memcpy(at, r.flags.data(), r.flags.size());
  at += r.flags.size();
  for (int32_t v : r.variables) {
    WriteLe32(at, uint32_t(v));
    at += 4;
  }
  if (r.hasSoundState) {
    std::memcpy(at, r.soundState, kSaveSoundStateSize);
    at += kSaveSoundStateSize;
  }
  std::memcpy(at, r.imageName, kSaveImageNameSize);
  at += kSaveImageNameSize;
  // Written even for an empty log, because the decoder looks for this word to recognise the
  // layout.
  WriteLe32(at, uint32_t(r.vramLog.size()));
  at += 4;
  if (!r.vramLog.empty()) std::memcpy(at, r.vramLog.data(), r.vramLog.size());
  return out;
}

SaveRecordError DecodeSaveSlotRecord(const uint8_t* data, size_t size, uint32_t flagBytes,
                                     uint32_t variableCount, SaveSlotRecord& out) {
  // Where the flags and variables end: 28440 + 1000 + 2000 = 31440 for 1000 flag bytes and 500
  // variables. Computed in 64 bits so that large counts cannot wrap.
  const uint64_t base = uint64_t{kSaveFlagsAt} + flagBytes + 4ull * variableCount;
  if (!data || size < base + kSaveImageNameSize + 4) return SaveRecordError::Truncated;

  // The record says by its size whether it carries the sound state. A record with it may lie
  // in a longer entry (entries never shrink) when its log block's header marks where it ends;
  // otherwise a record must fill its entry exactly, so that zeros inside a damaged record or
  // one written with other counts are not taken for an empty log.
  const uint64_t withSoundAt = base + kSaveSoundStateSize + kSaveImageNameSize;
  auto logSizeFor = [&](uint32_t soundSize, bool slackAllowed, uint32_t& n) {
    const uint64_t nAt = base + soundSize + kSaveImageNameSize;
    if (nAt + 4 > size) return false;
    n = ReadLe32(data + nAt);
    const uint64_t end = nAt + 4 + n;
    return end <= size && IsLogBlock(data + nAt + 4, n) && (end == size || (slackAllowed && n));
  };
  // A slot saved again with an empty log inside the entry of an earlier, longer record: the
  // earlier record's log block still follows the empty size word and ends inside the entry.
  auto emptyLogBeforeStaleLog = [&] {
    // With the counts above, the size word is at 31440 + 641 + 260 = 32341. If it is 0 and an
    // older log of 152 bytes starts at 32345, that block ends at 32497, which must lie inside the
    // entry.
    if (withSoundAt + 8 > size || ReadLe32(data + withSoundAt) != 0) return false;
    const uint8_t* stale = data + withSoundAt + 4;
    const uint32_t staleSize = ReadLe32(stale);
    return staleSize >= kLogHeaderSize && withSoundAt + 4 + staleSize <= size &&
           IsLogBlock(stale, staleSize);
  };
  int soundSize = -1;
  uint32_t logSize = 0;
  uint32_t n = 0;
  // The layout with sound is tried first, and the leftover log is considered only when neither
  // direct reading fits.
  if (logSizeFor(kSaveSoundStateSize, true, n)) soundSize = int(kSaveSoundStateSize), logSize = n;
  else if (logSizeFor(0, false, n)) soundSize = 0, logSize = n;
  else if (emptyLogBeforeStaleLog()) soundSize = int(kSaveSoundStateSize), logSize = 0;
  if (soundSize < 0) return SaveRecordError::LogBlock;

  const uint8_t* texts = data + kSaveTextsAt;
  if (!HasNul(texts, kSaveTextSize) || !HasNul(texts + kSaveTextSize, kSaveTextSize))
    return SaveRecordError::Texts;
  const uint8_t* sound = data + base;
  // Two 64-byte names come first; the name list starts at 129 and its 512 bytes end exactly at
  // 641. Byte 128 is not checked.
  if (soundSize && (!HasNul(sound, 64) || !HasNul(sound + 64, 64) ||
                    !NamesEndInside(sound + 129, 512)))
    return SaveRecordError::SoundNames;
  // Without sound bytes soundSize is 0, and the image name starts right behind the variables.
  const uint8_t* name = sound + soundSize;
  if (!HasNul(name, kSaveImageNameSize)) return SaveRecordError::ImageName;
  const uint8_t* log = name + kSaveImageNameSize + 4;
  if (logSize) {
    // IsLogBlock has already matched this count to the block's size, so the loop stays inside it.
    const uint32_t count = ReadLe32(log + 8);
    for (uint32_t i = 0; i < count; ++i)
      if (!HasNul(log + kLogHeaderSize + kLogRecordSize * i + kLogNameAt, kLogNameSize))
        return SaveRecordError::LogNames;
  }

  out.time = DecodeSaveTime(data);
  out.thumbnail.assign(data + kSaveThumbnailPixelsAt,
                       data + kSaveThumbnailPixelsAt + kSaveThumbnailPixelSize);
  std::memcpy(out.texts, texts, sizeof out.texts);
  out.flags.assign(data + kSaveFlagsAt, data + kSaveFlagsAt + flagBytes);
  out.variables.resize(variableCount);
  for (uint32_t i = 0; i < variableCount; ++i)
    out.variables[i] = int32_t(ReadLe32(data + kSaveFlagsAt + flagBytes + 4 * i));
  out.hasSoundState = soundSize != 0;
  // Cleared so that a record without sound bytes yields zeros, not what `out` held before.
  std::memset(out.soundState, 0, sizeof out.soundState);
  if (soundSize) std::memcpy(out.soundState, sound, kSaveSoundStateSize);
  std::memcpy(out.imageName, name, kSaveImageNameSize);
  out.vramLog.assign(log, log + logSize);
  return SaveRecordError::None;
}
