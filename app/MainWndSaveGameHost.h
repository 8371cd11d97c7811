// Saved games bound to the main window: the thumbnail and VRAM log of its display, its shown
// picture's name, its sound manager, its message boxes, and the message window and click wait
// after a load.
#pragma once

#include "saves/SaveGameHost.h"

class CMainWnd;

class CMainWndSaveGameHost final : public CSaveGameHost {
 public:
  explicit CMainWndSaveGameHost(CMainWnd& window) : m_window(window) {}

  bool MakeThumbnail(uint8_t* out, int32_t vramSlot) override;
  std::vector<uint8_t> SerializeVramLog() override;
  std::string GetImageName() override;
  void SetImageName(const std::string& name) override;
  CSoundManager* GetSoundManager() override;
  void ShowMessage(const char* textSjis, uint32_t flags) override;
  SaveTime GetLocalTime() override { return GetLocalSaveTime(); }
  void RefreshAfterLoad() override;

 private:
  CMainWnd& m_window;
};
