// Step throughput on a long body of variable opcodes, headless (instructions per second).
#include <benchmark/benchmark.h>

#include <string>

#include "script/ScriptEngine.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/QsxMemoryHost.h"

namespace {

// Times single engine steps on a generated script that loops for ever, so the iteration count has
// no limit set by its length. One pass is 1000 rounds of five instructions and the closing jump,
// 5001 in all. Round 250 works on variable 50, because the targets repeat every 100 rounds, while
// results go to variable 200, outside that range.
std::string LongBody() {
  std::string s = "top:\n";
  for (int i = 0; i < 1000; ++i) {
    int v = i % 100;
    s += "set u16:" + std::to_string(v) + " v:" + std::to_string(i) + "\n";
    s += "inc u16:" + std::to_string(v) + "\n";
    s += "eval u16:200 u8:0 var:" + std::to_string(v) + " u8:2 v:3 u8:1 v:7 u8:3 v:2\n";
    s += "cmp var:200 u8:3 v:-1000000 u8:1 u16:201 var:" + std::to_string(v) + "\n";
    s += "setflag u16:" + std::to_string(i) + " u8:2\n";
  }
  s += "goto @top\n";
  return s;
}

void BM_StepVariableOpcodes(benchmark::State& state) {
  CQsxMemoryHost host;
  host.AddFile("START.qsx", BuildQsx(LongBody()));
  CScriptEngine engine(&host);
  engine.OnIdleWait(0);
  for (auto _ : state) {
    engine.Step();
  }
  state.SetItemsProcessed(state.iterations());
  // Checked once after the loop, so the timed part holds nothing but Step.
  if (engine.IsStopped()) state.SkipWithError("the engine stopped");
}
BENCHMARK(BM_StepVariableOpcodes);

}  // namespace
