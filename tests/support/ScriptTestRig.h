// A headless engine loop for script tests: a memory host with a virtual clock and a recording
// service for every opcode family, scenarios assembled from their text form, and helpers that
// run idle passes.
#pragma once

#include <memory>
#include <string>

#include "script/ScriptEngine.h"
#include "tests/support/ScriptFakes.h"
#include "tools/lib/QsxAssembler.h"

class CScriptTestRig {
 public:
  CScriptTestRig();

  // Assembles `source` and stores it as scenario file `name` (".qsx" added when missing).
  void AddScenario(const std::string& name, const std::string& source);
  // One idle pass of the frame loop: OnIdleWait, then Step when it allows. Returns Step's
  // result (1 also when Step did not run).
  uint32_t Pass();
  // Passes until the engine halts (op 255), stops, or `limit` passes ran; returns the passes.
  int RunUntilHalt(int limit = 100000);
  // Starts the engine on `source` as START and runs it to the halt.
  int Run(const std::string& source);
  // The messages shown, joined by '|'.
  std::string Messages() const;

  CScriptTestHost m_host;
  std::unique_ptr<CScriptEngine> m_engine;
};
