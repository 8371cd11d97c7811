// The game's only top-level window and the owner of every subsystem's object: creation in a
// fixed order, painting, the frame tick, full screen and activation, input entry points,
// closing and teardown. The subsystems below app/ reach it only through the adapters it
// installs on them (app/MainWnd*Host.*).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/PlatformWindow.h"
#include "ui/ScreenTypes.h"

class CSelectWnd;
class CChoiceAreas;
class CMainWndChoiceAreaHost;
class CChildWatch;
class CMainWndPopupHost;
class CCursorSet;
class CArchiveSet;
class CScriptEngine;
class CAudioSystem;
class CImageArchive;
class CDisplay;
class CDShowPlayer;
class CCdAudio;
class CMixer;
class CSystemScreenManager;
class CGameSaves;
class CSaveGameHost;
class CSoundManager;
class CMainWndDisplayHost;
class CMainWndSoundHost;
class CMainWndSoundFiles;
struct CMainWndScreenHost;
class CDibSurface;
struct ScreenServices;

// Command ids of the main window.
constexpr uint32_t kCmdToggleMsgWnd = 2002;
constexpr uint32_t kCmdLoadSys = 32773;
constexpr uint32_t kCmdSaveSys = 32774;
constexpr uint32_t kCmdHelp = 32776;
constexpr uint32_t kCmdSkip = 32802;
constexpr uint32_t kCmdAuto = 32803;
constexpr uint32_t kCmdToggleFullScreen = 32804;
constexpr uint32_t kCmdReadSkip = 32811;
constexpr uint32_t kCmdBacklog = 32812;

class CMainWndMessageWindowHost;
class CMessageWindowHolder;
class CMainWndMovieHost;
class CMoviePlayer;

class CMainWnd : public CPlatformWindow {
 public:
  CMainWnd();
  ~CMainWnd() override;

  // Creates the window in the mode of g_theApp.m_fullScreen; 1 on success, 0 when the window
  // or its creation handler failed.
  int CreateMainWindow();

  // --- creation, painting, closing ---
  int32_t OnCreate() override;
  void OnPaint(const PlatformRect& rect) override;
  bool OnSetCursor(uint8_t inClient) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnPostedMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  bool PreTranslateEvent(const PlatformEvent& event) override;

  // --- services ---
  void RepaintNow(const PlatformRect* rect, bool erase);
  void ShowMessage(const char* textSjis, uint32_t flags);
  // Tells the player once what opening the save file had to keep aside or refuse.
  void ReportSaveFileOpen();
  int32_t ShowMessageBox(const char* textSjis, const char* captionSjis, uint32_t flags);
  void SlideMsgWnd(int32_t state);
  // True while the display holds a message window that text can be typed into.
  bool HasMessageWindow() const;
  CCdAudio* GetCdAudio() const { return m_cdAudio; }
  CMixer* GetMixer() const { return m_mixer; }
  // The audio system's sound manager; null without sound.
  CSoundManager* GetSoundManager() const;
  CMainWndSoundHost* GetSoundHost() const { return m_soundHost.get(); }
  void EndScriptInstruction();
  void ResetMsgWndHover(PlatformPoint point);
  bool IsAppActive() const { return m_appActive != 0; }
  bool IsForegroundWindow();
  bool IsVisibleAndNotMinimized();
  void SetLeaveFullScreenOnDeactivate(uint8_t flag) { m_leaveFullScreenOnDeactivate = flag; }
  uint8_t GetLeaveFullScreenOnDeactivate() const { return m_leaveFullScreenOnDeactivate; }
  uint32_t GetSaveSlotSize(int32_t all);
  void ReturnToTitle();

  // --- frame loop ---
  void ReleaseButtonsOutside(uint32_t steps, uint32_t now);
  uint8_t TickFrameMovie(uint32_t now);
  void TickFrame(uint32_t now);

  // --- full screen and activation ---
  int32_t SetDisplayMode(uint8_t full, uint8_t force);
  void SetFullScreen(int32_t full, uint32_t force);
  void ShowTaskbar(uint8_t show, uint8_t withBars);
  void ShowBaseBars(uint8_t show);
  void OnAppActivation(uint8_t active);
  void PauseOrResume(uint8_t active);
  void OnActivateApp(uint8_t active) override;
  void OnActivate(uint8_t active, uint8_t minimized) override;
  void OnSize(SizeType type, int32_t cx, int32_t cy) override;
  void OnMove(int32_t x, int32_t y) override;

  // --- input entry points: each first updates g_input ---
  void OnLButtonDown(uint32_t flags, PlatformPoint point) override;
  void OnLButtonUp(uint32_t flags, PlatformPoint point) override;
  void OnRButtonDown(uint32_t flags, PlatformPoint point) override;
  void OnRButtonUp(uint32_t flags, PlatformPoint point) override;
  void OnMButtonDown(uint32_t flags, PlatformPoint point) override;
  void OnMButtonUp(uint32_t flags, PlatformPoint point) override;
  void OnMouseMove(uint32_t flags, PlatformPoint point) override;
  void OnMouseWheel(uint32_t flags, int32_t delta, PlatformPoint point) override;
  void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
  void OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) override;
  void OnSysKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
  void OnSysKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) override;
  void OnCommand(uint32_t id);
  void OnToggleFullScreen();
  // Hides the message window when it is shown, shows it otherwise.
  void OnToggleMsgWnd();
  void OnLoadSys();
  void OnSaveSys();
  void OnHelp();
  // 0 toggles skip-all; above 0 Ctrl skip on, below 0 off.
  void OnSkipCommand(int32_t mode);
  void OnReadSkipCommand();
  void OnAutoCommand();
  void OnBacklogCommand();
  // The backlog opens when it is allowed and the log holds two pages.
  void OpenBacklogIfAllowed();
  void OpenBacklogIfLog();
  void OnWheelForBacklog(int32_t delta);
  void OnKeyForBacklog(uint32_t vk);
  // The cursor over the client area: the override or default cursor again.
  void RefreshCursor();
  // The left button or Enter advances: sound waits end, a running movie stops.
  void OnAdvanceClick();

  // --- the AVI movie (MainWndAviMovie.cpp) ---
  // The player exists and plays (not paused).
  bool IsAviMovieRunning() const;
  // Lays the movie's due picture over the canvas and shows it.
  void ShowAviFrame();
  // Stops the movie; the game's picture shows again where it was.
  void StopAviMovie();
  // Stops it as its end, a click or the title do: the cursor override goes, the instruction
  // ends when asked, and the window comes back to the front.
  void EndAviMovie(bool endInstruction);
  // The movie-event message: a complete or failed movie is ended (and a failed one named).
  void OnAviMovieEvent();
  // --- choice areas (MainWndChoiceAreas.cpp): the steps of the mouse and key handlers ---
  // Left button down: in choice mode a click picks.
  void ChoiceAreasLButtonDown(PlatformPoint point);
  // Whether a left button release may advance the text (never in choice mode or while the
  // message window's choice input runs).
  bool ChoiceAreasAllowAdvance(PlatformPoint point) const;
  // After a left button release: keyboard navigation ends at the area under the point.
  void ChoiceAreasLButtonUp(PlatformPoint point);
  // Right button down: cancels in the mode that allows it.
  void ChoiceAreasRButtonDown(PlatformPoint point);
  // Mouse move: in choice mode the highlight follows the area under the point.
  void ChoiceAreasMouseMove(PlatformPoint point);
  // A mouse move to a new point: the area under it becomes current.
  void ChoiceAreasTakeAreaUnder(PlatformPoint point);
  // Enter key down, after its synthetic click.
  void ChoiceAreasEnterKey();
  // Left, Up, Right and Down.
  void ChoiceAreasArrowKey(uint32_t vk);

  // --- other programs and documents (MainWndPrograms.cpp) ---
  // Starts the program the setup file maps the bare name to; false (after the message) when
  // there is none or it cannot start. While it runs the window is hidden or left in full
  // screen, game input is ignored, and PollRunningProgram tells when it has ended.
  bool RunMappedProgram(const std::string& name);
  bool IsProgramRunning() const;
  // True for an input event that arrives while such a program runs: it is dropped.
  bool IgnoresInputWhileProgramRuns(const PlatformEvent& event) const;
  // True once no program runs (the window has been restored after one ended).
  bool PollRunningProgram();
  // Hands a web address or a document of the game folder to the desktop; false when refused.
  bool OpenDocument(const std::string& text);

  // --- system screens (MainWndScreens.cpp): the screen manager's operations; each answers
  //     false, 0 or null without the manager ---
  bool OpenOptionsScreen();
  bool OpenSaveScreen();
  bool OpenLoadScreen();
  bool OpenBacklogScreen();
  // The question shown depends on the confirm screen's type, set first with SetScreenType(3, t).
  bool OpenConfirmScreen(const char* textSjis, ConfirmCallback callback, void* userData);
  bool OpenMenuScreen();
  // The title writes its result into the game variable when it closes.
  bool OpenTitleScreen(int32_t variable);
  bool IsAnyScreenOpen() const;
  bool IsScreenOpen(int32_t screen) const;
  bool WasGameLoadedByLoadScreen() const;
  // True when no screen is open, else whether every open screen is idle.
  bool AreScreensIdle() const;
  CDibSurface* GetCapturedScreen() const;
  CDibSurface* GetThumbnailStrip() const;
  bool LoadSlotThumbnail(int32_t slot);
  bool LoadAllThumbnails();
  // After every load of a saved game.
  bool NotifyScreensGameLoaded();
  void SetScreenType(int32_t screen, int32_t type);
  void SetScreenResourceName(int32_t screen, int32_t index, const char* text);
  bool PlaySystemSound(const char* name, bool respectMute);

  // --- quick save and load (MainWndQuickSave.cpp) ---
  // F3 and F4 released while no screen is open: true when the key was one of them.
  bool OnQuickSaveLoadKey(uint32_t vk);
  // Slot 50-59 for mode 1 (save) or 0 (load), -1 for none.
  int32_t PickQuickSlot(int32_t mode);
  bool HasQuickSave();
  void QuickSave();
  void QuickLoad();

  // --- members, in declaration order ---
  uint8_t m_created = 0;
  uint8_t m_currentDisplayMode = 255;  // 0 desktop, 1 the 800x600 mode, 255 never set
  CSelectWnd* m_selectWnd = nullptr;
  // The choice areas on the picture (records, links, mode, layout mask).
  std::unique_ptr<CChoiceAreas> m_choiceAreas;
  uint8_t m_leaveFullScreenOnDeactivate = 1;
  uint32_t m_baseBarCount = 0;  // no desktop toolbars to hide here: stays 0
  void* m_baseBarList = nullptr;
  uint8_t m_loadAllowed = 1;
  uint8_t m_saveAllowed = 0;
  uint8_t m_closing = 0;
  PlatformRect* m_clipRect = nullptr;  // client coordinates
  CCursorSet* m_cursorSet = nullptr;
  uint8_t m_messageBoxOpen = 0;
  uint8_t m_menuAllowed = 0;
  uint8_t m_backlogAllowed = 1;
  CArchiveSet* m_dataArchive = nullptr;
  CArchiveSet* m_voiceArchive = nullptr;
  CArchiveSet* m_effectArchive = nullptr;
  CArchiveSet* m_musicArchive = nullptr;
  CScriptEngine* m_scriptEngine = nullptr;
  // Saved games and the save file's system area, over g_saveFile and the script engine.
  CGameSaves* m_gameSaves = nullptr;
  CSaveGameHost* m_saveGameHost = nullptr;
  CAudioSystem* m_audioSystem = nullptr;
  CImageArchive* m_imageArchive = nullptr;
  CDisplay* m_display = nullptr;
  CDShowPlayer* m_dshowPlayer = nullptr;
  std::vector<uint8_t> m_aviPixels;  // the movie picture buffer handed between player and window
  CCdAudio* m_cdAudio = nullptr;
  CMixer* m_mixer = nullptr;
  const void* m_accelerators = nullptr;  // the table is built in; see PreTranslateEvent
  // keyboard and click state
  uint8_t m_syntheticClick = 0;
  uint8_t m_escapeReleased = 0;
  uint8_t m_keyboardNavigation = 0;
  PlatformPoint m_lastMousePos{-1, -1};
  uint8_t m_resumeDelay = 0;
  std::atomic<uint8_t> m_effectThreadBusy{0};  // written by the timed-effect thread
  uint8_t m_menuAllowedAfterFade = 0;
  uint8_t m_mediaFadePending = 0;
  CSystemScreenManager* m_screenManager = nullptr;
  char m_imageName[260] = {};
  uint8_t m_appActive = 1;
  uint8_t m_resumePending = 1;
  uint8_t m_windowActivated = 0;
  uint8_t m_minimizedToZero = 0;
  uint8_t m_sizedOnce = 0;
  uint8_t m_mediaResumed = 0;

 private:
  void PlaceWindow(bool fullScreen);

  // The adapters the subsystems reach the window through; they outlive the objects using them.
  std::unique_ptr<CMainWndDisplayHost> m_displayHost;
  std::unique_ptr<CMainWndSoundHost> m_soundHost;
  std::unique_ptr<CMainWndMessageWindowHost> m_messageWindowHost;
  // What the message window's button bar draws and sounds with (the screens' own services).
  std::unique_ptr<ScreenServices> m_messageWindowServices;
  std::unique_ptr<CMessageWindowHolder> m_messageWindowHolder;
  std::unique_ptr<CMainWndSoundFiles> m_soundFiles;
  std::unique_ptr<CMainWndScreenHost> m_screenHost;
  std::unique_ptr<CMainWndChoiceAreaHost> m_choiceAreaHost;
  std::unique_ptr<CMainWndPopupHost> m_popupHost;  // the choice popup's
  std::unique_ptr<CChildWatch> m_programWatch;  // the program op 9 started, while it runs
  void RestoreAfterProgram();
  // The frame-movie player the display steps and presents, and its host.
  std::unique_ptr<CMainWndMovieHost> m_movieHost;
  std::unique_ptr<CMoviePlayer> m_moviePlayer;
};

extern CMainWnd* g_mainWnd;

// Visibility of the message window: 0 not shown, 1 shown, 2 hidden by the user.
int32_t GetMsgWndVisibility();
// Save-file path: scenario folder + "MOLDAN.SAV", cut to size - 1 characters; returns the length.
size_t BuildSaveFilePath(char* buffer, size_t size);
uint32_t GetSaveDataStart(int32_t useHeader);
// Priority of the calling thread by the low byte of level (0 lowest ... 4 highest).
void SetGameThreadPriority(uint32_t level);
