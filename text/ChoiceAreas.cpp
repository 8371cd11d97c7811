// Choice areas: records, the layout mask, hit tests, picking, polling and arrow-key moves.
#include "text/ChoiceAreas.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "files/FileSource.h"
#include "platform/VirtualKeys.h"

namespace {

// The right and bottom edges are outside: a rectangle from 10 to 20 holds 10 and 19 but not 20, so
// areas that share an edge never both claim a point.
bool Contains(const PlatformRect& r, PlatformPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool IsArrow(uint32_t vk) { return vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT; }

}  // namespace

// A null host is replaced by the object's own m_noHost, so the methods below call m_host without
// checking it.
CChoiceAreas::CChoiceAreas(CChoiceAreaHost* host) : m_host(host ? host : &m_noHost) {}

// The number wraps to the low six bits: 64 writes record 0 and -1 writes record 63. m_lit is left
// as it was.
void CChoiceAreas::DefineArea(int32_t area, const ScriptChoiceArea& def) {
  ChoiceAreaRecord& a = m_areas[area & 63];
  a.m_rect = PlatformRect{def.left, def.top, def.right, def.bottom};
  a.m_usesVariable = def.usesVariable;
  a.m_index = def.index;
  a.m_red = def.red;
  a.m_green = def.green;
  a.m_blue = def.blue;
}

// Reads eight bytes: the first four are where an arrow key goes from this area, the last four
// where NavigateLinks goes on when it reaches this area and finds it disabled.
void CChoiceAreas::LinkArea(int32_t area, const uint8_t* l) {
  ChoiceLinkRecord& r = m_links[area & 63];
  r.up = l[0], r.down = l[1], r.left = l[2], r.right = l[3];
  r.nextUp = l[4], r.nextDown = l[5], r.nextLeft = l[6], r.nextRight = l[7];
  r.present = 1;
}

// A default of -1 keeps the earlier one. An Esc release from before the reset is dropped, or the
// next Poll could take it as a cancel.
void CChoiceAreas::Reset(int32_t defaultArea) {
  if (defaultArea != -1) m_defaultArea = uint8_t(defaultArea);
  m_currentArea = -1;
  m_lastArea = -1;
  m_host->ClearEscapeReleased();
}

// Starts choice mode: the two variable numbers are kept until Choose writes them, and mode 2
// differs from 1 only in letting the right button cancel.
void CChoiceAreas::Begin(int32_t areaVariable, int32_t codeVariable, uint8_t count,
                         uint8_t rightCancels) {
  m_areaVariable = areaVariable;
  m_codeVariable = codeVariable;
  m_count = count;
  m_mode = rightCancels ? 2 : 1;
  // Choose takes the highlights off the picture but leaves the flags set; without this SetLit
  // would skip an area it still believes lit. m_count must already be set, as HitTest reads it.
  for (int32_t i = 0; i < std::min<int32_t>(count, kAreaCount); ++i) m_areas[i].m_lit = 0;
  const int32_t under = HitTest(m_host->GetCursorClientPos());
  if (under >= 0) SetLit(under, true);
}

// Reports the state once without entering choice mode. While a screen is open neither the
// variables nor the input sets are touched.
void CChoiceAreas::Poll(int32_t areaVariable, int32_t codeVariable, uint8_t count,
                        uint8_t escapeCancels, uint8_t onRelease) {
  if (m_host->IsAnyScreenOpen()) return;
  const PlatformPoint p = m_host->GetCursorClientPos();
  const bool outside = !IsInPicture(p);
  // The area variable gets -2 outside the picture, -1 over no enabled area, otherwise the area's
  // index. An area held by the keyboard keeps being reported outside until the left button is
  // pressed there.
  if (outside && (m_currentArea < 0 || m_host->IsPressed(VK_LBUTTON))) {
    m_host->SetVariable(areaVariable, -2);
  } else {
    m_count = count;
    int32_t result;
    if (m_currentArea >= 0) result = IsEnabled(m_currentArea) ? m_currentArea : -1;
    else result = HitTest(p);
    m_host->SetVariable(areaVariable, result);
  }

  // Later tests override earlier ones.
  int32_t code = 0;
  // With Enter and Esc both held the press branch ends at -1; a left press in the same poll turns
  // that into 2.
  if (onRelease) {
    if (escapeCancels && m_host->IsEscapeReleased()) code = -1;
    if (m_host->IsReleased(VK_RETURN)) code = 2;
    if (m_host->IsReleased(VK_LBUTTON)) code = 2;
  } else {
    if (escapeCancels && m_host->IsPressed(VK_RBUTTON)) code = -1;
    if (m_host->IsKeyDown(VK_RETURN)) code = 2;
    if (m_host->IsKeyDown(VK_ESCAPE)) code = -1;
    if (m_host->IsPressed(VK_RBUTTON)) code = -1;
    if (m_host->IsPressed(VK_LBUTTON)) code = 2;
  }
  m_host->SetVariable(codeVariable, code);
  m_host->ClearEscapeReleased();
  // Emptying the sets makes one press count for one poll. Keys read with IsKeyDown are not in
  // them, so a held Enter gives 2 at every poll.
  m_host->ClearInputSets();
}

// Allocates the mask on first use and fills it with 0; later calls keep what was painted. False
// means the allocation failed.
bool CChoiceAreas::EnsureLayout() {
  if (m_layout) return true;
  m_layout.reset(new (std::nothrow) uint8_t[size_t(kLayoutWidth) * kLayoutHeight]);
  if (!m_layout) return false;
  std::memset(m_layout.get(), 0, size_t(kLayoutWidth) * kLayoutHeight);
  return true;
}

bool CChoiceAreas::LoadLayout(const std::string& requested, int32_t x, int32_t y) {
  // A negative position would write before the mask.
  if (x < 0 || y < 0 || x > kLayoutWidth || y > kLayoutHeight) return false;
  std::string name = requested;
  AppendDefaultExtension(name, ".pxm");
  std::unique_ptr<CDibSurface> picture = m_host->LoadLayoutPicture(name);
  if (!picture || picture->GetDepth() != 8 || !picture->GetBits()) return false;
  if (!EnsureLayout()) return false;
  // Clips the copy to the mask. At x equal to kLayoutWidth n is 0 and at y equal to kLayoutHeight
  // no row runs, so both positions load nothing and still return true.
  const int32_t rows = std::min(y + picture->GetHeight(), kLayoutHeight);
  const int32_t n = std::min(kLayoutWidth - x, picture->GetWidth());
  for (int32_t r = y; r < rows; ++r)
    if (n > 0) std::memcpy(m_layout.get() + size_t(r) * kLayoutWidth + x, picture->GetRow(r - y), size_t(n));
  return true;
}

void CChoiceAreas::SetRegion(const ScriptChoiceRegion& g) {
  // Slot numbers wrap at 128, so 130 reads slot 2; a negative one is refused first because its
  // remainder would be negative too.
  if (g.slot < 0) return;
  const CDibSurface* s = m_host->GetVramSurface(g.slot % 128);
  if (!s || !s->GetBits()) return;
  if (!EnsureLayout()) return;
  const uint8_t depth = s->GetDepth();
  // Summed in 64 bits, since a large top and height from the script could overflow 32.
  const int64_t yEnd = std::min<int64_t>(int64_t(g.top) + g.height, kLayoutHeight);
  const int64_t xEnd = std::min<int64_t>(int64_t(g.left) + g.width, kLayoutWidth);
  // The range runs from the start point to the rectangle's far edges, inside the mask; source
  // pixels outside the surface count as 0.
  for (int64_t y = std::max(g.startY, 0); y < yEnd; ++y) {
    const int64_t sy = y - g.startY;
    for (int64_t x = std::max(g.startX, 0); x < xEnd; ++x) {
      uint32_t pixel = 0;
      if (sy >= 0 && sy < s->GetHeight() && x < s->GetWidth()) {
        const uint8_t* row = s->GetRow(int32_t(sy));
        if (depth == 32) {
          const uint8_t* q = row + x * 4;
          pixel = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
        } else if (depth == 8) {
          pixel = row[x];
        }
      }
      uint8_t& cell = m_layout[size_t(y) * kLayoutWidth + size_t(x)];
      // Any non-zero pixel, in 32-bit surfaces even one with only its fourth byte set, stores the
      // low byte of the value. A zero pixel erases the cell unless onlyWhereDrawn is set.
      if (pixel) cell = uint8_t(g.value);
      else if (!g.onlyWhereDrawn) cell = 0;
    }
  }
}

// Without a mask, or outside it, the result is -1, which equals no area index.
int32_t CChoiceAreas::GetLayoutValue(int32_t x, int32_t y) const {
  if (!m_layout || x < 0 || y < 0 || x >= kLayoutWidth || y >= kLayoutHeight) return -1;
  return m_layout[size_t(y) * kLayoutWidth + size_t(x)];
}

// The lowest enabled index wins where areas overlap: if 0 and 2 both cover the point, 2 is found
// only while 0 is disabled. Either the rectangle or the mask is enough.
int32_t CChoiceAreas::HitTest(PlatformPoint p) {
  const int32_t mask = GetLayoutValue(p.x, p.y);
  for (int32_t i = 0; i < std::min<int32_t>(m_count, kAreaCount); ++i) {
    if (!IsEnabled(i)) continue;
    if (Contains(m_areas[i].m_rect, p) || mask == i) return i;
  }
  return -1;
}

bool CChoiceAreas::IsEnabled(int32_t index) {
  if (index < 0 || index >= m_count) return false;
  return IsEnabledAt(index);
}

// Ignores m_count, unlike IsEnabled, so the arrow keys can reach records beyond the current count.
bool CChoiceAreas::IsEnabledAt(int32_t index) {
  if (index < 0 || index >= kAreaCount) return false;
  const ChoiceAreaRecord& a = m_areas[index];
  return a.m_usesVariable ? m_host->GetVariable(a.m_index) != 0 : m_host->GetFlag(a.m_index);
}

void CChoiceAreas::Draw(int32_t index) {
  if (index < 0 || index >= kAreaCount) return;
  const ChoiceAreaRecord& a = m_areas[index];
  m_host->InvertOnShownSlot(a.m_rect, a.m_red, a.m_green, a.m_blue);
}

// Draw toggles, so it may run only when the flag really changes. An index of -1 is accepted, which
// lets callers pass a HitTest result straight in.
void CChoiceAreas::SetLit(int32_t index, bool lit) {
  if (index < 0 || index >= kAreaCount || (m_areas[index].m_lit != 0) == lit) return;
  Draw(index);
  m_areas[index].m_lit = lit ? 1 : 0;
}

void CChoiceAreas::Choose(PlatformPoint point, int32_t code) {
  if (m_host->HasVariables()) {
    // An area chosen with the arrow keys is the one picked, as in a poll.
    int32_t area;
    if (m_currentArea >= 0 && IsEnabled(m_currentArea)) area = m_currentArea;
    else area = HitTest(point);
    m_host->SetVariable(m_areaVariable, area);
    m_host->SetVariable(m_codeVariable, code);
  }
  // Drawing a lit area again takes its highlight away; the flags stay until the next begin.
  for (int32_t i = 0; i < std::min<int32_t>(m_count, kAreaCount); ++i)
    if (m_areas[i].m_lit) Draw(i);
  // The mode is cleared before the host is told, so a Begin reached from within that call would
  // keep its own mode.
  m_mode = 0;
  m_host->EndScriptInstruction();
}

// False means only that the area has no links and the caller must search by position; true with
// index unchanged means the links lead nowhere. Example: area 3 links right to 5, which is
// disabled, and 5's nextRight is 7, enabled: index becomes 7.
bool CChoiceAreas::NavigateLinks(int32_t& index, uint32_t vk) {
  if (index < 0 || index >= kAreaCount || !m_links[index].present) return false;
  auto linkFor = [&](const ChoiceLinkRecord& r) -> int32_t {
    switch (vk) {
      case VK_UP: return r.up;
      case VK_DOWN: return r.down;
      case VK_LEFT: return r.left;
      case VK_RIGHT: return r.right;
      default: return index;
    }
  };
  auto nextFor = [&](const ChoiceLinkRecord& r) -> int32_t {
    switch (vk) {
      case VK_UP: return r.nextUp;
      case VK_DOWN: return r.nextDown;
      case VK_LEFT: return r.nextLeft;
      default: return r.nextRight;
    }
  };
  const int32_t start = index;
  int32_t candidate = linkFor(m_links[index]);
  if (IsEnabledAt(candidate)) {
    index = candidate;
    return true;
  }
  if (!IsArrow(vk)) return true;
  for (int32_t count = 1;;) {
    // A link of 255 (or any number past the records) ends the chain.
    if (candidate < 0 || candidate >= kAreaCount) return true;
    candidate = nextFor(m_links[candidate]);
    ++count;
    if (candidate == start) {
      index = candidate;
      return true;
    }
    // Stops chains that circle without meeting the start, such as disabled areas 5 and 7 naming
    // each other.
    if (count >= kAreaCount) return true;
    if (IsEnabledAt(candidate)) {
      index = candidate;
      return true;
    }
  }
}

// Here a is the nearest area on the key's side and b the farthest on the opposite side, used to
// wrap round. With tops 10, 50 and 90 in one column, Up from 50 gives 10, and Up from 10 finds no
// a and gives 90. On equal edges the later index wins.
int32_t CChoiceAreas::FindInDirection(int32_t current, uint32_t vk) {
  if (current < 0 || current >= kAreaCount || !IsEnabled(current) || !IsArrow(vk)) return current;
  const PlatformRect s = m_areas[current].m_rect;
  const bool towardsOrigin = vk == VK_LEFT || vk == VK_UP;
  PlatformRect a = towardsOrigin ? PlatformRect{0, 0, 0, 0}
                                 : PlatformRect{kLayoutWidth, kLayoutHeight, kLayoutWidth, kLayoutHeight};
  PlatformRect b = a;
  int32_t ai = current, bi = current;
  for (int32_t i = 0; i < std::min<int32_t>(m_count, kAreaCount); ++i) {
    if (i == current || !IsEnabled(i)) continue;
    const PlatformRect& r = m_areas[i].m_rect;
    // Strictly greater: rectangles that only touch do not overlap. (64 bits: the script's
    // rectangles may hold any values.)
    const bool across = (int64_t(r.right) - r.left) + (int64_t(s.right) - s.left) >
                        int64_t(std::max(r.right, s.right)) - std::min(r.left, s.left);
    // Two extents overlap when their lengths add up to more than their common span: 10-30 and
    // 20-50 give 50 against 40, while 10-30 and 30-50 give 40 against 40 and do not.
    const bool along = (int64_t(r.bottom) - r.top) + (int64_t(s.bottom) - s.top) >
                       int64_t(std::max(r.bottom, s.bottom)) - std::min(r.top, s.top);
    switch (vk) {
      case VK_UP:
        if (r.top < s.top && r.top >= a.top && across) a = r, ai = i;
        if (r.top > s.top && r.top >= b.top && across) b = r, bi = i;
        break;
      case VK_DOWN:
        if (r.top > s.top && r.top <= a.top && across) a = r, ai = i;
        if (r.top < s.top && r.top <= b.top && across) b = r, bi = i;
        break;
      case VK_LEFT:
        if (r.left < s.left && r.left >= a.left && along) a = r, ai = i;
        if (r.left > s.left && r.left >= b.left && along) b = r, bi = i;
        break;
      default:
        if (r.left > s.left && r.left <= a.left && along) a = r, ai = i;
        if (r.left < s.left && r.left <= b.left && along) b = r, bi = i;
        break;
    }
  }
  return ai != current ? ai : bi;
}

void CChoiceAreas::OnLButtonDown(PlatformPoint point, bool synthetic) {
  if (m_mode != 0 && (m_currentArea >= 0 || synthetic || IsInPicture(point))) Choose(point, 1);
}

// Must be asked before OnLButtonDown handles the same press: Choose sets the mode to 0, after
// which this would answer true for the click that picked.
bool CChoiceAreas::AllowsAdvance(PlatformPoint point, bool synthetic) const {
  return m_mode == 0 && (m_currentArea >= 0 || synthetic || IsInPicture(point));
}

// A real release hands control back to the mouse: the area under the pointer, or none, replaces
// the one chosen by keys. A synthetic release leaves the keyboard's choice alone.
void CChoiceAreas::OnLButtonUp(PlatformPoint point, bool synthetic, uint8_t& keyboardNavigation) {
  if (synthetic) return;
  keyboardNavigation = 0;
  TakeAreaUnder(point);
}

void CChoiceAreas::OnRButtonDown(PlatformPoint point) {
  if (m_mode == 2) Choose(point, -1);
}

// Moves only the highlight; m_currentArea stays, so an enabled area chosen by keys is still the
// one Choose picks.
void CChoiceAreas::OnMouseMove(PlatformPoint point) {
  if (m_mode == 0) return;
  int32_t lit = -1;
  for (int32_t i = 0; i < std::min<int32_t>(m_count, kAreaCount); ++i)
    if (m_areas[i].m_lit) lit = i;
  const int32_t under = HitTest(point);
  if (lit != under) {
    SetLit(lit, false);
    SetLit(under, true);
  }
}

void CChoiceAreas::TakeAreaUnder(PlatformPoint point) { m_currentArea = int8_t(HitTest(point)); }

void CChoiceAreas::OnEnterKey() {
  // The point matters only when no enabled area is current; Choose then tests the top-left corner.
  if (m_mode != 0) Choose(PlatformPoint{0, 0}, 1);
}

void CChoiceAreas::OnArrowKey(uint32_t vk, uint8_t& keyboardNavigation) {
  // The first arrow key after mouse use starts from the area under the cursor; later ones go on
  // from m_currentArea.
  if (!keyboardNavigation) {
    m_currentArea = int8_t(HitTest(m_host->GetCursorClientPos()));
    keyboardNavigation = 1;
  }
  const int32_t before = m_currentArea;
  int32_t candidate = before;
  if (!NavigateLinks(candidate, vk)) candidate = FindInDirection(before, vk);
  if (candidate < 0) candidate = m_defaultArea;
  // Up and Left try the areas below the candidate, Right and Down those above it.
  const int32_t step = (vk == VK_UP || vk == VK_LEFT) ? -1 : 1;
  int32_t result = candidate;
  for (int32_t k = 0; k < kAreaCount; ++k) {
    // The second remainder keeps the index in range when stepping down: from 0 the next is -1,
    // which becomes kAreaCount - 1. An enabled candidate is taken at k = 0.
    const int32_t i = ((candidate + step * k) % kAreaCount + kAreaCount) % kAreaCount;
    if (IsEnabledAt(i)) {
      result = i;
      break;
    }
  }
  if (result != before) {
    // In choice mode the highlight on the picture follows its flag.
    if (m_mode != 0) {
      SetLit(before, false);
      SetLit(result, true);
    } else {
      // Outside choice mode only the flags move and nothing is inverted. The bounds are checked
      // because result stays the raw candidate when no area is enabled.
      if (before >= 0 && before < kAreaCount) m_areas[before].m_lit = 0;
      if (result >= 0 && result < kAreaCount) m_areas[result].m_lit = 1;
    }
  }
  m_currentArea = int8_t(result);
}
