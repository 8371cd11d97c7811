// The adapter that binds the message window and its button bar to the running game: the game
// clock and input, the application's settings and the save file's options, the script engine's
// skip state and instruction, the voice channel and the script's voices, the cursor set,
// pictures and repaints, and the saved game's sound state.
#pragma once

#include <memory>

#include "text/MessageButtonLayer.h"
#include "text/MessageWindowHost.h"

class CMainWnd;

class CMainWndMessageWindowHost : public CMessageWindowHost, public CMessageButtonHost {
 public:
  explicit CMainWndMessageWindowHost(CMainWnd* window) : m_window(window) {}

  // --- the window ---
  uint32_t GetGameTime() override;
  bool IsCtrlDown() override;
  bool IsLeftButtonDown() override;
  bool IsRightButtonDown() override;
  SurfacePoint GetCursorPos() override;
  bool IsSyntheticClick() override;
  int32_t GetTextSpeed() override;
  bool IsBacklogRecording() override;
  bool IsCaptureSaveText() override;
  int32_t GetVoiceMode() override;
  int32_t GetFrameVariant() override;
  int32_t GetEffectSpeed() override;
  uint8_t GetVoiceFlags(int32_t character) override;
  bool IsSkipping(bool plain) override;
  bool IsSkippingReadText(bool plain) override;
  uint8_t GetModeBits() override;
  void SetModeBits(uint8_t bits) override;
  bool IsAutoMode() override;
  int32_t GetEngineState() override;
  bool HasReadSets() override;
  bool TestMessageRead() override;
  void SetMessageRead() override;
  void EndInstruction() override;
  void SetRunEnabled(uint8_t on) override;
  int32_t GetVariable(int32_t index) override;
  void SetVariable(int32_t index, int32_t value) override;
  uint32_t Random() override;
  int32_t EvaluateValue(uint32_t word) override;
  void SetSaveTitle(const char* text) override;
  void SetSaveSubtitle(const char* text) override;
  void PlayVoice(const char* name) override;
  bool HasSoundManager() override;
  bool IsVoicePlaying() override;
  bool IsWaitSoundPlaying() override;
  void StopVoiceChannel() override;
  void SetCursorOverride(int32_t kind) override;
  void ClearCursorOverride() override;
  void RestoreCursor() override;
  bool IsAnyScreenOpen() override;
  void OnAdvanceClick() override;
  void SetDisplayTextStyle(int32_t bold, int32_t italic) override;
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) override;
  void RepaintNow(const SurfaceRect& rect) override;

  // --- the button bar ---
  bool IsSaveLoadPermitted() override;
  bool IsLoadAllowed() override;
  bool IsSaveAllowed() override;
  int32_t GetSkipMode() override;
  bool IsCtrlSkip() override;
  bool IsShiftSkip() override;
  bool IsClickStopsSkip() override;
  void SendCommand(uint32_t id) override;
  void PostClose() override;
  // The system screens and quick save (MainWndButtonBarScreens.cpp).
  bool HasQuickSave() override;
  bool IsQuickConfirmRequired() override;
  bool IsKeyHeld() override;
  void PlaySystemSound(const char* name) override;
  void OpenMenuScreen() override;
  void OpenOptionsScreen() override;
  void OpenBacklogScreen() override;
  void OpenLoadScreen() override;
  void OpenSaveScreen() override;
  bool OpenConfirmScreen(int32_t type, const char* question, ConfirmCallback callback,
                         void* userData) override;
  void QuickLoad() override;
  void QuickSave() override;
  void SetLoadSaveAllowed(uint8_t load, uint8_t save) override;
  void SetClickLatch() override;
  void ReturnToTitle() override;
  void CaptureGameSoundState() override;

 private:
  CMainWnd* m_window;
};
