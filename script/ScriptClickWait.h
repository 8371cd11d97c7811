// What the click-wait opcodes (141, 189) and the wait states they enter need outside the engine:
// the input state's held keys and finished presses, the Alt key, the wait cursors, the main
// window's save, load and menu permissions, the typed message's length and the auto-advance
// wait of the save file.
//
// Seam: the script engine declares what it needs as this interface; CNoScriptClickWait stands in
// while the services are absent (handlers never test for null); app/MainWndScriptHost binds it
// to the main window; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>

class CScriptClickWait {
 public:
  virtual ~CScriptClickWait() = default;

  // Whether the input state marks the key (1 left button, 13 Enter) as held.
  virtual bool IsKeyHeld(uint32_t vk) = 0;
  // Takes a press of the key that went up since the last time it was asked for (false when
  // none did): a press and its release handled before the wait looked still make a click.
  virtual bool TakeFinishedPress(uint32_t vk) = 0;
  // Whether Alt is down at this moment.
  virtual bool IsAltDown() = 0;
  // Drops the finished presses of the left and right buttons and Enter the wait has not seen.
  virtual void DiscardPresses() = 0;
  // Makes the cursor kind the cursor set's default.
  virtual void SetDefaultCursorKind(int32_t kind) = 0;
  // The main window's permissions: a click wait allows saving and loading; its end withdraws
  // saving and the right-button menu.
  virtual void AllowSaveAndLoad() = 0;
  virtual void WithdrawSaveAndMenu() = 0;
  // The typed message's length in half-width units.
  virtual int32_t GetCharUnits() = 0;
  // The save file's auto-advance wait (51 minus the options slider).
  virtual uint32_t GetAutoAdvanceWait() = 0;
};

// Without input nothing is ever held or pressed; the rest does nothing.
class CNoScriptClickWait : public CScriptClickWait {
 public:
  bool IsKeyHeld(uint32_t) override { return false; }
  bool TakeFinishedPress(uint32_t) override { return false; }
  bool IsAltDown() override { return false; }
  void DiscardPresses() override {}
  void SetDefaultCursorKind(int32_t) override {}
  void AllowSaveAndLoad() override {}
  void WithdrawSaveAndMenu() override {}
  int32_t GetCharUnits() override { return 0; }
  uint32_t GetAutoAdvanceWait() override { return 0; }
};
