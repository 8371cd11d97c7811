// The display's message-window facade: every operation forwards to the installed message window
// (the do-nothing one while there is none).
#include "graphics/DisplayMessageWindow.h"

#include "graphics/Display.h"

// Lets the rest of the program work the message window through CDisplay, without holding the
// window itself. Each call goes through m_messageWindow, which starts out at the display's own
// do-nothing object, so the methods dereference it without a null test. Arguments and results pass
// through unchanged, and no call is queued or remembered here. A setting therefore reaches only
// the object installed at that moment; after another one is installed, the caller has to make its
// settings again.
void CDisplay::ShowMessageWindow(int32_t window, int32_t durationMs) {
  m_messageWindow->Show(window, durationMs);
}
void CDisplay::HideMessageWindow(int32_t window, int32_t durationMs) {
  m_messageWindow->Hide(window, durationMs);
}
bool CDisplay::IsMessageWindowSliding() { return m_messageWindow->IsSliding(); }
void CDisplay::MsgWndUserSlide(int32_t hide) { m_messageWindow->UserSlide(hide); }
int32_t CDisplay::MsgWndGetVisibility() { return m_messageWindow->GetVisibility(); }
// Button down, button up and mouse moves are separate calls, each going to whichever window is
// installed when it arrives. If the window is exchanged between press and release, the new one
// gets an up without the matching down.
void CDisplay::MsgWndLButtonDown(uint32_t flags, SurfacePoint point) {
  m_messageWindow->LButtonDown(flags, point);
}
void CDisplay::MsgWndLButtonUp(uint32_t flags, SurfacePoint point) {
  m_messageWindow->LButtonUp(flags, point);
}
void CDisplay::MsgWndMouseMove(uint32_t flags, SurfacePoint point) {
  m_messageWindow->MouseMove(flags, point);
}
void CDisplay::MsgWndUpdate() { m_messageWindow->Update(); }
// The result is the installed window's own; the display does not clamp it to limitMs.
uint32_t CDisplay::MsgWndGetIdleTime(uint32_t limitMs) { return m_messageWindow->GetIdleTime(limitMs); }
bool CDisplay::MsgWndIsWaitingForClick() { return m_messageWindow->IsWaitingForClick(); }
bool CDisplay::MsgWndIsWaitingForMultiLineClick() {
  return m_messageWindow->IsWaitingForMultiLineClick();
}
int32_t CDisplay::MsgWndGetCharUnits() { return m_messageWindow->GetCharUnits(); }
void CDisplay::MsgWndSetCharUnits(int32_t units) { m_messageWindow->SetCharUnits(units); }
void CDisplay::MsgWndStopText() { m_messageWindow->StopText(); }
void CDisplay::MsgWndMoveTo(int32_t window, int32_t x, int32_t y) { m_messageWindow->MoveTo(window, x, y); }
void CDisplay::MsgWndSetTextDelay(int32_t window, int32_t ms) { m_messageWindow->SetTextDelay(window, ms); }
void CDisplay::MsgWndStartText(int32_t window, const uint8_t* stream, int32_t length) {
  m_messageWindow->StartText(window, stream, length);
}
// The two default variants take the index-free route: they call their siblings below with window
// 0, so a change to MsgWndCloseText or MsgWndCloseChoices applies to them too.
void CDisplay::MsgWndCloseTextDefault() { MsgWndCloseText(0); }
void CDisplay::MsgWndCloseChoicesDefault() { MsgWndCloseChoices(0); }
void CDisplay::MsgWndKeyDown(uint32_t vk) { m_messageWindow->KeyDown(vk); }
void CDisplay::MsgWndKeyUp(uint32_t vk) { m_messageWindow->KeyUp(vk); }
bool CDisplay::MsgWndLogHasTwoPages() { return m_messageWindow->LogHasTwoPages(); }
// Hands out a plain pointer, null when no window is installed, so test it before use. Ownership
// does not pass to the caller.
CDibSurface* CDisplay::MsgWndGetFrameSurface() { return m_messageWindow->GetFrameSurface(); }
void CDisplay::MsgWndResetMouse(SurfacePoint point) { m_messageWindow->ResetMouse(point); }
// Six neighbouring parameters share the type const char*, so two swapped names still compile; keep
// the order identical in the declaration, here and in CreateFrame. The result is false without an
// installed window.
bool CDisplay::MsgWndCreateFrame(int32_t window, const char* frameImage, const char* buttonImage,
                                 const char* maskName, const char* indicatorImage,
                                 const char* autoImage, const char* skipImage) {
  return m_messageWindow->CreateFrame(window, frameImage, buttonImage, maskName, indicatorImage,
                                      autoImage, skipImage);
}
// The text is not measured here; length travels beside it and must describe the same buffer.
void CDisplay::MsgWndSetStringRegister(int32_t window, int32_t reg, const char* text, int32_t length) {
  m_messageWindow->SetStringRegister(window, reg, text, length);
}
void CDisplay::MsgWndSetFontHeight(int32_t window, int32_t height) {
  m_messageWindow->SetFontHeight(window, height);
}
void CDisplay::MsgWndSetFontStyle(int32_t window, int32_t bits) { m_messageWindow->SetFontStyle(window, bits); }
void CDisplay::MsgWndOpenText(int32_t window) { m_messageWindow->OpenText(window); }
void CDisplay::MsgWndCloseText(int32_t window) { m_messageWindow->CloseText(window); }
void CDisplay::MsgWndCloseChoices(int32_t window) { m_messageWindow->CloseChoices(window); }
void CDisplay::MsgWndSetColour(int32_t window, int32_t kind, uint32_t colour) {
  m_messageWindow->SetColour(window, kind, colour);
}
void CDisplay::MsgWndSetFontFlag(int32_t window, int32_t kind, int32_t value, int32_t recreate) {
  m_messageWindow->SetFontFlag(window, kind, value, recreate);
}
// Takes four edges, whereas MsgWndAddChoice and MsgWndAddTextButton take a corner with width and
// height; the two forms are not interchangeable, though both are four int32_t.
void CDisplay::MsgWndSetTextArea(int32_t window, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
  m_messageWindow->SetTextArea(window, left, top, right, bottom);
}
void CDisplay::MsgWndSetFrameOrigin(int32_t window, int32_t x, int32_t y) {
  m_messageWindow->SetFrameOrigin(window, x, y);
}
void CDisplay::MsgWndAddVoicePrefix(int32_t character, const char* prefix) {
  m_messageWindow->AddVoicePrefix(character, prefix);
}
void CDisplay::MsgWndSetDefaultCharacter(int32_t character) {
  m_messageWindow->SetDefaultCharacter(character);
}
// Both length and slot are int32_t and stand side by side, with slot last; exchanging them
// compiles silently.
void CDisplay::MsgWndSetMultiLineSlot(int32_t window, const uint8_t* stream, int32_t length,
                                      int32_t slot) {
  m_messageWindow->SetMultiLineSlot(window, stream, length, slot);
}
void CDisplay::MsgWndStartMultiLine(int32_t window, const uint8_t* stream, int32_t length) {
  m_messageWindow->StartMultiLine(window, stream, length);
}
// An array parameter is really a pointer in C++, so the 6 is not enforced by the compiler: the
// caller must supply six entries.
void CDisplay::MsgWndSetChoiceColours(int32_t window, const uint32_t colours[6]) {
  m_messageWindow->SetChoiceColours(window, colours);
}
void CDisplay::MsgWndAddChoice(int32_t window, int32_t index, const char* text, int32_t x,
                               int32_t y, int32_t w, int32_t h) {
  m_messageWindow->AddChoice(window, index, text, x, y, w, h);
}
// The count comes from the caller and is not derived from earlier MsgWndAddChoice calls.
void CDisplay::MsgWndOpenChoices(int32_t window, int32_t count, int32_t flags) {
  m_messageWindow->OpenChoices(window, count, flags);
}
void CDisplay::MsgWndChoiceInput(int32_t window, int32_t variable, int32_t mode) {
  m_messageWindow->ChoiceInput(window, variable, mode);
}
void CDisplay::MsgWndClearChoices(int32_t window) { m_messageWindow->ClearChoices(window); }
void CDisplay::MsgWndShuffleChoices(int32_t window) { m_messageWindow->ShuffleChoices(window); }
void CDisplay::MsgWndAddTextButton(int32_t window, const char* label, int32_t x, int32_t y,
                                   int32_t w, int32_t h, uint32_t colour, uint32_t shadowColour) {
  m_messageWindow->AddTextButton(window, label, x, y, w, h, colour, shadowColour);
}
// The one log call here that names a window; the others act without a window index.
void CDisplay::MsgWndSetLogRect(int32_t window, const SurfaceRect& rect) {
  m_messageWindow->SetLogRect(window, rect);
}
void CDisplay::MsgWndClearLog() { m_messageWindow->ClearLog(); }
void CDisplay::MsgWndSetLogPitch(int32_t pitch, int32_t offset) { m_messageWindow->SetLogPitch(pitch, offset); }
void CDisplay::MsgWndLayoutLog() { m_messageWindow->LayoutLog(); }
int32_t CDisplay::MsgWndGetLogPageCount() { return m_messageWindow->GetLogPageCount(); }
void CDisplay::MsgWndGetLogPageVoice(int32_t page, char* out, size_t outSize) {
  m_messageWindow->GetLogPageVoice(page, out, outSize);
}
// The answer comes in two parts: the bool tells whether there is one, and the byte goes out by
// reference. Test the bool first, since it is false without a window.
bool CDisplay::MsgWndGetLogPageCharacter(int32_t page, uint8_t& character) {
  return m_messageWindow->GetLogPageCharacter(page, character);
}
// Draws into the surface the caller passes, not into a slot number. This method itself adds
// nothing to the VRAM log and asks for no repaint; outRect is handed on for the callee. The
// colours are byte pointers here, unlike the packed uint32_t values of MsgWndSetColour and
// MsgWndAddTextButton.
void CDisplay::MsgWndDrawLogPage(int32_t page, int32_t x, int32_t y, CDibSurface* target,
                                 SurfaceRect* outRect, int32_t nameHeight,
                                 const uint8_t* textColour, const uint8_t* shadowColour,
                                 int32_t unused, int32_t extraLineSpacing) {
  m_messageWindow->DrawLogPage(page, x, y, target, outRect, nameHeight, textColour, shadowColour,
                               unused, extraLineSpacing);
}
