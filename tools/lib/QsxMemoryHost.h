// A headless script host: scenario files in memory, a virtual clock, recorded message boxes and
// close requests, settings in a plain array, every family service its do-nothing object. Tests,
// fuzz targets and benchmarks run the engine on it; tests/support/ScriptFakes.h adds recording
// family services.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/ScriptHost.h"

class CQsxMemoryHost : public CScriptHost {
 public:
  struct Message {
    std::string text;  // UTF-8
    uint32_t flags;
  };

  // Adds or replaces a scenario file; names match without regard to ASCII case.
  void AddFile(const std::string& name, std::vector<uint8_t> bytes);

  // The archive always opens.
  bool PrepareScenarioArchive(std::string&) override { return true; }
  bool ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) override;
  uint32_t GetGameTime() override { return m_time; }
  void ShowMessage(const char* text, uint32_t flags) override;
  void PostClose() override { ++m_closeRequests; }
  std::string GetStartScenario() override { return m_startScenario; }
  int32_t GetSetting(ScriptSetting setting) override;
  void SetSetting(ScriptSetting setting, int32_t value) override;
  CScriptDisplay& GetDisplay() override { return m_absent.GetDisplay(); }
  CScriptMovie& GetMovie() override { return m_absent.GetMovie(); }
  CScriptAviMovie& GetAviMovie() override { return m_absent.GetAviMovie(); }
  CScriptText& GetText() override { return m_absent.GetText(); }
  CScriptSound& GetSound() override { return m_absent.GetSound(); }
  CScriptClickWait& GetClickWait() override { return m_absent.GetClickWait(); }
  CScriptSystem& GetSystem() override { return m_absent.GetSystem(); }
  CScriptSaves& GetSaves() override { return m_absent.GetSaves(); }

  std::map<std::string, std::vector<uint8_t>> m_files;  // keyed by upper-case name
  std::vector<std::string> m_reads;                     // names asked for, in order
  uint32_t m_time = 0;
  std::string m_startScenario = "START";
  std::vector<Message> m_messages;
  int m_closeRequests = 0;
  int32_t m_settings[int(ScriptSetting::Count)] = {};

 private:
  CNoScriptHost m_absent;
};
