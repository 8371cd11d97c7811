/*
 * Opens, closes and slides the message box, and turns frame ticks and mouse events into steps of
 * typing, choices and the button bar. Update gives each tick to a running slide first; without one
 * it runs the bar and then the step for the current text state, and repaints what that step drew.
 * Text and choices share one window through the bits of m_openStates, so closing one of them
 * closes the window only when the other is not open. A slide switches the host's run flag off when
 * it starts, and UpdateSlide switches it on again at the end, so Update must keep being called
 * until then.
 */
#include "text/MessageWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/Display.h"
#include "graphics/TextSettings.h"
#include "platform/ShiftJis.h"
#include "text/MessageWindowHost.h"

// One instance, built on first use, serves every window made without a host, so m_host is never
// null and needs no check before a call.
CMessageWindowHost& CMessageWindowHost::None() {
  static CMessageWindowHost none;
  return none;
}

// The base host answers language, pitch and font from the shared text settings, so a window
// without its own host still follows them.
int32_t CMessageWindowHost::GetLanguage() { return GetTextSettings().GetLanguage(); }

int32_t CMessageWindowHost::GetFixedPitch() { return GetTextSettings().GetFixedPitch(); }

bool CMessageWindowHost::GetFontFace(std::string& face, uint32_t& charset) {
  GetTextSettings().GetFontFace(face, charset);
  return true;
}

// Members are initialised in the order the header declares them. The button layer keeps to that
// order by coming after m_log, whose address it takes, and m_frame comes last because it is given
// the host and whichever bar was chosen.
CMessageWindow::CMessageWindow(CMessageWindowHost* host, const ScreenServices* services,
                               CMessageButtonHost* buttonHost)
    : m_host(host ? host : &CMessageWindowHost::None()),
      m_buttons(services ? std::make_unique<CMessageButtonLayer>(*services, buttonHost, &m_log)
                         : nullptr),
      m_frame(*m_host, m_buttons ? static_cast<CMessageButtonBar&>(*m_buttons) : m_noBar) {
  m_textDelay = m_host->GetTextSpeed() >> 1;
}

CMessageWindow::~CMessageWindow() = default;

bool CMessageWindow::CreateFrame(const char* frameImage, const char* buttonImage,
                                 const char* maskName, const char* indicatorImage,
                                 const char* autoImage, const char* skipImage) {
  if (!m_frame.Create(frameImage, buttonImage, maskName, indicatorImage)) return false;
  m_frame.Bar().SetIndicatorImages(autoImage, skipImage);
  SurfaceRect area{16, 16, m_frame.m_width + 16, m_frame.m_height + 16};
  // The flag is set only by SetTextArea, so an area derived here is derived again if another frame
  // is created, while one that was set explicitly survives.
  if (!m_textAreaSet) m_textArea = area;
  if (!m_logRectSet) m_log.m_logRect = area;
  return true;
}

void CMessageWindow::SetFrame(int32_t n, bool invalidate) {
  m_frame.m_frameNumber = n;
  m_frame.LoadFrame(n, m_frame.m_frameOrigin.x, m_frame.m_frameOrigin.y,
                    m_frame.m_frameSurface.get(), invalidate);
}

void CMessageWindow::SetTextArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_textArea = {left, top, right, bottom};
  // Only the working rectangle is clipped to the frame; m_textArea keeps the values as given. With
  // a frame 640 wide, a right edge of 700 gives 640 here and stays 700 there.
  m_textRect = {left, top, std::min(right, m_frame.m_width), std::min(bottom, m_frame.m_height)};
  m_lineStart = left;
  m_textAreaSet = 1;
}

void CMessageWindow::SetLogRect(const SurfaceRect& rect) {
  m_log.m_logRect = rect;
  m_logRectSet = 1;
}

int32_t CMessageWindow::GetVisibility() const {
  if (!m_frame.m_created || !m_frame.m_shown) return 0;
  return m_frame.m_userVisible ? 1 : 2;
}

void CMessageWindow::ClearTextLayer() {
  if (m_frame.m_frameSurface && m_frame.m_textLayer && m_frame.m_created)
    m_frame.m_textLayer->Fill(0, 0, 0, 0);
}

void CMessageWindow::ClearPage() {
  ClearTextLayer();
  // Without a speaker the page goes back to frame picture 0; with one, the current picture stays.
  // Callers that want the plain frame set m_speaker to -1 first.
  if (m_speaker == -1)
    m_frame.LoadFrame(0, m_frame.m_frameOrigin.x, m_frame.m_frameOrigin.y,
                      m_frame.m_frameSurface.get(), false);
  if (m_frame.m_created && m_frame.m_shown && m_frame.m_userVisible) m_frame.InvalidateWindow();
}

void CMessageWindow::OpenText() {
  if (m_frame.m_created && m_frame.m_shown) return;
  m_openStates |= 1;
  m_windowState = 1;
  ResetTextRect();
  m_speaker = -1;
  m_frame.Bar().Start();
  m_frame.Bar().OnOpening();
  ClearPage();
  m_frame.Show();
}

void CMessageWindow::CloseText() {
  if (m_openStates == 0) return;
  // Clears the text bit: 3 becomes 2 and the choices keep the window, while 1 becomes 0 and it
  // closes.
  m_openStates &= static_cast<uint8_t>(~1u);
  if (m_openStates & 2) {
    m_windowState = 2;  // the choices stay
    RedrawChoices();
    return;
  }
  CloseWindow();
}

void CMessageWindow::CloseWindow() {
  m_choiceInputMode = 0;
  m_choiceCount = 0;
  m_frame.Hide();
  m_frame.Bar().OnClosing();
  ClearPage();
  m_frame.InvalidateWindow();
  m_speaker = -1;
  // The position goes back to rest after the repaint request, which is therefore made while the
  // window still has its old position.
  m_frame.m_pos = m_frame.m_restPos;
}

void CMessageWindow::CloseChoices() {
  // Before anything has been opened there is no window to close, so only the bits are reset.
  if (m_windowState == 0) {
    m_openStates = 0;
    return;
  }
  m_openStates &= static_cast<uint8_t>(~2u);
  if (m_openStates & 1) {
    m_windowState = 1;
    m_choiceCount = 0;
    ClearPage();
    m_frame.InvalidateWindow();
    return;
  }
  CloseWindow();
}

void CMessageWindow::Show(int32_t durationMs) {
  if (m_frame.m_created && m_frame.m_shown) return;
  m_openStates |= 1;
  m_windowState = 1;
  ResetTextRect();
  m_speaker = -1;
  // The open state is already recorded here, but the run flag is untouched, since no slide will
  // follow to switch it back on.
  if (!m_frame.m_created) return;  // nothing to show or slide
  ClearTextLayer();
  SetFrame(0, false);
  m_frame.Show();
  MessageSlide& s = m_frame.m_slide;
  s.home = m_frame.m_pos;
  s.from = {m_frame.m_pos.x, kScreenHeight};
  s.to = m_frame.m_pos;
  s.dx = 0;
  s.dy = m_frame.m_pos.y - kScreenHeight;
  s.closeAtEnd = 0;
  s.byPlayer = 0;
  s.duration = durationMs;
  s.start = m_host->GetGameTime();
  s.active = 1;
  // The window starts at the bottom edge of the screen; its resting place was saved in home and to
  // beforehand.
  m_frame.m_pos.y = kScreenHeight;
  m_host->SetRunEnabled(0);
  m_frame.InvalidateWindow();
}

// Only starts the slide. The text stays open until UpdateSlide reaches the end and sees
// closeAtEnd.
void CMessageWindow::Hide(int32_t durationMs) {
  if (m_windowState == 0) return;
  if (m_frame.m_created && m_frame.m_shown && !m_frame.m_userVisible) {
    // Hidden by the player already: nothing to slide.
    CloseText();
    m_frame.Bar().OnClosing();
    return;
  }
  MessageSlide& s = m_frame.m_slide;
  s.home = m_frame.m_pos;
  s.from = m_frame.m_pos;
  s.to = {m_frame.m_pos.x, kScreenHeight};
  s.dx = 0;
  s.dy = kScreenHeight - m_frame.m_pos.y;
  s.closeAtEnd = 1;
  s.byPlayer = 0;
  s.duration = durationMs;
  s.start = m_host->GetGameTime();
  s.active = 1;
  m_host->SetRunEnabled(0);
  m_frame.InvalidateWindow();
}

void CMessageWindow::UserSlide(int32_t hide) {
  MessageSlide& s = m_frame.m_slide;
  // A slide begun by Show or Hide cannot be interrupted by the player, but the player's own slide
  // can be turned round midway.
  if (s.active && !s.byPlayer) return;
  if (!m_frame.m_created || !m_frame.m_shown) return;
  int32_t duration = (100 - m_host->GetEffectSpeed()) * 2;
  if (hide && m_frame.m_userVisible) {
    if (m_mouseCaptured) {
      m_mouseCaptured = 0;
      m_host->SetMouseCapture(false);
    }
    // While a slide runs, m_pos is a point on the way, so home is kept. Otherwise a reversal at y
    // 400 of a window that rests at 340 would settle at 400.
    if (!s.active) s.home = m_frame.m_pos;
    s.from = m_frame.m_pos;
    s.to = {s.home.x, kScreenHeight};
    s.dy = kScreenHeight - m_frame.m_pos.y;
    m_frame.SetUserHidden(1, false);
  } else {
    s.to = s.home;
    s.from = m_frame.m_pos;
    s.dy = s.home.y - m_frame.m_pos.y;
    m_frame.SetUserHidden(hide, false);
  }
  s.dx = 0;
  s.byPlayer = 1;
  s.closeAtEnd = 0;
  // An effect speed of 30 gives 140, 100 gives 0, and anything higher is clamped to 0, which ends
  // the slide on its first update.
  s.duration = std::max(duration, 0);
  s.start = m_host->GetGameTime();
  s.active = 1;
  m_host->SetRunEnabled(0);
  m_frame.InvalidateWindow();
}

void CMessageWindow::UpdateSlide() {
  if (m_host->IsAnyScreenOpen()) return;
  MessageSlide& s = m_frame.m_slide;
  uint32_t now = m_host->GetGameTime();
  // The unsigned difference stays right when the clock wraps: a start of 0xFFFFFFFB and a now of 5
  // give 10. A negative result means the start still lies ahead, and nothing moves.
  int32_t elapsed = static_cast<int32_t>(now - s.start);
  if (elapsed < 0) return;
  SurfaceRect old = m_frame.GetScreenRect();
  // A duration of zero or less always lands here, so the division below never sees zero.
  if (elapsed >= s.duration) {
    m_frame.m_pos.y = s.to.y;
    s.active = 0;
    if (s.closeAtEnd) {
      // Back to rest before CloseText, because open choices keep the window and are redrawn there.
      m_frame.m_pos = m_frame.m_restPos;
      CloseText();
      m_frame.Bar().OnClosing();
    }
    m_host->SetRunEnabled(1);
  } else {
    // Works on the distance without its sign, in 64 bits so the product cannot overflow. From y
    // 480 with dy -140 and duration 200, 50 elapsed gives 35 moved and y 445.
    int64_t moved = int64_t{std::abs(s.dy)} * elapsed / s.duration;
    m_frame.m_pos.y = static_cast<int32_t>(s.dy < 0 ? s.from.y - moved : s.from.y + moved);
  }
  m_frame.RepaintUnion(old, m_frame.GetScreenRect());
}

void CMessageWindow::Update() {
  if (m_host->IsAnyScreenOpen()) return;
  if (m_frame.m_slide.active) {
    UpdateSlide();
    return;
  }
  bool shown = m_frame.m_shown != 0;
  if (shown && m_frame.m_userVisible)
    m_frame.Bar().RunFrame(m_host->GetGameTime(), m_host->GetCursorPos());
  if (shown && !m_frame.m_userVisible) return;  // typing pauses while the player hides it
  // Emptied before the step so that the box repainted below holds this tick's drawing alone.
  m_dirty = {0, 0, 0, 0};
  if (m_textState == kTyping) UpdateTyping();
  else if (m_textState == kClickWait) UpdateClickWait();
  else if (m_textState == kMultiLine) UpdateMultiLine();
  else if (m_textState == kMultiLineWait) UpdateMultiLineWait();
  if (shown && m_dirty.left < m_dirty.right && m_dirty.top < m_dirty.bottom)
    m_frame.InvalidateBox(m_dirty.left, m_dirty.top, m_dirty.right, m_dirty.bottom);
}

uint32_t CMessageWindow::GetIdleTime(uint32_t limitMs) const {
  if (m_host->IsAnyScreenOpen() || IsSliding() || m_windowState == 2) return 0;
  if (m_frame.m_shown && !m_frame.m_userVisible) return limitMs;  // typing pauses meanwhile
  if (m_textState == kClickWait) return IsFastForward() ? 0 : limitMs;
  if (m_textState != kTyping || m_countdown <= 0) return 0;
  // UpdateTyping counts the delay down from its last tick; the pass that finds it run out types.
  const int64_t left = int64_t{m_countdown} - int32_t(m_host->GetGameTime() - m_lastTick);
  // With a countdown of 40 and 15 passed since the last tick, 25 remain; a limit of 10 would
  // return 10. Zero means Update has work now.
  return left <= 0 ? 0 : uint32_t(std::min<int64_t>(left, limitMs));
}

void CMessageWindow::OnLButtonDown(uint32_t flags, SurfacePoint point) {
  bool visible = m_frame.m_shown && m_frame.m_userVisible;
  if (visible && !IsSliding()) m_frame.Bar().OnLButtonDown(flags, point);
  if (m_windowState == 2) {
    ChoicePress(point);
    return;
  }
  if (!visible) return;
  if (m_textState == kTyping || m_textState == kMultiLine) {
    // A click while a voice speaks lets the rest of this stream run past its click waits.
    if (m_host->IsVoicePlaying()) m_clickWaitsEnabled = 0;
    return;
  }
  // The press only takes the mouse capture; the text advances on release, and only if the capture
  // is still held.
  if (m_textState == kClickWait || m_textState == kMultiLineWait || IsFastForward()) {
    m_mouseCaptured = 1;
    m_host->SetMouseCapture(true);
  }
}

void CMessageWindow::OnLButtonUp(uint32_t flags, SurfacePoint point) {
  bool visible = m_frame.m_shown && m_frame.m_userVisible;
  if (visible) m_frame.Bar().OnLButtonUp(flags, point);
  if (m_windowState == 2) {
    ChoiceRelease(point);
    return;
  }
  if (m_mouseCaptured) {
    bool inside = point.x >= 0 && point.x < kScreenWidth && point.y >= 0 && point.y < kScreenHeight;
    // Letting go outside the screen cancels the advance, except for a synthetic click, whose
    // position does not count.
    if (!inside && !m_host->IsSyntheticClick()) {
      m_mouseCaptured = 0;
      m_host->SetMouseCapture(false);
      return;
    }
    if (visible) {
      m_typewriter = 1;
      if (m_textState == kMultiLineWait) LeaveMultiLineWait();
      else ResumeTyping();
    }
    m_host->ClearCursorOverride();
    m_host->OnAdvanceClick();
    m_mouseCaptured = 0;
    m_host->SetMouseCapture(false);
  }
  // Every release while typing shows the rest of the page at once.
  if (visible && (m_textState == kTyping || m_textState == kMultiLine)) m_typewriter = 0;
}

void CMessageWindow::OnMouseMove(uint32_t flags, SurfacePoint point) {
  if (m_frame.m_shown && m_frame.m_userVisible) m_frame.Bar().OnMouseMove(flags, point);
  if (m_windowState == 2) {
    ChoiceHover(point);
    return;
  }
  if (!m_host->IsLeftButtonDown()) m_host->RestoreCursor();
}

bool CMessageWindow::DrawLogPage(int32_t page, int32_t x, int32_t y, CDibSurface* target,
                                 SurfaceRect* outRect, int32_t nameHeight,
                                 const uint8_t textColour[3], const uint8_t shadowColour[3],
                                 int32_t extraSpacing) {
  bool drawn = m_log.DrawPage(page, x, y, target, outRect, nameHeight, textColour, shadowColour,
                              extraSpacing, *this);
  // Puts the window's own bold and italic back on the display after the log page has been drawn.
  m_host->SetDisplayTextStyle(m_frame.m_bold, m_frame.m_italic);
  return drawn;
}

FontRequest CMessageWindow::MakeNameFont(int32_t height) const {
  FontRequest req;
  m_frame.MakeFontRequest(req, height, 400, false);
  return req;
}
