// The choice popup's host over the main window: pictures from the picture archive (its missing-
// picture message goes through the window), the language and its font description.
#pragma once

#include "text/PopupWindow.h"

class CMainWnd;

class CMainWndPopupHost final : public CPopupHost {
 public:
  explicit CMainWndPopupHost(CMainWnd& window) : m_window(window) {}
  std::unique_ptr<CDibSurface> LoadPicture(const std::string& name) override;
  int32_t GetLanguage() override;
  const FontDesc* GetFontDesc() override;

 private:
  CMainWnd& m_window;
  FontDesc m_none{};
};
