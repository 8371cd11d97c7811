// The owner of the system screens: the stack of open ones, the game picture they draw over
// (captured when the first one opens and shared by the ones opened over it), the frame step,
// input and painting of the top screen, giving the game back when the last one closes, and the
// strip of save-slot thumbnails the save and load screens show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/DibSurface.h"
#include "screens/ScreenGame.h"
#include "screens/ScreenManagerHost.h"
#include "screens/ScreenMovie.h"
#include "ui/ScreenServices.h"
#include "ui/SystemScreen.h"

class CSystemScreenManager : public CScreenSurfaces {
 public:
  // Screen places.
  static constexpr int32_t kOptions = 0;
  static constexpr int32_t kSave = 1;
  static constexpr int32_t kLoad = 2;
  static constexpr int32_t kConfirm = 3;
  static constexpr int32_t kMenu = 4;
  static constexpr int32_t kBacklog = 5;
  static constexpr int32_t kTitle = 6;
  static constexpr int32_t kPlaceCount = 8;  // place 7 stays empty
  static constexpr int32_t kStackSize = 8;
  static constexpr int32_t kThumbnailSlots = 60;
  static constexpr int32_t kStripWidth = 112;
  static constexpr int32_t kStripRowsPerSlot = 84;
  // The system channels released once they stop after the screens closed: 35-40.
  static constexpr int32_t kFirstSystemChannel = 35;
  static constexpr int32_t kSystemChannelCount = 6;

  // Makes the screen of a place (null: the place is empty, its screen not built).
  using ScreenFactory =
      std::function<std::unique_ptr<CSystemScreen>(int32_t place, const ScreenServices& services)>;

  // services.surfaces is replaced by the manager itself for its screens.
  // Without a factory the places get the engine's own screens (MakeScreen).
  CSystemScreenManager(const ScreenServices& services, CScreenManagerHost* host, CScreenSaves* saves,
                       ScreenFactory factory = nullptr);
  ~CSystemScreenManager() override;
  CSystemScreenManager(const CSystemScreenManager&) = delete;
  CSystemScreenManager& operator=(const CSystemScreenManager&) = delete;

  // The engine's own screen for a place, built over this manager (null: the place is empty).
  static std::unique_ptr<CSystemScreen> MakeScreen(int32_t place, CSystemScreenManager& manager);

  // The screens of places 0-6, then the thumbnail strip filled from the save file. False at
  // the first failure.
  bool Create();
  // The frame step: the top screen's Update; pops a screen that has finished and gives the
  // game back when none is left. True while a screen stays open.
  bool Tick(uint32_t now);

  bool OpenOptions() { return Open(kOptions, nullptr); }
  bool OpenSave() { return Open(kSave, nullptr); }
  bool OpenLoad() { return Open(kLoad, nullptr); }
  bool OpenMenu() { return Open(kMenu, nullptr); }
  bool OpenBacklog() { return Open(kBacklog, nullptr); }
  // The question of the confirm screen's type. False when it cannot open; the callback is then
  // never called, so a caller that waits for the answer must answer for itself.
  bool OpenConfirm(const char* textSjis, ConfirmCallback callback, void* userData);
  bool OpenTitle(int32_t resultVariable);

  // Copies the rectangle of the captured game screen onto a 32-bit canvas (pitch bytes a row,
  // 800x600); false without a captured screen or canvas.
  bool Paint(uint8_t* canvas, int32_t pitch, const SurfaceRect& rect) const;

  // Input, forwarded unchanged to the top screen.
  void OnLButtonDown(uint32_t flags, SurfacePoint point);
  void OnLButtonUp(uint32_t flags, SurfacePoint point);
  void OnRButtonDown(uint32_t flags, SurfacePoint point);
  void OnRButtonUp(uint32_t flags, SurfacePoint point);
  void OnMButtonDown(uint32_t flags, SurfacePoint point);
  void OnMButtonUp(uint32_t flags, SurfacePoint point);
  void OnMouseMove(uint32_t flags, SurfacePoint point);
  void OnMouseWheel(uint32_t flags, int32_t delta, SurfacePoint point);
  void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags);
  void OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags);

  // Every screen's OnGameLoaded in place order; false at the first that answers false.
  bool NotifyGameLoaded();
  void SetScreenType(int32_t place, int32_t type);
  void SetScreenResourceName(int32_t place, int32_t index, const char* text);
  void ResetScreen(int32_t place);

  bool IsAnyScreenActive() const;
  bool IsScreenActive(int32_t place) const;
  bool WasGameLoadedByLoadScreen() const;
  // True when every open screen has finished opening and is idle again, or none is open.
  bool AreScreensIdle() const;
  // Every open screen only waits for input: it runs or waits, and nothing of it moves.
  bool AreScreensWaitingForInput() const;
  // The interface sound once the screens exist.
  bool PlaySystemSound(const char* name, bool respectMute);

  // Fills slot's 84 rows of the strip from the save file; slots outside 0-59 are ignored. A
  // short read leaves the rest of the slot black.
  bool LoadSlotThumbnail(int32_t slot);
  bool LoadAllThumbnails();

  CDibSurface* GetCapturedScreen() override { return m_captured.get(); }
  CDibSurface* GetThumbnailStrip() override { return m_strip.get(); }
  CSystemScreen* GetScreen(int32_t place) const;
  int32_t GetTop() const { return m_top; }
  int32_t GetStackEntry(int32_t i) const { return i >= 0 && i < kStackSize ? m_stack[i] : -1; }
  const ScreenServices& GetScreenServices() const { return m_services; }
  CScreenManagerHost& GetHost() const { return *m_host; }
  CScreenSaves& GetSaves() const { return *m_saves; }
  // The movie player quick save and load test; null puts back the stand-in.
  void SetMovie(CScreenMovie* movie) { m_movie = movie ? movie : &CScreenMovie::None(); }
  CScreenMovie& GetMovie() const { return *m_movie; }
  // The running game the slot screens work on; the do-nothing game until one is set.
  void SetGame(CScreenGame* game) { m_game = game ? game : &CScreenGame::None(); }
  CScreenGame& GetGame() const { return *m_game; }

 private:
  // Opens the place's screen with start (null: its Start) over the shared capture.
  bool Open(int32_t place, const std::function<bool(CSystemScreen&)>& start);
  CSystemScreen* Top() const;
  bool FillSlotThumbnail(int32_t slot, uint8_t* work);
  void ReleaseStoppedChannels();

  ScreenServices m_services;
  CScreenManagerHost* m_host;
  CScreenSaves* m_saves;
  CScreenMovie* m_movie = &CScreenMovie::None();
  CScreenGame* m_game = &CScreenGame::None();
  ScreenFactory m_factory;
  bool m_created = false;

  std::unique_ptr<CSystemScreen> m_screens[kPlaceCount];
  int32_t m_stack[kStackSize];
  int32_t m_top = -1;
  uint8_t m_channelFlags[kSystemChannelCount] = {};
  std::unique_ptr<CDibSurface> m_captured;
  std::unique_ptr<CDibSurface> m_strip;
  SurfacePoint m_cursor;
};
