// Choices of the message window: up to 32 texts in rectangles of the window, picked with the
// mouse or with the arrow keys and Enter; the script waits for the pick or polls for it.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/Display.h"
#include "platform/VirtualKeys.h"
#include "text/MessageWindow.h"
#include "text/MessageWindowHost.h"

namespace {

// The right and bottom edges are outside, so two rectangles that share an edge never both contain
// a point on it.
bool Contains(const SurfaceRect& r, SurfacePoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// The first three colours are the text, shadow and background of a plain choice, the next three
// the same for a highlighted one. Null keeps the colours as they are.
void CMessageWindow::SetChoiceColours(const uint32_t colours[6]) {
  if (colours) std::copy(colours, colours + 6, m_choiceColours);
}

// Position and size come relative to the text area and are stored in window coordinates: with the
// area's left at 20, x 10 and w 100 give a rectangle from 30 to 130. Nothing is drawn until the
// choices are opened or redrawn.
void CMessageWindow::AddChoice(int32_t index, const char* text, int32_t x, int32_t y, int32_t w,
                               int32_t h) {
  if (index < 0 || index >= kChoiceCount) return;
  CMessageChoice& c = m_choices[index];
  c.m_enabled = 1;
  c.m_text = text ? text : "";
  c.m_rect = {m_textArea.left + x, m_textArea.top + y, m_textArea.left + x + w,
              m_textArea.top + y + h};
}

// The flags and the count must be set before the first DrawChoices, which reads them. Choices have
// to be added beforehand, since a slot that is not enabled is skipped when drawing.
void CMessageWindow::OpenChoices(int32_t count, int32_t flags) {
  m_windowState = 2;
  m_openStates |= 2;
  // Without this flag the choices start undrawn, but a highlight change still draws the choice it
  // concerns.
  m_drawChoiceTexts = (flags & 2) ? 1 : 0;
  m_centreChoices = (flags & 4) ? 1 : 0;
  m_choiceBar = (flags & 8) ? 1 : 0;
  // The choices live in an array of 32: a larger count would read past it.
  m_choiceCount = static_cast<uint8_t>(std::clamp(count, 0, kChoiceCount));
  // Restores the plain frame picture without a repaint; the repaint comes from RedrawChoices when
  // the window is already shown, or from Show when it is not.
  m_frame.LoadFrame(0, m_frame.m_frameOrigin.x, m_frame.m_frameOrigin.y,
                    m_frame.m_frameSurface.get(), false);
  ClearPage();
  DrawChoices();
  m_choiceInputMode = 0;
  // -2 means no pick yet, and -1 is kept for a cancel.
  m_chosen = -2;
  m_mouseCaptured = 0;
  RedrawChoices();
  m_frame.Show();
}

// Texts and rectangles stay in their slots; clearing the enabled flag is what takes a choice out
// of drawing and highlighting.
void CMessageWindow::ClearChoices() {
  for (CMessageChoice& c : m_choices) c.m_enabled = 0;
  ClearTextButtons();
}

void CMessageWindow::ClearTextButtons() {
  for (CMessageTextButton& b : m_textButtons) b = CMessageTextButton{};
  m_textButtonCount = 0;
}

// Swaps rectangles and leaves texts and indices alone, so a pick still reports the index the
// script gave that text. Disabled slots are left out through the order list.
void CMessageWindow::ShuffleChoices() {
  int32_t order[kChoiceCount];
  int32_t n = 0;
  for (int32_t i = 0; i < kChoiceCount; ++i)
    if (m_choices[i].m_enabled) order[n++] = i;
  // Each position swaps with one below it, so every choice leaves its own rectangle.
  for (int32_t i = n - 1; i >= 1; --i) {
    // The remainder is below i, so a position is not swapped with itself. With two choices i is 1
    // and j is 0, so they change places every time; with fewer than two the loop does not run and
    // there is no division by zero.
    int32_t j = static_cast<int32_t>(m_host->Random() % static_cast<uint32_t>(i));
    std::swap(m_choices[order[i]].m_rect, m_choices[order[j]].m_rect);
  }
}

// The rectangle is taken in window coordinates as given, without the text area's offset that
// AddChoice applies. Once the array is full, further buttons are dropped.
void CMessageWindow::AddTextButton(const char* label, int32_t x, int32_t y, int32_t w, int32_t h,
                                   uint32_t colour, uint32_t shadowColour) {
  if (m_textButtonCount >= static_cast<uint32_t>(kTextButtonCount)) return;
  CMessageTextButton& b = m_textButtons[m_textButtonCount++];
  b.m_label = label ? label : "";
  b.m_rect = {x, y, x + w, y + h};
  b.m_colour = colour;
  b.m_shadowColour = shadowColour;
}

SurfacePoint CMessageWindow::ChoiceTextPos(const SurfaceRect& r, const std::string& text) const {
  if (!m_centreChoices) return {r.left, r.top};
  // A byte counts as half a font height.
  int32_t h = m_frame.m_fontHeight;
  int32_t length = static_cast<int32_t>(text.size());
  // With a font height of 16, ten bytes are taken as 80 wide; in a rectangle from 100 to 300 the
  // text starts at (400 - 80) / 2 = 160 and ends at 240, centred on 200.
  return {(r.left + r.right - length * h / 2) / 2, (r.top + r.bottom - h) / 2};
}

// This is the area to paint and repaint. Hit tests keep using the choice's own rectangle, even
// when the bar is wider.
SurfaceRect CMessageWindow::ChoiceDrawRect(int32_t index) const {
  const SurfaceRect& r = m_choices[index].m_rect;
  if (!m_choiceBar) return r;
  // The bar: the frame's width less 15 on each side, a multiple of 20 high, centred on the
  // rectangle.
  int32_t b = (m_frame.m_fontHeight + 19) / 20 * 20;
  int32_t t = r.top + (r.bottom - r.top - b) / 2;
  return {15, t, m_frame.m_width - 15, t + b};
}

void CMessageWindow::DrawChoice(int32_t index, bool hover) {
  if (index < 0 || index >= kChoiceCount || !m_choices[index].m_enabled) return;
  CDibSurface* layer = m_frame.m_textLayer.get();
  if (!layer) return;
  const CMessageChoice& c = m_choices[index];
  SurfacePoint at = ChoiceTextPos(c.m_rect, c.m_text);
  const uint32_t* colours = m_choiceColours + (hover ? 3 : 0);
  // The background goes first and wipes the text drawn in the other state, so a highlight can
  // change without redrawing the page.
  layer->FillRect(ChoiceDrawRect(index), colours[2]);
  layer->DrawSmoothText(at.x, at.y, colours[0], colours[1], m_frame.GetFont(),
                        m_frame.m_fontHeight, c.m_text.c_str(), m_frame.m_shadow);
}

// There is no background fill here, so the page must be cleared before a button is drawn again, as
// DrawChoices does.
void CMessageWindow::DrawTextButton(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= m_textButtonCount) return;
  CDibSurface* layer = m_frame.m_textLayer.get();
  if (!layer) return;
  const CMessageTextButton& b = m_textButtons[index];
  SurfacePoint at = ChoiceTextPos(b.m_rect, b.m_label);
  layer->DrawSmoothText(at.x, at.y, b.m_colour, b.m_shadowColour, m_frame.GetFont(),
                        m_frame.m_fontHeight, b.m_label.c_str(), m_frame.m_shadow);
}

void CMessageWindow::DrawChoices() {
  if (!m_frame.m_frameSurface || !m_frame.m_textLayer) return;
  ClearPage();
  if (m_drawChoiceTexts) {
    for (int32_t i = 0; i < m_choiceCount; ++i) DrawChoice(i, false);
    for (uint32_t i = 0; i < m_textButtonCount; ++i) DrawTextButton(static_cast<int32_t>(i));
  }
  // Everything was just drawn plain, so the flags must say so; otherwise ChoiceHover would take a
  // choice for highlighted already and not light it up.
  for (int32_t i = 0; i < m_choiceCount; ++i) m_choices[i].m_hover = 0;
}

void CMessageWindow::RedrawChoices() {
  if (!m_frame.m_shown) return;
  DrawChoices();
  m_frame.InvalidateBox(m_textArea.left, m_textArea.top, m_textArea.right, m_textArea.bottom);
}

// The index is not checked; callers pass one below m_choiceCount. Flag, picture and screen change
// together here, which lets callers compare the flag to decide whether a redraw is needed.
void CMessageWindow::SetChoiceHover(int32_t index, bool hover) {
  m_choices[index].m_hover = hover ? 1 : 0;
  DrawChoice(index, hover);
  SurfaceRect r = ChoiceDrawRect(index);
  m_frame.InvalidateBox(r.left, r.top, r.right, r.bottom);
}

int32_t CMessageWindow::FirstHighlightedChoice() const {
  for (int32_t i = 0; i < m_choiceCount; ++i)
    if (m_choices[i].m_hover) return i;
  return -1;
}

void CMessageWindow::ReleaseCapture() {
  if (!m_mouseCaptured) return;
  m_mouseCaptured = 0;
  m_host->SetMouseCapture(false);
}

// Mode 0 waits: the script's instruction ends when a choice is clicked. Mode 1 starts polling,
// where the pick stays in m_chosen until mode 3 fetches it, and mode 2 stops input and forgets
// both press and pick.
void CMessageWindow::ChoiceInput(int32_t variable, int32_t mode) {
  switch (mode & 3) {
    case 0:
      // Must be set before ChoiceHover, which highlights nothing while the input mode is 0.
      m_choiceInputMode = 1;
      m_resultVariable = variable;
      ChoiceHover(m_host->GetCursorPos());  // the choice under the cursor lights up at once
      break;
    case 1:
      m_choiceInputMode = 2;
      m_chosen = -2;
      m_resultVariable = variable;
      break;
    case 2:
      m_choiceInputMode = 0;
      m_chosen = -2;
      m_pressed = -1;
      ReleaseCapture();
      break;
    default: {
      int32_t value = -2;
      // A pick wins over a cancel, and reading does not clear it, so later polls report the same
      // index until m_chosen is reset.
      if (m_chosen >= 0 && m_chosen < m_choiceCount) {
        value = m_chosen;
      } else if (m_choiceInputMode != 0 && m_host->IsRightButtonDown() &&
                 Contains(m_frame.GetScreenRect(), m_host->GetCursorPos())) {
        value = -1;  // the player cancels with the right button over the window
      }
      m_host->SetVariable(variable, value);
      break;
    }
  }
}

// A miss returns m_choiceCount, not -1, because m_pressed uses -1 for "no press". With three
// choices, 0 to 2 are hits and 3 is a press beside them.
int32_t CMessageWindow::HitTestChoice(SurfacePoint screenPoint) const {
  SurfacePoint p{screenPoint.x - m_frame.m_pos.x, screenPoint.y - m_frame.m_pos.y};
  for (int32_t i = 0; i < m_choiceCount; ++i)
    if (Contains(m_choices[i].m_rect, p)) return i;
  return m_choiceCount;
}

void CMessageWindow::ChoicePress(SurfacePoint screenPoint) {
  if (m_choiceInputMode != 0) m_pressed = HitTestChoice(screenPoint);
}

// A pick needs press and release to agree on the choice. While no choice input runs, the click
// goes to the host as an ordinary advance.
void CMessageWindow::ChoiceRelease(SurfacePoint screenPoint) {
  if (m_choiceInputMode == 0) {
    m_host->OnAdvanceClick();
    return;
  }
  if (m_pressed == -1) return;
  if (m_frame.m_shown && m_frame.m_userVisible) {
    ReleaseCapture();
    if (m_pressed < m_choiceCount) {
      // A click made from Enter picks what Enter's key-up chose; a real one what lies under it.
      int32_t target = m_host->IsSyntheticClick() ? m_chosen : HitTestChoice(screenPoint);
      if (target == m_pressed) {
        m_chosen = m_pressed;
        // The waiting mode hands the result over and lets the script go on; when polling, m_chosen
        // alone carries the pick.
        if (m_choiceInputMode == 1) {
          m_host->SetVariable(m_resultVariable, m_chosen);
          m_host->EndInstruction();
          m_choiceInputMode = 0;
        }
      }
    }
  }
  // The press ends with its release even when the window is hidden or nothing was picked.
  m_pressed = -1;
}

void CMessageWindow::ChoiceHover(SurfacePoint screenPoint) {
  m_host->RestoreCursor();
  bool inClient = screenPoint.x >= 0 && screenPoint.x < kScreenWidth && screenPoint.y >= 0 &&
                  screenPoint.y < kScreenHeight;
  // Capture is given up once the cursor is on the screen but outside the window; beyond the
  // screen's edge it is kept.
  if (m_mouseCaptured && inClient && !Contains(m_frame.GetScreenRect(), screenPoint))
    ReleaseCapture();
  if (m_choiceInputMode == 0) return;
  // The button went down without a press recorded here, so a drag from elsewhere lights nothing
  // up.
  if (m_pressed == -1 && m_host->IsLeftButtonDown()) return;
  SurfacePoint p{screenPoint.x - m_frame.m_pos.x, screenPoint.y - m_frame.m_pos.y};
  int32_t gained = 0, lost = 0, under = -1;
  for (int32_t i = 0; i < m_choiceCount; ++i) {
    CMessageChoice& c = m_choices[i];
    if (!c.m_enabled) continue;
    bool inside = Contains(c.m_rect, p);
    if (inside) under = i;
    if ((c.m_hover != 0) == inside) continue;
    SetChoiceHover(i, inside);
    ++(inside ? gained : lost);
  }
  // A held press follows the cursor: press choice 0, drag to 2, and the release picks 2. Off all
  // choices it becomes m_choiceCount, and the release picks nothing.
  if (m_pressed != -1) m_pressed = under >= 0 ? under : m_choiceCount;
  // Moving from one choice straight to another gains one and loses one, so the capture stays as it
  // is. Entering from outside gives 1 and takes it; leaving gives -1 and releases it unless a
  // press is held.
  if (gained - lost >= 1) {
    m_mouseCaptured = 1;
    m_host->SetMouseCapture(true);
  } else if (gained - lost < 0 && m_pressed == -1) {
    ReleaseCapture();
  }
}

void CMessageWindow::OnKeyDown(uint32_t vk) {
  if (vk == VK_RETURN) {
    // With nothing highlighted this stores -1, so the click made from Enter is ignored on release.
    if (m_choiceInputMode != 0) m_pressed = FirstHighlightedChoice();
    return;
  }
  if (vk != VK_LEFT && vk != VK_UP && vk != VK_RIGHT && vk != VK_DOWN) return;
  int32_t current = -1;
  for (int32_t i = 0; i < m_choiceCount; ++i)
    if (m_choices[i].m_hover) current = i;
  int32_t target = FindChoiceInDirection(current, vk);
  // Leaves the target as the one highlighted choice, also when the mouse had lit several, and
  // repaints just those that change.
  for (int32_t i = 0; i < m_choiceCount; ++i) {
    if (!m_choices[i].m_enabled) continue;
    bool want = i == target;
    if ((m_choices[i].m_hover != 0) != want) SetChoiceHover(i, want);
  }
}

void CMessageWindow::OnKeyUp(uint32_t vk) {
  m_frame.Bar().KeyUp(vk);  // the bar's own key handling first
  // Sets the pick that ChoiceRelease compares with m_pressed from the key-down. If the highlight
  // moved in between, the two differ and the waiting mode does not finish.
  if (vk == VK_RETURN && m_windowState == 2 && m_choiceInputMode != 0) {
    int32_t first = FirstHighlightedChoice();
    m_chosen = first >= 0 ? first : -2;
  }
}

int32_t CMessageWindow::FindChoiceInDirection(int32_t current, uint32_t vk) const {
  auto takesPart = [&](int32_t i) {
    return i != current && i < m_choiceCount && m_choices[i].m_enabled;
  };
  if (current == -1) {
    // Nothing highlighted: the topmost, leftmost choice (below the top edge, else above it).
    SurfacePoint a{800, 600}, b{800, 600};
    int32_t ia = -1, ib = -1;
    for (int32_t i = 0; i < kChoiceCount; ++i) {
      if (!takesPart(i)) continue;
      SurfacePoint p{m_choices[i].m_rect.left, m_choices[i].m_rect.top};
      // A candidate must be no lower and no farther right than the best so far: after (100, 50), a
      // choice at (50, 100) fails on its height and the first one stays.
      if (p.y > 0 && p.y <= a.y && std::abs(p.x) <= std::abs(a.x)) a = p, ia = i;
      if (p.y < 0 && p.y <= b.y && std::abs(p.x) <= std::abs(b.x)) b = p, ib = i;
    }
    return ia >= 0 ? ia : ib;
  }
  if (current < 0 || current >= kChoiceCount || !m_choices[current].m_enabled) return 0;
  int32_t cx = m_choices[current].m_rect.left, cy = m_choices[current].m_rect.top;
  // A: the nearest in the direction; B: the farthest on the other side, where the move wraps.
  SurfacePoint a, b;
  // The start values lie at the far edge, so the first fitting choice can replace them. For Left
  // from (300, 100) with others at x 100, 200 and 400, a moves from 100 to 200, which is the
  // result; from x 100 nothing lies to the left, and b ends at 400, the wrap.
  if (vk == VK_LEFT) a = b = {0, 600};
  else if (vk == VK_UP) a = b = {800, 0};
  else a = b = {800, 600};
  int32_t ia = current, ib = current;
  for (int32_t i = 0; i < kChoiceCount; ++i) {
    if (!takesPart(i)) continue;
    int32_t x = m_choices[i].m_rect.left, y = m_choices[i].m_rect.top;
    switch (vk) {
      case VK_LEFT:
        // A candidate must be at least as near in the key's direction and also no farther off the
        // current row than the best so far. The other keys apply the same test with their own
        // axes.
        if (x < cx && x >= a.x && std::abs(cy - y) <= std::abs(cy - a.y)) a = {x, y}, ia = i;
        if (x > cx && x >= b.x && std::abs(cy - y) <= std::abs(cy - b.y)) b = {x, y}, ib = i;
        break;
      case VK_RIGHT:
        if (x > cx && x <= a.x && std::abs(cy - y) <= std::abs(cy - a.y)) a = {x, y}, ia = i;
        if (x < cx && x <= b.x && std::abs(cy - y) <= std::abs(cy - b.y)) b = {x, y}, ib = i;
        break;
      case VK_UP:
        if (y < cy && y >= a.y && std::abs(cx - x) <= std::abs(cx - a.x)) a = {x, y}, ia = i;
        if (y > cy && y >= b.y && std::abs(cx - x) <= std::abs(cx - b.x)) b = {x, y}, ib = i;
        break;
      case VK_DOWN:
        if (y > cy && y <= a.y && std::abs(cx - x) <= std::abs(cx - a.x)) a = {x, y}, ia = i;
        if (y < cy && y <= b.y && std::abs(cx - x) <= std::abs(cx - b.x)) b = {x, y}, ib = i;
        break;
      default:
        break;
    }
  }
  // Both still equal current when no other choice fits, and the highlight then stays where it is.
  return ia != current ? ia : ib;
}
