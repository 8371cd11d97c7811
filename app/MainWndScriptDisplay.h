// The program's display service for the script engine: the display opcodes reach the main
// window's display, its sound manager and its flags. Every timed effect runs on the game thread,
// which alone draws and presents.
#pragma once

#include "script/ScriptDisplay.h"

class CDisplay;
class CMainWnd;

class CMainWndScriptDisplay final : public CScriptDisplay {
 public:
  // Both outlive the service: the main window deletes its script engine before its display.
  CMainWndScriptDisplay(CMainWnd& window, CDisplay& display)
      : m_window(window), m_display(display) {}

  bool SetupVram(int32_t slot, int32_t width, int32_t height) override;
  void ShowVram(int32_t slot, int32_t x, int32_t y) override;
  void HideDisplay() override;
  int32_t GetShownSlot() override;
  void FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b) override;
  void FadeColor(int32_t duration, int32_t slot, uint8_t r, uint8_t g, uint8_t b) override;
  bool LoadImageToVram(int32_t slot, const std::string& name) override;
  void CopyVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                int32_t dx, int32_t dy) override;
  void CopyVramTransparent(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t dest, int32_t dx, int32_t dy) override;
  void BlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                 int32_t dx, int32_t dy, int32_t alpha) override;
  void AlphaBlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dest,
                      int32_t dx, int32_t dy, int32_t opacity) override;
  void Transition(const ScriptTransition& t) override;
  void FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y,
                    int32_t w, int32_t h, int32_t invert) override;
  void SetTextSize(int32_t height) override;
  void SetTextStyle(int32_t bold, int32_t italic) override;
  void DrawTextStream(int32_t slot, int32_t x, int32_t y, const uint8_t* stream,
                      int32_t length) override;
  void RuleTransition(int32_t mode, int32_t slot, int32_t duration, int32_t reverse,
                      int32_t secondDuration, const std::string& maskName) override;
  void StretchVram(int32_t mode, int32_t source, const SurfaceRect& sourceRect, int32_t dest,
                   const SurfaceRect& destRect) override;
  bool StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit, const SurfaceRect& box,
                      SurfacePoint start, SurfacePoint end, int32_t duration) override;
  bool StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration) override;
  bool SaveSlotExists(int32_t saveSlot) override;
  void LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x, int32_t y) override;
  void RestoreVramLog(const uint8_t* block, size_t length) override;
  void SetImageName(const std::string& name) override;
  bool StartScreenFadeWithMedia(int32_t duration, uint8_t r, uint8_t g, uint8_t b) override;
  void TransitionWithMedia(const ScriptTransition& t, bool fadeIn, bool loop,
                           int32_t track) override;

 private:
  // Whether the music (or CD) fade that ops 94 and 95 wait for still runs: fade-in for op 94,
  // fade-out for op 95. False once there is nothing left to wait for.
  bool IsMediaFadeRunning(bool fadeIn);
  void RepaintWindow();

  CMainWnd& m_window;
  CDisplay& m_display;
};
