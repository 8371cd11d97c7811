// Op 243: an AVI movie over a rectangle of the window. The instruction stays running while the
// movie plays; the main window ends it when the movie is over or the player clicks.
#include <string>

#include "files/FileSource.h"
#include "platform/FilePath.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"

uint32_t CScriptEngine::CmdPlayAvi(int) {
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  int32_t w = ReadValue();
  int32_t h = ReadValue();
  std::string name = ReadName();
  CScriptAviMovie& movie = m_host->GetAviMovie();
  // The extension is looked for in the name: a dot in the folder (".\\") is not one.
  std::string path = movie.GetDataFolder() + name;
  if (!HasExtension(name.c_str())) path += ".AVI";
  bool playing = false;
  if (movie.HasPlayer()) {
    movie.SetVideoRect(x, y, w, h);
    // A name that leaves the game folder is not opened.
    if (!name.empty() && !IsRefusedGameName(name) && movie.Open(path)) {
      // The movie is heard at the music's level, and not at all while music is off.
      CScriptSound& sound = m_host->GetSound();
      movie.SetVolumeLevel(sound.IsMusicEnabled() ? sound.GetLevel(ScriptSoundClass::Music) : 0);
      playing = movie.Play();
    } else {
      m_host->ShowMessage(SjisText("ムービーの初期化に失敗しました。"), 0);
    }
  }
  if (playing) return 1;
  m_host->ShowMessage(FillShiftJisTemplate(SjisText("%s の再生に失敗しました。"), path).c_str(), 0);
  return SkipInstruction();
}
