// The base of every system screen and of the message window's button bar: a phase machine run
// once per frame, 32 layer slots, an 800x600 hit mask of button numbers, hover / focus / key
// button bookkeeping, arrow-key links, pre-rendered button states, a dirty rectangle flushed to
// the window, timed transitions and linear sprite moves. A screen that overrides nothing gets
// the behaviour written here.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"
#include "ui/ScreenServices.h"
#include "ui/ScreenTypes.h"

class CSystemScreen {
 public:
  static constexpr int32_t kLayerCount = 32;
  static constexpr int32_t kLinkCount = 64;
  static constexpr int32_t kMoveCount = 32;
  static constexpr int32_t kNameCount = 32;
  static constexpr int32_t kMaskWidth = 800;
  static constexpr int32_t kMaskHeight = 600;
  // Phases.
  static constexpr int32_t kPhaseIdle = 0;
  static constexpr int32_t kPhaseOpening = 2;
  static constexpr int32_t kPhaseRunning = 3;
  static constexpr int32_t kPhaseWaiting = 4;
  static constexpr int32_t kPhaseClosing = 5;
  // Sound channels a screen plays its own sounds on (released by Reset).
  static constexpr int32_t kSystemSoundChannel = 39;
  static constexpr int32_t kSystemVoiceChannel = 40;

  explicit CSystemScreen(const ScreenServices& services = {});
  CSystemScreen(const CSystemScreen&) = delete;
  CSystemScreen& operator=(const CSystemScreen&) = delete;

  // ---- virtual operations, in the order screens override them ----
  virtual ~CSystemScreen();
  // Back to the constructed state (buttons, phase, links, mask, held flags, layers, moves,
  // strip), then releases sound channels 40 and 39.
  virtual void Reset();
  virtual bool Restart(int32_t ignored);
  // Reset, remembers the menu permission and cursor kind, phase 2, active. A derived Start
  // that fails calls Reset and returns false.
  virtual bool Start();
  // The frame step; false when the screen is idle (the manager then pops it).
  virtual bool Update(uint32_t now, SurfacePoint cursor);
  virtual bool OnGameLoaded();
  // Every screen's OnOpening ends by setting phase 3 or 4; the base only clears the buttons.
  virtual void OnOpening();
  virtual void OnRunning();
  virtual void OnWaiting();
  virtual void OnClosing();
  // Repaints the dirty rectangle on the window now and empties it; false when nothing was dirty.
  virtual bool FlushDirtyRect();
  virtual void ResetMouse(SurfacePoint point);
  virtual int32_t HitTest(SurfacePoint point);
  virtual void MoveFocus(uint32_t vk);
  // The button, or 255 when it cannot be used now.
  virtual int32_t ValidateButton(int32_t button);
  // Mouse handlers take (key flags, client point).
  virtual void OnLButtonDown(uint32_t flags, SurfacePoint point);
  virtual void OnLButtonUp(uint32_t flags, SurfacePoint point);
  virtual void OnRButtonDown(uint32_t flags, SurfacePoint point);
  virtual void OnRButtonUp(uint32_t flags, SurfacePoint point);
  virtual void OnMButtonDown(uint32_t flags, SurfacePoint point);
  virtual void OnMButtonUp(uint32_t flags, SurfacePoint point);
  virtual void OnMouseMove(uint32_t flags, SurfacePoint point);
  virtual void OnMouseWheel(uint32_t flags, int32_t delta, SurfacePoint point);
  // Key handlers take (virtual key, repeat count, key flags).
  virtual void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags);
  virtual void OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags);
  virtual void OnEscapeDown();
  virtual void OnEscapeUp();
  virtual void OnUpDown();
  virtual void OnDownDown();
  virtual void OnLeftDown();
  virtual void OnRightDown();
  virtual void OnEnterDown();
  virtual void OnEnterUp();
  virtual void OnPageUpDown();
  virtual void OnPageUpUp();
  virtual void OnPageDownDown();
  virtual void OnPageDownUp();
  virtual void OnF4Up();
  virtual void OnTabDown();
  virtual void OnControlDown();
  virtual void OnHomeDown();
  virtual void OnEndDown();
  virtual void OnUpUp();
  virtual void OnDownUp();
  virtual void OnLeftUp();
  virtual void OnRightUp();
  virtual void OnTabUp();
  virtual void OnControlUp();
  virtual void OnHomeUp();
  virtual void OnEndUp();
  // The button was chosen (pressed with the mouse, Enter or Esc); 255 may come in.
  virtual void OnActivate(int32_t button);
  // Draw the button in that state. withSound is set when the change comes from the player's
  // own movement, arrow key or press. Any number may come in, 255 included.
  virtual void DrawButtonNormal(int32_t button, bool withSound);
  virtual void DrawButtonHover(int32_t button, bool withSound);
  virtual void DrawButtonPressed(int32_t button, bool withSound);
  // What the three above do: draw the button in kStateNormal, kStateHover or kStatePressed. A
  // screen that draws every state in one place overrides only this; the base draws nothing.
  virtual void DrawButtonState(int32_t state, int32_t button, bool withSound);

  // ---- layers (layer numbers outside 0-31 make these return false) ----
  // A w x h 32-bit surface with alpha plane, all zero (transparent black); the screen owns it.
  bool CreateLayer(int32_t layer, int32_t width, int32_t height);
  // A picture of the image archive; a missing one is reported to the player.
  bool LoadImageLayer(int32_t layer, const char* name);
  // The surface of kind 0-11 (captured screen, thumbnail strip, own capture, frame surface,
  // VRAM 0-7); true when the kind gave a surface.
  bool AttachSharedLayer(int32_t layer, int32_t kind);
  // A surface the caller keeps (kind 13).
  bool AttachExternalLayer(int32_t layer, CDibSurface* surface);
  bool FillLayer(int32_t layer, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  CDibSurface* GetLayerSurface(int32_t layer) const;
  int32_t GetLayerKind(int32_t layer) const;
  // Kinds 0 and 3: drawing into them grows the dirty rectangle.
  bool IsScreenLayer(int32_t layer) const;

  // ---- drawing ----
  // Mode 0 copy (with the alpha plane when both have one), mode 1 blend through the source's
  // alpha plane; other modes draw nothing.
  bool Blit(uint32_t mode, int32_t srcLayer, int32_t sx, int32_t sy, int32_t width, int32_t height,
            int32_t destLayer, int32_t dx, int32_t dy);
  bool BlitFromPoint(uint32_t mode, int32_t srcLayer, const SurfacePoint& src,
                     const SurfaceSize& size, int32_t destLayer, int32_t dx, int32_t dy);
  bool DrawSprite(int32_t destLayer, const SpriteDesc& desc);
  bool DrawSpriteAt(const SpriteDesc& desc, int32_t destLayer, int32_t x, int32_t y);
  // Part of srcLayer's parts table at its own destination point.
  bool DrawImagePart(int32_t destLayer, uint32_t mode, int32_t srcLayer, uint32_t part);
  // Halftone shrink of a source rectangle into a destination rectangle; the dirty rectangle is
  // not touched.
  bool StretchLayerRect(int32_t srcLayer, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        int32_t destLayer, int32_t dx, int32_t dy, int32_t dw, int32_t dh);
  // Grows the dirty rectangle by the text's extent without marking it dirty.
  bool DrawText(int32_t layer, int32_t x, int32_t y, const char* text, const ScreenTextStyle& style);
  bool DrawLogPage(int32_t page, int32_t x, int32_t y, int32_t layer, const LogPageStyle& style);
  // Draws any surface onto the captured game screen with Blit's mode rules.
  bool DrawSurfaceToScreen(SurfacePoint dest, const CDibSurface& surface, const SurfaceRect& srcRect,
                           uint32_t mode, bool flush);

  // ---- sprite descriptors ----
  // {mode 0, the part's destination, source and size, layer}; false when the layer is not
  // 1-31 or empty, or the part is not below 512.
  bool GetPartSpriteDesc(SpriteDesc& desc, int32_t layer, uint32_t part) const;
  bool SetSpriteDescFromPart(SpriteDesc& desc, uint32_t mode, int32_t layer, uint32_t part) const;
  static void SetSpriteDesc(SpriteDesc& desc, uint32_t mode, uint32_t srcLayer, int32_t sx, int32_t sy,
                            int32_t width, int32_t height, int32_t dx, int32_t dy);
  static void SetSpriteDescFromPoints(SpriteDesc& desc, uint32_t mode, uint32_t srcLayer, int32_t sx,
                                      int32_t sy, const SurfaceSize& size, const SurfacePoint& dest);

  // ---- hit mask ----
  bool LoadHitMask(const char* name);
  // A zeroed 800x600 block with the picture's rows copied in; null when it cannot be had.
  std::unique_ptr<uint8_t[]> LoadMaskImage(const char* name);
  // Allocates the mask when missing and fills it with 255.
  void ClearHitMask();
  const uint8_t* GetHitMask() const { return m_hitMask.get(); }

  // ---- buttons ----
  bool SetButtonLinks(int32_t button, uint8_t up, uint8_t down, uint8_t left, uint8_t right,
                      uint8_t nextUp, uint8_t nextDown, uint8_t nextLeft, uint8_t nextRight);
  void SetDefaultFocus(int32_t button) { m_defaultFocus = button; }
  // Sets each state whose part is not -1 and marks it present.
  static void SetButtonStateParts(ButtonStateTable& table, int32_t backgroundLayer,
                                  int32_t imageLayer, int32_t partNormal, int32_t partHover,
                                  int32_t partPressed, int32_t partDisabled);
  static void SetButtonStateSources(ButtonStateTable& table, const int32_t backgroundLayers[4],
                                    const int32_t imageLayers[4], const int32_t parts[4]);
  // Composes the present states of the table side by side into one new row of the strip layer
  // and points the table's descriptors at them.
  bool BuildButtonStates(int32_t stripLayer, ButtonStateTable& table);

  // ---- transitions and moves ----
  // Duration scaled by the effect speed; 0 copies into layer 0 and flushes, otherwise the
  // rectangle crossfades into the captured game screen on the window.
  bool TransitionToScreen(int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t dx, int32_t dy, int32_t ms, int32_t noSkip);
  bool StartSpriteMove(int32_t layer, int32_t sx, int32_t sy, int32_t width, int32_t height,
                       int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, uint32_t duration,
                       uint32_t delay);
  bool AddSpriteMove(int32_t layer, const SurfaceRect* source, const SurfaceSize* size,
                     const SurfacePoint* from, const SurfacePoint* to, uint32_t duration,
                     uint32_t delay);
  // The first inactive move entry, 255 when all are busy.
  int32_t FindFreeSpriteMove() const;
  void FinishSpriteMoves();
  void UpdateSpriteMoves();

  // ---- dirty rectangle, names ----
  void AddDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetResourceName(int32_t index, const char* text);
  const char* GetResourceName(int32_t index) const;  // null when never set

  const ScreenServices& GetServices() const { return m_services; }

  // ---- fields ----
  uint8_t m_active = 0;
  int32_t m_phase = kPhaseIdle;
  int32_t m_type = 0;
  int32_t m_hover = kNoButton;
  int32_t m_focus = kNoButton;
  int32_t m_keyButton = kNoButton;
  int32_t m_lastActivated = kNoButton;
  SurfacePoint m_lastPoint{-1, -1};
  uint32_t m_now = 0;
  std::unique_ptr<uint8_t[]> m_hitMask;  // 800 x 600 button numbers, 255 none
  ButtonLinkRecord m_links[kLinkCount] = {};
  int32_t m_defaultFocus = 0;
  uint8_t m_leftHeld = 0;
  uint8_t m_rightHeld = 0;
  uint8_t m_keyHeld = 0;
  SurfaceRect m_dirtyRect{kMaskWidth, kMaskHeight, 0, 0};
  uint8_t m_dirty = 0;
  uint8_t m_idle = 1;
  int32_t m_savedCursorKind = 0;
  uint8_t m_savedMenuAllowed = 0;
  int32_t m_stateBases[4] = {};
  std::unique_ptr<char[]> m_resourceNames[kNameCount];
  ScreenLayer m_layers[kLayerCount];
  SpriteMove m_moves[kMoveCount];
  uint8_t m_movesRunning = 0;
  int32_t m_stripWidth = 0;
  int32_t m_stripHeight = 0;

 protected:
  // The shared body of the four arrow keys: moves the focus unless a key button is pressed.
  void OnArrowKeyDown(uint32_t vk);
  // Hover and focus drawn normal and dropped; true when something was drawn.
  bool DropHoverAndFocus();
  bool AcceptsInput() const {
    return m_active && (m_phase == kPhaseRunning || m_phase == kPhaseWaiting);
  }
  CScreenDisplay& Display() const { return *m_services.display; }
  CScreenWindow& Window() const { return *m_services.window; }
  CScreenSound& Sound() const { return *m_services.sound; }
  CDibSurface* CapturedScreen() const { return m_services.surfaces->GetCapturedScreen(); }

 private:
  static bool ValidLayer(int32_t layer) { return layer >= 0 && layer < kLayerCount; }
  void SetLayer(int32_t layer, CDibSurface* surface, int32_t kind,
                std::unique_ptr<CDibSurface> owned);
  void EmptyLayer(int32_t layer);
  static bool BlitSurfaces(uint32_t mode, const CDibSurface& source, const SurfaceRect& srcRect,
                           CDibSurface& dest, SurfacePoint destPoint);
  void FreeSpriteMove(SpriteMove& move);

  ScreenServices m_services;
};
