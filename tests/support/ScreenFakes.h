// Recording stand-ins for the services a system screen uses: pictures and masks kept by name as
// file bytes (decoded as the image archive would), a window whose repaints copy the captured
// game screen onto an 800x600 canvas, sound channels that record every call, and the two
// shared surfaces.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/ScreenServices.h"

class CScreenFakeSurfaces : public CScreenSurfaces {
 public:
  CDibSurface* GetCapturedScreen() override { return m_captured; }
  CDibSurface* GetThumbnailStrip() override { return m_strip; }
  // An owned 800x600 captured screen filled with the colour (0x00RRGGBB).
  CDibSurface* MakeCaptured(uint32_t rgb);

  CDibSurface* m_captured = nullptr;
  CDibSurface* m_strip = nullptr;
  std::unique_ptr<CDibSurface> m_ownedCaptured;
};

class CScreenFakeDisplay : public CScreenDisplay {
 public:
  struct Crossfade {
    SurfaceRect rect;
    SurfacePoint dest;
    int32_t ms;
    bool noSkip;
  };

  std::unique_ptr<CDibSurface> CaptureScreen() override;
  CDibSurface* GetFrameSurface() override { return m_frame; }
  CDibSurface* GetVram(int32_t slot) override;
  std::unique_ptr<CDibSurface> LoadPicture(const char* name) override;
  std::unique_ptr<CDibSurface> LoadPxm(const char* name) override;
  bool CrossfadeToScreen(const CDibSurface& source, CDibSurface& target, const SurfaceRect& srcRect,
                         SurfacePoint dest, int32_t ms, bool noSkip) override;
  bool DrawText(CDibSurface& surface, SurfacePoint at, const char* text, const ScreenTextStyle& style,
                SurfaceRect& outRect) override;
  bool DrawLogPage(int32_t page, SurfacePoint at, CDibSurface& target, const LogPageStyle& style,
                   SurfaceRect& outRect) override;

  // File bytes the archive gives out by name (PXQ or PNG pictures, PXM masks).
  std::map<std::string, std::vector<uint8_t>> m_files;
  std::vector<std::string> m_loads;
  std::vector<Crossfade> m_crossfades;
  bool m_shows = true;           // false: the display shows nothing, crossfades do nothing
  uint32_t m_captureColour = 0;  // CaptureScreen gives 800x600 of this colour
  int32_t m_captures = 0;
  bool m_captureFails = false;
  CDibSurface* m_frame = nullptr;
  CDibSurface* m_vram[8] = {};
  std::vector<std::string> m_texts;
};

class CScreenFakeWindow : public CScreenWindow {
 public:
  explicit CScreenFakeWindow(CScreenSurfaces* surfaces = nullptr);

  void RepaintNow(const SurfaceRect& rect) override;
  void ShowMessage(const char* textSjis) override { m_messages.emplace_back(textSjis); }
  bool IsKeyPressed(uint32_t vk) override { return m_pressed.count(vk) != 0; }
  void ClearInput() override {
    m_pressed.clear();
    ++m_inputClears;
  }
  uint8_t GetMenuAllowed() override { return m_menuAllowed; }
  void SetMenuAllowed(uint8_t allowed) override { m_menuAllowed = allowed; }
  int32_t GetCursorKind() override { return m_cursorKind; }
  void SetDefaultCursorKind(int32_t kind) override { m_cursorKind = kind; }
  int32_t GetEffectSpeed() override { return m_effectSpeed; }

  // Canvas pixel as 0x00RRGGBB.
  uint32_t CanvasPixel(int32_t x, int32_t y) const;

  CScreenSurfaces* m_surfaces;  // repaints copy its captured screen onto the canvas
  CDibSurface m_canvas;
  std::vector<SurfaceRect> m_repaints;
  std::vector<std::string> m_messages;
  std::set<uint32_t> m_pressed;
  int32_t m_inputClears = 0;
  uint8_t m_menuAllowed = 1;
  int32_t m_cursorKind = 0;
  int32_t m_effectSpeed = 0;
};

class CScreenFakeSound : public CScreenSound {
 public:
  bool IsAvailable() override { return m_available; }
  void ReleaseChannel(int32_t channel) override;
  bool IsPlaying(int32_t channel) override { return m_playing.count(channel) != 0; }
  void Play(int32_t channel, bool loop) override;
  void SetChannelVolume(int32_t channel, uint8_t level) override;
  void PlayResidentEffect(const char* name) override { m_effects.emplace_back(name); }
  bool IsEffectMuted() override { return m_effectMute != 0; }
  void SetEffectMute(uint8_t mute) override { m_effectMute = mute; }
  void SetMusicMute(uint8_t mute) override { m_musicMute = mute; }
  void SetVoiceMute(uint8_t mute) override { m_voiceMute = mute; }
  void SetCdLevel(uint8_t level) override { m_cdLevel = level; }
  void SetCdMute(uint8_t mute) override { m_cdMute = mute; }
  int32_t LoadVoiceFile(const char* name, int32_t channel) override;
  uint8_t GetVoiceLevel() override { return m_voiceLevel; }
  int32_t GetTestSoundCount() override { return m_testCount; }
  uint32_t GetSystemTime() override { return m_time; }

  bool m_available = true;
  std::set<int32_t> m_playing;
  std::vector<int32_t> m_released;
  std::vector<std::string> m_effects;
  std::map<int32_t, uint8_t> m_volumes;
  std::vector<std::string> m_calls;  // "play 40", "volume 32 200", "load NAME 40", ...
  uint8_t m_effectMute = 0, m_musicMute = 0, m_voiceMute = 0, m_cdMute = 0;
  int32_t m_cdLevel = -1;
  uint8_t m_voiceLevel = 0;
  int32_t m_testCount = 7;
  uint32_t m_time = 0;
  // Voice files the archive holds, with the load result each gives.
  std::map<std::string, int32_t> m_voiceFiles;
};

// Pixel of a surface as 0x00RRGGBB.
uint32_t ScreenPixel(const CDibSurface& s, int32_t x, int32_t y);
// An alpha blend of two 0x00RRGGBB colours as the surfaces draw it: (s * a + d * (256 - a)) >> 8.
uint32_t ScreenOver(uint32_t src, uint32_t dst, uint32_t a = 255);
