// The frame-movie player in the running game: its host over the main window (the image
// archive, the sound manager and effect settings, the script's channel bookkeeping, the game
// clock) and the script's movie service forwarding to the display's player.
#pragma once

#include "script/ScriptMovie.h"
#include "sound/MovieHost.h"

class CMainWnd;

class CMainWndMovieHost final : public CMovieHost {
 public:
  explicit CMainWndMovieHost(CMainWnd& window) : m_window(window) {}
  CArchiveSetBase* GetImageArchive() override;
  CSoundManager* GetSoundManager() override;
  bool AreEffectsEnabled() override;
  uint8_t GetEffectLevel() override;
  void SetScriptChannelState(int channel, uint8_t state) override;
  void ClearAwaitedChannel() override;
  uint32_t GetGameTime() override;
  uint32_t GetDecodeClock() override;

 private:
  CMainWnd& m_window;
};

// Ops 92, 93, 101 and 105 on the display's frame-movie player.
class CMainWndScriptMovie : public CScriptMovie {
 public:
  explicit CMainWndScriptMovie(CMainWnd& window) : m_window(window) {}
  void StartMovie(int32_t selector) override;
  void DrawMovieFinalFrame() override;
  void LoadMovie(const std::string& name) override;
  void ReleaseMovie() override;

 private:
  CMainWnd& m_window;
};
