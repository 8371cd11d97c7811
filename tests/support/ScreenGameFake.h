// A recording stand-in for the running game the slot screens work on: settings and save-file
// options kept as plain records, variables, skip modes and commands recorded, a message log of
// pages with voices and characters, and looping effect channels.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "screens/ScreenGame.h"

// A test fills the fields, lets a screen act, then reads the fields and m_calls. Not every change
// leaves a line there: StoreGameOptions and SetVariable only alter their fields, while
// SetSaveLoadAllowed, SetTextDelay, SendCommand, LayoutLog and StopChannel only leave a line.
class CScreenFakeGame : public CScreenGame {
 public:
  // The index in m_pages is the page number. An empty voice is still a valid page: its character
  // can be read and its voice comes back as an empty string.
  struct LogPage {
    std::string voice;
    uint8_t character = 0;
  };

  void SetSaveLoadAllowed(uint8_t save, uint8_t load) override {
    m_calls.push_back("allowed " + std::to_string(save) + " " + std::to_string(load));
  }
  // The pointer belongs to m_imageName and lasts only until that string is changed.
  const char* GetImageName() override { return m_imageName.c_str(); }
  ScreenAppSettings GetAppSettings() override { return m_app; }
  void StoreAppSettings(const ScreenAppSettings& s) override;
  void SetFullScreen(uint8_t full) override;
  ScreenGameOptions GetGameOptions() override { return m_options; }
  // Replaces the whole record, with no fields held back as StoreAppSettings does.
  void StoreGameOptions(const ScreenGameOptions& o) override { m_options = o; }
  bool GetTextDelayFlag() override { return m_textDelayFlag; }
  void SetTextDelay(int32_t ms) override { m_calls.push_back("delay " + std::to_string(ms)); }
  // Keeps the last value for each index, so repeated writes and their order cannot be told apart
  // afterwards.
  void SetVariable(int32_t index, int32_t value) override { m_variables[index] = value; }
  bool IsSkippingAll() override { return m_skippingAll; }
  uint8_t GetModeBits() override { return m_modeBits; }
  void SendCommand(uint32_t id) override { m_calls.push_back("command " + std::to_string(id)); }
  bool IsShiftDown() override { return m_shift; }
  void LayoutLog() override { m_calls.push_back("layout"); }
  int32_t GetLogPageCount() override { return static_cast<int32_t>(m_pages.size()); }
  void GetLogPageVoice(int32_t page, char* out, size_t outSize) override;
  bool GetLogPageCharacter(int32_t page, uint8_t& character) override;
  // Only the test fills m_looping; suspending, resuming or stopping a channel does not change the
  // answer.
  bool GetLoopFlag(int32_t channel) override { return m_looping.count(channel) != 0; }
  void SuspendLoopingChannel(int32_t channel) override;
  void ResumeLoopingChannel(int32_t channel) override;
  void StopChannel(int32_t channel) override { m_calls.push_back("stop " + std::to_string(channel)); }

  std::string m_imageName;
  ScreenAppSettings m_app;
  ScreenGameOptions m_options;
  bool m_textDelayFlag = true;
  std::map<int32_t, int32_t> m_variables;
  bool m_skippingAll = false;
  uint8_t m_modeBits = 0;
  bool m_shift = false;
  std::vector<LogPage> m_pages;
  std::set<int32_t> m_looping;
  std::set<int32_t> m_suspended;
  std::vector<std::string> m_calls;  // in order: "fullscreen 1", "command 32802", "stop 40", ...
};
