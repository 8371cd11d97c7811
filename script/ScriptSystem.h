// What the choice-area and system opcodes and the engine need of the main window: cursors,
// choice areas, the system screens, timed waits, other programs and documents (ops 9, 10,
// 128-140, 142, 179, 229, 230, 233, 239-241, 244, 245, 250, 251).
//
// Seam: the script engine declares what it needs as this interface; CNoScriptSystem stands in
// while the services are absent (handlers never test for null); app/MainWndScriptHost binds it
// to the main window; tests/support/ScriptFakes.h records its calls.
#pragma once

class CScriptSystem {
 public:
  virtual ~CScriptSystem() = default;

  // While a system screen is open the engine neither waits nor steps.
  virtual bool IsAnyScreenOpen() = 0;
  // The start scenario has been loaded.
  virtual void NotifyScreensGameLoaded() = 0;
  // Drops a cursor the script set, back to the default kind.
  virtual void ClearCursorOverride() = 0;
};

// Without screens none is open; without a cursor set there is no override to drop.
class CNoScriptSystem : public CScriptSystem {
 public:
  bool IsAnyScreenOpen() override { return false; }
  void NotifyScreensGameLoaded() override {}
  void ClearCursorOverride() override {}
};
