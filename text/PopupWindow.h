// The skinnable popup panel that scripts configure with window numbers 5 and above: position,
// a setting that allows moving it, size, and a skin (a plain picture, or a frame built from a
// frame picture). Its window is never opened, so it is never painted, dragged or given input:
// the settings are kept and the pictures loaded, and a picture that cannot be loaded is its one
// visible effect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/DibSurface.h"
#include "graphics/FontDesc.h"
#include "platform/Font.h"
#include "platform/PlatformTypes.h"

// What the popups need of the main window: the pictures they name (a missing one shows its
// message), and the language's font.
//
// Seam: the popups declare what they need as this interface; CNoPopupHost stands in without a
// main window; app/MainWndPopupHost.cpp binds it to the main window; tests fake it.
class CPopupHost {
 public:
  virtual ~CPopupHost() = default;
  // The picture as a surface, or null after the message "<name> がオープンできません。".
  virtual std::unique_ptr<CDibSurface> LoadPicture(const std::string& name) = 0;
  // The layout index of the language (0-3) and its font description (never null).
  virtual int32_t GetLanguage() = 0;
  virtual const FontDesc* GetFontDesc() = 0;
};

// No pictures; layout 0 with an empty font description.
class CNoPopupHost : public CPopupHost {
 public:
  std::unique_ptr<CDibSurface> LoadPicture(const std::string&) override { return nullptr; }
  int32_t GetLanguage() override { return 0; }
  const FontDesc* GetFontDesc() override { return &m_desc; }

 private:
  FontDesc m_desc{};
};

class CVKSWnd {
 public:
  static constexpr int32_t kFontHeight = 16;
  static constexpr int32_t kFrameCellWidth = 16;
  static constexpr int32_t kFrameCellHeight = 20;
  static constexpr int32_t kMinFramedWidth = 48;
  static constexpr int32_t kMinFramedHeight = 40;

  enum SkinKind : uint8_t { kSkinPicture = 0, kSkinFramed = 1, kSkinNone = 2 };

  // The host must outlive the popup; null serves CNoPopupHost.
  explicit CVKSWnd(CPopupHost* host);
  virtual ~CVKSWnd();
  CVKSWnd(const CVKSWnd&) = delete;
  CVKSWnd& operator=(const CVKSWnd&) = delete;

  // The item hooks of window input; the popup gets no input, so nothing calls them.
  virtual int32_t OnItemClick(uint32_t flags, int32_t x, int32_t y);
  virtual void OnItemRelease(uint32_t flags, int32_t screenX, int32_t screenY);

  // Not movable any more: the popup goes back to its requested position.
  void SetMovable(uint8_t movable);
  void SetRequestedPos(PlatformPoint point);
  // Refused while not movable, unless to the requested position.
  void MoveTo(int32_t x, int32_t y);
  // A plain skin keeps its picture's size; a framed one is built again at the new size
  // (reduced as SetSkin reduces it; false when it cannot be made); without a skin the size is
  // kept as given.
  bool SetSize(int32_t width, int32_t height);
  // Framed: `name` is the frame picture and the skin is built at the stored size reduced to a
  // multiple of 16 (at least 48) wide and of 20 (at least 40) high; otherwise `name` is the skin
  // and gives the size. On any failure the popup is left without skin and false is returned.
  bool SetSkin(uint8_t framed, const std::string& name);
  // Acts only on an open, disabled window: nothing here.
  void RedrawWithBackground(void* sourceWindow);

  // The framed skin's size for a requested one.
  static int32_t FramedWidth(int32_t width);
  static int32_t FramedHeight(int32_t height);

  uint8_t m_scriptVisible = 1;  // the window-position instruction's switch; nothing reads it
  uint8_t m_movable = 1;
  uint8_t m_windowExists = 0;   // stays 0: the window is never created
  int32_t m_fontHeight = kFontHeight;
  int32_t m_widestChar = 0;
  uint8_t m_textColour[3] = {255, 255, 255};
  uint8_t m_shadowColour[3] = {0, 0, 0};
  uint8_t m_textShadow = 0;
  CFont m_font;
  PlatformPoint m_pos{0, 0};
  PlatformPoint m_requestedPos{0, 0};
  std::unique_ptr<CDibSurface> m_framePicture;
  std::unique_ptr<CDibSurface> m_skin;
  std::unique_ptr<CDibSurface> m_canvas;      // 32-bit, the skin's size
  std::unique_ptr<CDibSurface> m_background;  // what lies behind the popup, the skin's size
  uint8_t m_skinKind = kSkinNone;
  // Drag state (nothing drags a popup that has no window).
  uint8_t m_pressed = 0, m_dragging = 0, m_moved = 0;
  PlatformPoint m_dragStart{0, 0};
  PlatformRect m_dragOutline{};
  int32_t m_borderSize = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;

 protected:
  CPopupHost& Host() { return *m_host; }

 private:
  void FreeSkin();
  // The framed skin at the stored size from the frame picture; false when it cannot be made.
  bool BuildFramedSkin();
  // Canvas and background at the skin's size.
  bool MakeCanvas();

  CNoPopupHost m_noHost;
  CPopupHost* m_host;
};
