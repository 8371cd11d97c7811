/*
 * Supplies a do-nothing object for each of the four screen services and puts together the bundle a
 * screen is built with. Each None() returns a reference to one function-local static, so its
 * callers share a single stateless object, and the defaults of ScreenServices point at these.
 * Make() starts from those defaults and replaces only the members it was given a pointer for. The
 * bundle holds plain pointers and owns nothing, so an installed service must outlive the screens
 * that use it.
 */
#include "ui/ScreenServices.h"

namespace {

// DrawText and DrawLogPage leave their rectangle argument untouched, so a caller must check the
// result before using the extent.
class CNoScreenDisplay final : public CScreenDisplay {
 public:
  std::unique_ptr<CDibSurface> CaptureScreen() override { return nullptr; }
  CDibSurface* GetFrameSurface() override { return nullptr; }
  CDibSurface* GetVram(int32_t) override { return nullptr; }
  std::unique_ptr<CDibSurface> LoadPicture(const char*) override { return nullptr; }
  std::unique_ptr<CDibSurface> LoadPxm(const char*) override { return nullptr; }
  bool CrossfadeToScreen(const CDibSurface&, CDibSurface&, const SurfaceRect&, SurfacePoint,
                         int32_t, bool) override {
    return false;
  }
  bool DrawText(CDibSurface&, SurfacePoint, const char*, const ScreenTextStyle&,
                SurfaceRect&) override {
    return false;
  }
  bool DrawLogPage(int32_t, SurfacePoint, CDibSurface&, const LogPageStyle&,
                   SurfaceRect&) override {
    return false;
  }
};

// The setters keep nothing: after SetMenuAllowed(1), GetMenuAllowed still answers 0.
class CNoScreenWindow final : public CScreenWindow {
 public:
  void RepaintNow(const SurfaceRect&) override {}
  void ShowMessage(const char*) override {}
  bool IsKeyPressed(uint32_t) override { return false; }
  void ClearInput() override {}
  uint8_t GetMenuAllowed() override { return 0; }
  void SetMenuAllowed(uint8_t) override {}
  int32_t GetCursorKind() override { return 0; }
  void SetDefaultCursorKind(int32_t) override {}
  int32_t GetEffectSpeed() override { return 0; }
};

class CNoScreenSound final : public CScreenSound {
 public:
  bool IsAvailable() override { return false; }
  void ReleaseChannel(int32_t) override {}
  bool IsPlaying(int32_t) override { return false; }
  void Play(int32_t, bool) override {}
  void SetChannelVolume(int32_t, uint8_t) override {}
  void PlayResidentEffect(const char*) override {}
  bool IsEffectMuted() override { return false; }
  void SetEffectMute(uint8_t) override {}
  void SetMusicMute(uint8_t) override {}
  void SetVoiceMute(uint8_t) override {}
  void SetCdLevel(uint8_t) override {}
  void SetCdMute(uint8_t) override {}
  // The same answer as for a name the voice archive does not have.
  int32_t LoadVoiceFile(const char*, int32_t) override { return -1; }
  uint8_t GetVoiceLevel() override { return 0; }
  int32_t GetTestSoundCount() override { return 0; }
  uint32_t GetSystemTime() override { return 0; }
};

class CNoScreenSurfaces final : public CScreenSurfaces {
 public:
  CDibSurface* GetCapturedScreen() override { return nullptr; }
  CDibSurface* GetThumbnailStrip() override { return nullptr; }
};

}  // namespace

// Built on the first call, so it is ready whenever a default member initialiser of ScreenServices
// asks for it.
CScreenDisplay& CScreenDisplay::None() {
  static CNoScreenDisplay none;
  return none;
}

CScreenWindow& CScreenWindow::None() {
  static CNoScreenWindow none;
  return none;
}

CScreenSound& CScreenSound::None() {
  static CNoScreenSound none;
  return none;
}

CScreenSurfaces& CScreenSurfaces::None() {
  static CNoScreenSurfaces none;
  return none;
}

// Make(nullptr, &w, nullptr, nullptr) changes only window; the other three keep their do-nothing
// objects.
ScreenServices ScreenServices::Make(CScreenDisplay* display, CScreenWindow* window,
                                    CScreenSound* sound, CScreenSurfaces* surfaces) {
  ScreenServices s;
  if (display) s.display = display;
  if (window) s.window = window;
  if (sound) s.sound = sound;
  if (surfaces) s.surfaces = surfaces;
  return s;
}
