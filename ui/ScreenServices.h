// What a system screen takes from outside ui/: the display's pictures and drawing, the main
// window (repaints, messages, input bits, menu permission, cursor, effect speed), the sound
// channels, and the two surfaces the screen manager shares with its screens.
//
// Seam style: each service is an abstract interface declared here, with a do-nothing object
// (None()) for when the service is absent, so a screen never tests for null; app/ installs the
// one adapter that binds each to the main window, tests install recording fakes.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/DibSurface.h"
#include "graphics/SurfaceTypes.h"
#include "ui/ScreenTypes.h"

class CScreenDisplay {
 public:
  virtual ~CScreenDisplay() = default;
  static CScreenDisplay& None();

  // The shown picture with the message window over it, at least 800x600; null when it cannot
  // be made. The caller owns it.
  virtual std::unique_ptr<CDibSurface> CaptureScreen() = 0;
  // The message window's frame surface; null without one.
  virtual CDibSurface* GetFrameSurface() = 0;
  // Display VRAM slot 0-7; null when empty.
  virtual CDibSurface* GetVram(int32_t slot) = 0;
  // A picture of the image archive, without telling the player when it is missing.
  virtual std::unique_ptr<CDibSurface> LoadPicture(const char* name) = 0;
  // An 8-bit PXM picture of the image archive; null when missing or damaged.
  virtual std::unique_ptr<CDibSurface> LoadPxm(const char* name) = 0;
  // Crossfades srcRect of source into target at dest on the window, for ms milliseconds
  // (a skip request of the player ends it unless noSkip). False, doing nothing, when the
  // display shows nothing.
  virtual bool CrossfadeToScreen(const CDibSurface& source, CDibSurface& target,
                                 const SurfaceRect& srcRect, SurfacePoint dest, int32_t ms,
                                 bool noSkip) = 0;
  // Text with the current VRAM text font into surface; outRect receives its extent.
  virtual bool DrawText(CDibSurface& surface, SurfacePoint at, const char* text,
                        const ScreenTextStyle& style, SurfaceRect& outRect) = 0;
  // One page of the message log into target; outRect receives the touched area.
  virtual bool DrawLogPage(int32_t page, SurfacePoint at, CDibSurface& target,
                           const LogPageStyle& style, SurfaceRect& outRect) = 0;
};

class CScreenWindow {
 public:
  virtual ~CScreenWindow() = default;
  static CScreenWindow& None();

  // Paints the window rectangle at once from the screens' picture, without erasing.
  virtual void RepaintNow(const SurfaceRect& rect) = 0;
  // Tells the player (Shift-JIS text).
  virtual void ShowMessage(const char* textSjis) = 0;
  // The input state's pressed bit of a virtual key (1 left, 2 right button).
  virtual bool IsKeyPressed(uint32_t vk) = 0;
  // Clears the input state's pressed and released sets.
  virtual void ClearInput() = 0;
  virtual uint8_t GetMenuAllowed() = 0;
  virtual void SetMenuAllowed(uint8_t allowed) = 0;
  // The cursor kind shown now, and the default kind the cursor set shows from now on.
  virtual int32_t GetCursorKind() = 0;
  virtual void SetDefaultCursorKind(int32_t kind) = 0;
  // The save file's effect speed, 0-100 (0 without a save file).
  virtual int32_t GetEffectSpeed() = 0;
};

class CScreenSound {
 public:
  virtual ~CScreenSound() = default;
  static CScreenSound& None();

  // False when there is no sound manager (the do-nothing object).
  virtual bool IsAvailable() = 0;
  virtual void ReleaseChannel(int32_t channel) = 0;
  virtual bool IsPlaying(int32_t channel) = 0;
  virtual void Play(int32_t channel, bool loop) = 0;
  virtual void SetChannelVolume(int32_t channel, uint8_t level) = 0;
  virtual void PlayResidentEffect(const char* name) = 0;
  virtual bool IsEffectMuted() = 0;
  virtual void SetEffectMute(uint8_t mute) = 0;
  virtual void SetMusicMute(uint8_t mute) = 0;
  virtual void SetVoiceMute(uint8_t mute) = 0;
  // The CD line of the system mixer; nothing without one.
  virtual void SetCdLevel(uint8_t level) = 0;
  virtual void SetCdMute(uint8_t mute) = 0;
  // Loads the named file of the voice archive into the channel: -1 when the archive has no
  // such file, else the audio system's load result (1 loaded).
  virtual int32_t LoadVoiceFile(const char* name, int32_t channel) = 0;
  // The voice level of the settings (0-255).
  virtual uint8_t GetVoiceLevel() = 0;
  // How many numbered test voices there are, and the system clock in milliseconds that picks
  // the first one (the voice test).
  virtual int32_t GetTestSoundCount() = 0;
  virtual uint32_t GetSystemTime() = 0;
};

// The game picture the open screens draw on and the thumbnail strip; the screen manager owns
// both and answers for its screens.
class CScreenSurfaces {
 public:
  virtual ~CScreenSurfaces() = default;
  static CScreenSurfaces& None();

  virtual CDibSurface* GetCapturedScreen() = 0;
  virtual CDibSurface* GetThumbnailStrip() = 0;
};

// The services a screen is built with. A null pointer given to Make() means the do-nothing
// object, so the members are never null.
struct ScreenServices {
  CScreenDisplay* display = &CScreenDisplay::None();
  CScreenWindow* window = &CScreenWindow::None();
  CScreenSound* sound = &CScreenSound::None();
  CScreenSurfaces* surfaces = &CScreenSurfaces::None();

  static ScreenServices Make(CScreenDisplay* display, CScreenWindow* window, CScreenSound* sound,
                             CScreenSurfaces* surfaces);
};
