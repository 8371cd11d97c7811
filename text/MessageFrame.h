// The message window's frame: the frame picture and the 32-bit text layer with its alpha plane,
// the window's place on the screen, the slide record, and the text-drawing state (font,
// colours, string registers) that typing draws with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"
#include "platform/Font.h"

class CMessageWindowHost;

// The system buttons on the frame. The frame hands its pictures over and starts, opens and closes
// the bar with itself; this base is the bar without buttons.
class CMessageButtonBar {
 public:
  virtual ~CMessageButtonBar() = default;
  virtual void SetSurfaces(const char* frameImageName, CDibSurface* frame, int32_t width,
                           int32_t height, CDibSurface* buttons, const char* maskName,
                           CDibSurface* indicator) {
    (void)frameImageName, (void)frame, (void)width, (void)height, (void)buttons, (void)maskName,
        (void)indicator;
  }
  virtual void SetIndicatorImages(const char* autoImage, const char* skipImage) {
    (void)autoImage, (void)skipImage;
  }
  virtual void SetOrigin(int32_t x, int32_t y) { (void)x, (void)y; }
  virtual bool Start() { return true; }
  virtual void OnOpening() {}
  virtual void OnClosing() {}
  // The running step, every frame tick while the window is shown and not hidden.
  virtual void RunFrame(uint32_t now, SurfacePoint cursor) { (void)now, (void)cursor; }
  virtual void OnLButtonDown(uint32_t flags, SurfacePoint point) { (void)flags, (void)point; }
  virtual void OnLButtonUp(uint32_t flags, SurfacePoint point) { (void)flags, (void)point; }
  virtual void OnMouseMove(uint32_t flags, SurfacePoint point) { (void)flags, (void)point; }
  virtual void KeyUp(uint32_t vk) { (void)vk; }
};

// How the window moves in or out of the screen.
struct MessageSlide {
  SurfacePoint home{0, 0};  // where a player's hide returns the window
  SurfacePoint from{0, 0};
  SurfacePoint to{0, 0};
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t duration = 0;
  uint32_t start = 0;
  uint8_t active = 0;
  uint8_t closeAtEnd = 0;
  uint8_t byPlayer = 0;
};

class CMessageFrame {
 public:
  static constexpr int32_t kRegisterCount = 256;

  CMessageFrame(CMessageWindowHost& host, CMessageButtonBar& bar);
  ~CMessageFrame();
  CMessageFrame(const CMessageFrame&) = delete;
  CMessageFrame& operator=(const CMessageFrame&) = delete;

  // Loads the frame picture and the optional button and indicator pictures, and makes the text
  // layer. False (nothing half loaded; the window is not created) when one is missing.
  bool Create(const char* frameImage, const char* buttonImage, const char* maskName,
              const char* indicatorImage);
  void MoveTo(int32_t x, int32_t y);
  // Frame picture n ("FW%03d", with the variant letter) over "FW000" at (x, y) of target.
  // False, nothing changed, when the picture is missing.
  bool LoadFrame(int32_t n, int32_t x, int32_t y, CDibSurface* target, bool invalidate);
  // 1 when the player's hide (hide 1) or show (hide 0) changed the window.
  uint32_t SetUserHidden(int32_t hide, bool invalidate);
  void Show();
  void Hide();
  // Draws the frame and then the text layer, where they meet the presented area, over target.
  void ComposeOnto(CDibSurface& target, SurfacePoint destPoint, const SurfaceRect& srcRect);
  void InvalidateWindow() { InvalidateBox(0, 0, m_width, m_height); }
  void InvalidateRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    InvalidateBox(x, y, x + w, y + h);
  }
  // A box in window coordinates, repainted at once.
  void InvalidateBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
  SurfaceRect GetScreenRect() const {
    return {m_pos.x, m_pos.y, m_pos.x + m_width, m_pos.y + m_height};
  }
  // Repaints the union of two screen rectangles, clipped to the screen.
  void RepaintUnion(const SurfaceRect& a, const SurfaceRect& b);

  // --- text drawing ---
  // Draws text on the text layer; the drawing's width (0 without a text layer).
  int32_t DrawText(int32_t x, int32_t y, const char* text);
  void SetColour(uint8_t kind, uint32_t colour);
  void SetColourRgb(uint8_t kind, uint8_t r, uint8_t g, uint8_t b) {
    SetColour(kind, uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16);
  }
  // kind 0 bold, 1 italic, 2 shadow.
  void SetFontFlag(uint8_t kind, uint8_t value, uint8_t recreate);
  void SetFontHeight(int32_t height);
  void SetFontStyle(int32_t bits);
  // Makes the font from the current state; the old one stays when that fails.
  bool RecreateFont();
  void SetStringRegister(int32_t n, const char* text);
  const char* GetRegister(int32_t n) const {
    return n >= 0 && n < kRegisterCount ? m_stringRegisters[n].get() : nullptr;
  }
  const CFont* GetFont() const { return m_font.get(); }
  CMessageButtonBar& Bar() { return m_bar; }
  // A font request of the current language's face (weight, italic and height as given).
  bool MakeFontRequest(FontRequest& req, int32_t height, int32_t weight, bool italic) const;

  // --- fields ---
  std::unique_ptr<CDibSurface> m_frameSurface;
  std::unique_ptr<CDibSurface> m_textLayer;
  std::unique_ptr<CDibSurface> m_buttonSurface;
  std::unique_ptr<CDibSurface> m_indicatorSurface;
  uint8_t m_created = 0;
  uint8_t m_shown = 0;
  uint8_t m_userVisible = 0;
  SurfacePoint m_pos{0, 0};
  SurfacePoint m_restPos{0, 0};
  int32_t m_width = 0;
  int32_t m_height = 0;
  SurfacePoint m_frameOrigin{0, 0};
  int32_t m_frameNumber = 0;
  MessageSlide m_slide;

  std::unique_ptr<CFont> m_font;
  uint8_t m_bold = 1;
  uint8_t m_italic = 0;
  uint8_t m_shadow = 1;
  int32_t m_fontHeight = 16;
  uint32_t m_textColour = 0xFFFFFF;
  uint32_t m_thirdColour = 0;
  uint32_t m_shadowColour = 0;

 private:
  CMessageWindowHost& m_host;
  CMessageButtonBar& m_bar;
  std::unique_ptr<char[]> m_stringRegisters[kRegisterCount];
};
