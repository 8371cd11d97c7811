/*
 * Hands display calls on to the one CMessageWindow that m_window owns, testing first that it
 * exists. Create builds that window from the hosts given to the constructor, so it must succeed
 * before a setting can stick, and a second Create starts with a new window to which nothing here
 * carries over the earlier settings. Text, choice and input calls go to the window's own methods,
 * font and position settings go through GetFrame, log queries go through GetLog, and a few calls
 * read or write fields directly. The unnamed window number is ignored, so different numbers reach
 * the same window.
 */
#include "text/MessageWindowHolder.h"

#include <algorithm>
#include <cstring>
#include <new>

CMessageWindowHolder::~CMessageWindowHolder() = default;

bool CMessageWindowHolder::Create() {
  // The old window is destroyed before the new one is made, so the two never exist together. If
  // the allocation then fails, the holder stays empty and does not fall back to the old window.
  m_window.reset();
  // The nothrow form turns a failed allocation of the window object into null, which becomes the
  // false result. An exception thrown inside the constructor would still reach the caller, with
  // m_window already empty.
  m_window.reset(new (std::nothrow) CMessageWindow(m_host, m_services, m_buttonHost));
  return m_window != nullptr;
}

void CMessageWindowHolder::Compose(CDibSurface& target, SurfacePoint destPoint,
                                   const SurfaceRect& srcRect) {
  if (m_window) m_window->Compose(target, destPoint, srcRect);
}
void CMessageWindowHolder::Show(int32_t, int32_t durationMs) {
  if (m_window) m_window->Show(durationMs);
}
void CMessageWindowHolder::Hide(int32_t, int32_t durationMs) {
  if (m_window) m_window->Hide(durationMs);
}
bool CMessageWindowHolder::IsSliding() { return m_window && m_window->IsSliding(); }
void CMessageWindowHolder::UserSlide(int32_t hide) {
  if (m_window) m_window->UserSlide(hide);
}
int32_t CMessageWindowHolder::GetVisibility() { return m_window ? m_window->GetVisibility() : 0; }
void CMessageWindowHolder::LButtonDown(uint32_t flags, SurfacePoint point) {
  if (m_window) m_window->OnLButtonDown(flags, point);
}
void CMessageWindowHolder::LButtonUp(uint32_t flags, SurfacePoint point) {
  if (m_window) m_window->OnLButtonUp(flags, point);
}
void CMessageWindowHolder::MouseMove(uint32_t flags, SurfacePoint point) {
  if (m_window) m_window->OnMouseMove(flags, point);
}
void CMessageWindowHolder::KeyDown(uint32_t vk) {
  if (m_window) m_window->OnKeyDown(vk);
}
void CMessageWindowHolder::KeyUp(uint32_t vk) {
  if (m_window) m_window->OnKeyUp(vk);
}
void CMessageWindowHolder::ResetMouse(SurfacePoint) {}
uint32_t CMessageWindowHolder::GetIdleTime(uint32_t limitMs) {
  return m_window ? m_window->GetIdleTime(limitMs) : 0;
}

void CMessageWindowHolder::Update() {
  if (m_window) m_window->Update();
}
// Compares the same m_textState as IsWaitingForMultiLineClick, but with another constant, so a
// caller interested in either kind of wait has to ask both.
bool CMessageWindowHolder::IsWaitingForClick() {
  return m_window && m_window->m_textState == CMessageWindow::kClickWait;
}
bool CMessageWindowHolder::IsWaitingForMultiLineClick() {
  return m_window && m_window->m_textState == CMessageWindow::kMultiLineWait;
}
// A result of 0 can mean a count of zero or no window at all.
int32_t CMessageWindowHolder::GetCharUnits() {
  return m_window ? static_cast<int32_t>(m_window->m_charUnits) : 0;
}
// The cast keeps the bit pattern, so -1 is handed over as 4294967295; no range is checked here.
void CMessageWindowHolder::SetCharUnits(int32_t units) {
  if (m_window) m_window->m_charUnits = static_cast<uint32_t>(units);
}
void CMessageWindowHolder::StopText() {
  if (m_window) m_window->StopText();
}
void CMessageWindowHolder::MoveTo(int32_t, int32_t x, int32_t y) {
  if (m_window) m_window->GetFrame().MoveTo(x, y);
}
bool CMessageWindowHolder::CreateFrame(int32_t, const char* frameImage, const char* buttonImage,
                                       const char* maskName, const char* indicatorImage,
                                       const char* autoImage, const char* skipImage) {
  return m_window && m_window->CreateFrame(frameImage, buttonImage, maskName, indicatorImage,
                                           autoImage, skipImage);
}
// The frame's smart pointer keeps ownership. Null means either no window or a frame that holds no
// surface yet.
CDibSurface* CMessageWindowHolder::GetFrameSurface() {
  return m_window ? m_window->GetFrame().m_frameSurface.get() : nullptr;
}
void CMessageWindowHolder::SetStringRegister(int32_t, int32_t reg, const char* text,
                                             int32_t length) {
  if (!m_window || !text) return;
  // The script's text, at most 255 bytes, in a zeroed buffer.
  char buffer[256] = {};
  // The clamp bounds the copy on both sides: a length of -5 copies nothing and gives an empty
  // string, while 300 copies 255 bytes and leaves buffer[255] as the terminating zero. memcpy does
  // not stop at a zero byte, so text must have the clamped number of readable bytes.
  std::memcpy(buffer, text, static_cast<size_t>(std::clamp(length, 0, 255)));
  m_window->GetFrame().SetStringRegister(reg, buffer);
}
void CMessageWindowHolder::SetTextDelay(int32_t, int32_t ms) {
  if (m_window) m_window->m_textDelay = ms;
}
void CMessageWindowHolder::SetFontHeight(int32_t, int32_t height) {
  if (m_window) m_window->GetFrame().SetFontHeight(height);
}
void CMessageWindowHolder::SetFontStyle(int32_t, int32_t bits) {
  if (m_window) m_window->GetFrame().SetFontStyle(bits);
}
// Each of the three values is cut to its low byte before it reaches the frame: 256 arrives as 0
// and -1 as 255.
void CMessageWindowHolder::SetFontFlag(int32_t, int32_t kind, int32_t value, int32_t recreate) {
  if (m_window)
    m_window->GetFrame().SetFontFlag(static_cast<uint8_t>(kind), static_cast<uint8_t>(value),
                                     static_cast<uint8_t>(recreate));
}
// Just the kind is narrowed to a byte; the colour keeps its full 32 bits.
void CMessageWindowHolder::SetColour(int32_t, int32_t kind, uint32_t colour) {
  if (m_window) m_window->GetFrame().SetColour(static_cast<uint8_t>(kind), colour);
}
void CMessageWindowHolder::SetTextArea(int32_t, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom) {
  if (m_window) m_window->SetTextArea(left, top, right, bottom);
}
// Stores the point straight into the frame's field, whereas MoveTo goes through a method of the
// frame.
void CMessageWindowHolder::SetFrameOrigin(int32_t, int32_t x, int32_t y) {
  if (m_window) m_window->GetFrame().m_frameOrigin = {x, y};
}
void CMessageWindowHolder::OpenText(int32_t) {
  if (m_window) m_window->OpenText();
}
void CMessageWindowHolder::CloseText(int32_t) {
  if (m_window) m_window->CloseText();
}
void CMessageWindowHolder::StartText(int32_t, const uint8_t* stream, int32_t length) {
  if (m_window) m_window->StartText(stream, length);
}
void CMessageWindowHolder::AddVoicePrefix(int32_t character, const char* prefix) {
  if (m_window) m_window->AddVoicePrefix(character, prefix);
}
// The character number is kept as a byte, so 300 would be stored as 44.
void CMessageWindowHolder::SetDefaultCharacter(int32_t character) {
  if (m_window) m_window->m_defaultCharacter = static_cast<uint8_t>(character);
}
void CMessageWindowHolder::SetMultiLineSlot(int32_t, const uint8_t* stream, int32_t length,
                                            int32_t slot) {
  if (m_window) m_window->SetMultiLineSlot(stream, length, slot);
}
void CMessageWindowHolder::StartMultiLine(int32_t, const uint8_t* stream, int32_t length) {
  if (m_window) m_window->StartMultiLine(stream, length);
}
void CMessageWindowHolder::SetChoiceColours(int32_t, const uint32_t colours[6]) {
  if (m_window) m_window->SetChoiceColours(colours);
}
void CMessageWindowHolder::AddChoice(int32_t, int32_t index, const char* text, int32_t x,
                                     int32_t y, int32_t w, int32_t h) {
  if (m_window) m_window->AddChoice(index, text, x, y, w, h);
}
void CMessageWindowHolder::OpenChoices(int32_t, int32_t count, int32_t flags) {
  if (m_window) m_window->OpenChoices(count, flags);
}
void CMessageWindowHolder::CloseChoices(int32_t) {
  if (m_window) m_window->CloseChoices();
}
void CMessageWindowHolder::ChoiceInput(int32_t, int32_t variable, int32_t mode) {
  if (m_window) m_window->ChoiceInput(variable, mode);
}
void CMessageWindowHolder::ClearChoices(int32_t) {
  if (m_window) m_window->ClearChoices();
}
void CMessageWindowHolder::ShuffleChoices(int32_t) {
  if (m_window) m_window->ShuffleChoices();
}
void CMessageWindowHolder::AddTextButton(int32_t, const char* label, int32_t x, int32_t y,
                                         int32_t w, int32_t h, uint32_t colour,
                                         uint32_t shadowColour) {
  if (m_window) m_window->AddTextButton(label, x, y, w, h, colour, shadowColour);
}
void CMessageWindowHolder::SetLogRect(int32_t, const SurfaceRect& rect) {
  if (m_window) m_window->SetLogRect(rect);
}
void CMessageWindowHolder::ClearLog() {
  if (m_window) m_window->GetLog().ClearLog();
}
// Stores both values without laying out the pages; that is the separate LayoutLog call.
void CMessageWindowHolder::SetLogPitch(int32_t pitch, int32_t offset) {
  if (!m_window) return;
  m_window->GetLog().m_pitch = pitch;
  m_window->GetLog().m_pitchOffset = offset;
}
bool CMessageWindowHolder::LogHasTwoPages() { return m_window && m_window->GetLog().HasTwoPages(); }
void CMessageWindowHolder::LayoutLog() {
  if (m_window) m_window->GetLog().LayoutPages();
}
int32_t CMessageWindowHolder::GetLogPageCount() {
  return m_window ? m_window->GetLog().GetPageCount() : 0;
}
void CMessageWindowHolder::GetLogPageVoice(int32_t page, char* out, size_t outSize) {
  // Emptied before the window is tested, so a caller without a window reads an empty string and
  // not old buffer contents. A null or zero-sized buffer is skipped here, since there is no first
  // byte to write.
  if (out && outSize) out[0] = 0;
  if (m_window) m_window->GetLog().GetPageVoice(page, out, outSize);
}
bool CMessageWindowHolder::GetLogPageCharacter(int32_t page, uint8_t& character) {
  CMessageLogEntry entry;
  // The window test must come first, because the right-hand side dereferences it. On false the
  // caller's character is left unchanged; it is written only after the entry has been fetched.
  if (!m_window || !m_window->GetLog().GetPageEntry(page, entry)) return false;
  character = entry.m_character;
  return true;
}
void CMessageWindowHolder::DrawLogPage(int32_t page, int32_t x, int32_t y, CDibSurface* target,
                                       SurfaceRect* outRect, int32_t nameHeight,
                                       const uint8_t* textColour, const uint8_t* shadowColour,
                                       int32_t, int32_t extraLineSpacing) {
  // Both colour pointers are required. On this early return outRect is not written, so the caller
  // must not read a result from it unless it was set beforehand.
  if (!m_window || !textColour || !shadowColour) return;
  m_window->DrawLogPage(page, x, y, target, outRect, nameHeight, textColour, shadowColour,
                        extraLineSpacing);
}
