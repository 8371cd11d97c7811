// The popup panel's settings, skins and framed sizes.
#include "text/PopupWindow.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kPopupFontWeight = 900;
constexpr int32_t kWideLayout = 1;  // the layout that measures its letters

// The widest of the letters A-Z in the font, or 0 when the font cannot be measured.
int32_t WidestCapital(const FontRequest& font) {
  CGlyphRasterizer* glyphs = GetGlyphRasterizer();
  // The caller adds 1 to this result, so without a rasterizer the wide layout ends with a width of
  // 1.
  if (!glyphs) return 0;
  int32_t widest = 0;
  for (char c = 'A'; c <= 'Z'; ++c) {
    int32_t cx = 0, cy = 0;
    // A letter that cannot be measured is skipped and the others still count.
    if (glyphs->MeasureText(font, &c, 1, cx, cy)) widest = std::max(widest, cx);
  }
  return widest;
}

}  // namespace

// m_noHost is declared before m_host, so it is already built when its address is taken and when
// the body calls the host. As m_host may point into the object itself, a copied popup would refer
// to the other one's member.
CVKSWnd::CVKSWnd(CPopupHost* host) : m_host(host ? host : &m_noHost) {
  const FontDesc* desc = m_host->GetFontDesc();
  FontRequest request;
  // strnlen stops at the array's end, so a face name that fills the array without a terminating
  // zero is still read within bounds.
  request.face = desc ? std::string(desc->face, strnlen(desc->face, sizeof desc->face)) : std::string();
  request.height = kFontHeight;
  request.weight = kPopupFontWeight;
  request.charset = desc ? desc->charset : 0;
  m_font.CreateFont(request);
  // Other layouts take half the font height, 16 / 2 = 8; in the wide layout a widest capital of 11
  // gives 12.
  m_widestChar = m_host->GetLanguage() == kWideLayout ? WidestCapital(request) + 1 : m_fontHeight / 2;
}

CVKSWnd::~CVKSWnd() = default;

int32_t CVKSWnd::OnItemClick(uint32_t, int32_t, int32_t) { return 1; }

void CVKSWnd::OnItemRelease(uint32_t, int32_t, int32_t) {}

void CVKSWnd::SetMovable(uint8_t movable) {
  m_movable = movable;
  if (!m_movable && (m_pos.x != m_requestedPos.x || m_pos.y != m_requestedPos.y))
    MoveTo(m_requestedPos.x, m_requestedPos.y);
}

void CVKSWnd::SetRequestedPos(PlatformPoint point) {
  m_requestedPos = point;
  if (!m_movable && (m_pos.x != point.x || m_pos.y != point.y)) MoveTo(point.x, point.y);
}

void CVKSWnd::MoveTo(int32_t x, int32_t y) {
  // SetMovable and SetRequestedPos pass this test because they ask for exactly the requested
  // position.
  if (!m_movable && (x != m_requestedPos.x || y != m_requestedPos.y)) return;
  // (An open window would be moved there and repainted.)
  m_pos = PlatformPoint{x, y};
}

int32_t CVKSWnd::FramedWidth(int32_t width) {
  // Rounds down to whole cells, then applies the minimum: 100 becomes 96, while 30 becomes 16 and
  // is raised to 48.
  return std::max(kMinFramedWidth, width - width % kFrameCellWidth);
}

int32_t CVKSWnd::FramedHeight(int32_t height) {
  return std::max(kMinFramedHeight, height - height % kFrameCellHeight);
}

bool CVKSWnd::SetSize(int32_t width, int32_t height) {
  switch (m_skinKind) {
    case kSkinPicture:
      return true;  // the picture's size stays
    case kSkinFramed: {
      const int32_t oldWidth = m_width, oldHeight = m_height;
      // The old surfaces are set aside, not just the size, because BuildFramedSkin may already
      // have replaced m_skin when MakeCanvas fails. The frame picture stays in place, as the
      // rebuild needs it.
      std::unique_ptr<CDibSurface> oldSkin = std::move(m_skin);
      std::unique_ptr<CDibSurface> oldCanvas = std::move(m_canvas);
      std::unique_ptr<CDibSurface> oldBackground = std::move(m_background);
      m_width = width;
      m_height = height;
      if (BuildFramedSkin() && MakeCanvas()) return true;
      // The skin that could not be rebuilt stays as it was.
      m_width = oldWidth, m_height = oldHeight;
      m_skin = std::move(oldSkin);
      m_canvas = std::move(oldCanvas);
      m_background = std::move(oldBackground);
      return false;
    }
    default:
      m_width = width;
      m_height = height;
      return true;
  }
}

// Leaves m_width and m_height alone, since SetSkin builds a framed skin from the size stored
// before.
void CVKSWnd::FreeSkin() {
  m_framePicture.reset();
  m_skin.reset();
  m_canvas.reset();
  m_background.reset();
  m_skinKind = kSkinNone;
}

bool CVKSWnd::BuildFramedSkin() {
  if (!m_framePicture) return false;
  const int32_t w = FramedWidth(m_width), h = FramedHeight(m_height);
  auto skin = std::make_unique<CDibSurface>();
  // The skin takes the frame picture's depth; its pixels are never shown, only its size counts.
  const bool ok = m_framePicture->GetDepth() == 8 ? skin->Create8Bit(w, h, m_framePicture->GetPalette())
                                                 : skin->Create32Bit(w, h);
  if (!ok) return false;
  m_skin = std::move(skin);
  // The stored size becomes the reduced one: a request for 100 by 75 is kept as 96 by 60.
  m_width = w;
  m_height = h;
  return true;
}

bool CVKSWnd::MakeCanvas() {
  if (!m_skin) return false;
  auto canvas = std::make_unique<CDibSurface>();
  auto background = std::make_unique<CDibSurface>();
  // Both surfaces are made in locals first, so a failure of either leaves the two members
  // untouched.
  if (!canvas->Create32Bit(m_skin->GetWidth(), m_skin->GetHeight()) ||
      !background->Create32Bit(m_skin->GetWidth(), m_skin->GetHeight()))
    return false;
  m_canvas = std::move(canvas);
  m_background = std::move(background);
  return true;
}

bool CVKSWnd::SetSkin(uint8_t framed, const std::string& name) {
  if (m_windowExists) return false;
  FreeSkin();
  bool ok;
  if (framed) {
    m_framePicture = m_host->LoadPicture(name);
    // A picture that failed to load is null here, and BuildFramedSkin answers false for it. With
    // the initial size of 0 by 0 the skin comes out at 48 by 40.
    ok = BuildFramedSkin();
  } else {
    m_skin = m_host->LoadPicture(name);
    ok = m_skin != nullptr;
    if (ok) {
      m_width = m_skin->GetWidth();
      m_height = m_skin->GetHeight();
    }
  }
  if (ok) ok = MakeCanvas();
  if (!ok) {
    FreeSkin();
    return false;
  }
  // Set last, so the kind stays kSkinNone until skin, canvas and background all exist.
  m_skinKind = framed ? kSkinFramed : kSkinPicture;
  return true;
}

void CVKSWnd::RedrawWithBackground(void*) {}
