// What op 243 needs of the AVI movie player: the folder its files lie in, the rectangle, the
// file, the volume, and playing over the main window.
//
// Seam: the script engine declares what it needs as this interface; CNoScriptAviMovie stands in
// while there is no player (the opcode then does nothing and ends); app/MainWndAviMovie binds it
// to the main window's player; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>
#include <string>

class CScriptAviMovie {
 public:
  virtual ~CScriptAviMovie() = default;

  virtual bool HasPlayer() = 0;
  // The data folder as a game path (Shift-JIS), ending in its separator.
  virtual std::string GetDataFolder() = 0;
  virtual void SetVideoRect(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  // Opens the movie at the game path `pathSjis`; false when it cannot be played.
  virtual bool Open(const std::string& pathSjis) = 0;
  // Level 0-255 of the movie's sound.
  virtual void SetVolumeLevel(uint8_t level) = 0;
  // Plays the opened movie over the main window (which gives up its top-most placement first)
  // and shows the movie's cursor. False when it does not play.
  virtual bool Play() = 0;
};

// Without a player no movie plays.
class CNoScriptAviMovie : public CScriptAviMovie {
 public:
  bool HasPlayer() override { return false; }
  std::string GetDataFolder() override { return {}; }
  void SetVideoRect(int32_t, int32_t, int32_t, int32_t) override {}
  bool Open(const std::string&) override { return false; }
  void SetVolumeLevel(uint8_t) override {}
  bool Play() override { return false; }
};
