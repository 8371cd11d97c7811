// The interpreter running a fuzzed scenario body with every outside service absent, until it
// stops or 10,000 passes have run. Input: byte 0 = label count (mod 16), then that many u16
// label offsets, then the body.
#include <cstddef>
#include <cstdint>

#include "script/ScriptBlockFile.h"
#include "platform/ByteOrder.h"
#include "script/ScriptEngine.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/QsxMemoryHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QsxImage image;
  size_t labels = data[0] % 16;
  size_t at = 1;
  for (size_t i = 0; i < labels && at + 2 <= size; ++i, at += 2)
    image.labels.push_back(ReadLe16(data + at));
  image.body.assign(data + at, data + size);
  image.messageCount = 64;

  CQsxMemoryHost host;
  host.AddFile("START.qsx", EncodeQsx(image));
  host.AddFile("SUB.qsx", EncodeQsx(image));  // a scenario that op 2 can call by a short name
  CScriptEngine engine(&host);
  engine.GetRandom().Seed(1);
  for (int pass = 0; pass < 10000; ++pass) {
    host.m_time += 17;
    if (engine.OnIdleWait(host.m_time) && engine.Step() == 0) break;
    // Whatever an instruction waits for happens at once.
    if (engine.GetState() >= 0 && engine.GetState() != 255) engine.EndInstruction();
    if (engine.GetState() == 255) break;
  }
  return 0;
}
