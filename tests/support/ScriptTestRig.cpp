// Headless engine loop for script tests.
#include "tests/support/ScriptTestRig.h"

#include <gtest/gtest.h>

CScriptTestRig::CScriptTestRig() : m_engine(std::make_unique<CScriptEngine>(&m_host)) {
  // A fixed seed makes the engine's random draws repeat from run to run.
  m_engine->GetRandom().Seed(12345);
}

void CScriptTestRig::AddScenario(const std::string& name, const std::string& source) {
  std::string error;
  std::vector<uint8_t> file = BuildQsx(source, &error);
  EXPECT_EQ(error, "") << "assembling " << name;
  // A name with a dot anywhere in it is kept as it is; START becomes START.qsx.
  m_host.AddFile(name.find('.') == std::string::npos ? name + ".qsx" : name, file);
}

uint32_t CScriptTestRig::Pass() {
  // A refused wait gives 1, so RunUntilHalt counts the pass and goes on; a 0 from Step ends the
  // run.
  if (!m_engine->OnIdleWait(m_host.m_time)) return 1;
  return m_engine->Step();
}

int CScriptTestRig::RunUntilHalt(int limit) {
  int passes = 0;
  // An engine already in state 255 gives 0 passes.
  while (passes < limit && m_engine->GetState() != 255) {
    ++passes;
    if (Pass() == 0) break;
  }
  return passes;
}

int CScriptTestRig::Run(const std::string& source) {
  AddScenario("START", source);
  return RunUntilHalt();
}

std::string CScriptTestRig::Messages() const {
  std::string out;
  for (const auto& m : m_host.m_messages) out += (out.empty() ? "" : "|") + m.text;
  return out;
}
