// The confirm screen: a yes/no question drawn as a dialog over the game picture, or the
// quick-save notice that has no buttons and answers yes by itself after two seconds. Its type
// (set through the manager before it opens) picks the pictures; when it has closed it calls
// back with the answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "screens/ScreenPlaces.h"
#include "ui/SystemScreen.h"

class CSystemScreenManager;

class CConfirmScreen final : public CSystemScreen, public CConfirmPlace {
 public:
  // Types: 0 script questions, 1 quit, 2 return to the title, 3 the quick-save notice, 4 quick
  // load. Any other type shows the pictures of type 0.
  static constexpr int32_t kTypeQuit = 1;
  static constexpr int32_t kTypeNotice = 3;
  static constexpr int32_t kTypeQuickLoad = 4;
  static constexpr uint32_t kNoticeMs = 2000;
  static constexpr uint32_t kQuitPauseMs = 300;
  static constexpr size_t kTextSize = 255;

  CConfirmScreen(const ScreenServices& services, CSystemScreenManager& manager);
  ~CConfirmScreen() override;

  // Opens the question of the current type; the manager calls it instead of Start. False, with
  // the screen reset, when a picture or the mask is missing.
  bool Open(const char* textSjis, ConfirmCallback callback, void* userData) override;

  void Reset() override;
  void OnOpening() override;
  void OnRunning() override;
  void OnClosing() override;
  void OnLButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnRButtonDown(uint32_t flags, SurfacePoint point) override;
  void OnEscapeDown() override;
  void OnEnterDown() override;
  void OnActivate(int32_t button) override;

  // 1 yes, 0 no once a button was chosen; -1 before the first answer. Kept until the next one.
  int32_t GetAnswer() const { return m_answer; }
  // The text given to Open (empty when it was 255 bytes or longer); it is not drawn.
  const char* GetText() const { return m_text; }

 private:
  bool IsNotice() const { return m_type == kTypeNotice; }
  bool LoadPictures();
  void DrawButtonState(int32_t state, int32_t button, bool withSound) override;
  void CancelTimer();

  CSystemScreenManager& m_manager;
  char m_text[kTextSize] = {};
  ConfirmCallback m_callback = nullptr;
  void* m_userData = nullptr;
  int32_t m_answer = -1;
  ButtonStateTable m_buttons[2];
  // The notice's timer only sets its flag; the game thread applies the answer while running.
  // Each opening has a flag of its own, so a timer that fires late writes to no open notice.
  uint32_t m_timer = 0;
  std::shared_ptr<std::atomic<bool>> m_timerAnswered;
};
