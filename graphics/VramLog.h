// The log of what was drawn into each display slot: set-ups, pictures by name, fills, and the
// records that copies and blends carry over from other slots. Saved games store it instead of
// pixels; replaying it after a load rebuilds the slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/SurfaceTypes.h"

class CDibSurface;
class CDisplay;

enum VramLogType : uint32_t {
  kVramLogCreated = 0,
  kVramLogDropped = 1,  // only while a slot is being pruned
  kVramLogSuperseded = 2,
  kVramLogPicture = 3,
  kVramLogFill = 4,
  kVramLogFillRect = 5,
};

enum VramLogOperation : uint32_t {
  kVramOpDirect = 1,
  kVramOpCopy = 6,
  kVramOpBlend = 7,
  kVramOpTransparentCopy = 8,
  kVramOpConstantBlend = 9,
  kVramOpAlphaBlend = 10,
};

// One record; stored in saved games as seventeen little-endian 32-bit words (68 bytes).
struct VramLogRecord {
  uint32_t slot = 0;
  uint32_t type = 0;
  SurfaceRect dest;
  SurfaceRect src;
  uint32_t colour = 0;     // 0xAABBGGRR: fills' colour, A the record's alpha
  uint32_t operation = kVramOpDirect;
  uint32_t groupCount = 0;
  char name[16] = {};      // picture name, at most 14 characters
};

constexpr uint32_t kVramLogRecordSize = 68;
constexpr uint32_t kVramLogHeaderSize = 16;
constexpr int32_t kVramSlotCount = 128;

class CVramLog {
 public:
  // The display whose slots the log describes and replays into.
  explicit CVramLog(CDisplay* display);
  virtual ~CVramLog();
  CVramLog(const CVramLog&) = delete;
  CVramLog& operator=(const CVramLog&) = delete;

  // Recording, called after the drawing was done; nothing happens while replaying. Sizes of the
  // slot surfaces are read from the display.
  void OnRelease(int32_t slot);
  void OnSetup(int32_t slot, int32_t w, int32_t h);
  void OnImage(int32_t slot, const char* name, int32_t w, int32_t h);
  void OnFill(int32_t slot, uint8_t r, uint8_t g, uint8_t b);
  void OnFillRect(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g,
                  uint8_t b);
  void OnCopy(int32_t destSlot, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t srcSlot,
              int32_t sx, int32_t sy);
  void OnCopyTransparent(int32_t destSlot, int32_t dx, int32_t dy, int32_t w, int32_t h,
                         int32_t srcSlot, int32_t sx, int32_t sy);
  void OnBlend(int32_t destSlot, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t srcSlot,
               int32_t sx, int32_t sy, int32_t alpha);
  void OnAlphaBlend(int32_t destSlot, int32_t dx, int32_t dy, int32_t w, int32_t h,
                    int32_t srcSlot, int32_t sx, int32_t sy, int32_t opacity);

  // The log as a block: header {16 + 68n, 16, n, 68}, then the records slot by slot. Null and
  // size 0 for an empty log or when memory cannot be had.
  std::unique_ptr<uint8_t[]> Serialize(uint32_t& size) const;
  // Rebuilds the slots from a block of `length` bytes and makes the log equal to it. Records
  // that cannot be meant (slot >= 128, unknown type or operation, a rectangle outside the
  // largest slot) are skipped and not kept. False when the block is too short for its header.
  bool Restore(const uint8_t* block, size_t length, int32_t shownSlot);

  const std::vector<VramLogRecord>& GetRecords() const { return m_records; }
  bool IsReplaying() const { return m_replaying != 0; }

  // Record layout in saved games.
  static void EncodeRecord(const VramLogRecord& record, uint8_t* out);
  static VramLogRecord DecodeRecord(const uint8_t* in);

 private:
  void RemoveSlot(uint32_t slot);
  void MarkCovered(uint32_t slot, const SurfaceRect& rect);
  void PruneSlot(uint32_t slot);
  void AddCoveringFill(uint32_t slot, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b);
  void RecordDerived(uint32_t operation, int32_t destSlot, int32_t dx, int32_t dy, int32_t w,
                     int32_t h, int32_t srcSlot, int32_t sx, int32_t sy, int32_t opacity);
  void Append(const VramLogRecord& record) { m_records.push_back(record); }
  bool GetSlotSize(int32_t slot, int32_t& w, int32_t& h) const;

  void ReplayRecord(const VramLogRecord& record);
  void ReplayPicture(const VramLogRecord& record, CDibSurface& target);
  void ReplayFill(const VramLogRecord& record, CDibSurface& target);
  void DrawByOperation(const VramLogRecord& record, CDibSurface& target, const CDibSurface& source,
                       SurfaceRect srcRect);
  const CDibSurface* FindCached(const char* name) const;
  void ClearReplayCache();

  CDisplay* m_display;
  std::vector<VramLogRecord> m_records;
  uint32_t m_replaying = 0;
  std::vector<std::unique_ptr<CDibSurface>> m_replayCache;
  int32_t m_shownSlotAtRestore = -1;
};

// Whether a record read from a saved game can be kept and replayed.
bool IsValidVramLogRecord(const VramLogRecord& record);
