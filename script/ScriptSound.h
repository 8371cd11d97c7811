// What the sound opcodes and the engine need of the sound manager, the CD player and the mixer
// (ops 112-127, 144-146, 159, 180, 190).
//
// Seam: the script engine declares what it needs as this interface; CNoScriptSound stands in
// while there is no sound (handlers never test for null); app/MainWndScriptHost binds it to the
// main window's audio system; tests/support/ScriptFakes.h records its calls.
#pragma once

class CScriptSound {
 public:
  virtual ~CScriptSound() = default;

  // Channels 0-31 effects, 32 the voice, 33 the music; `release` frees the channel's buffer.
  virtual void StopChannel(int channel, bool release) = 0;
};

// Without sound nothing plays, so there is nothing to stop.
class CNoScriptSound : public CScriptSound {
 public:
  void StopChannel(int, bool) override {}
};
