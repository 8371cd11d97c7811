/*
 * Keeps typed text as a ring of line entries and later groups those lines into pages that can be
 * drawn again. AppendText fills the entry at m_write and moves on at a line feed, pushing m_oldest
 * ahead once the ring is full. LayoutPages walks from m_oldest to m_write and builds the page
 * table. The page getters and DrawPage reach entries through that table, so LayoutPages has to run
 * after the log changes and before they are called. Font height and style travel inside the text
 * as escapes, which counting skips and drawing parses again.
 */
#include "text/MessageLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/DibSurface.h"
#include "platform/ShiftJis.h"

namespace {

constexpr char kSizeEscape = '\t';
constexpr size_t kSizeEscapeBytes = 4;  // TAB, two digits of height, one of style

// Height 28 with style 0 gives TAB "280", height 8 gives TAB "080". Readers skip exactly
// kSizeEscapeBytes, so the height must fit two digits and the style one.
void AppendSizeEscape(std::string& text, int32_t height, uint8_t style) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\t%02d", static_cast<int>(height));
  text += buf;
  std::snprintf(buf, sizeof buf, "%01d", static_cast<int>(style));
  text += buf;
}

// Characters of a text, size escapes not counted.
int32_t CountLoggedChars(const std::string& text) {
  int32_t n = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == kSizeEscape) {
      i += kSizeEscapeBytes;
      continue;
    }
    i += static_cast<size_t>(ShiftJisCharSize(text.c_str() + i));
    ++n;
  }
  return n;
}

int32_t ParseTwoDigits(const std::string& text, size_t at) {
  int32_t v = 0;
  for (size_t k = at; k < at + 2 && k < text.size(); ++k) {
    char c = text[k];
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  }
  return v;
}

// The first byte lands highest: {0x10, 0x20, 0x30} becomes 0x102030.
uint32_t ColourFromBytes(const uint8_t c[3]) {
  return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | uint32_t{c[2]};
}

}  // namespace

CMessageLog::CMessageLog() = default;

void CMessageLog::AppendText(const char* text, int32_t fontHeight, uint8_t style, int32_t speaker,
                             uint8_t character, const char* voice) {
  if (!text) return;
  for (const char* p = text; *p;) {
    int32_t n = ShiftJisCharSize(p);
    CMessageLogEntry& e = m_entries[m_write];
    // A fill of zero bytes marks an entry not yet started. Its header fields are then taken from
    // this call, even when the first character is a line feed.
    bool wasEmpty = m_fill == 0;
    if (wasEmpty) {
      e.m_newPage = m_newPagePending;
      e.m_pageStart = m_newPagePending;
      e.m_fontSize = fontHeight;
      e.m_step = fontHeight;
      e.m_text.clear();
      e.m_style = 0;
      e.m_speaker = speaker;
      e.m_character = character;
      std::memset(e.m_voice, 0, sizeof e.m_voice);
      if (voice) std::memcpy(e.m_voice, voice, strnlen(voice, sizeof e.m_voice));
      m_newPagePending = 0;
    }
    if (*p == '\n') {
      // The ring keeps 512 entries with the current one: when m_write goes from 511 to 0 while
      // m_oldest is 0, the oldest line is given up and m_oldest becomes 1.
      m_write = Wrap(m_write + 1);
      if (m_write == m_oldest) m_oldest = Wrap(m_oldest + 1);
      m_entries[m_write].Reset();
      m_fill = 0;
    } else {
      // The first character of an entry gets an escape even if nothing changed, so a line can be
      // drawn without knowing the ones before it.
      if (wasEmpty || e.m_fontSize != fontHeight || e.m_style != style) {
        AppendSizeEscape(e.m_text, fontHeight, style);
        e.m_fontSize = fontHeight;
        e.m_style = style;
      }
      e.m_text.append(p, static_cast<size_t>(n));
      m_fill += n;
      e.m_step = fontHeight - 10;
    }
    p += n;
  }
}

void CMessageLog::ClearLog() {
  m_write = 0;
  m_oldest = 0;
  m_fill = 0;
  m_newPagePending = 0;
  for (CMessageLogEntry& e : m_entries) e.Reset();
}

void CMessageLog::MarkNewPage() {
  m_newPagePending = 1;
  m_entries[m_write].m_newPage = 1;
}

bool CMessageLog::HasTwoPages() const {
  // Text is noted before the page flag of the same entry is looked at, so a page start holding
  // text counts at once. The count rises at a page start when text was seen there or since the
  // previous start.
  bool textSeen = false;
  int32_t pages = 0;
  for (int32_t i = m_oldest;; i = Wrap(i + 1)) {
    const CMessageLogEntry& e = m_entries[i];
    if (!e.m_text.empty()) textSeen = true;
    if (e.StartsPage()) {
      if (textSeen && ++pages >= 2) return true;
      textSeen = false;
    }
    if (i == m_write) break;
  }
  return false;
}

void CMessageLog::LayoutPages() {
  m_pageCount = 0;
  int32_t y = 2;
  // Starts above zero so that the first page start does not take the page count down to -1.
  int32_t chars = 1;
  for (int32_t i = m_oldest;; i = Wrap(i + 1)) {
    CMessageLogEntry& e = m_entries[i];
    if (e.StartsPage()) {
      y += 92;
      // A page without a character since the previous page start gives way to this one.
      if (chars == 0) --m_pageCount;
      // If pages start at entries 3 and 5 and nothing was typed in 3 and 4, the count falls back
      // from 1 to 0 and slot 0 of the table is overwritten with 5.
      chars = 0;
      m_pageTable[m_pageCount++] = i;
    }
    e.m_y = y;
    y += e.m_step + 2;
    chars += CountLoggedChars(e.m_text);
    if (i == m_write) break;
  }
  // The last page started is the one on screen: it is not in the backlog.
  --m_pageCount;
  if (m_pageCount < 2) {
    m_firstVisible = 0;
    m_lastVisible = 0;
  } else {
    // With 130 completed pages, 100 are shown: m_firstVisible is 30 and m_lastVisible is 99, so
    // visible page 0 is table index 30.
    int32_t shown = std::min(m_pageCount, kMaxVisiblePages);
    m_lastVisible = shown - 1;
    m_firstVisible = m_pageCount - shown;
  }
}

int32_t CMessageLog::PageIndex(int32_t page) const {
  if (page < 0 || page > m_lastVisible) return -1;
  return m_firstVisible + page;
}

bool CMessageLog::GetPageVoice(int32_t page, char* out, size_t outSize) const {
  int32_t index = PageIndex(page);
  if (index < 0 || !out || outSize == 0) return false;
  const CMessageLogEntry& e = m_entries[m_pageTable[index]];
  // The stored name may fill all 13 bytes without a terminator, hence the bounded length. One byte
  // of out is kept for the NUL, and a longer name is cut.
  size_t n = std::min(strnlen(e.m_voice, sizeof e.m_voice), outSize - 1);
  std::memcpy(out, e.m_voice, n);
  out[n] = 0;
  return true;
}

bool CMessageLog::GetPageEntry(int32_t page, CMessageLogEntry& out) const {
  int32_t index = PageIndex(page);
  if (index < 0) return false;
  out = m_entries[m_pageTable[index]];
  return true;
}

bool CMessageLog::DrawPage(int32_t page, int32_t x, int32_t y, CDibSurface* target,
                           SurfaceRect* outRect, int32_t nameHeight, const uint8_t textColour[3],
                           const uint8_t shadowColour[3], int32_t extraSpacing,
                           const CMessageLogNames& names) const {
  int32_t index = PageIndex(page);
  if (index < 0 || !target) return false;
  uint32_t ink = ColourFromBytes(textColour);
  uint32_t shade = ColourFromBytes(shadowColour);
  int32_t step = nameHeight + extraSpacing;
  SurfaceRect drawn{x, y, x, y};
  bool any = false;
  auto note = [&](int32_t left, int32_t top, int32_t width, int32_t height) {
    // The first area replaces the start value, so (x, y) itself does not widen the result. When
    // nothing is drawn, outRect stays an empty rectangle at (x, y).
    if (!any) drawn = {left, top, left, top};
    any = true;
    drawn.left = std::min(drawn.left, left);
    drawn.top = std::min(drawn.top, top);
    drawn.right = std::max(drawn.right, left + width);
    drawn.bottom = std::max(drawn.bottom, top + height);
  };

  int32_t first = m_pageTable[index];
  const CMessageLogEntry& head = m_entries[first];
  // Speakers are frame picture numbers; only 1-255 name a register.
  if (head.m_speaker > 0 && head.m_speaker < 256) {
    if (const char* name = names.GetRegister(head.m_speaker)) {
      CFont font(names.MakeNameFont(nameHeight));
      int32_t w = target->DrawSmoothText(x + 1, y + 1, ink, shade, &font, nameHeight, name, 1);
      note(x + 1, y + 1, w, nameHeight);
    }
  }

  int32_t size = 28;
  for (int32_t i = first;;) {
    const CMessageLogEntry& e = m_entries[i];
    if (e.m_text.empty()) {
      y += step;
    } else {
      int32_t segX = x;
      int32_t running = x;
      const std::string& t = e.m_text;
      size_t segStart = 0;
      auto drawSegment = [&](size_t end) {
        // The escape that opens a line has no text before it and leaves here, before y moves.
        if (end <= segStart) return;
        y += step;
        std::string seg = t.substr(segStart, end - segStart);
        // Logged heights are scaled against 28: with nameHeight 20, size 28 is drawn at 20 and
        // size 14 at 10.
        int32_t h = size * nameHeight / 28;
        CFont font(names.MakeNameFont(h));
        int32_t w = target->DrawSmoothText(segX + 1, y + 1, ink, shade, &font, h, seg.c_str(), 1);
        note(segX + 1, y + 1, w, h);
      };
      for (size_t k = 0; k < t.size();) {
        if (t[k] == kSizeEscape) {
          drawSegment(k);
          size = ParseTwoDigits(t, k + 1);
          segX = running;
          k += kSizeEscapeBytes;
          segStart = std::min(k, t.size());
          continue;
        }
        int32_t n = ShiftJisCharSize(t.c_str() + k);
        // At size 28 a two-byte character advances by 14 and a single-byte one by 7. The sum
        // places the segments after the next escape.
        running += (size - 14) * n / 2;
        k += static_cast<size_t>(n);
      }
      drawSegment(t.size());
    }
    if (i == m_write) break;
    // The page flag is tested after the step, so the flag of the page's own first entry does not
    // end the loop.
    i = Wrap(i + 1);
    if (m_entries[i].StartsPage()) break;
  }
  if (outRect) *outRect = drawn;
  return true;
}
