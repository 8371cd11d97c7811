// A headless script host: scenario files in memory, a virtual clock, recorded message boxes and
// services, settings in a plain array. Tests, fuzz targets and benchmarks run the engine on it.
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

  bool ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) override;
  uint32_t GetGameTime() override { return m_time; }
  void ShowMessage(const char* text, uint32_t flags) override;
  bool IsAnyScreenOpen() override { return m_screenOpen; }
  void PostClose() override { ++m_closeRequests; }
  void NotifyScreensGameLoaded() override { ++m_gameLoadedNotices; }
  void StopMessageText() override { ++m_textStops; }
  std::string GetStartScenario() override { return m_startScenario; }
  int32_t GetSetting(ScriptSetting setting) override;
  void SetSetting(ScriptSetting setting, int32_t value) override;
  void StopChannel(int channel, bool release) override;
  void ClearCursorOverride() override { ++m_cursorClears; }
  void SlideMsgWnd(int direction) override { m_slides.push_back(direction); }

  std::map<std::string, std::vector<uint8_t>> m_files;  // keyed by upper-case name
  std::vector<std::string> m_reads;                     // names asked for, in order
  uint32_t m_time = 0;
  bool m_screenOpen = false;
  std::string m_startScenario = "START";
  std::vector<Message> m_messages;
  int m_closeRequests = 0;
  int m_gameLoadedNotices = 0;
  int m_textStops = 0;
  int m_cursorClears = 0;
  std::vector<int> m_slides;
  std::vector<std::pair<int, bool>> m_stoppedChannels;
  int32_t m_settings[int(ScriptSetting::Count)] = {};
};
