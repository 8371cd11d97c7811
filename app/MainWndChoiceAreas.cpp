// The main window's choice areas: their host, and the steps of the mouse and key handlers that
// drive them.
#include "app/MainWndChoiceAreas.h"

#include <algorithm>
#include <cstring>

#include "app/InputState.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "graphics/ImageArchive.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"
#include "text/ChoiceAreas.h"

namespace {
constexpr int32_t kChoiceInputOp = 24;  // the message window's choice input
}

bool CMainWndChoiceAreaHost::HasVariables() { return m_window.m_scriptEngine != nullptr; }

// Without an engine each variable reads as 0, the same as one that holds 0; HasVariables tells the
// two cases apart. SetVariable then drops the value.
int32_t CMainWndChoiceAreaHost::GetVariable(int32_t index) {
  return m_window.m_scriptEngine ? m_window.m_scriptEngine->GetVars()->Get(index) : 0;
}

void CMainWndChoiceAreaHost::SetVariable(int32_t index, int32_t value) {
  if (m_window.m_scriptEngine) m_window.m_scriptEngine->GetVars()->Set(index, value);
}

bool CMainWndChoiceAreaHost::GetFlag(int32_t index) {
  return m_window.m_scriptEngine && m_window.m_scriptEngine->GetFlags()->GetBit(index);
}

// The rectangle comes relative to the display's origin, which is added to each edge before the
// fill on the slot now shown.
void CMainWndChoiceAreaHost::InvertOnShownSlot(const PlatformRect& r, uint8_t red, uint8_t green,
                                               uint8_t blue) {
  CDisplay* d = m_window.m_display;
  if (!d) return;
  // The script's rectangle may hold any values: its edges are held to a range beyond every
  // surface, which keeps the part that can be seen.
  auto edge = [](int64_t v) {
    // The sum is made in 64 bits because a script may give an edge near the 32-bit limit:
    // 2147483647 with an origin of 10 gives 2147483657, which 32 bits cannot hold, and is then cut
    // to 2 * kMaxSide. Held edges also keep right - left and bottom - top within three times
    // kMaxSide.
    return int32_t(std::clamp<int64_t>(v, -CDibSurface::kMaxSide, 2 * CDibSurface::kMaxSide));
  };
  const int32_t left = edge(int64_t(r.left) + d->m_originX), right = edge(int64_t(r.right) + d->m_originX);
  const int32_t top = edge(int64_t(r.top) + d->m_originY), bottom = edge(int64_t(r.bottom) + d->m_originY);
  d->FillRectVram(d->m_shownSlot, red, green, blue, left, top, right - left, bottom - top, 1);
}

const CDibSurface* CMainWndChoiceAreaHost::GetVramSurface(int32_t slot) {
  return m_window.m_display ? m_window.m_display->GetVram(slot) : nullptr;
}

std::unique_ptr<CDibSurface> CMainWndChoiceAreaHost::LoadLayoutPicture(const std::string& name) {
  return m_window.m_imageArchive ? m_window.m_imageArchive->LoadPxm(name.c_str()) : nullptr;
}

// With no platform the point is (-1, -1), just outside the client area, and not (0, 0), which is a
// real corner of it.
PlatformPoint CMainWndChoiceAreaHost::GetCursorClientPos() {
  CPlatformBackend* p = GetPlatform();
  return p ? p->GetCursorPos() : PlatformPoint{-1, -1};
}

bool CMainWndChoiceAreaHost::IsAnyScreenOpen() { return m_window.IsAnyScreenOpen(); }

void CMainWndChoiceAreaHost::EndScriptInstruction() { m_window.EndScriptInstruction(); }

// Pressed and released come from the sets that the input handlers fill in g_input, while IsKeyDown
// asks the platform about the key itself.
bool CMainWndChoiceAreaHost::IsPressed(uint32_t vk) { return g_input && g_input->IsPressed(vk); }

bool CMainWndChoiceAreaHost::IsReleased(uint32_t vk) { return g_input && g_input->IsReleased(vk); }

bool CMainWndChoiceAreaHost::IsKeyDown(uint32_t vk) {
  CPlatformBackend* p = GetPlatform();
  return p && p->IsKeyDown(vk);
}

// OnKeyUp sets the flag when Escape goes up with no system screen open. It is not part of g_input,
// so ClearInputSets leaves it set and it needs its own clearing.
bool CMainWndChoiceAreaHost::IsEscapeReleased() { return m_window.m_escapeReleased != 0; }

void CMainWndChoiceAreaHost::ClearEscapeReleased() { m_window.m_escapeReleased = 0; }

// Both sets are emptied for every key and button at once. The sizes are right only while m_pressed
// and m_released are arrays inside the input state; for pointers, sizeof would give the size of
// the pointer.
void CMainWndChoiceAreaHost::ClearInputSets() {
  if (!g_input) return;
  std::memset(g_input->m_pressed, 0, sizeof g_input->m_pressed);
  std::memset(g_input->m_released, 0, sizeof g_input->m_released);
}

// m_syntheticClick is set while Enter stands in for the mouse; the point is then the centre of the
// picture and says nothing about the cursor. m_choiceAreas must exist before mouse and key
// messages are handled.
void CMainWnd::ChoiceAreasLButtonDown(PlatformPoint point) {
  m_choiceAreas->OnLButtonDown(point, m_syntheticClick != 0);
}

// OnLButtonUp asks this before it hands the release to the areas, so the answer rests on their
// state before that release. During the message window's choice input it is false for every point,
// so a click that picks a choice does not advance the text as well.
bool CMainWnd::ChoiceAreasAllowAdvance(PlatformPoint point) const {
  if (m_scriptEngine && m_scriptEngine->GetState() == kChoiceInputOp) return false;
  return m_choiceAreas->AllowsAdvance(point, m_syntheticClick != 0);
}

// OnLButtonUp clears m_keyboardNavigation for a real click only after this call, so the areas
// still get the earlier value.
void CMainWnd::ChoiceAreasLButtonUp(PlatformPoint point) {
  m_choiceAreas->OnLButtonUp(point, m_syntheticClick != 0, m_keyboardNavigation);
}

void CMainWnd::ChoiceAreasRButtonDown(PlatformPoint point) { m_choiceAreas->OnRButtonDown(point); }

void CMainWnd::ChoiceAreasMouseMove(PlatformPoint point) { m_choiceAreas->OnMouseMove(point); }

// OnMouseMove calls this only when the position has changed, after ending keyboard navigation. A
// repeated move message at the same point therefore reaches ChoiceAreasMouseMove alone.
void CMainWnd::ChoiceAreasTakeAreaUnder(PlatformPoint point) { m_choiceAreas->TakeAreaUnder(point); }

void CMainWnd::ChoiceAreasEnterKey() { m_choiceAreas->OnEnterKey(); }

void CMainWnd::ChoiceAreasArrowKey(uint32_t vk) { m_choiceAreas->OnArrowKey(vk, m_keyboardNavigation); }
