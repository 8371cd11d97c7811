// Scenario loading from raw file bytes: the check, the header, unscrambling and the label table.
#include <cstddef>
#include <cstdint>

#include "script/ScriptEngine.h"
#include "tools/lib/QsxMemoryHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One engine for the whole run: building one zeroes its buffers and variables, which cost far
  // more than loading a scenario. Every input replaces the one file the engine loads.
  static CQsxMemoryHost host;
  static CScriptEngine engine(&host);
  host.AddFile("F.qsx", std::vector<uint8_t>(data, data + size));
  if (engine.LoadScenario("F")) {
    // Touch what the interpreter would use.
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < engine.GetLabelCount(); ++i) sum = sum + engine.GetLabelOffset(i);
    for (uint32_t i = 0; i < engine.GetBodySize(); ++i) sum = sum + engine.GetBody()[i];
  }
  host.m_reads.clear();
  host.m_messages.clear();
  return 0;
}
