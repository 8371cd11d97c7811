/*
 * Links the movie player with the running game in both directions. The host supplies the player
 * with pictures, sound, settings and two separate clocks, and passes channel states to the script
 * engine; the script's requests go the other way, to the display. Both classes hold a reference to
 * the main window, which must outlive them. Requests that find no engine or display are dropped.
 */
#include "app/MainWndMovie.h"

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "graphics/ImageArchive.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"

CArchiveSetBase* CMainWndMovieHost::GetImageArchive() { return m_window.m_imageArchive; }
CSoundManager* CMainWndMovieHost::GetSoundManager() { return m_window.GetSoundManager(); }
bool CMainWndMovieHost::AreEffectsEnabled() { return g_theApp.m_effectsEnabled != 0; }
uint8_t CMainWndMovieHost::GetEffectLevel() { return g_theApp.m_effectLevel; }

void CMainWndMovieHost::SetScriptChannelState(int channel, uint8_t state) {
  if (m_window.m_scriptEngine) m_window.m_scriptEngine->SetChannelState(channel, state);
}

void CMainWndMovieHost::ClearAwaitedChannel() {
  if (m_window.m_scriptEngine) m_window.m_scriptEngine->SetAwaitedChannel(-1);
}

uint32_t CMainWndMovieHost::GetGameTime() { return g_gameClock.m_now; }
uint32_t CMainWndMovieHost::GetDecodeClock() { return PlatformTimeMs(); }

void CMainWndScriptMovie::StartMovie(int32_t selector) {
  // The cast keeps the bits of a negative selector: -1 arrives as 4294967295.
  if (m_window.m_display) m_window.m_display->StartMovie(uint32_t(selector));
}

void CMainWndScriptMovie::DrawMovieFinalFrame() {
  if (m_window.m_display) m_window.m_display->DrawMovieFinalFrame();
}

void CMainWndScriptMovie::LoadMovie(const std::string& name) {
  if (m_window.m_display) m_window.m_display->LoadMovie(name.c_str());
}

void CMainWndScriptMovie::ReleaseMovie() {
  if (m_window.m_display) m_window.m_display->CloseMovie();
}
