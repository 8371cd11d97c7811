// The adapters that bind the system screens and their manager to the main window: the display
// and image archive, the window, input state, cursor and settings, the sound manager and voice
// archive, the window's cursor, repaints, message-window hover and game state for the manager,
// the saved games, and the movie player.
#pragma once

#include "app/MainWndScreenGame.h"
#include "screens/ScreenManagerHost.h"
#include "screens/ScreenMovie.h"
#include "ui/ScreenServices.h"

// A forward declaration is enough because the adapters only store a pointer to the window. Code
// that reaches into it belongs in the .cpp, which includes the full class.
class CMainWnd;

class CMainWndScreenDisplay final : public CScreenDisplay {
 public:
  // The pointer is stored and not used yet, so the adapter can be built before the window has its
  // display or image archive. The adapter does not own the window, which must outlive it.
  explicit CMainWndScreenDisplay(CMainWnd* window) : m_window(window) {}
  std::unique_ptr<CDibSurface> CaptureScreen() override;
  // This and GetVram hand out plain pointers, while CaptureScreen and the two load methods return
  // surfaces that the caller owns. Null means that there is no surface, or no display or archive
  // to ask.
  CDibSurface* GetFrameSurface() override;
  CDibSurface* GetVram(int32_t slot) override;
  std::unique_ptr<CDibSurface> LoadPicture(const char* name) override;
  std::unique_ptr<CDibSurface> LoadPxm(const char* name) override;
  bool CrossfadeToScreen(const CDibSurface& source, CDibSurface& target, const SurfaceRect& srcRect,
                         SurfacePoint dest, int32_t ms, bool noSkip) override;
  bool DrawText(CDibSurface& surface, SurfacePoint at, const char* text, const ScreenTextStyle& style,
                SurfaceRect& outRect) override;
  bool DrawLogPage(int32_t page, SurfacePoint at, CDibSurface& target, const LogPageStyle& style,
                   SurfaceRect& outRect) override;

 private:
  CMainWnd* m_window;
};

// Besides the window, this adapter reaches two globals: the input state g_input and the save
// file's header. The menu permission it reads and sets is the window's own field, which the script
// display's media fade also clears and remembers, so both sides see each other's changes.
class CMainWndScreenWindow final : public CScreenWindow {
 public:
  explicit CMainWndScreenWindow(CMainWnd* window) : m_window(window) {}
  void RepaintNow(const SurfaceRect& rect) override;
  void ShowMessage(const char* textSjis) override;
  bool IsKeyPressed(uint32_t vk) override;
  void ClearInput() override;
  uint8_t GetMenuAllowed() override;
  void SetMenuAllowed(uint8_t allowed) override;
  int32_t GetCursorKind() override;
  void SetDefaultCursorKind(int32_t kind) override;
  int32_t GetEffectSpeed() override;

 private:
  CMainWnd* m_window;
};

class CMainWndScreenSound final : public CScreenSound {
 public:
  explicit CMainWndScreenSound(CMainWnd* window) : m_window(window) {}
  bool IsAvailable() override;
  void ReleaseChannel(int32_t channel) override;
  bool IsPlaying(int32_t channel) override;
  void Play(int32_t channel, bool loop) override;
  void SetChannelVolume(int32_t channel, uint8_t level) override;
  void PlayResidentEffect(const char* name) override;
  bool IsEffectMuted() override;
  void SetEffectMute(uint8_t mute) override;
  void SetMusicMute(uint8_t mute) override;
  void SetVoiceMute(uint8_t mute) override;
  void SetCdLevel(uint8_t level) override;
  void SetCdMute(uint8_t mute) override;
  int32_t LoadVoiceFile(const char* name, int32_t channel) override;
  uint8_t GetVoiceLevel() override;
  int32_t GetTestSoundCount() override;
  uint32_t GetSystemTime() override;

 private:
  CMainWnd* m_window;
};

// Queries here look at the state at the moment of the call, so a caller must ask again after
// anything that can change it, such as DisallowLoadAndSave.
class CMainWndScreenManagerHost final : public CScreenManagerHost {
 public:
  explicit CMainWndScreenManagerHost(CMainWnd* window) : m_window(window) {}
  SurfacePoint GetCursorPos() override;
  void ResetClickState() override;
  void PostMouseMove(SurfacePoint point) override;
  void ResetMsgWndHover(SurfacePoint point) override;
  void RepaintAll() override;
  bool IsLoadAllowed() override;
  bool IsSaveAllowed() override;
  void DisallowLoadAndSave() override;
  bool IsSaveLoadSwitchOn() override;
  bool LogHasTwoPages() override;
  bool IsQuickConfirmRequired() override;
  void SetVariable(int32_t index, int32_t value) override;
  void SetWaitForRelease() override;
  void PostClose() override;
  void StopVoice() override;
  void Pause(uint32_t ms) override;
  // An id of 0 comes back when there is no platform and thus no timer was started.
  uint32_t StartTimer(uint32_t ms, std::function<void()> fn) override;
  void CancelTimer(uint32_t id) override;

 private:
  CMainWnd* m_window;
};

// The saved games of the main window (its CGameSaves over the save file); without them every
// slot is absent and nothing is saved or loaded.
class CMainWndScreenSaves final : public CScreenSaves {
 public:
  explicit CMainWndScreenSaves(CMainWnd* window) : m_window(window) {}
  bool SlotExists(int32_t slot) override;
  bool ReadSlotTime(int32_t slot, SlotSaveTime& out) override;
  bool ReadSlotTexts(int32_t slot, uint8_t* out160) override;
  // The result is a byte count and not a yes or no; compare it with the size needed before using
  // the pixels.
  size_t ReadSlotThumbnail(int32_t slot, uint8_t* out, size_t size) override;
  int32_t FindLatestSlot() override;
  bool SaveSlot(int32_t slot) override;
  bool LoadSlot(int32_t slot) override;
  void CaptureGameSoundState() override;

 private:
  CMainWnd* m_window;
};

// Only tells whether the window's movie player exists and is not running; it has no way to start
// or stop one.
class CMainWndScreenMovie final : public CScreenMovie {
 public:
  explicit CMainWndScreenMovie(CMainWnd* window) : m_window(window) {}
  bool IsPlayerIdle() override;

 private:
  CMainWnd* m_window;
};

// All of them, owned by the main window for the manager's life.
struct CMainWndScreenHost {
  // Every adapter gets the same window pointer. The constructors just copy it, so the order in
  // which the members are built does not matter and the window may still be under construction.
  explicit CMainWndScreenHost(CMainWnd* window)
      : display(window), screenWindow(window), sound(window), manager(window), saves(window),
        movie(window), game(window) {}
  // Passes the addresses of three members, so the result must not be used after this struct is
  // gone, and a copy of the struct would not be what those addresses refer to. The last argument
  // is null: no object is supplied for it here. The manager, saves, movie and game adapters are
  // not part of this bundle.
  ScreenServices Services() { return ScreenServices::Make(&display, &screenWindow, &sound, nullptr); }

  CMainWndScreenDisplay display;
  CMainWndScreenWindow screenWindow;
  CMainWndScreenSound sound;
  CMainWndScreenManagerHost manager;
  CMainWndScreenSaves saves;
  CMainWndScreenMovie movie;
  CMainWndScreenGame game;
};
