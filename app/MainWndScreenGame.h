// The adapter that binds the slot screens' view of the running game to the main window: its
// save and load permissions and picture name, the application's settings, the save file's
// options, the script engine, the message log of the display and the sound manager's looping
// channels.
#pragma once

#include "screens/ScreenGame.h"

class CMainWnd;

class CMainWndScreenGame final : public CScreenGame {
 public:
  explicit CMainWndScreenGame(CMainWnd* window) : m_window(window) {}
  void SetSaveLoadAllowed(uint8_t saveAllowed, uint8_t loadAllowed) override;
  const char* GetImageName() override;
  ScreenAppSettings GetAppSettings() override;
  void StoreAppSettings(const ScreenAppSettings& settings) override;
  void SetFullScreen(uint8_t full) override;
  ScreenGameOptions GetGameOptions() override;
  void StoreGameOptions(const ScreenGameOptions& options) override;
  bool GetTextDelayFlag() override;
  void SetTextDelay(int32_t ms) override;
  void SetVariable(int32_t index, int32_t value) override;
  bool IsSkippingAll() override;
  uint8_t GetModeBits() override;
  void SendCommand(uint32_t id) override;
  bool IsShiftDown() override;
  void LayoutLog() override;
  int32_t GetLogPageCount() override;
  void GetLogPageVoice(int32_t page, char* out, size_t outSize) override;
  bool GetLogPageCharacter(int32_t page, uint8_t& character) override;
  bool GetLoopFlag(int32_t channel) override;
  void SuspendLoopingChannel(int32_t channel) override;
  void ResumeLoopingChannel(int32_t channel) override;
  void StopChannel(int32_t channel) override;

 private:
  CMainWnd* m_window;
};
