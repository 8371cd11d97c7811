#include "graphics/Display.h"
#include "graphics/TextStreamReader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/FileSource.h"
#include "files/SaveFile.h"
#include "app/GameApp.h"
#include "graphics/BlendKernels.h"
#include "graphics/EffectKernels.h"
#include "graphics/SurfaceText.h"
#include "platform/ShiftJis.h"

namespace {

constexpr SurfaceRect kScreenRect{0, 0, kScreenWidth, kScreenHeight};

// The area both surfaces share for a copy of {x, y, x + w, y + h} to (dx, dy).
bool ClipPair(const CDibSurface& source, int32_t x, int32_t y, int32_t w, int32_t h,
              const CDibSurface& dest, int32_t dx, int32_t dy, SurfaceRect& outDest,
              SurfaceRect& outSrc) {
  if (w <= 0 || h <= 0) return false;
  SurfacePoint p{dx, dy};
  SurfaceRect r = RectFromSize(x, y, w, h);
  if (!dest.ClipBlit(p, source, r)) return false;
  outSrc = r;
  outDest = {p.x, p.y, p.x + r.Width(), p.y + r.Height()};
  return true;
}

}  // namespace

void CDisplayHost::GetFontFace(std::string& face, uint32_t& charset) {
  face = SjisText("ＭＳ ゴシック");
  charset = 128;
}

CDisplay::CDisplay(CDisplayHost* host, uint8_t hasMmx)
    : m_hasMmx(hasMmx), m_host(host), m_vramLog(this) {}

CDisplay::CDisplay(std::unique_ptr<CDisplayHost> host, uint8_t hasMmx)
    : m_hasMmx(hasMmx), m_ownedHost(std::move(host)), m_host(m_ownedHost.get()), m_vramLog(this) {}

CDisplay::~CDisplay() = default;

int32_t CDisplay::Init() {
  for (int32_t i = 0; i < 2; ++i) {
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(kScreenWidth, kScreenHeight)) return 0;
    m_vram[i] = std::move(s);
  }
  auto back = std::make_unique<CDibSurface>();
  if (!back->Create32Bit(kScreenWidth, kScreenHeight)) return 0;
  m_backBuffer = std::move(back);
  // The message window holder comes with the message window; until then the display runs
  // without one.
  return 1;
}

void CDisplay::Update(uint32_t now) {
  if (m_state == 2) ScrollBoxUpdate(now);
  else if (m_state == 3) QuakeUpdate(now);
}

CDibSurface* CDisplay::GetShownSurface() const {
  if (m_shownSlot < 0 || m_shownSlot >= kVramSlotCount) return nullptr;
  return m_vram[m_shownSlot].get();
}

CDibSurface* CDisplay::GetVram(int32_t slot) const {
  int32_t i = SlotIndex(slot);
  return i < 0 ? nullptr : m_vram[i].get();
}

// --- repaints ---

void CDisplay::RepaintWindow(const SurfaceRect& windowRect) {
  SurfaceRect r = RectIntersection(windowRect, kScreenRect);
  if (r.IsEmpty() || !m_host) return;
  m_host->RepaintNow(r);
}

void CDisplay::RepaintSlotRect(int32_t slot, const SurfaceRect& slotRect) {
  if (!IsSlotShown(slot)) return;
  RepaintWindow(RectOffset(slotRect, -int64_t{m_originX}, -int64_t{m_originY}));
}

void CDisplay::RepaintFull(int32_t slot) {
  if (IsSlotShown(slot)) RepaintWindow(kScreenRect);
}

// --- slots ---

uint64_t CDisplay::DefaultVramBudget() {
  const uint64_t cap = uint64_t{1} << 30;
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return cap;
  // A quarter of the machine's memory on small machines, never less than a few full screens.
  uint64_t share = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4;
  return std::clamp<uint64_t>(share, uint64_t{64} << 20, cap);
}

uint64_t CDisplay::GetVramBytes(int32_t exceptSlot) const {
  uint64_t total = 0;
  for (int32_t i = 0; i < kVramSlotCount; ++i) {
    const CDibSurface* s = m_vram[i].get();
    if (!s || i == exceptSlot) continue;
    uint64_t pixels = uint64_t(s->GetWidth()) * uint64_t(s->GetHeight());
    total += pixels * uint64_t(s->GetDepth() / 8) + (s->HasAlpha() ? pixels : 0);
  }
  return total;
}

int32_t CDisplay::SetupVram(int32_t slot, int32_t width, int32_t height) {
  if (slot < 0 || slot >= kVramSlotCount) return 0;
  m_vram[slot].reset();
  m_vramLog.OnRelease(slot);
  if (width > 0 && height > 0) {
    // Pixels and alpha plane: beyond the budget the set-up fails as if memory had run out.
    if (GetVramBytes(-1) + uint64_t(width) * uint64_t(height) * 5 > m_vramBudget) return 0;
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(width, height) || !s->AllocAlpha(width, height, true)) return 0;
    s->Fill(0, 0, 0, 0);
    m_vram[slot] = std::move(s);
    m_vramLog.OnSetup(slot, width, height);
  }
  RepaintFull(slot);
  return 1;
}

void CDisplay::ShowVram(int32_t slot, int32_t x, int32_t y) {
  if (slot < 0 || slot >= kVramSlotCount) return;
  if (m_shown && m_shownSlot == slot && m_originX == x && m_originY == y) return;
  if (!m_vram[slot] || m_vram[slot]->GetDepth() != 32) return;
  m_shown = 1;
  m_shownSlot = slot;
  m_originX = x;
  m_originY = y;
  RepaintWindow(kScreenRect);
}

void CDisplay::HideDisplay() {
  if (!m_shown) return;
  m_shown = 0;
  RepaintWindow(kScreenRect);
}

int32_t CDisplay::LoadImageToVram(int32_t slot, const char* name) {
  int32_t i = SlotIndex(slot);
  if (i < 0 || !name) return 0;
  std::string file = name;
  AppendDefaultExtension(file, ".pxq");
  if (m_vram[i] && m_vram[i]->GetDepth() == 8) {
    m_vram[i].reset();
    m_vramLog.OnRelease(i);
  }
  if (!m_host) return 0;
  std::unique_ptr<CDibSurface> pic = m_host->LoadSurface(file.c_str(), false);
  if (!pic) return 0;
  int32_t pw = pic->GetWidth(), ph = pic->GetHeight();
  // The slot afterwards holds at least the picture's size; it must fit the budget.
  const uint64_t w = uint64_t(std::max(pw, m_vram[i] ? m_vram[i]->GetWidth() : 0));
  const uint64_t h = uint64_t(std::max(ph, m_vram[i] ? m_vram[i]->GetHeight() : 0));
  if (GetVramBytes(i) + w * h * 5 > m_vramBudget) return 0;
  if (!m_vram[i]) {
    m_vram[i] = std::move(pic);
    m_vramLog.OnImage(i, file.c_str(), pw, ph);
  } else {
    CDibSurface& old = *m_vram[i];
    if (pw >= old.GetWidth() && ph >= old.GetHeight()) {
      m_vram[i] = std::move(pic);
    } else {
      int32_t w = std::max(pw, old.GetWidth()), h = std::max(ph, old.GetHeight());
      auto grown = std::make_unique<CDibSurface>();
      if (!grown->Create32Bit(w, h)) return 0;
      if (pic->HasAlpha() && !grown->AllocAlpha(w, h, true)) return 0;
      SurfacePoint at{0, 0};
      SurfaceRect all{0, 0, pw, ph};
      grown->BlitWithAlphaPlane(at, *pic, all);
      m_vram[i] = std::move(grown);
    }
    m_vramLog.OnRelease(i);
    m_vramLog.OnImage(i, file.c_str(), m_vram[i]->GetWidth(), m_vram[i]->GetHeight());
  }
  RepaintSlotRect(i, {0, 0, pw, ph});
  return 1;
}

// --- drawing into slots ---

void CDisplay::FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b) {
  CDibSurface* s = GetVram(slot);
  if (!s) return;
  int32_t i = SlotIndex(slot);
  s->Fill(r, g, b, (r | g | b) ? 255 : 0);
  m_vramLog.OnFill(i, r, g, b);
  RepaintFull(i);
}

void CDisplay::FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t invert) {
  CDibSurface* s = GetVram(slot);
  if (!s) return;
  int32_t i = SlotIndex(slot);
  SurfaceRect rect = RectFromSize(x, y, w, h);
  if (invert) {
    s->InvertRect(rect, r, g, b);
  } else {
    s->FillRectRgb(rect, r, g, b);
    m_vramLog.OnFillRect(i, x, y, w, h, r, g, b);
  }
  RepaintSlotRect(i, RectIntersection(rect, {0, 0, s->GetWidth(), s->GetHeight()}));
}

void CDisplay::CopyToVram(int32_t slot, SurfacePoint dest, const CDibSurface& source,
                          SurfaceRect srcRect, SurfaceRect* outRect) {
  CDibSurface* s = GetVram(slot);
  if (!s) return;
  SurfaceRect touched;
  s->Blit(dest, source, srcRect, &touched);
  if (outRect && IsSlotShown(SlotIndex(slot))) *outRect = touched;
}

void CDisplay::CopyToVramWithAlpha(int32_t slot, SurfacePoint dest, const CDibSurface& source,
                                   SurfaceRect srcRect) {
  CDibSurface* s = GetVram(slot);
  if (!s) return;
  s->BlitWithAlphaPlane(dest, source, srcRect);
}

void CDisplay::CopyVram(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t destSlot, int32_t dx, int32_t dy) {
  CDibSurface* src = GetVram(srcSlot);
  CDibSurface* dst = GetVram(destSlot);
  if (!src || !dst) return;
  int32_t d = SlotIndex(destSlot);
  SurfacePoint at{dx, dy};
  SurfaceRect rect = RectFromSize(x, y, w, h);
  SurfaceRect touched;
  dst->Blit(at, *src, rect, &touched);
  m_vramLog.OnCopy(d, dx, dy, w, h, SlotIndex(srcSlot), x, y);
  RepaintSlotRect(d, touched);
}

void CDisplay::CopyVramTransparent(int32_t srcSlot, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t destSlot, int32_t dx, int32_t dy) {
  CDibSurface* src = GetVram(srcSlot);
  CDibSurface* dst = GetVram(destSlot);
  if (!src || !dst) return;
  int32_t d = SlotIndex(destSlot);
  SurfacePoint at{dx, dy};
  SurfaceRect touched;
  dst->BlitAlpha(at, *src, RectFromSize(x, y, w, h), &touched);
  m_vramLog.OnCopyTransparent(d, dx, dy, w, h, SlotIndex(srcSlot), x, y);
  RepaintSlotRect(d, touched);
}

int32_t CDisplay::StretchVram(int32_t mode, int32_t srcSlot, const SurfaceRect& srcRect,
                              int32_t destSlot, const SurfaceRect& destRect) {
  CDibSurface* src = GetVram(srcSlot);
  CDibSurface* dst = GetVram(destSlot);
  if (!src || !dst) return 0;
  if (mode == 0) {
    dst->StretchFrom(*src, srcRect, destRect);
  } else if (mode == 1) {
    int32_t l = std::min(destRect.left, destRect.right), t = std::min(destRect.top, destRect.bottom);
    int32_t w = std::abs(destRect.Width()), h = std::abs(destRect.Height());
    CDibSurface temp;
    if (!temp.Create32Bit(w, h)) return 0;
    // Same orientation inside the temporary, so reversed rectangles still mirror.
    temp.StretchFrom(*src, srcRect,
                     {destRect.left - l, destRect.top - t, destRect.right - l, destRect.bottom - t});
    SurfacePoint at{l, t};
    dst->BlitAlpha(at, temp, {0, 0, w, h}, nullptr);
  } else {
    return 0;
  }
  SurfaceRect norm{std::min(destRect.left, destRect.right), std::min(destRect.top, destRect.bottom),
                   std::max(destRect.left, destRect.right), std::max(destRect.top, destRect.bottom)};
  RepaintSlotRect(SlotIndex(destSlot),
                  RectIntersection(norm, {0, 0, dst->GetWidth(), dst->GetHeight()}));
  return 1;
}

bool CDisplay::BlendSurfaces(const CDibSurface* source, int32_t x, int32_t y, int32_t w, int32_t h,
                             CDibSurface* dest, int32_t dx, int32_t dy, uint8_t alpha,
                             SurfaceRect* outDest, SurfaceRect* outSrc) {
  if (!source || !dest || source->GetDepth() != 32 || dest->GetDepth() != 32) return false;
  SurfaceRect d, s;
  if (!ClipPair(*source, x, y, w, h, *dest, dx, dy, d, s)) {
    if (outDest) *outDest = {};
    if (outSrc) *outSrc = {};
    return true;
  }
  bool self = source == dest;
  bool upward = self && d.top > s.top;
  std::vector<uint8_t> row(self ? static_cast<size_t>(s.Width()) * 4 : 0);
  for (int32_t j = 0; j < s.Height(); ++j) {
    int32_t k = upward ? s.Height() - 1 - j : j;
    const uint8_t* sp = source->GetRow(s.top + k) + s.left * 4;
    if (self) {
      std::memcpy(row.data(), sp, row.size());
      sp = row.data();
    }
    MixRowConstant(dest->GetRow(d.top + k) + d.left * 4, sp, static_cast<size_t>(s.Width()), alpha);
  }
  if (outDest) *outDest = d;
  if (outSrc) *outSrc = s;
  return true;
}

bool CDisplay::AlphaBlendSurfaces(const CDibSurface* source, int32_t x, int32_t y, int32_t w,
                                  int32_t h, CDibSurface* dest, int32_t dx, int32_t dy,
                                  uint8_t opacity, SurfaceRect* outDest, SurfaceRect* outSrc) {
  if (!source || !dest || source->GetDepth() != 32 || dest->GetDepth() != 32) return false;
  SurfaceRect d, s;
  bool any = ClipPair(*source, x, y, w, h, *dest, dx, dy, d, s);
  if (outDest) *outDest = any ? d : SurfaceRect{};
  if (outSrc) *outSrc = any ? s : SurfaceRect{};
  if (!any || !source->HasAlpha()) return true;
  bool self = source == dest;
  bool upward = self && d.top > s.top;
  std::vector<uint8_t> row(self ? static_cast<size_t>(s.Width()) * 4 : 0);
  for (int32_t j = 0; j < s.Height(); ++j) {
    int32_t k = upward ? s.Height() - 1 - j : j;
    const uint8_t* sp = source->GetRow(s.top + k) + s.left * 4;
    const uint8_t* ap =
        source->GetAlpha() + static_cast<size_t>(s.top + k) * source->GetWidth() + s.left;
    if (self) {
      std::memcpy(row.data(), sp, row.size());
      sp = row.data();
    }
    // Pixels whose scaled alpha comes to 0 stay as they are.
    BlendRowAlphaOpacity(dest->GetRow(d.top + k) + d.left * 4, sp, ap, static_cast<size_t>(s.Width()),
                         opacity);
  }
  return true;
}

// --- text ---

void CDisplay::SetTextSize(int32_t height) {
  if (height >= 1) m_textHeight = height;
}

void CDisplay::SetTextStyle(int32_t bold, int32_t italic) {
  m_textBold = bold;
  m_textItalic = italic;
}

void CDisplay::SetTextLayout(int32_t bytesPerLine, int32_t firstIndentedLine, int32_t indent,
                             int32_t maxBytes, uint8_t smooth) {
  m_textLayout[0] = bytesPerLine;
  m_textLayout[1] = firstIndentedLine;
  m_textLayout[2] = indent;
  m_textLayout[3] = maxBytes;
  m_textSmooth = smooth;
}

void CDisplay::SetTextColour(uint8_t r, uint8_t g, uint8_t b) {
  m_textColour[0] = b;
  m_textColour[1] = g;
  m_textColour[2] = r;
}

CFont CDisplay::MakeVramFont(int32_t height, int32_t weight, bool italic) const {
  FontRequest request;
  uint32_t charset = 128;
  if (m_host)
    m_host->GetFontFace(request.face, charset);
  else
    request.face = SjisText("ＭＳ ゴシック");
  request.charset = charset;
  request.height = height;
  request.weight = weight;
  request.italic = italic;
  return CFont(request);
}

void CDisplay::DrawTextVram(int32_t slot, int32_t x, int32_t y, const char* text) {
  CDibSurface* s = GetVram(slot);
  if (!s || !text) return;
  int32_t perLine = m_textLayout[0];
  if (perLine <= 0) return;
  int32_t firstIndented = m_textLayout[1];
  // An indent wider than a line, or a line longer than the buffer, is cut to fit.
  constexpr int32_t kLineMax = 255;
  int32_t indent = std::clamp(m_textLayout[2], 0, std::min(perLine, kLineMax));
  int32_t length = static_cast<int32_t>(std::strlen(text));
  int32_t n = std::min(length, std::max(m_textLayout[3], 0));
  int32_t lines = n / perLine + 1;
  CFont font = MakeVramFont(m_textHeight, m_textBold ? 900 : 400, m_textItalic != 0);
  uint32_t colour = MakeColorRef(m_textColour[2], m_textColour[1], m_textColour[0]);
  const char* rest = text;
  int32_t left = length;
  int32_t widest = 0;
  for (int32_t i = 0; i < lines; ++i) {
    char line[kLineMax + 1] = {};
    int32_t used = 0;
    if (i >= firstIndented) {
      std::memset(line, ' ', static_cast<size_t>(indent));
      used = indent;
    }
    int32_t take = std::min({perLine - used, kLineMax - used, left});
    take = std::max(take, 0);
    std::memcpy(line + used, rest, static_cast<size_t>(take));
    rest += take;
    left -= take;
    int32_t advance = s->DrawText(x, y + i * (m_textHeight + 2), colour, &font, m_textHeight, line,
                                  m_textSmooth);
    widest = std::max(widest, advance);
  }
  RepaintSlotRect(SlotIndex(slot),
                  {x - 2, y - 2, x + widest + 2, y + lines * (m_textHeight + 2)});
}

void CDisplay::DrawTextStream(int32_t slot, int32_t x, int32_t y, const uint8_t* stream,
                              int32_t length) {
  CDibSurface* s = GetVram(slot);
  if (!s || !stream || length <= 0) return;
  CFont font = MakeVramFont(m_textHeight, m_textBold ? 900 : 400, m_textItalic != 0);
  CTextStreamReader reader(stream, length);
  int32_t penX = x;
  int32_t fixedPitch = 0;
  auto drawChar = [&](const char* ch) {
    int32_t saved = g_fixedPitchFlag;
    g_fixedPitchFlag = fixedPitch;
    penX += s->DrawTextRgb(penX, y, m_textColour[2], m_textColour[1], m_textColour[0], &font,
                           m_textHeight, ch, m_textSmooth);
    g_fixedPitchFlag = saved;
  };
  uint8_t code = 0;
  while (reader.ReadCode(code)) {
    if (code == 0) break;
    if (code == 1) {
      uint8_t rgb[3];
      if (!reader.ReadU8(rgb[0]) || !reader.ReadU8(rgb[1]) || !reader.ReadU8(rgb[2])) break;
      SetTextColour(rgb[0], rgb[1], rgb[2]);
    } else if (code == 2) {
      fixedPitch = !fixedPitch;
    } else if (code == 10) {
      // Variable (u16), minimum digits, zero pad, half width.
      uint16_t var = 0;
      uint8_t digits = 0, zeroPad = 0, halfWidth = 0;
      if (!reader.ReadU16(var) || !reader.ReadU8(digits) || !reader.ReadU8(zeroPad) ||
          !reader.ReadU8(halfWidth))
        break;
      char text[600];
      NumberToText(var, digits, zeroPad, text, sizeof(text), halfWidth);
      size_t len = std::strlen(text);
      for (size_t k = 0; k < len; k += 2) {
        char pair[3] = {text[k], k + 1 < len ? text[k + 1] : '\0', '\0'};
        drawChar(pair);
      }
    } else if (code == 0xFF) {
      TextStreamChar c;
      while (reader.PeekChar(c)) {
        reader.TakeChar();
        drawChar(c.bytes);
      }
      reader.EndText();
    }
  }
  RepaintSlotRect(SlotIndex(slot), {x - 2, y - 2, penX + 2, y + m_textHeight + 2});
}

bool CDisplay::DrawTextToSurface(CDibSurface* surface, int32_t x, int32_t y, const char* text,
                                 int32_t smooth, SurfaceRect* outRect, int32_t fontHeight,
                                 uint32_t colour, int32_t spacing, int32_t extraHeight,
                                 int32_t bold) {
  if (!surface || !text || !outRect) return false;
  CFont font = MakeVramFont(fontHeight, bold > 0 ? 900 : 400, m_textItalic != 0);
  surface->DrawTextSpacedRgb(x, y, static_cast<uint8_t>(colour >> 16),
                             static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour), &font,
                             fontHeight, text, smooth, spacing);
  int32_t bytes = static_cast<int32_t>(std::strlen(text));
  *outRect = {x, y, SaturateInt32(x + int64_t{bytes} * fontHeight),
              SaturateInt32(int64_t{y} + fontHeight + extraHeight)};
  return true;
}

void FormatNumberText(int32_t value, int32_t minDigits, int32_t zeroPad, int32_t halfWidth,
                      int32_t language, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  out[0] = 0;
  if (language < 0 || language > 3) return;
  bool full = language == 0 && halfWidth == 0;
  int64_t v = value;
  bool negative = v < 0;
  if (negative) v = -v;
  char digits[24];
  int d = 0;
  do {
    digits[d++] = static_cast<char>(v % 10);
    v /= 10;
  } while (v > 0);
  int32_t n = std::max<int32_t>(d, minDigits);
  std::string text;
  auto put = [&](const char* fw, char hw) {
    if (full) text += fw;
    else text += hw;
  };
  if (negative) put("\x81\x7C", '-');  // "－"
  for (int32_t i = 0; i < n; ++i) {
    int32_t fromRight = n - 1 - i;
    if (fromRight < d) {
      int digit = digits[fromRight];
      if (full) {
        text += '\x82';
        text += static_cast<char>(0x4F + digit);  // "０" raised by the digit
      } else {
        text += static_cast<char>('0' + digit);
      }
    } else if (zeroPad) {
      put("\x82\x4F", '0');
    } else {
      put("\x81\x40", ' ');  // "　"
    }
  }
  size_t len = std::min(text.size(), outSize - 1);
  if (full) len &= ~size_t{1};  // keep double-byte characters whole
  std::memcpy(out, text.data(), len);
  out[len] = 0;
}

void CDisplay::NumberToText(int32_t varIndex, int32_t minDigits, int32_t zeroPad, char* out,
                            size_t outSize, int32_t halfWidth) {
  int32_t value = m_host ? m_host->GetScriptVariable(varIndex) : 0;
  FormatNumberText(value, minDigits, zeroPad, halfWidth, g_language, out, outSize);
}

// --- presentation ---

void CDisplay::CopyToCanvas(const CDibSurface& source, SurfaceRect srcRect, SurfacePoint destPoint) {
  if (!m_host || source.GetDepth() != 32) return;
  uint8_t* canvas = m_host->GetCanvasPixels();
  if (!canvas) return;
  int32_t pitch = m_host->GetCanvasPitch();
  // Clip the source to itself, then the destination to the window.
  int64_t sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
  int64_t dx = destPoint.x, dy = destPoint.y;
  auto clipStart = [](int64_t& s, int64_t& d, int64_t limitS, int64_t limitD) {
    int64_t cut = std::max({int64_t{0}, limitS - s, limitD - d});
    s += cut;
    d += cut;
  };
  clipStart(sl, dx, 0, 0);
  clipStart(st, dy, 0, 0);
  sr = std::min<int64_t>(sr, source.GetWidth());
  sb = std::min<int64_t>(sb, source.GetHeight());
  sr = std::min<int64_t>(sr, sl + (kScreenWidth - dx));
  sb = std::min<int64_t>(sb, st + (kScreenHeight - dy));
  if (sr <= sl || sb <= st) return;
  size_t bytes = static_cast<size_t>(sr - sl) * 4;
  for (int64_t j = 0; j < sb - st; ++j)
    std::memcpy(canvas + static_cast<size_t>(dy + j) * pitch + dx * 4,
                source.GetRow(static_cast<int32_t>(st + j)) + sl * 4, bytes);
  m_host->PresentCanvas({static_cast<int32_t>(dx), static_cast<int32_t>(dy),
                         static_cast<int32_t>(dx + (sr - sl)), static_cast<int32_t>(dy + (sb - st))});
}

void CDisplay::FillCanvasBlack(const SurfaceRect& rect) {
  if (!m_host) return;
  uint8_t* canvas = m_host->GetCanvasPixels();
  SurfaceRect r = RectIntersection(rect, kScreenRect);
  if (!canvas || r.IsEmpty()) return;
  int32_t pitch = m_host->GetCanvasPitch();
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::memset(canvas + static_cast<size_t>(y) * pitch + r.left * 4, 0,
                static_cast<size_t>(r.Width()) * 4);
  m_host->PresentCanvas(r);
}

void CDisplay::BltToWindow(const CDibSurface& source, SurfaceRect srcRect, SurfacePoint destPoint) {
  if (srcRect.left > srcRect.right) std::swap(srcRect.left, srcRect.right);
  if (srcRect.top > srcRect.bottom) std::swap(srcRect.top, srcRect.bottom);
  CopyToCanvas(source, srcRect, destPoint);
}

void CDisplay::Paint(const SurfaceRect* updateRect) {
  CDibSurface* shown = GetShownSurface();
  if (!m_shown || !shown) {
    FillCanvasBlack(kScreenRect);
    return;
  }
  int32_t ox = m_originX, oy = m_originY;
  if (m_quakeActive) {
    int32_t dx = m_quakeDx, dy = m_quakeDy;
    if (m_quakeMode == 2)
      Present(RectOffset({dx, dy, kScreenWidth, kScreenHeight}, ox, oy), {0, 0});
    else
      Present(RectOffset({0, 0, kScreenWidth - dx, kScreenHeight - dy}, ox, oy), {dx, dy});
    FillCanvasBlack({m_quakeBandX, 0, m_quakeBandX + dx, kScreenHeight});
    FillCanvasBlack({0, m_quakeBandY, kScreenWidth, m_quakeBandY + dy});
    return;
  }
  if (updateRect) {
    SurfaceRect r = RectIntersection(*updateRect, kScreenRect);
    if (r.IsEmpty()) return;
    Present(RectOffset(r, ox, oy), {r.left, r.top});
    return;
  }
  Present(RectFromSize(ox, oy, kScreenWidth, kScreenHeight), {0, 0});
}

void CDisplay::Present(const SurfaceRect& srcRect, SurfacePoint destPoint) {
  CDibSurface* shown = GetShownSurface();
  if (!m_backBuffer) return;
  bool movie = m_host && m_host->IsMoviePlaying();
  if (!movie && m_inTransition) {
    if (shown) BltToWindow(*shown, srcRect, destPoint);
    return;
  }
  // The back buffer area being presented: the source rectangle's size at the destination.
  SurfaceRect area = RectIntersection(
      RectFromSize(destPoint.x, destPoint.y, srcRect.Width(), srcRect.Height()), kScreenRect);
  if (area.IsEmpty()) return;
  // Parts of the area that the slot does not cover show black.
  SurfaceRect sub = RectOffset(area, int64_t{srcRect.left} - destPoint.x,
                               int64_t{srcRect.top} - destPoint.y);
  if (shown) {
    SurfaceRect inSlot = RectIntersection(sub, {0, 0, shown->GetWidth(), shown->GetHeight()});
    if (inSlot != sub) m_backBuffer->FillRect(area, 0);
    m_backBuffer->Blit({area.left, area.top}, *shown, sub);
  } else {
    m_backBuffer->FillRect(area, 0);
  }
  DrawScrollBoxView(area);
  if (m_host) m_host->ComposeMessageWindow(*m_backBuffer, {area.left, area.top}, sub);
  CopyToCanvas(*m_backBuffer, area, {area.left, area.top});
}

std::unique_ptr<CDibSurface> CDisplay::CaptureScreen() {
  CDibSurface* shown = GetShownSurface();
  int32_t w = kScreenWidth, h = kScreenHeight;
  if (shown) {
    w = std::max(w, shown->GetWidth());
    h = std::max(h, shown->GetHeight());
  }
  auto capture = std::make_unique<CDibSurface>();
  if (!capture->Create32Bit(w, h)) return nullptr;
  capture->Fill(0, 0, 0, 0);
  if (shown) capture->Blit({0, 0}, *shown, {0, 0, shown->GetWidth(), shown->GetHeight()});
  if (m_host) m_host->ComposeMessageWindow(*capture, {0, 0}, {0, 0, w, h});
  return capture;
}

// --- saved games ---

void CDisplay::MakeThumbnail(uint8_t* out, int32_t slot) {
  if (!out) return;
  const char* imageName = m_host ? m_host->GetShownImageName() : "";
  if (imageName && imageName[0] && m_host) {
    std::unique_ptr<CDibSurface> pic = m_host->LoadSurface(imageName, true);
    if (pic) {
      ThumbnailFrom(out, pic.get());
      return;
    }
  }
  ThumbnailFrom(out, slot == -1 ? GetShownSurface() : GetVram(slot));
}

void CDisplay::ThumbnailFrom(uint8_t* out, const CDibSurface* surface) {
  if (!out) return;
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

bool CDisplay::LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x, int32_t y) {
  CDibSurface* s = GetVram(vramSlot);
  if (!s) return false;
  CDibSurface thumb;
  if (!thumb.Create32Bit(kThumbnailWidth, kThumbnailHeight)) return false;
  thumb.Fill(0, 0, 0, 0);
  if (saveSlot >= 0 && saveSlot < static_cast<int32_t>(kSaveDirEntryCount) && g_saveFile.IsOpen()) {
    std::vector<uint8_t> bytes(kThumbnailSize, 0);
    uint64_t at = uint64_t{g_saveFile.m_directory[saveSlot].offset} + 56;
    uint32_t got = g_saveFile.m_file.ReadAt(at, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // A short read leaves the rest black, as the surface was filled.
    const uint8_t* p = bytes.data();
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

bool ScaleMaskNearest(const uint8_t* source, uint8_t* dest, const SurfaceRect& rect,
                      int32_t sourceStride, int32_t width, int32_t height) {
  if (height < 1 || width < 1 || !source || !dest) return true;
  int64_t rw = rect.Width(), rh = rect.Height();
  for (int32_t r = 0; r < height; ++r) {
    int64_t sy = rect.top + r * rh / height;
    for (int32_t c = 0; c < width; ++c)
      dest[static_cast<size_t>(r) * width + c] =
          source[sy * sourceStride + rect.left + c * rw / width];
  }
  return true;
}

// --- message window forwards ---
// The message window belongs to the text subsystem; while the display has no holder these do
// nothing, as for an absent holder.

void CDisplay::ShowMessageWindow(int32_t, int32_t) {}
void CDisplay::HideMessageWindow(int32_t, int32_t) {}
bool CDisplay::IsMessageWindowSliding() { return false; }
void CDisplay::MsgWndUserSlide(int32_t) {}
int32_t CDisplay::MsgWndGetVisibility() { return 0; }
void CDisplay::MsgWndLButtonDown(uint32_t, SurfacePoint) {}
void CDisplay::MsgWndLButtonUp(uint32_t, SurfacePoint) {}
void CDisplay::MsgWndMouseMove(uint32_t, SurfacePoint) {}
void CDisplay::MsgWndUpdate() {}
bool CDisplay::MsgWndIsWaitingForClick() { return false; }
int32_t CDisplay::MsgWndGetCharUnits() { return 0; }
void CDisplay::MsgWndSetCharUnits(int32_t) {}
void CDisplay::MsgWndStopText() {}
void CDisplay::MsgWndMoveTo(int32_t, int32_t, int32_t) {}
void CDisplay::MsgWndSetTextDelay(int32_t, int32_t) {}
void CDisplay::MsgWndStartText(int32_t, const uint8_t*, int32_t) {}
void CDisplay::MsgWndCloseTextDefault() {}
void CDisplay::MsgWndCloseChoicesDefault() {}
void CDisplay::MsgWndKeyDown(uint32_t) {}
void CDisplay::MsgWndKeyUp(uint32_t) {}
bool CDisplay::MsgWndLogHasTwoPages() { return false; }
CDibSurface* CDisplay::MsgWndGetFrameSurface() { return nullptr; }
void CDisplay::MsgWndResetMouse(SurfacePoint) {}
bool CDisplay::MsgWndCreateFrame(int32_t, const char*, const char*, const char*, const char*,
                                 const char*, const char*) {
  return false;
}
void CDisplay::MsgWndSetStringRegister(int32_t, int32_t, const char*, int32_t) {}
void CDisplay::MsgWndSetFontHeight(int32_t, int32_t) {}
void CDisplay::MsgWndSetFontStyle(int32_t, int32_t) {}
void CDisplay::MsgWndOpenText(int32_t) {}
void CDisplay::MsgWndCloseText(int32_t) {}
void CDisplay::MsgWndCloseChoices(int32_t) {}
void CDisplay::MsgWndSetColour(int32_t, int32_t, uint32_t) {}
void CDisplay::MsgWndSetFontFlag(int32_t, int32_t, int32_t, int32_t) {}
void CDisplay::MsgWndSetTextArea(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void CDisplay::MsgWndSetFrameOrigin(int32_t, int32_t, int32_t) {}
void CDisplay::MsgWndAddVoicePrefix(int32_t, const char*) {}
void CDisplay::MsgWndSetDefaultCharacter(int32_t) {}

