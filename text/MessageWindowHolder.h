// The holder of the one message window: the display reaches the window only through it (the
// display's MsgWnd... operations forward here), and app/ installs it on the display. Every
// operation does nothing, or answers 0, false or null, while there is no window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/DisplayMessageWindow.h"
#include "text/MessageWindow.h"

// The holder keeps a pointer to this type and passes it on without calling it, so the name alone
// is enough here.
class CMessageWindowHost;

// Construction only stores the three host pointers. The holder can therefore be installed while it
// is still empty, and calls through the base class become effective once Create has returned true.
class CMessageWindowHolder : public CDisplayMessageWindow {
 public:
  // The window's hosts must outlive the holder (see CMessageWindow's constructor).
  explicit CMessageWindowHolder(CMessageWindowHost* host = nullptr,
                                const ScreenServices* services = nullptr,
                                CMessageButtonHost* buttonHost = nullptr)
      : m_host(host), m_services(services), m_buttonHost(buttonHost) {}
  // Frees the window through m_window; the hosts are plain pointers and are not deleted.
  ~CMessageWindowHolder() override;

  // Deletes a window there may be and makes a new one; false when it cannot be had.
  bool Create();
  // Lends the window without giving up ownership. The pointer is null before a successful Create
  // and dangles after the next Create or the holder's destruction, so fetch it again instead of
  // storing it.
  CMessageWindow* GetWindow() const { return m_window.get(); }

  void Compose(CDibSurface& target, SurfacePoint destPoint, const SurfaceRect& srcRect) override;
  void Show(int32_t window, int32_t durationMs) override;
  void Hide(int32_t window, int32_t durationMs) override;
  // False covers both a window at rest and no window.
  bool IsSliding() override;
  void UserSlide(int32_t hide) override;
  int32_t GetVisibility() override;
  void LButtonDown(uint32_t flags, SurfacePoint point) override;
  void LButtonUp(uint32_t flags, SurfacePoint point) override;
  void MouseMove(uint32_t flags, SurfacePoint point) override;
  void KeyDown(uint32_t vk) override;
  void KeyUp(uint32_t vk) override;
  // Empty in this class: the point is ignored even when a window exists.
  void ResetMouse(SurfacePoint point) override;
  void Update() override;
  uint32_t GetIdleTime(uint32_t limitMs) override;
  bool IsWaitingForClick() override;
  bool IsWaitingForMultiLineClick() override;
  int32_t GetCharUnits() override;
  void SetCharUnits(int32_t units) override;
  void StopText() override;
  void MoveTo(int32_t window, int32_t x, int32_t y) override;
  // False means either that there is no window or that the window could not make its frame, so the
  // caller cannot tell the two apart.
  bool CreateFrame(int32_t window, const char* frameImage, const char* buttonImage,
                   const char* maskName, const char* indicatorImage, const char* autoImage,
                   const char* skipImage) override;
  // A borrowed surface that belongs to the window's frame; do not delete it or keep it across
  // Create.
  CDibSurface* GetFrameSurface() override;
  // The length counts bytes, not characters. A null text leaves the register as it was, while a
  // length of 0 with a valid pointer sets an empty string.
  void SetStringRegister(int32_t window, int32_t reg, const char* text, int32_t length) override;
  void SetTextDelay(int32_t window, int32_t ms) override;
  void SetFontHeight(int32_t window, int32_t height) override;
  void SetFontStyle(int32_t window, int32_t bits) override;
  void SetFontFlag(int32_t window, int32_t kind, int32_t value, int32_t recreate) override;
  void SetColour(int32_t window, int32_t kind, uint32_t colour) override;
  void SetTextArea(int32_t window, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void SetFrameOrigin(int32_t window, int32_t x, int32_t y) override;
  void OpenText(int32_t window) override;
  void CloseText(int32_t window) override;
  void StartText(int32_t window, const uint8_t* stream, int32_t length) override;
  void AddVoicePrefix(int32_t character, const char* prefix) override;
  void SetDefaultCharacter(int32_t character) override;
  void SetMultiLineSlot(int32_t window, const uint8_t* stream, int32_t length, int32_t slot) override;
  void StartMultiLine(int32_t window, const uint8_t* stream, int32_t length) override;
  // The 6 documents what is expected but is not enforced: the parameter is really a pointer, so
  // the caller must see to the array's size.
  void SetChoiceColours(int32_t window, const uint32_t colours[6]) override;
  void AddChoice(int32_t window, int32_t index, const char* text, int32_t x, int32_t y, int32_t w,
                 int32_t h) override;
  void OpenChoices(int32_t window, int32_t count, int32_t flags) override;
  void CloseChoices(int32_t window) override;
  void ChoiceInput(int32_t window, int32_t variable, int32_t mode) override;
  void ClearChoices(int32_t window) override;
  void ShuffleChoices(int32_t window) override;
  void AddTextButton(int32_t window, const char* label, int32_t x, int32_t y, int32_t w,
                     int32_t h, uint32_t colour, uint32_t shadowColour) override;
  void SetLogRect(int32_t window, const SurfaceRect& rect) override;
  void ClearLog() override;
  void SetLogPitch(int32_t pitch, int32_t offset) override;
  bool LogHasTwoPages() override;
  void LayoutLog() override;
  int32_t GetLogPageCount() override;
  void GetLogPageVoice(int32_t page, char* out, size_t outSize) override;
  // Read `character` only after a true result; otherwise it still holds what the caller put there.
  bool GetLogPageCharacter(int32_t page, uint8_t& character) override;
  void DrawLogPage(int32_t page, int32_t x, int32_t y, CDibSurface* target, SurfaceRect* outRect,
                   int32_t nameHeight, const uint8_t* textColour, const uint8_t* shadowColour,
                   int32_t unused, int32_t extraLineSpacing) override;

 private:
  // The three hosts are kept so that each Create can pass them to a new window. They may be null
  // and are passed on as they are.
  CMessageWindowHost* m_host;
  const ScreenServices* m_services;
  CMessageButtonHost* m_buttonHost;
  // Sole owner of the window. Null is a normal state, so a new operation here must test it before
  // use.
  std::unique_ptr<CMessageWindow> m_window;
};
