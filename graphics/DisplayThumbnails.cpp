// The thumbnails of saved games: made from the shown picture, and read back from a slot record
// of the save file into a VRAM slot.
#include <cstring>
#include <memory>
#include <vector>

#include "files/SaveFile.h"
#include "graphics/Display.h"

// Shrinks a whole picture to a small block of packed three-byte pixels for a save record, and
// turns such a block back into a surface to draw into a slot. Both directions go through a 32-bit
// scratch surface and must agree on the layout: rows from the top, no padding, fourth byte
// dropped.
static_assert(kThumbnailSize == kSaveSlotThumbnailSize, "a thumbnail fills its slot-record field");

// The named picture is loaded afresh when there is one; with no name, or when loading fails, the
// slot's surface is used, -1 meaning the shown one.
void CDisplay::MakeThumbnail(uint8_t* out, int32_t slot) {
  if (!out) return;
  const char* imageName = m_game->GetShownImageName();
  if (imageName && imageName[0]) {
    std::unique_ptr<CDibSurface> pic = m_game->LoadSurface(imageName, true);
    if (pic) {
      ThumbnailFrom(out, pic.get());
      return;
    }
  }
  ThumbnailFrom(out, slot == -1 ? GetShownSurface() : GetVram(slot));
}

void CDisplay::ThumbnailFrom(uint8_t* out, const CDibSurface* surface) {
  if (!out) return;
  // Cleared before the checks, so each later early return leaves a black thumbnail instead of
  // stale bytes.
  std::memset(out, 0, kThumbnailSize);
  if (!m_shown || !surface) return;
  CDibSurface thumb;
  if (!thumb.Create32Bit(kThumbnailWidth, kThumbnailHeight)) return;
  thumb.StretchFrom(*surface, {0, 0, surface->GetWidth(), surface->GetHeight()},
                    {0, 0, kThumbnailWidth, kThumbnailHeight});
  uint8_t* o = out;
  for (int32_t y = 0; y < kThumbnailHeight; ++y) {
    const uint8_t* row = thumb.GetRow(y);
    for (int32_t x = 0; x < kThumbnailWidth; ++x, o += 3) {
      o[0] = row[x * 4];
      o[1] = row[x * 4 + 1];
      o[2] = row[x * 4 + 2];
    }
  }
}

// A bad save slot or a closed file still draws a black thumbnail and returns true; false means the
// target slot or the scratch surface was unavailable.
bool CDisplay::LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x, int32_t y) {
  CDibSurface* s = GetVram(vramSlot);
  if (!s) return false;
  CDibSurface thumb;
  if (!thumb.Create32Bit(kThumbnailWidth, kThumbnailHeight)) return false;
  thumb.Fill(0, 0, 0, 0);
  CSaveFile* saves = m_game->GetSaveFile();
  if (saveSlot >= 0 && saveSlot < static_cast<int32_t>(kSaveDirEntryCount) && saves &&
      saves->IsOpen()) {
    std::vector<uint8_t> bytes(kThumbnailSize, 0);
    uint64_t at = uint64_t{saves->m_directory[saveSlot].offset} + kSaveSlotThumbnailOffset;
    uint32_t got = saves->m_file.ReadAt(at, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // A short read leaves the rest black, as the surface was filled.
    const uint8_t* p = bytes.data();
    // Just the whole pixels that arrived are copied: 100 bytes give 33 pixels and the odd byte is
    // ignored.
    for (uint32_t i = 0; i < got / 3; ++i, p += 3) {
      uint8_t* px = thumb.GetRow(static_cast<int32_t>(i / kThumbnailWidth)) +
                    (i % kThumbnailWidth) * 4;
      px[0] = p[0];
      px[1] = p[1];
      px[2] = p[2];
    }
  }
  s->Blit({x, y}, thumb, {0, 0, kThumbnailWidth, kThumbnailHeight});
  return true;
}

