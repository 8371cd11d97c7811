/*
 * Turns a hand-written description of a game state into a slot record and appends it, encoded, to
 * a save image. Texts are cut to their fields, and flag or variable numbers out of range are
 * dropped. Colour fills become a log of fixed-size records behind a 16-byte header.
 */
#include "tools/lib/SaveSlotWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {

// The four bytes must already exist; this does not grow the vector.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v) { WriteLe32(&b[at], v); }

// One log record: slot, type, destination and source {0, 0, w, h}, colour, operation 1.
void AppendLogRecord(std::vector<uint8_t>& b, uint32_t slot, uint32_t type, uint32_t w,
                     uint32_t h, uint32_t colour) {
  // The new bytes are zero, so fields not written below, such as the rectangles' left and top,
  // stay 0.
  const size_t r = b.size();
  b.resize(r + 68, 0);
  Put(b, r, slot);
  Put(b, r + 4, type);
  Put(b, r + 16, w);
  Put(b, r + 20, h);
  Put(b, r + 32, w);
  Put(b, r + 36, h);
  Put(b, r + 40, colour);
  Put(b, r + 44, 1);
}

}  // namespace

SaveSlotRecord BuildSaveSlotRecord(const SaveSlotContent& content) {
  SaveSlotRecord r;
  r.time = content.time;
  std::memcpy(r.texts, content.title.data(), std::min<size_t>(content.title.size(), 79));
  std::memcpy(r.texts + 80, content.subtitle.data(), std::min<size_t>(content.subtitle.size(), 79));
  r.flags.assign(content.flagBytes, 0);
  // Flag 10 is bit 2 of byte 1.
  for (int32_t f : content.setFlags)
    if (f >= 0 && uint32_t(f / 8) < content.flagBytes) r.flags[size_t(f / 8)] |= uint8_t(1u << (f % 8));
  r.variables.assign(content.variables, 0);
  for (const auto& [index, value] : content.values)
    if (index >= 0 && uint32_t(index) < content.variables) r.variables[size_t(index)] = value;
  r.hasSoundState = content.withSound;
  std::memcpy(r.soundState + 64, content.musicLoop.data(), std::min<size_t>(content.musicLoop.size(), 63));
  r.soundState[128] = content.musicLoop.empty() ? 0 : 1;
  std::memcpy(r.imageName, content.imageName.data(), std::min<size_t>(content.imageName.size(), 259));

  std::vector<SaveSlotContent::Fill> fills = content.fills;
  // Ordered by slot; fills of the same slot keep their given order.
  std::stable_sort(fills.begin(), fills.end(),
                   [](const auto& a, const auto& b) { return a.slot < b.slot; });
  if (!fills.empty()) {
    std::vector<uint8_t> log(16, 0);
    for (const auto& f : fills) {
      AppendLogRecord(log, f.slot, 0, f.width, f.height, 0xFFFFFFFFu);
      // Red is the lowest byte: r 255, g 128, b 0 gives 0xFF0080FF.
      AppendLogRecord(log, f.slot, 4, f.width, f.height,
                      0xFF000000u | uint32_t(f.b) << 16 | uint32_t(f.g) << 8 | f.r);
    }
    // Filled in last, when the size is known: one fill makes two records, so 16 + 136 = 152 bytes
    // and a count of 2.
    Put(log, 0, uint32_t(log.size()));
    Put(log, 4, 16);
    Put(log, 8, uint32_t((log.size() - 16) / 68));
    Put(log, 12, 68);
    r.vramLog = std::move(log);
  }
  return r;
}

void PutSaveSlot(CSaveFileImage& image, int32_t slot, const SaveSlotContent& content) {
  image.AppendEntry(uint32_t(slot), EncodeSaveSlotRecord(BuildSaveSlotRecord(content)),
                    uint32_t(slot) + 3);
}
