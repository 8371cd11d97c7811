// The message log: every line the message window types, kept in a ring of 512 entries for the
// backlog screen, which lays it out in pages and has a page drawn onto its layer.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/SurfaceTypes.h"
#include "platform/Font.h"

class CDibSurface;

// One line of the log; the backlog screen receives copies.
struct CMessageLogEntry {
  uint8_t m_pageStart = 0;  // a page starts with this entry
  uint8_t m_newPage = 0;    // a new page was marked here
  int32_t m_fontSize = 14;  // font height of the last text appended
  int32_t m_step = 14;      // line step: font height - 10 once text is appended
  int32_t m_y = 0;          // position computed by the layout
  // The text with size escapes: TAB, two digits of the font height, one digit of the style.
  std::string m_text;
  uint8_t m_style = 0;
  int32_t m_speaker = 0;
  uint8_t m_character = 0;
  char m_voice[13] = {};  // first 13 bytes of the voice name; no terminator when it has 13

  void Reset() { *this = CMessageLogEntry(); }
  bool StartsPage() const { return m_pageStart || m_newPage; }
};

// Where DrawPage finds speaker names (the window's string registers) and the font face.
class CMessageLogNames {
 public:
  virtual ~CMessageLogNames() = default;
  // The text of string register n, or null.
  virtual const char* GetRegister(int32_t n) const = 0;
  // A font of the current language's face with this height, weight 400, not italic.
  virtual FontRequest MakeNameFont(int32_t height) const = 0;
};

class CMessageLog {
 public:
  static constexpr int32_t kEntryCount = 512;
  static constexpr int32_t kMaxVisiblePages = 100;

  CMessageLog();

  // Appends text (Shift-JIS; '\n' ends the entry). voice may be null; at most 13 bytes are kept.
  void AppendText(const char* text, int32_t fontHeight, uint8_t style, int32_t speaker,
                  uint8_t character, const char* voice);
  void ClearLog();
  // The next entry started carries both page bytes; so does the current one's new-page byte.
  void MarkNewPage();
  // True when the log holds two pages with text: the backlog may open.
  bool HasTwoPages() const;
  // The page table and the visible pages (the last 100 completed ones).
  void LayoutPages();
  int32_t GetPageCount() const { return m_lastVisible + 1; }
  // Page p counts from the first visible page; false (nothing copied) outside the visible pages.
  bool GetPageVoice(int32_t page, char* out, size_t outSize) const;
  bool GetPageEntry(int32_t page, CMessageLogEntry& out) const;
  // Draws the page at (x, y) of target: the speaker's name, then its lines, nameHeight plus
  // extraSpacing apart. Colours come as three bytes b0, b1, b2 (b2 red). outRect receives the
  // area drawn on. False outside the visible pages or without a target.
  bool DrawPage(int32_t page, int32_t x, int32_t y, CDibSurface* target, SurfaceRect* outRect,
                int32_t nameHeight, const uint8_t textColour[3], const uint8_t shadowColour[3],
                int32_t extraSpacing, const CMessageLogNames& names) const;

  const CMessageLogEntry& GetEntry(int32_t index) const { return m_entries[Wrap(index)]; }
  int32_t GetWriteIndex() const { return m_write; }
  int32_t GetOldestIndex() const { return m_oldest; }
  int32_t GetFirstVisible() const { return m_firstVisible; }
  int32_t GetPageTableEntry(int32_t i) const { return m_pageTable[Wrap(i)]; }

  // Set by the script and by the frame creation; no layout reads them.
  SurfaceRect m_logRect{16, 16, 16, 16};
  int32_t m_pitch = 2;
  int32_t m_pitchOffset = 0;

 private:
  static int32_t Wrap(int32_t i) { return ((i % kEntryCount) + kEntryCount) % kEntryCount; }
  // The page-table index of visible page p, or -1.
  int32_t PageIndex(int32_t page) const;

  CMessageLogEntry m_entries[kEntryCount];
  int32_t m_write = 0;
  int32_t m_oldest = 0;
  int32_t m_fill = 0;
  uint8_t m_newPagePending = 0;
  int32_t m_pageTable[kEntryCount] = {};
  int32_t m_pageCount = 0;
  int32_t m_firstVisible = 0;
  int32_t m_lastVisible = 0;
};
