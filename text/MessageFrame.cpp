/*
 * Builds the message window from a frame picture and a text layer of the same size, tracks its
 * place and visibility, and draws both over a target surface. Create has to succeed before MoveTo
 * and Show do anything, and it leaves the window hidden at (0, 0). Drawing changes a surface
 * first, and a separate invalidate call then asks the host to repaint the box. The button bar
 * borrows pointers to the surfaces and is started, opened and closed together with the window.
 * Font, colours and flags are kept here for the text drawn later.
 */
#include "text/MessageFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/Display.h"
#include "text/MessageWindowHost.h"

CMessageFrame::CMessageFrame(CMessageWindowHost& host, CMessageButtonBar& bar)
    : m_host(host), m_bar(bar) {
  // The window's first font is always bold, whatever the bold flag says later.
  FontRequest req;
  // When the host has no font face, m_font stays null until RecreateFont succeeds.
  if (MakeFontRequest(req, m_fontHeight, 900, m_italic != 0)) m_font = std::make_unique<CFont>(req);
}

CMessageFrame::~CMessageFrame() = default;

// On failure req is left untouched; on success it is reset first, so no setting from an earlier
// use remains.
bool CMessageFrame::MakeFontRequest(FontRequest& req, int32_t height, int32_t weight,
                                    bool italic) const {
  std::string face;
  uint32_t charset = 0;
  if (!m_host.GetFontFace(face, charset)) return false;
  req = FontRequest();
  req.face = face;
  req.charset = charset;
  req.height = height;
  req.weight = weight;
  req.italic = italic;
  return true;
}

bool CMessageFrame::Create(const char* frameImage, const char* buttonImage, const char* maskName,
                           const char* indicatorImage) {
  // Taken before anything is reset, because the size and position below are overwritten and the
  // old area still has to be repainted.
  SurfaceRect oldRect = GetScreenRect();
  bool wasVisible = m_created && m_shown && m_userVisible;
  m_textLayer.reset();
  m_frameSurface.reset();
  m_buttonSurface.reset();
  m_indicatorSurface.reset();
  m_created = 0;

  if (!frameImage) return false;
  // New pictures go into locals and reach the members after every step has succeeded, so a failure
  // leaves the window without surfaces and m_created at 0.
  std::unique_ptr<CDibSurface> frame = m_host.LoadSurface(frameImage, false);
  if (!frame) return false;
  std::unique_ptr<CDibSurface> buttons;
  if (buttonImage && *buttonImage) {
    buttons = m_host.LoadSurface(buttonImage, false);
    if (!buttons) return false;
  }
  std::unique_ptr<CDibSurface> indicator;
  if (indicatorImage && *indicatorImage) {
    indicator = m_host.LoadSurface(indicatorImage, false);
    if (!indicator) return false;
  }
  m_shown = 0;
  m_userVisible = 0;
  m_pos = {0, 0};
  m_restPos = {0, 0};
  m_width = frame->GetWidth();
  m_height = frame->GetHeight();
  auto layer = std::make_unique<CDibSurface>();
  // The layer gets exactly the frame's size, which lets ComposeOnto use one source rectangle for
  // both surfaces.
  if (frame->GetDepth() != 32 || !layer->Create32Bit(m_width, m_height) ||
      !layer->AllocAlpha(m_width, m_height, true))
    return false;
  m_frameSurface = std::move(frame);
  m_buttonSurface = std::move(buttons);
  m_indicatorSurface = std::move(indicator);
  m_textLayer = std::move(layer);
  // m_created is still 0 here, so ComposeOnto draws no window and the old area is repainted
  // without it.
  if (wasVisible) RepaintUnion(oldRect, oldRect);
  // The bar gets plain pointers; the frame keeps ownership, so they are good until the next Create
  // or the destructor.
  m_bar.SetSurfaces(frameImage, m_frameSurface.get(), m_width, m_height, m_buttonSurface.get(),
                    maskName ? maskName : "", m_indicatorSurface.get());
  m_created = 1;
  return true;
}

// The union also covers any gap between the two rectangles. After clipping, an area wholly off the
// screen is empty and no repaint is requested.
void CMessageFrame::RepaintUnion(const SurfaceRect& a, const SurfaceRect& b) {
  SurfaceRect u{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  u.left = std::clamp(u.left, 0, kScreenWidth);
  u.right = std::clamp(u.right, 0, kScreenWidth);
  u.top = std::clamp(u.top, 0, kScreenHeight);
  u.bottom = std::clamp(u.bottom, 0, kScreenHeight);
  if (u.left < u.right && u.top < u.bottom) m_host.RepaintNow(u);
}

void CMessageFrame::MoveTo(int32_t x, int32_t y) {
  if (!m_created) return;
  // The old rectangle must be read before m_pos changes, or the place the window left would not be
  // repainted.
  SurfaceRect old = GetScreenRect();
  m_pos = {x, y};
  m_restPos = {x, y};
  RepaintUnion(old, GetScreenRect());
  m_bar.SetOrigin(x, y);
}

bool CMessageFrame::LoadFrame(int32_t n, int32_t x, int32_t y, CDibSurface* target,
                              bool invalidate) {
  if (!target) return false;
  if (n < 0 || n > 4095) n = 0;
  char name[32];
  int32_t variant = m_host.GetFrameVariant();
  if (variant != 0)
    std::snprintf(name, sizeof name, "FW%03d%c", static_cast<int>(n),
                  static_cast<char>(64 + ((variant % 26) + 26) % 26));
  else
    std::snprintf(name, sizeof name, "FW%03d", static_cast<int>(n));
  // Loaded before anything is drawn, so a missing picture leaves the target unchanged.
  std::unique_ptr<CDibSurface> picture = m_host.LoadSurface(name, true);
  if (!picture) return false;
  int32_t w = picture->GetWidth(), h = picture->GetHeight();
  if (std::unique_ptr<CDibSurface> under = m_host.LoadSurface("FW000", true)) {
    SurfacePoint at{x, y};
    // The base picture is cut to the size of the one going over it, so it does not show beyond its
    // edges. A missing base is skipped.
    SurfaceRect src{0, 0, std::min(w, under->GetWidth()), std::min(h, under->GetHeight())};
    target->BlitWithAlphaPlane(at, *under, src);
  }
  SurfacePoint at{x, y};
  SurfaceRect src{0, 0, w, h};
  target->BlitWithAlphaPlane(at, *picture, src);
  if (invalidate) InvalidateRect(x, y, w, h);
  return true;
}

// Changes m_userVisible and leaves m_shown alone, so a player's hide does not close the window. A
// repeated request or another value of hide returns 0 without a repaint.
uint32_t CMessageFrame::SetUserHidden(int32_t hide, bool invalidate) {
  if (!m_created || !m_shown) return 0;
  if (hide == 1 && m_userVisible) {
    m_userVisible = 0;
  } else if (hide == 0 && !m_userVisible) {
    m_userVisible = 1;
  } else {
    return 0;
  }
  if (invalidate) InvalidateWindow();
  return 1;
}

void CMessageFrame::Show() {
  if (!m_created || m_shown) return;
  m_shown = 1;
  m_userVisible = 1;
  // The bar starts and opens before the repaint, so what it draws onto the frame is already there.
  // The flags are set earlier because ComposeOnto skips a window that is not shown.
  m_bar.Start();
  m_bar.OnOpening();
  InvalidateWindow();
}

void CMessageFrame::Hide() {
  // Cleared before the repaint, so the area is redrawn without the window.
  m_shown = 0;
  m_userVisible = 0;
  m_bar.OnClosing();
  InvalidateWindow();
}

void CMessageFrame::ComposeOnto(CDibSurface& target, SurfacePoint destPoint,
                                const SurfaceRect& srcRect) {
  if (!m_created || !m_shown || !m_frameSurface || !m_textLayer) return;
  // A window hidden by the player is still drawn while it slides.
  if (!m_userVisible && !m_slide.active) return;
  // srcRect supplies just the size; destPoint is where the area lies on the screen. The sums are
  // made in 64 bits so that extreme coordinates cannot overflow.
  int64_t w = int64_t{srcRect.right} - srcRect.left, h = int64_t{srcRect.bottom} - srcRect.top;
  int64_t left = std::max<int64_t>(destPoint.x, m_pos.x);
  int64_t top = std::max<int64_t>(destPoint.y, m_pos.y);
  int64_t right = std::min<int64_t>(destPoint.x + w, int64_t{m_pos.x} + m_width);
  int64_t bottom = std::min<int64_t>(destPoint.y + h, int64_t{m_pos.y} + m_height);
  if (left >= right || top >= bottom) return;
  // For an 800 by 600 area at (0, 0) and a 200 by 150 window at (700, 500), the overlap is 700 to
  // 800 by 500 to 600, which is 0 to 100 both ways inside the window.
  SurfaceRect inWindow{static_cast<int32_t>(left - m_pos.x), static_cast<int32_t>(top - m_pos.y),
                       static_cast<int32_t>(right - m_pos.x),
                       static_cast<int32_t>(bottom - m_pos.y)};
  SurfacePoint at{static_cast<int32_t>(left), static_cast<int32_t>(top)};
  target.BlitAlpha(at, *m_frameSurface, inWindow, nullptr);
  at = {static_cast<int32_t>(left), static_cast<int32_t>(top)};
  target.BlitAlpha(at, *m_textLayer, inWindow, nullptr);
}

void CMessageFrame::InvalidateBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SurfaceRect box{left + m_pos.x, top + m_pos.y, right + m_pos.x, bottom + m_pos.y};
  m_host.RepaintNow(box);
}

// Changes the text layer alone; the caller has to invalidate the box to bring the text to the
// screen.
int32_t CMessageFrame::DrawText(int32_t x, int32_t y, const char* text) {
  if (!m_textLayer || !text) return 0;
  return m_textLayer->DrawSmoothText(x, y, m_textColour, m_shadowColour, m_font.get(),
                                     m_fontHeight, text, m_shadow);
}

void CMessageFrame::SetColour(uint8_t kind, uint32_t colour) {
  if (kind == 0) m_textColour = colour;
  else if (kind == 1) m_shadowColour = colour;
  else if (kind == 2) m_thirdColour = colour;
}

// An unchanged value returns early, even when recreate is 1. Shadow is read at each drawing and
// acts at once, while bold and italic wait for the next RecreateFont.
void CMessageFrame::SetFontFlag(uint8_t kind, uint8_t value, uint8_t recreate) {
  uint8_t* flag = kind == 0 ? &m_bold : kind == 1 ? &m_italic : kind == 2 ? &m_shadow : nullptr;
  if (!flag || *flag == value) return;
  *flag = value;
  if (recreate == 1) RecreateFont();
}

void CMessageFrame::SetFontHeight(int32_t height) {
  // A height below 1 would make no font and stall every line step.
  if (!m_created || height < 1) return;
  m_fontHeight = height;
  RecreateFont();
}

// Bit 0 is bold, bit 1 italic and bit 2 shadow, so 5 means bold with shadow.
void CMessageFrame::SetFontStyle(int32_t bits) {
  if (!m_created) return;
  m_bold = bits & 1;
  m_italic = (bits >> 1) & 1;
  m_shadow = (bits >> 2) & 1;
  RecreateFont();
}

bool CMessageFrame::RecreateFont() {
  FontRequest req;
  if (!MakeFontRequest(req, m_fontHeight, m_bold ? 900 : 400, m_italic != 0)) return false;
  // Built aside and swapped in after success, so text can still be drawn with the old font when
  // creation fails.
  auto font = std::make_unique<CFont>();
  if (!font->CreateFont(req)) return false;
  m_font = std::move(font);
  return true;
}

void CMessageFrame::SetStringRegister(int32_t n, const char* text) {
  if (!m_created || n < 0 || n >= kRegisterCount || !text) return;
  // Equal text keeps the buffer, and with it pointers handed out by GetRegister. Different text
  // frees the old buffer, so such a pointer must not be kept across a change.
  if (m_stringRegisters[n] && std::strcmp(m_stringRegisters[n].get(), text) == 0) return;
  size_t len = std::strlen(text);
  auto copy = std::make_unique<char[]>(len + 1);  // value-initialised: zero-filled
  // Copied before the old buffer is released, so text may point into the register being replaced.
  // The extra zeroed byte ends the string.
  std::memcpy(copy.get(), text, len);
  m_stringRegisters[n] = std::move(copy);
}
