/*
 * Works out character advances for text layout and draws smoothed characters. Drawing builds a
 * font of twice the size, renders through a temporary drawing context onto a doubled copy of the
 * target's background, then averages the result back into the target. The target is written only
 * in that last pass, after the steps that can fail.
 */
#include "graphics/SurfaceText.h"

#include <cstring>

#include "graphics/DibSurface.h"
#include "graphics/FontDesc.h"
#include "graphics/SurfaceDC.h"
#include "graphics/TextSettings.h"

FontRequest MakeFontRequest(const FontDesc& desc, int32_t height, int32_t weight, bool italic) {
  FontRequest req;
  req.face.assign(desc.face, strnlen(desc.face, sizeof desc.face));
  req.height = height;
  req.weight = weight;
  req.italic = italic;
  req.charset = desc.charset;
  return req;
}

int32_t CharAdvance(CSurfaceDC* dc, const char* text, int32_t byteCount, int32_t fontSize) {
  CTextSettings& settings = GetTextSettings();
  int32_t language = settings.GetLanguage();
  if (language > 3) return 0;
  if (language == 1 && text && settings.GetFixedPitch() == 0) {
    int32_t cx = 0, cy = 0;
    if (!dc || !dc->GetTextExtent(text, byteCount, cx, cy)) return 0;
    return cx;
  }
  // Half the font size per byte: at size 24 a one-byte character advances 12 and a two-byte one
  // 24.
  return static_cast<int32_t>(int64_t{byteCount} * fontSize / 2);
}

int32_t SupersampledTextOut(CSurfaceDC* dc, int32_t x, int32_t y, const char* text, int32_t byteCount) {
  if (!dc || !text) return -1;
  CDibSurface* target = dc->GetSurface();
  const CFont* font = dc->GetFont();
  if (!target || target->GetDepth() != 32 || !font || !font->IsCreated()) return -1;
  int32_t cx = 0, cy = 0;
  if (!dc->GetTextExtent(text, byteCount, cx, cy)) return -1;
  // Rounds up to a multiple of 4, so cx = 13 gives w = 16. The extra margin holds copied
  // background, which averages back to itself.
  int32_t w = (cx + 3) / 4 * 4, h = (cy + 3) / 4 * 4;
  // The work surface is twice as large each way, hence half the side limit. Empty text ends here
  // too.
  if (w <= 0 || h <= 0 || w > CDibSurface::kMaxSide / 2 || h > CDibSurface::kMaxSide / 2) return -1;

  FontRequest doubled = font->GetRequest();
  doubled.height *= 2;
  doubled.width *= 2;
  CFont big;
  if (!big.CreateFont(doubled)) return -1;
  CDibSurface work;
  if (!work.Create32Bit(w * 2, h * 2)) return -1;

  // The background under the character, doubled.
  for (int32_t j = 0; j < h * 2; ++j) {
    // Each target row feeds two work rows. Rows and columns outside the target are not copied, and
    // the averaging pass skips the same ones.
    int64_t sy = int64_t{y} + j / 2;
    if (sy < 0 || sy >= target->GetHeight()) continue;
    const uint8_t* s = target->GetRow(static_cast<int32_t>(sy));
    uint8_t* d = work.GetRow(j);
    for (int32_t i = 0; i < w * 2; ++i) {
      int64_t sx = int64_t{x} + i / 2;
      if (sx >= 0 && sx < target->GetWidth()) std::memcpy(d + i * 4, s + sx * 4, 4);
    }
  }
  CSurfaceDC workDc(&work);
  workDc.SelectFont(&big);
  workDc.SetTextColor(dc->GetTextColor());
  workDc.SetBkColor(dc->GetBkColor());
  workDc.SetBkMode(dc->GetBkMode());
  if (!workDc.TextOut(0, 0, text, byteCount)) return -1;

  for (int32_t j = 0; j < h; ++j) {
    int64_t ty = int64_t{y} + j;
    if (ty < 0 || ty >= target->GetHeight()) continue;
    const uint8_t* r0 = work.GetRow(j * 2);
    const uint8_t* r1 = work.GetRow(j * 2 + 1);
    uint8_t* d = target->GetRow(static_cast<int32_t>(ty));
    for (int32_t i = 0; i < w; ++i) {
      int64_t tx = int64_t{x} + i;
      if (tx < 0 || tx >= target->GetWidth()) continue;
      for (int k = 0; k < 3; ++k) {
        // One target pixel covers two 4-byte work pixels in each of two rows, hence i * 8. Samples
        // 255, 255, 0 and 0 average to 127.
        int sum = r0[i * 8 + k] + r0[i * 8 + 4 + k] + r1[i * 8 + k] + r1[i * 8 + 4 + k];
        d[tx * 4 + k] = static_cast<uint8_t>(sum / 4);
      }
      d[tx * 4 + 3] = 0;
    }
  }
  return 0;
}
