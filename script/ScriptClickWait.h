// What the click-wait opcodes (141, 189) and the wait states they enter need of the input state,
// the cursors and the message window. Nothing yet: the click waits are not built, and their
// handlers add their needs here.
//
// Seam: the script engine declares what it needs as this interface; CNoScriptClickWait stands
// in while the services are absent (handlers never test for null); app/MainWndScriptHost binds
// it to the main window; tests/support/ScriptFakes.h records its calls.
#pragma once

class CScriptClickWait {
 public:
  virtual ~CScriptClickWait() = default;
};

class CNoScriptClickWait : public CScriptClickWait {};
