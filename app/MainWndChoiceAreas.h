// The choice areas' host over the main window: the engine's variables and flags, the display's
// shown slot and VRAM, the picture archive, the cursor and the input state.
#pragma once

#include "text/ChoiceAreaHost.h"

class CMainWnd;

class CMainWndChoiceAreaHost final : public CChoiceAreaHost {
 public:
  explicit CMainWndChoiceAreaHost(CMainWnd& window) : m_window(window) {}
  bool HasVariables() override;
  int32_t GetVariable(int32_t index) override;
  void SetVariable(int32_t index, int32_t value) override;
  bool GetFlag(int32_t index) override;
  void InvertOnShownSlot(const PlatformRect& rect, uint8_t r, uint8_t g, uint8_t b) override;
  const CDibSurface* GetVramSurface(int32_t slot) override;
  std::unique_ptr<CDibSurface> LoadLayoutPicture(const std::string& name) override;
  PlatformPoint GetCursorClientPos() override;
  bool IsAnyScreenOpen() override;
  void EndScriptInstruction() override;
  bool IsPressed(uint32_t vk) override;
  bool IsReleased(uint32_t vk) override;
  bool IsKeyDown(uint32_t vk) override;
  bool IsEscapeReleased() override;
  void ClearEscapeReleased() override;
  void ClearInputSets() override;

 private:
  CMainWnd& m_window;
};
