/*
 * Keeps, for each display slot, a short list of records from which its picture can be drawn again.
 * A recording call that covers older records marks them superseded, appends its own and prunes the
 * slot, so the list stays near what is still visible. Copies and blends read the source slot's
 * records and add clipped, shifted versions to the destination, which then no longer depends on
 * the source. Serialize writes the list slot by slot; Restore reads it back, sets the slots to
 * their recorded sizes, then draws the records through a temporary picture cache. The replaying
 * flag keeps recording calls from acting meanwhile.
 */
#include "graphics/VramLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/Display.h"
#include "graphics/DibSurface.h"
#include "platform/FilePath.h"

namespace {

// Red sits in the lowest byte and the alpha byte starts at 255: red 255, green 128, blue 0 gives
// 0xFF0080FF. A later blend scales the alpha byte alone.
uint32_t FillColour(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t{b} << 16 | uint32_t{g} << 8 | r;
}

// The source rectangle starts at the origin with the size of the destination. RecordDerived relies
// on that when it finds which part of a picture a clipped copy shows.
VramLogRecord MakeDirect(uint32_t slot, uint32_t type, const SurfaceRect& dest, uint32_t colour) {
  VramLogRecord rec;
  rec.slot = slot;
  rec.type = type;
  rec.dest = dest;
  rec.src = {0, 0, dest.Width(), dest.Height()};
  rec.colour = colour;
  rec.operation = kVramOpDirect;
  rec.groupCount = 0;
  return rec;
}

// Rectangles that don't meet produce crossed edges, which are turned into the zero rectangle so
// that callers need a single empty test.
SurfaceRect Intersect(const SurfaceRect& a, const SurfaceRect& b) {
  SurfaceRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

// A rectangle from 64-bit corners clipped to {0, 0, w, h}, so script values cannot overflow.
SurfaceRect ClipTo(int64_t l, int64_t t, int64_t r, int64_t b, int32_t w, int32_t h) {
  // The corners are clamped, not the size: x -10 with width 50 in a slot 640 wide becomes 0 to 40.
  // A missing slot has size 0 by 0, so the result is empty. The bounds w and h must not be
  // negative.
  l = std::clamp<int64_t>(l, 0, w);
  t = std::clamp<int64_t>(t, 0, h);
  r = std::clamp<int64_t>(r, 0, w);
  b = std::clamp<int64_t>(b, 0, h);
  SurfaceRect out{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                  static_cast<int32_t>(b)};
  if (out.IsEmpty()) return {};
  return out;
}

// The bytes are placed one by one, so the stored block is little-endian whatever the byte order of
// the machine.
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Empty rectangles pass, reversed ones do not. With the edges held between -kMaxSide and twice
// kMaxSide, a width or height is at most three times kMaxSide.
bool RectInRange(const SurfaceRect& r) {
  constexpr int32_t m = CDibSurface::kMaxSide;
  return r.left >= -m && r.top >= -m && r.right <= 2 * m && r.bottom <= 2 * m &&
         r.left <= r.right && r.top <= r.bottom;
}

}  // namespace

// Superseded records are accepted because PruneSlot can leave one in the log as the head of a
// group, and so in a saved game. The dropped type is refused. The slot test is what makes the
// later casts to a signed slot number harmless.
bool IsValidVramLogRecord(const VramLogRecord& rec) {
  if (rec.slot >= static_cast<uint32_t>(kVramSlotCount)) return false;
  switch (rec.type) {
    case kVramLogCreated: case kVramLogSuperseded: case kVramLogPicture: case kVramLogFill:
    case kVramLogFillRect: break;
    default: return false;
  }
  switch (rec.operation) {
    case kVramOpDirect: case kVramOpCopy: case kVramOpBlend: case kVramOpTransparentCopy:
    case kVramOpConstantBlend: case kVramOpAlphaBlend: break;
    default: return false;
  }
  if (!RectInRange(rec.dest) || !RectInRange(rec.src)) return false;
  if (rec.type == kVramLogCreated) {
    // A created record sets the slot up at its size; slots are at most kMaxSide on a side.
    if (rec.dest.left != 0 || rec.dest.top != 0) return false;
    if (rec.dest.right < 1 || rec.dest.right > CDibSurface::kMaxSide || rec.dest.bottom < 1 ||
        rec.dest.bottom > CDibSurface::kMaxSide)
      return false;
  }
  return true;
}

// The display is held as a plain pointer and is not owned. With null, slot sizes read as zero and
// replay draws nothing.
CVramLog::CVramLog(CDisplay* display) : m_display(display) {}

// Defined here because the header only forward-declares CDibSurface, and destroying the cache's
// unique_ptrs needs the complete type.
CVramLog::~CVramLog() = default;

// The recording methods ignore the result and rely on the zeros: clipping against a 0 by 0 slot
// leaves nothing to record.
bool CVramLog::GetSlotSize(int32_t slot, int32_t& w, int32_t& h) const {
  const CDibSurface* s = m_display ? m_display->GetVram(slot) : nullptr;
  if (!s) {
    w = h = 0;
    return false;
  }
  w = s->GetWidth();
  h = s->GetHeight();
  return true;
}

// The created record goes too, so a released slot is not set up again on replay. Records already
// derived into other slots stay, since they carry their own picture name or colour.
void CVramLog::RemoveSlot(uint32_t slot) {
  std::erase_if(m_records, [slot](const VramLogRecord& r) { return r.slot == slot; });
}

// Only full containment counts. A fill of {0, 0, 100, 100} supersedes a record at {10, 10, 50,
// 50}, but one at {50, 50, 120, 80} still shows on the right and stays. The created record is
// passed over because replay needs its size. Call this before appending the new record, which
// would otherwise supersede itself.
void CVramLog::MarkCovered(uint32_t slot, const SurfaceRect& rect) {
  for (VramLogRecord& r : m_records) {
    if (r.slot != slot || r.type == kVramLogCreated) continue;
    if (r.dest.left >= rect.left && r.dest.top >= rect.top && r.dest.right <= rect.right &&
        r.dest.bottom <= rect.bottom)
      r.type = kVramLogSuperseded;
  }
}

// Splits the log into this slot's records and the others, drops what is superseded and puts the
// survivors at the end. Order inside a slot is kept, as replay needs; order between slots is not.
void CVramLog::PruneSlot(uint32_t slot) {
  std::vector<VramLogRecord> mine;
  std::vector<VramLogRecord> others;
  for (const VramLogRecord& r : m_records) (r.slot == slot ? mine : others).push_back(r);
  size_t n = mine.size();
  std::vector<bool> dropped(n, false);
  for (size_t i = 0; i < n; ++i) {
    // A record with a group count is dropped only if it and the records after it, up to that
    // count, are all superseded. With a count of 3 and only the third still visible, the head
    // stays even though it is superseded itself. A count of 0 means the record stands alone.
    size_t k = mine[i].groupCount ? mine[i].groupCount : 1;
    bool all = true;
    for (size_t j = i; j < n && j < i + k; ++j)
      if (mine[j].type != kVramLogSuperseded) all = false;
    dropped[i] = all;
  }
  for (size_t i = 0; i < n; ++i)
    if (!dropped[i]) others.push_back(mine[i]);
  m_records = std::move(others);
}

// Marking comes before appending so the new fill survives, and pruning comes last so the fills and
// pictures underneath are gone at once. Repeated whole-slot fills therefore don't make the log
// grow.
void CVramLog::AddCoveringFill(uint32_t slot, int32_t w, int32_t h, uint8_t r, uint8_t g,
                               uint8_t b) {
  SurfaceRect all{0, 0, w, h};
  MarkCovered(slot, all);
  Append(MakeDirect(slot, kVramLogFill, all, FillColour(r, g, b)));
  PruneSlot(slot);
}

void CVramLog::OnRelease(int32_t slot) {
  if (m_replaying || slot < 0 || slot >= kVramSlotCount) return;
  RemoveSlot(static_cast<uint32_t>(slot));
}

// A new surface makes the slot's history meaningless, so the log starts again with two records:
// the size, then a black fill over all of it.
void CVramLog::OnSetup(int32_t slot, int32_t w, int32_t h) {
  if (m_replaying || slot < 0 || slot >= kVramSlotCount) return;
  uint32_t s = static_cast<uint32_t>(slot);
  RemoveSlot(s);
  Append(MakeDirect(s, kVramLogCreated, {0, 0, w, h}, 0xFFFFFFFFu));
  AddCoveringFill(s, w, h, 0, 0, 0);
}

// The created record takes the surface's real size from the display, not the picture's. If the
// slot is wider or taller than the picture, a black fill goes in first for the border; the picture
// record then follows it and is drawn over it.
void CVramLog::OnImage(int32_t slot, const char* name, int32_t w, int32_t h) {
  if (m_replaying || slot < 0 || slot >= kVramSlotCount) return;
  uint32_t s = static_cast<uint32_t>(slot);
  int32_t sw = 0, sh = 0;
  GetSlotSize(slot, sw, sh);
  RemoveSlot(s);
  Append(MakeDirect(s, kVramLogCreated, {0, 0, sw, sh}, 0xFFFFFFFFu));
  if (sw > w || sh > h) AddCoveringFill(s, sw, sh, 0, 0, 0);
  VramLogRecord pic = MakeDirect(s, kVramLogPicture, {0, 0, w, h}, 0xFFFFFFFFu);
  if (name) {
    // 14 characters and the terminator; the rest of the field stays zero.
    size_t len = strnlen(name, 14);
    std::memcpy(pic.name, name, len);
  }
  Append(pic);
}

void CVramLog::OnFill(int32_t slot, uint8_t r, uint8_t g, uint8_t b) {
  if (m_replaying || slot < 0 || slot >= kVramSlotCount) return;
  int32_t w = 0, h = 0;
  GetSlotSize(slot, w, h);
  AddCoveringFill(static_cast<uint32_t>(slot), w, h, r, g, b);
}

// The rectangle is clipped before it is recorded. One that lies wholly outside the slot, or has no
// positive size, leaves the log as it was.
void CVramLog::OnFillRect(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r,
                          uint8_t g, uint8_t b) {
  if (m_replaying || slot < 0 || slot >= kVramSlotCount) return;
  int32_t sw = 0, sh = 0;
  GetSlotSize(slot, sw, sh);
  SurfaceRect rect = ClipTo(x, y, int64_t{x} + w, int64_t{y} + h, sw, sh);
  if (rect.IsEmpty()) return;
  uint32_t s = static_cast<uint32_t>(slot);
  MarkCovered(s, rect);
  Append(MakeDirect(s, kVramLogFillRect, rect, FillColour(r, g, b)));
  PruneSlot(s);
}

void CVramLog::OnCopy(int32_t destSlot, int32_t dx, int32_t dy, int32_t w, int32_t h,
                      int32_t srcSlot, int32_t sx, int32_t sy) {
  RecordDerived(kVramOpCopy, destSlot, dx, dy, w, h, srcSlot, sx, sy, 255);
}

void CVramLog::OnCopyTransparent(int32_t destSlot, int32_t dx, int32_t dy, int32_t w, int32_t h,
                                 int32_t srcSlot, int32_t sx, int32_t sy) {
  RecordDerived(kVramOpTransparentCopy, destSlot, dx, dy, w, h, srcSlot, sx, sy, 255);
}

// An alpha of 255 or more is recorded as an opaque blend, which can supersede what it covers; 1 to
// 254 becomes a constant blend, which cannot. At 0 or below nothing is recorded.
void CVramLog::OnBlend(int32_t destSlot, int32_t dx, int32_t dy, int32_t w, int32_t h,
                       int32_t srcSlot, int32_t sx, int32_t sy, int32_t alpha) {
  if (alpha >= 255)
    RecordDerived(kVramOpBlend, destSlot, dx, dy, w, h, srcSlot, sx, sy, 255);
  else if (alpha >= 1)
    RecordDerived(kVramOpConstantBlend, destSlot, dx, dy, w, h, srcSlot, sx, sy, alpha);
}

// Full opacity is recorded as a transparent copy, because the source's alpha plane still decides
// what shows. Neither form supersedes the records underneath.
void CVramLog::OnAlphaBlend(int32_t destSlot, int32_t dx, int32_t dy, int32_t w, int32_t h,
                            int32_t srcSlot, int32_t sx, int32_t sy, int32_t opacity) {
  if (opacity >= 255)
    RecordDerived(kVramOpTransparentCopy, destSlot, dx, dy, w, h, srcSlot, sx, sy, 255);
  else if (opacity >= 1)
    RecordDerived(kVramOpAlphaBlend, destSlot, dx, dy, w, h, srcSlot, sx, sy, opacity);
}

// Records a copy as the source records visible inside the copied area, moved to the destination.
// Nothing is recorded if either rectangle clips away or no source record lies in the area.
void CVramLog::RecordDerived(uint32_t operation, int32_t destSlot, int32_t dx, int32_t dy,
                             int32_t w, int32_t h, int32_t srcSlot, int32_t sx, int32_t sy,
                             int32_t opacity) {
  if (m_replaying) return;
  if (destSlot < 0 || destSlot >= kVramSlotCount || srcSlot < 0 || srcSlot >= kVramSlotCount ||
      opacity < 1)
    return;
  int32_t dw = 0, dh = 0, sw = 0, sh = 0;
  GetSlotSize(destSlot, dw, dh);
  GetSlotSize(srcSlot, sw, sh);
  // Clip D and S to their surfaces, relative to their corners, and keep the common part.
  SurfaceRect dc = ClipTo(dx, dy, int64_t{dx} + w, int64_t{dy} + h, dw, dh);
  SurfaceRect sc = ClipTo(sx, sy, int64_t{sx} + w, int64_t{sy} + h, sw, sh);
  if (dc.IsEmpty() || sc.IsEmpty()) return;
  // Both clipped rectangles are made relative to their own unclipped corners so they can be
  // compared. With dx -10, sx 0 and w 50, the destination keeps 10 to 50 and the source 0 to 50;
  // the common 10 to 50 becomes 0 to 40 in the destination and 10 to 50 in the source.
  SurfaceRect dRel{dc.left - dx, dc.top - dy, dc.right - dx, dc.bottom - dy};
  SurfaceRect sRel{sc.left - sx, sc.top - sy, sc.right - sx, sc.bottom - sy};
  SurfaceRect common = Intersect(dRel, sRel);
  if (common.IsEmpty()) return;
  SurfaceRect d2{dx + common.left, dy + common.top, dx + common.right, dy + common.bottom};
  SurfaceRect s2{sx + common.left, sy + common.top, sx + common.right, sy + common.bottom};

  uint32_t src = static_cast<uint32_t>(srcSlot);
  uint32_t dst = static_cast<uint32_t>(destSlot);
  // Results are gathered apart from the log because appending to m_records inside the loop would
  // invalidate its iterators. It also lets a slot be copied onto itself without the new records
  // being read as sources.
  std::vector<VramLogRecord> derived;
  for (const VramLogRecord& r : m_records) {
    if (r.slot != src) continue;
    if (r.type != kVramLogPicture && r.type != kVramLogFill && r.type != kVramLogFillRect) continue;
    SurfaceRect i = Intersect(r.dest, s2);
    if (i.IsEmpty()) continue;
    VramLogRecord d = r;
    d.slot = dst;
    // The offset inside the copied area carries over. With s2 at {10, 10, 60, 60}, d2 starting at
    // 200, 100 and a source record at {30, 0, 100, 40}, the overlap is {30, 10, 60, 40} and lands
    // at {220, 100, 250, 130}.
    int32_t left = d2.left + std::abs(i.left - s2.left);
    int32_t top = d2.top + std::abs(i.top - s2.top);
    d.dest = {left, top, left + i.Width(), top + i.Height()};
    if (r.type == kVramLogPicture) {
      // The overlap's offset inside the record is added to the picture position. In the same
      // example, a picture shown from its origin gives a source of {0, 10, 30, 40}. Fills have one
      // colour, so theirs just starts at zero.
      int32_t l = r.src.left + std::abs(i.left - r.dest.left);
      int32_t t = r.src.top + std::abs(i.top - r.dest.top);
      d.src = {l, t, l + i.Width(), t + i.Height()};
    } else {
      d.src = {0, 0, i.Width(), i.Height()};
    }
    if (opacity < 255) {
      // The stored games were written with exactly this unsigned arithmetic.
      uint32_t a = r.colour >> 24;
      // Dividing first keeps the product within 32 bits. Alpha 255 at opacity 128 gives 128; alpha
      // 128 at opacity 128 gives 64. The mask then removes the fraction left in the lower bits.
      uint32_t scaled = (a << 24) / 255u * static_cast<uint32_t>(opacity);
      d.colour = (r.colour & 0x00FFFFFFu) | (scaled & 0xFF000000u);
    }
    derived.push_back(d);
  }
  if (derived.empty()) return;
  for (size_t k = 0; k < derived.size(); ++k) {
    VramLogRecord& d = derived[k];
    // Only an opaque copy of an opaque record hides what lies below. The test reads the operation
    // inherited from the source record, so it must run before the head's operation is replaced.
    if ((operation == kVramOpCopy || operation == kVramOpBlend) && (d.colour >> 24) == 0xFF &&
        d.operation != kVramOpTransparentCopy && d.operation != kVramOpConstantBlend &&
        d.operation != kVramOpAlphaBlend)
      MarkCovered(dst, d.dest);
    // The head alone receives the new operation and the group's size; the rest keep the values of
    // the records they came from. PruneSlot uses the size to hold on to the head while a later
    // member is visible.
    if (k == 0) {
      d.operation = operation;
      d.groupCount = static_cast<uint32_t>(derived.size());
    }
    Append(d);
  }
  PruneSlot(dst);
}

// Thirteen words fill 52 bytes and the name the last 16, making 68. DecodeRecord must read the
// same order; negative coordinates pass through as two's complement.
void CVramLog::EncodeRecord(const VramLogRecord& r, uint8_t* out) {
  uint32_t words[13] = {r.slot,
                        r.type,
                        static_cast<uint32_t>(r.dest.left),
                        static_cast<uint32_t>(r.dest.top),
                        static_cast<uint32_t>(r.dest.right),
                        static_cast<uint32_t>(r.dest.bottom),
                        static_cast<uint32_t>(r.src.left),
                        static_cast<uint32_t>(r.src.top),
                        static_cast<uint32_t>(r.src.right),
                        static_cast<uint32_t>(r.src.bottom),
                        r.colour,
                        r.operation,
                        r.groupCount};
  for (int i = 0; i < 13; ++i) Put32(out + 4 * i, words[i]);
  std::memcpy(out + 52, r.name, 16);
}

// Nothing is judged here beyond ending the name. Values from a file need IsValidVramLogRecord
// before they are used.
VramLogRecord CVramLog::DecodeRecord(const uint8_t* in) {
  VramLogRecord r;
  auto s32 = [in](int i) { return static_cast<int32_t>(Get32(in + 4 * i)); };
  r.slot = Get32(in);
  r.type = Get32(in + 4);
  r.dest = {s32(2), s32(3), s32(4), s32(5)};
  r.src = {s32(6), s32(7), s32(8), s32(9)};
  r.colour = Get32(in + 40);
  r.operation = Get32(in + 44);
  r.groupCount = Get32(in + 48);
  std::memcpy(r.name, in + 52, 16);
  r.name[15] = 0;  // a damaged name still ends inside the field
  return r;
}

std::unique_ptr<uint8_t[]> CVramLog::Serialize(uint32_t& size) const {
  size = 0;
  std::vector<const VramLogRecord*> order;
  order.reserve(m_records.size());
  // One pass per slot groups the records while keeping their order within the slot, so later
  // drawing still comes later on replay.
  for (uint32_t slot = 0; slot < static_cast<uint32_t>(kVramSlotCount); ++slot)
    for (const VramLogRecord& r : m_records)
      if (r.slot == slot) order.push_back(&r);
  if (order.empty()) return nullptr;
  uint32_t n = static_cast<uint32_t>(order.size());
  // Two records give 16 + 2 * 68 = 152 bytes.
  uint32_t total = kVramLogHeaderSize + kVramLogRecordSize * n;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[total]());
  if (!block) return nullptr;
  Put32(block.get(), total);
  Put32(block.get() + 4, kVramLogHeaderSize);
  Put32(block.get() + 8, n);
  Put32(block.get() + 12, kVramLogRecordSize);
  for (uint32_t i = 0; i < n; ++i)
    EncodeRecord(*order[i], block.get() + kVramLogHeaderSize + kVramLogRecordSize * i);
  size = total;
  return block;
}

bool CVramLog::Restore(const uint8_t* block, size_t length, int32_t shownSlot) {
  m_shownSlotAtRestore = shownSlot;
  // The old log is discarded before the block is checked, so a false result leaves the log empty.
  m_records.clear();
  if (!block || length < kVramLogHeaderSize) return false;
  // The count is taken from the header as stored games expect, but never beyond the block.
  size_t n = Get32(block + 8);
  // A header that claims 5 records in a block of 300 bytes yields (300 - 16) / 68 = 4. The
  // header's other three words are not read.
  n = std::min(n, (length - kVramLogHeaderSize) / kVramLogRecordSize);
  std::vector<VramLogRecord> records;
  records.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    VramLogRecord r = DecodeRecord(block + kVramLogHeaderSize + kVramLogRecordSize * i);
    if (IsValidVramLogRecord(r)) records.push_back(r);
  }
  // Set before the first SetupVram call, so recording calls made while slots are set up or drawn
  // return at once.
  m_replaying = 1;
  // All sizes are settled before any drawing, because a slot replaced later would lose what was
  // drawn. A slot that already has the right size keeps its surface.
  for (const VramLogRecord& r : records) {
    if (r.type != kVramLogCreated || !m_display) continue;
    int32_t w = r.dest.right, h = r.dest.bottom;
    const CDibSurface* s = m_display->GetVram(static_cast<int32_t>(r.slot));
    if (!s || s->GetWidth() != w || s->GetHeight() != h)
      m_display->SetupVram(static_cast<int32_t>(r.slot), w, h);
  }
  // The shown slot's picture records only load pictures. They go first, so copies of those
  // pictures into slots numbered below the shown one (earlier in the block) are drawn too.
  auto loadsOnly = [shownSlot](const VramLogRecord& r) {
    return r.type == kVramLogPicture && static_cast<int32_t>(r.slot) == shownSlot;
  };
  for (const VramLogRecord& r : records)
    if (loadsOnly(r)) ReplayRecord(r);
  // The rest runs in stored order, so within a slot newer records paint over older ones.
  for (const VramLogRecord& r : records)
    if (!loadsOnly(r)) ReplayRecord(r);
  // The kept records become the log as they were read; replaying does not prune or renumber them.
  m_records = std::move(records);
  m_replaying = 0;
  ClearReplayCache();
  return true;
}

// The match is exact, byte for byte, against the name ReplayPicture wrote into the surface.
const CDibSurface* CVramLog::FindCached(const char* name) const {
  for (const auto& s : m_replayCache)
    if (std::strcmp(s->m_name, name) == 0) return s.get();
  return nullptr;
}

void CVramLog::ClearReplayCache() { m_replayCache.clear(); }

// Created and superseded records fall through without drawing; a slot without a surface is passed
// over.
void CVramLog::ReplayRecord(const VramLogRecord& r) {
  if (!m_display) return;
  CDibSurface* target = m_display->GetVram(static_cast<int32_t>(r.slot));
  if (!target) return;
  if (r.type == kVramLogPicture)
    ReplayPicture(r, *target);
  else if (r.type == kVramLogFill || r.type == kVramLogFillRect)
    ReplayFill(r, *target);
}

// A record of the shown slot loads its picture into the cache and never draws. A record of another
// slot draws from the cache and never loads, so it is skipped if its picture was not loaded
// before.
void CVramLog::ReplayPicture(const VramLogRecord& r, CDibSurface& target) {
  if (r.name[0] == 0) return;
  const CDibSurface* pic = FindCached(r.name);
  bool shown = static_cast<int32_t>(r.slot) == m_shownSlotAtRestore;
  if (!pic && shown && !IsRefusedGameName(r.name)) {
    std::unique_ptr<CDibSurface> loaded = m_display->GetGame().LoadSurface(r.name, false);
    if (loaded) {
      // The surface takes the record's spelling of the name because FindCached compares against
      // it. Clearing the field first supplies the terminator that the copy leaves out.
      std::memset(loaded->m_name, 0, sizeof(loaded->m_name));
      std::memcpy(loaded->m_name, r.name, std::strlen(r.name));
      m_replayCache.push_back(std::move(loaded));
    }
    return;
  }
  if (shown || !pic) return;
  DrawByOperation(r, target, *pic, r.src);
}

void CVramLog::ReplayFill(const VramLogRecord& r, CDibSurface& target) {
  uint8_t red = static_cast<uint8_t>(r.colour), green = static_cast<uint8_t>(r.colour >> 8),
          blue = static_cast<uint8_t>(r.colour >> 16);
  // Black gets alpha 0 and other colours 255. The alpha in the record's colour is a blend strength
  // instead, and is used in DrawByOperation.
  uint8_t alpha = (red | green | blue) ? 255 : 0;
  if (r.operation == kVramOpDirect) {
    if (r.type == kVramLogFill)
      target.Fill(red, green, blue, alpha);
    else
      target.FillRectRgb(r.dest, red, green, blue);
    return;
  }
  // Only the part inside the slot can show, so the temporary never exceeds the slot.
  SurfaceRect visible = ClipTo(r.dest.left, r.dest.top, r.dest.right, r.dest.bottom,
                               target.GetWidth(), target.GetHeight());
  if (visible.IsEmpty()) return;
  CDibSurface temp;
  if (!temp.Create32Bit(visible.Width(), visible.Height())) return;
  // A whole-slot fill also set the slot's alpha plane, which the alpha blend and the
  // transparent copy drew through; without the plane they would draw nothing or everything.
  // Opaque copies left the destination's plane alone, so they get none.
  bool throughAlpha = r.operation == kVramOpTransparentCopy || r.operation == kVramOpAlphaBlend;
  if (r.type == kVramLogFill && throughAlpha &&
      !temp.AllocAlpha(visible.Width(), visible.Height(), true))
    return;
  temp.Fill(red, green, blue, alpha);
  // The destination is replaced by its visible part so that drawing starts at the clipped corner.
  // A fill at {-20, 0, 80, 50} becomes an 80 by 50 surface drawn at 0, 0; being one colour, it
  // needs no matching source offset.
  VramLogRecord moved = r;
  moved.dest = visible;
  DrawByOperation(moved, target, temp, {0, 0, visible.Width(), visible.Height()});
}

// The size drawn comes from srcRect; the record gives only the corner, the operation and, for the
// two partial blends, the strength from its alpha byte. Direct, copy and blend are all opaque here
// and share one path.
void CVramLog::DrawByOperation(const VramLogRecord& r, CDibSurface& target,
                               const CDibSurface& source, SurfaceRect srcRect) {
  SurfacePoint at{r.dest.left, r.dest.top};
  uint8_t a = static_cast<uint8_t>(r.colour >> 24);
  switch (r.operation) {
    case kVramOpDirect: case kVramOpCopy: case kVramOpBlend:
      target.BlitWithAlphaPlane(at, source, srcRect);
      break;
    case kVramOpTransparentCopy:
      target.BlitAlpha(at, source, srcRect, nullptr);
      break;
    case kVramOpConstantBlend:
      CDisplay::BlendSurfaces(&source, srcRect.left, srcRect.top, srcRect.Width(), srcRect.Height(),
                              &target, at.x, at.y, a, nullptr, nullptr);
      break;
    case kVramOpAlphaBlend:
      CDisplay::AlphaBlendSurfaces(&source, srcRect.left, srcRect.top, srcRect.Width(),
                                   srcRect.Height(), &target, at.x, at.y, a, nullptr, nullptr);
      break;
    default: break;
  }
}
