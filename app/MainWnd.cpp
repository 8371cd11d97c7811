// The main window: creation of every subsystem's object, painting, posted messages, services,
// the frame tick, closing and teardown.
#include "app/MainWnd.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWndSaveGameHost.h"
#include "app/MainWndScriptHost.h"
#include "app/MainWndSoundFiles.h"
#include "files/ArchiveSet.h"
#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "graphics/ImageArchive.h"
#include "app/MainWndDisplayHost.h"
#include "app/MainWndMessageWindowHost.h"
#include "app/MainWndMovie.h"
#include "app/MainWndScreenHost.h"
#include "app/MainWndSoundHost.h"
#include "app/MainWndChoiceAreas.h"
#include "app/MainWndPopupHost.h"
#include "text/SelectWnd.h"
#include "platform/Process.h"
#include "text/ChoiceAreas.h"
#include "saves/GameSaves.h"
#include "screens/SystemScreenManager.h"
#include "script/ScriptEngine.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "platform/ShiftJis.h"
#include "res/Resources.h"
#include "sound/AudioSystem.h"
#include "sound/AudioWarnings.h"
#include "text/MessageWindowHolder.h"
#include "sound/CdAudio.h"
#include "sound/Mixer.h"
#include "sound/MoviePlayer.h"
#include "sound/DShowPlayer.h"

// Answer of the quit question: yes closes the window (the close comes round again), no lets the
// engine swallow the click that answered.
int32_t QuitConfirmCallback(int32_t answer, void* window) {
  auto* wnd = static_cast<CMainWnd*>(window);
  if (answer) {
    if (wnd) wnd->m_closing = 1;
    PostAppMessage(kMsgClose);
  } else if (wnd && wnd->m_scriptEngine) {
    wnd->m_scriptEngine->ResetClickState();
  }
  return 1;
}

namespace {

// The CD player's end-of-fade request reaches the main window as a posted message, handled on
// the game thread.
class CMainWndCdHost final : public CCdHost {
 public:
  void PostStopRequest() override { PostAppMessage(kMsgCdFadeEnded); }
};
CMainWndCdHost g_cdHost;

}  // namespace

CMainWnd::CMainWnd()
    : m_displayHost(std::make_unique<CMainWndDisplayHost>(this)),
      m_soundHost(std::make_unique<CMainWndSoundHost>(this)),
      m_soundFiles(std::make_unique<CMainWndSoundFiles>(*m_soundHost)),
      m_screenHost(std::make_unique<CMainWndScreenHost>(this)),
      m_choiceAreaHost(std::make_unique<CMainWndChoiceAreaHost>(*this)) {
  m_accelerators = kAccelerators;
  m_choiceAreas = std::make_unique<CChoiceAreas>(m_choiceAreaHost.get());
}

CSoundManager* CMainWnd::GetSoundManager() const {
  return m_audioSystem ? m_audioSystem->GetSoundManager() : nullptr;
}

CMainWnd::~CMainWnd() {
  ShowBaseBars(1);
  // Each object only when present, the script engine first (it reaches the others), then the
  // display, the pictures, the sound and the archive sets it plays from, and the cursors. The
  // choice popup's window is never built; its object is.
  delete m_selectWnd;  // its pictures came from the picture archive
  m_selectWnd = nullptr;
  delete m_gameSaves;  // it works on the engine
  m_gameSaves = nullptr;
  delete m_saveGameHost;
  m_saveGameHost = nullptr;
  delete m_scriptEngine;
  m_scriptEngine = nullptr;
  if (m_display) m_display->SetMessageWindow(nullptr);
  m_messageWindowHolder.reset();  // before the screen services its button bar uses
  if (m_display) m_display->SetMoviePlayer(nullptr);
  m_moviePlayer.reset();
  delete m_display;
  m_display = nullptr;
  delete m_imageArchive;
  m_imageArchive = nullptr;
  delete m_dshowPlayer;  // it plays on the audio system's device
  m_dshowPlayer = nullptr;
  delete m_audioSystem;
  m_audioSystem = nullptr;
  for (CArchiveSet** set : {&m_musicArchive, &m_effectArchive, &m_voiceArchive, &m_dataArchive}) {
    delete *set;
    *set = nullptr;
  }
  delete m_cursorSet;
  m_cursorSet = nullptr;
  delete m_cdAudio;
  m_cdAudio = nullptr;
  delete m_mixer;
  m_mixer = nullptr;
  // No desktop toolbars or choice layout mask are built yet. The screen manager goes last.
  delete m_clipRect;
  m_clipRect = nullptr;
  delete m_screenManager;
  m_screenManager = nullptr;
}

int CMainWnd::CreateMainWindow() {
  bool full = g_theApp.m_fullScreen != 0;
  NativeWindowParams params;
  params.captionSjis = g_theApp.m_title;
  params.x = 0;
  params.y = 0;
  params.bordered = !full;
  params.visible = true;
  params.fullScreen = false;  // the display mode is entered below, once the window exists
  params.icon = g_theApp.m_icon;
  if (!CreateNativeWindow(params)) return 0;
  if (CPlatformBackend* p = GetPlatform()) p->ShowNativeWindow(ShowKind::ShowNormal);
  // Showing the window sizes it: that places it (centred in window mode, at the origin and on
  // top in full screen).
  OnSize(SizeType::Restored, kClientWidth, kClientHeight);
  if (full) SetDisplayMode(1, 0);
  // (The choice popup's object is made by OnCreate, once its picture archive is open.)
  return 1;
}

int32_t CMainWnd::OnCreate() {
  // The platform's own creation has nothing that fails here.
  m_created = 1;
  // CD audio and the mixer. This platform has neither device: both stand in as absent devices
  // (the CD opens nothing, the mixer has no lines), and the system's own volume is never touched.
  m_mixer = new CMixer(m_soundHost.get(), nullptr);
  m_cdAudio = new CCdAudio(&g_cdHost, g_theApp.m_cdDriveIndex, 2, 0x11, nullptr, m_mixer);
  // The audio system; missing sound or ADPCM conversion asks whether to go on.
  m_audioSystem = new CAudioSystem(m_soundHost.get(), m_soundFiles.get());
  uint32_t audioCode = 0;
  uint8_t audioStatus = m_audioSystem->Init(&audioCode);
  if ((audioStatus & 0x0F) == kAudioStateNoSound) {
    g_theApp.m_voiceEnabled = 0;
    g_theApp.m_effectsEnabled = 0;
    g_theApp.m_musicEnabled = 1;
  }
  std::string audioWarning = FormatAudioInitWarning(audioStatus, audioCode);
  if (!audioWarning.empty() &&
      ShowMessageBox(audioWarning.c_str(), AudioWarningCaption(), kMbYesNo) == kIdNo)
    return -1;
  // The AVI player, heard on the sound manager's device (without one its pictures run on the
  // platform clock).
  m_dshowPlayer = new CDShowPlayer(GetSoundManager() ? GetSoundManager()->GetDevice() : nullptr);
  // Effects start muted when the settings switch them off.
  if (CSoundManager* sound = GetSoundManager())
    sound->SetEffectMute(g_theApp.m_effectsEnabled ? 0 : 1);
  // The display, painting on this window and reading the game through the display host.
  m_display = new CDisplay(m_displayHost.get(), m_displayHost.get(), g_theApp.m_hasMmx);
  if (!m_display->Init()) return -1;
  // The message window, which the display composes over its pictures and everything else
  // reaches through the display.
  m_messageWindowHost = std::make_unique<CMainWndMessageWindowHost>(this);
  m_messageWindowServices = std::make_unique<ScreenServices>(m_screenHost->Services());
  m_messageWindowHolder = std::make_unique<CMessageWindowHolder>(
      m_messageWindowHost.get(), m_messageWindowServices.get(), m_messageWindowHost.get());
  if (m_messageWindowHolder->Create()) m_display->SetMessageWindow(m_messageWindowHolder.get());
  // The frame-movie player: the display steps it and presents its frames.
  m_movieHost = std::make_unique<CMainWndMovieHost>(*this);
  m_moviePlayer = std::make_unique<CMoviePlayer>(m_display, m_movieHost.get());
  m_display->SetMoviePlayer(m_moviePlayer.get());
  // The image archive; without one there are no pictures, so the start ends.
  m_imageArchive = new CImageArchive;
  m_imageArchive->SetMessageBoxes(m_displayHost.get());
  m_imageArchive->Open((g_theApp.m_dataFolder + g_theApp.m_imageArchiveName).c_str(), 10, 0);
  if (m_imageArchive->GetCount() == 0) {
    std::string text = FillShiftJisTemplate(SjisText(LoadResourceString(kIdsArchiveUnusable)),
                                            g_theApp.m_imageArchiveName);
    ShowMessage(text.c_str(), kMbOk | kMbIconStop);
    return -1;
  }
  // The choice popup, whose pictures come from the picture archive (its window never opens).
  m_popupHost = std::make_unique<CMainWndPopupHost>(*this);
  m_selectWnd = new CSelectWnd(m_popupHost.get());
  // Archive sets; a set without parts stays empty and every lookup in it fails.
  m_musicArchive = new CArchiveSet;
  m_effectArchive = new CArchiveSet;
  m_voiceArchive = new CArchiveSet;
  m_dataArchive = new CArchiveSet;
  m_musicArchive->Open((g_theApp.m_musicFolder + g_theApp.m_musicArchiveName).c_str(), 0, 1);
  m_effectArchive->Open((g_theApp.m_dataFolder + g_theApp.m_effectArchiveName).c_str(), 3, 0);
  m_voiceArchive->Open((g_theApp.m_voiceFolder + g_theApp.m_voiceArchiveName).c_str(), 0, 0);
  m_dataArchive->Open((g_theApp.m_dataFolder + g_theApp.m_dataArchiveName).c_str(), 3, 0);
  // (In full-screen mode the window would be shown here; it is shown already.)
  // The save file; when it cannot be had, saving and loading fail later on their own.
  {
    char savePath[260];
    BuildSaveFilePath(savePath, sizeof savePath);
    g_saveFile.Open(savePath);
    ReportSaveFileOpen();
  }
  // The script engine; without its scenario buffer the game cannot run.
  m_scriptEngine = new CScriptEngine(std::make_unique<CMainWndScriptHost>(*this));
  if (!m_scriptEngine->HasScenarioBuffer()) return -1;
  // Saved games: the engine reaches them through its host from its first instruction on.
  m_saveGameHost = new CMainWndSaveGameHost(*this);
  m_gameSaves = new CGameSaves(g_saveFile, *m_scriptEngine, *m_saveGameHost);
  // The cursor set, with the arrow as default.
  m_cursorSet = new CCursorSet;
  m_cursorSet->SetDefaultKind(-2);
  // The system-screen manager with its screens and the thumbnail strip (its result is not
  // needed: without screens nothing opens).
  m_screenManager = new CSystemScreenManager(m_screenHost->Services(), &m_screenHost->manager,
                                             &m_screenHost->saves);
  m_screenManager->SetMovie(&m_screenHost->movie);
  m_screenManager->SetGame(&m_screenHost->game);
  m_screenManager->Create();
  // The game clock starts; the effect and voice channels take their levels.
  g_gameClock.Start();
  if (CSoundManager* sound = GetSoundManager()) {
    sound->SetChannelVolume(0, g_theApp.m_effectLevel);
    sound->SetChannelVolume(32, g_theApp.m_voiceLevel);
  }
  return 0;
}

void CMainWnd::OnPaint(const PlatformRect& rect) {
  bool painted = false;
  if (IsAnyScreenOpen()) {
    SurfaceRect r{rect.left, rect.top, rect.right, rect.bottom};
    painted = m_screenManager->Paint(GetCanvasPixels(), GetCanvasPitch(), r);
    if (painted) PresentCanvas(&rect);
  }
  if (!painted && m_display) {
    SurfaceRect r{rect.left, rect.top, rect.right, rect.bottom};
    m_display->Paint(&r);
    painted = true;
  }
  if (!painted) PresentCanvas(&rect);
}

bool CMainWnd::OnSetCursor(uint8_t inClient) {
  if (!inClient || !m_cursorSet) return false;
  m_cursorSet->Restore();
  return true;
}

void CMainWnd::OnClose() {
  if (!m_closing && m_screenManager && m_screenManager->GetMovie().IsPlayerIdle()) {
    // The player is asked first; a close while the question shows is ignored.
    if (IsScreenOpen(CSystemScreenManager::kConfirm)) return;
    SetScreenType(CSystemScreenManager::kConfirm, 1);
    if (OpenConfirmScreen(SjisText("ゲームを終了しますか？"), QuitConfirmCallback, this)) return;
  }
  m_closing = 1;
  DestroyWindow();
}

void CMainWnd::OnDestroy() {
  SetDisplayMode(0, 0);
  // The read marks of this run go into the save file.
  if (m_gameSaves) m_gameSaves->SaveReadFlags();
  delete m_clipRect;
  m_clipRect = nullptr;
  if (CPlatformBackend* p = GetPlatform()) p->ClipCursor(nullptr);
  if (CSoundManager* sound = GetSoundManager())
    sound->StopChannel(33, 0);
  // A playing or paused movie is stopped before the sound goes.
  StopAviMovie();
  if (m_mixer) {
    // The system values found at start go back where the mixer has the lines.
    for (int line = 0; line < 3; ++line)
      if (m_mixer->HasLine(line)) m_mixer->WriteSavedValue(line, 1);
  }
  CPlatformBackend* p = GetPlatform();
  do {
    if (p) p->SleepMs(100);
  } while (m_effectThreadBusy == 1);
  g_gameClock.Stop();
}

void CMainWnd::OnPostedMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgCommand: OnCommand(static_cast<uint32_t>(wParam & 0xFFFF)); break;
    case kMsgMouseMove: {
      PlatformPoint pt{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
      OnMouseMove(static_cast<uint32_t>(wParam), pt);
      break;
    }
    case kMsgMouseWheel: {
      auto delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
      PlatformPoint pt{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
      OnMouseWheel(static_cast<uint32_t>(wParam & 0xFFFF), delta, pt);
      break;
    }
    case kMsgStopMusicChannel:
      if (CSoundManager* sound = GetSoundManager()) {
        sound->StopChannel(33, 0);
        if (m_scriptEngine) m_scriptEngine->SetChannelState(33, 0);
      }
      break;
    case kMsgGameThreadPriority: SetGameThreadPriority(static_cast<uint32_t>(wParam)); break;
    case kMsgProgramEnded: PollRunningProgram(); break;
    case kMsgCdFadeEnded:
      if (m_cdAudio) m_cdAudio->StopAndClose();
      break;
    case kMsgCdNotify:
      // The absent CD device never notifies; a device that does reports success in wParam.
      if (m_cdAudio && wParam == 1) m_cdAudio->OnNotify();
      break;
    case kMsgMovieEvent: OnAviMovieEvent(); break;
    case kMsgMovieFrame: ShowAviFrame(); break;
    default: break;
  }
}

void CMainWnd::RepaintNow(const PlatformRect* rect, bool) {
  if (!HasWindow()) return;
  UpdateNow(rect);
}

int32_t CMainWnd::ShowMessageBox(const char* textSjis, const char* captionSjis, uint32_t flags) {
  CPlatformBackend* p = GetPlatform();
  if (!p) return (flags & 0x0F) == kMbYesNo ? kIdNo : kIdOk;
  uint8_t menu = m_menuAllowed;
  m_messageBoxOpen = 1;
  m_menuAllowed = 0;
  int32_t r = p->ShowMessageBox(textSjis ? textSjis : "", captionSjis ? captionSjis : "", flags);
  m_messageBoxOpen = 0;
  m_menuAllowed = menu;
  return r;
}

void CMainWnd::ReportSaveFileOpen() {
  const char* text = nullptr;
  std::string kept;
  switch (g_saveFile.GetOpenNote()) {
    case SaveFileOpenNote::kNone: return;
    case SaveFileOpenNote::kDamagedKept: {
      const std::string& path = g_saveFile.GetKeptDamagedPath();
      size_t slash = path.rfind('/');
      const char* format = SjisText("セーブファイルが壊れていたため、%s として残し、新しいセーブファイルを作りました。");
      std::string name = Utf8ToSjis(slash == std::string::npos ? path : path.substr(slash + 1));
      kept.assign(std::snprintf(nullptr, 0, format, name.c_str()) + 1, '\0');
      std::snprintf(kept.data(), kept.size(), format, name.c_str());
      kept.pop_back();
      text = kept.c_str();
      break;
    }
    case SaveFileOpenNote::kDamagedNotKept:
      text = SjisText("セーブファイルが壊れていますが、控えを残せないため変更しません。セーブとロードはできません。");
      break;
    case SaveFileOpenNote::kRefused:
      text = SjisText("セーブファイルがゲームフォルダ内の通常のファイルではないため使用しません。セーブとロードはできません。");
      break;
  }
  ShowMessage(text, kMbOk | kMbIconExclamation);
}

void CMainWnd::ShowMessage(const char* textSjis, uint32_t flags) {
  ShowMessageBox(textSjis, g_theApp.m_title.c_str(), flags);
}

bool CMainWnd::HasMessageWindow() const {
  return m_messageWindowHolder && m_messageWindowHolder->GetWindow();
}

void CMainWnd::SlideMsgWnd(int32_t state) {
  if (m_display) m_display->MsgWndUserSlide(state == 2 ? 1 : 0);
  if (CPlatformBackend* p = GetPlatform()) p->RaiseWindow();
}

void CMainWnd::OnAdvanceClick() {
  CSoundManager* sound = GetSoundManager();
  // A click ends the wait for the voice heard and stops an awaited channel; the voice itself
  // plays on (the message window decides about it).
  if (sound && m_scriptEngine && m_scriptEngine->ClickEndsSoundWaits()) RefreshCursor();
  // A running movie stops and its instruction ends.
  if (IsAviMovieRunning()) EndAviMovie(true);
}

void CMainWnd::EndScriptInstruction() {
  if (m_scriptEngine) {
    m_scriptEngine->EndInstruction();
  }
}

void CMainWnd::ResetMsgWndHover(PlatformPoint point) {
  if (m_display) m_display->MsgWndResetMouse({point.x, point.y});
}

bool CMainWnd::IsForegroundWindow() {
  CPlatformBackend* p = GetPlatform();
  return p && HasWindow() && p->IsWindowActive();
}

bool CMainWnd::IsVisibleAndNotMinimized() {
  CPlatformBackend* p = GetPlatform();
  return p && HasWindow() && p->IsWindowVisible() && !p->IsWindowMinimized();
}

uint32_t CMainWnd::GetSaveSlotSize(int32_t all) {
  uint32_t size = 28488;
  if (m_scriptEngine) {
    // A slot also carries the engine's flag bytes and its variables.
    size += uint32_t(m_scriptEngine->GetFlags()->GetByteCount()) +
            4u * uint32_t(m_scriptEngine->GetVars()->GetCount());
  }
  return all ? size * 60 : size;
}

void CMainWnd::ReturnToTitle() {
  if (m_scriptEngine) m_scriptEngine->m_abortPending = 0;
  if (m_display) m_display->StopMovie();
  if (CSoundManager* sound = GetSoundManager())
    for (int channel = 0; channel < 32; ++channel) sound->StopChannel(channel, 0);
  if (m_cursorSet && m_audioSystem) m_cursorSet->ClearOverride();
  if (IsAviMovieRunning()) EndAviMovie(false);
  // Choice areas stop waiting: a click in the title must not pick an area of the old game.
  if (m_choiceAreas) m_choiceAreas->m_mode = 0;
  if (m_display) {
    m_display->MsgWndCloseTextDefault();
    m_display->MsgWndCloseChoicesDefault();
  }
  if (m_scriptEngine) m_scriptEngine->Restart("TITLE");
}

int32_t GetMsgWndVisibility() {
  if (!g_mainWnd || !g_mainWnd->m_display) return 0;
  return g_mainWnd->m_display->MsgWndGetVisibility();
}

size_t BuildSaveFilePath(char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  std::memset(buffer, 0, size);
  std::snprintf(buffer, size, "%s%s", g_theApp.m_scenarioFolder.c_str(), "MOLDAN.SAV");
  return std::strlen(buffer);
}

uint32_t GetSaveDataStart(int32_t useHeader) {
  if (!useHeader) return 4;
  return g_saveFile.m_header.firstDataOffset;
}

void SetGameThreadPriority(uint32_t level) {
  // Thread priorities here can be lowered but not raised back without privileges, so a request
  // could leave the game thread slow for good: the request is accepted and ignored.
  (void)level;
}

void CMainWnd::RefreshCursor() {
  if (!m_cursorSet) return;
  bool waiting = m_display && m_display->MsgWndIsWaitingForClick();
  if (waiting) m_cursorSet->SetOverrideKind(0);
  else m_cursorSet->ClearOverride();
}

void CMainWnd::ReleaseButtonsOutside(uint32_t, uint32_t) {
  CPlatformBackend* p = GetPlatform();
  if (!p || !g_input || !IsVisibleAndNotMinimized()) return;
  PlatformPoint pt = p->GetCursorPos();
  PlatformRect client{0, 0, kClientWidth, kClientHeight};
  if (client.Contains(pt)) return;
  // Only a button that is held can be let go outside; marking an idle one released would read
  // as a click nobody made.
  if (g_input->IsPressed(1)) g_input->Release(1);
  if (g_input->IsPressed(4)) g_input->Release(4);
}

uint8_t CMainWnd::TickFrameMovie(uint32_t now) {
  if (!IsVisibleAndNotMinimized() || !m_display) return 0;
  return m_display->StepMovie(now) ? 1 : 0;
}

void CMainWnd::TickFrame(uint32_t now) {
  if (!IsVisibleAndNotMinimized()) return;
  if (m_display) {
    m_display->Update(now);
  }
  if (m_cdAudio) m_cdAudio->UpdateFade(now);
  if (CSoundManager* sound = GetSoundManager()) {
    sound->UpdateFades(now);
    // Ended music, effects and voices end the waits of the script.
    if (m_scriptEngine && m_scriptEngine->TickSoundWaits()) RefreshCursor();
  }
  if (m_mediaFadePending == 1 && m_effectThreadBusy == 0) {
    // The end of the script's screen fade with media: the music or CD is stopped first, then it ends.
    bool finished = true;
    uint8_t kind = m_scriptEngine ? m_scriptEngine->GetMediaKind() : 0;
    CSoundManager* sound = GetSoundManager();
    if (kind == 2 && sound && sound->IsPlaying(33)) {
      sound->StopChannel(33, 0);
      finished = false;
    }
    if (kind == 4 && m_cdAudio && m_cdAudio->IsPlaying()) {
      m_cdAudio->StopAndClose();
      finished = false;
    }
    if (finished) {
      if (m_scriptEngine) m_scriptEngine->EndInstruction();
      m_mediaFadePending = 0;
      m_menuAllowed = m_menuAllowedAfterFade;
    }
  }
  if (m_appActive) {
    if (m_screenManager) m_screenManager->Tick(now);
    if (m_display) m_display->MsgWndUpdate();
  }
}
