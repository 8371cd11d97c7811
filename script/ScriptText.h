// What the text opcodes and the engine need of the message window, its message log and the
// choice popup (ops 16-46, 160, 166, 173-175, 214, 215, 218, 247-249).
//
// Seam: the script engine declares what it needs as this interface; CNoScriptText stands in
// while there is no message window (handlers never test for null); app/MainWndScriptHost binds
// it to the main window; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>

class CScriptText {
 public:
  virtual ~CScriptText() = default;

  // A new scenario was loaded: the message being typed stops.
  virtual void StopMessageText() = 0;
  // Slides the message window away (2) or back (1), as the player's hide command does.
  virtual void SlideMsgWnd(int direction) = 0;
};

// Without a message window there is nothing to stop or slide.
class CNoScriptText : public CScriptText {
 public:
  void StopMessageText() override {}
  void SlideMsgWnd(int) override {}
};
