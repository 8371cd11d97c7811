// Multi-line text of the message window: a page of up to 32 lines (slots) typed together, one
// character per slot per typing step, under the control of a header stream.
#include <algorithm>
#include <cstring>

#include "platform/ShiftJis.h"
#include "text/MessageWindow.h"
#include "text/MessageWindowHost.h"

namespace {

constexpr char kFullSpace[] = "\x81\x40";  // "　"

}  // namespace

// Fills one line of a multi-line page ahead of StartMultiLine, which leaves the slot streams as
// they are. With the window hidden the instruction ends at once and the slot keeps what it had.
void CMessageWindow::SetMultiLineSlot(const uint8_t* stream, int32_t length, int32_t slot) {
  if (!m_frame.m_shown) {
    m_clickWaitsEnabled = 1;
    m_host->EndInstruction();
    return;
  }
  if (slot < 0 || slot >= kSlotCount) return;
  // The bytes are copied before the reader is reset onto the copy, so the caller's buffer need not
  // outlive the call.
  if (stream && length > 0) m_mlSlotBytes[slot].assign(stream, stream + length);
  else m_mlSlotBytes[slot].clear();
  m_mlStream[slot].Reset(m_mlSlotBytes[slot].data(),
                         static_cast<int32_t>(m_mlSlotBytes[slot].size()));
}

void CMessageWindow::StartMultiLine(const uint8_t* stream, int32_t length) {
  m_clickWaitsEnabled = 1;
  if (!m_frame.m_shown) {
    m_host->EndInstruction();
    return;
  }
  if (stream && length > 0) m_mlHeaderBytes.assign(stream, stream + length);
  else m_mlHeaderBytes.clear();
  m_mlHeader.Reset(m_mlHeaderBytes.data(), static_cast<int32_t>(m_mlHeaderBytes.size()));
  m_typewriter = 1;
  m_countdown = 0;
  m_textState = kMultiLine;
  // The same line distance as LineFeed uses. At font height 28 it is 35 pixels: slot 1 sits at the
  // top of the text area, slot 2 35 below it and slot 0 35 above.
  int32_t step = m_frame.m_fontHeight + 7;
  for (int32_t s = 0; s < kSlotCount; ++s) {
    m_mlMode[s] = kControlMode;
    m_mlLineStart[s] = m_textArea.left;
    // Slot 0 lies one line above the text area.
    m_mlPen[s] = {m_textArea.left, m_textArea.top + step * (s - 1)};
  }
  std::memset(m_saveExcerpt, 0, sizeof m_saveExcerpt);
}

// Runs when the header stream is used up and from StopText. Each reader is reset together with its
// buffer, so none is left on bytes that were cleared.
void CMessageWindow::ClearMultiLine() {
  m_mlHeaderBytes.clear();
  m_mlHeader.Reset(nullptr, 0);
  m_mlSlotsActive = 0;
  m_mlNewPagePending = 0;
  for (int32_t s = 0; s < kSlotCount; ++s) {
    m_mlSlotBytes[s].clear();
    m_mlStream[s].Reset(nullptr, 0);
    m_mlMode[s] = kControlMode;
    m_mlRegister[s].clear();
    m_mlRegisterAt[s] = 0;
    m_mlTyped[s] = 0;
    m_mlWaiting[s] = 0;
    m_mlText[s].clear();
  }
}

bool CMessageWindow::SlotHasBytes(int32_t s) const {
  // A slot typing a register still has work after its own stream has ended.
  return !m_mlStream[s].AtEnd() || m_mlMode[s] == kRegisterMode;
}

void CMessageWindow::EnterMultiLineWait() {
  m_textState = kMultiLineWait;
  if (!m_host->HasSoundManager() || !m_host->IsWaitSoundPlaying()) m_host->SetCursorOverride(0);
}

// Two kinds of wait end here. After a full page some slots are flagged as waiting, and a new page
// is due. After a click wait code with no slot flagged, typing goes on behind the text already
// shown. Clearing the flags lets the slots type again.
void CMessageWindow::LeaveMultiLineWait() {
  m_textState = kMultiLine;
  bool anyWaiting = false;
  for (uint8_t& w : m_mlWaiting) {
    anyWaiting = anyWaiting || w;
    w = 0;
  }
  if (anyWaiting) m_mlNewPagePending = 1;
}

void CMessageWindow::UpdateMultiLineWait() {
  if (m_host->IsCtrlDown()) LeaveMultiLineWait();
}

// Draws a piece of a slot's line and moves that slot's pen by the drawn width. The text is not
// logged here: it gathers in m_mlText, because the slots are typed side by side while the log
// needs whole lines, which LogSlots writes later.
void CMessageWindow::DrawSlotRun(int32_t x, int32_t y, const char* text, int32_t slot) {
  if (!text || !*text) return;
  int32_t length = static_cast<int32_t>(std::strlen(text));
  m_charUnits += static_cast<uint32_t>(CountCharUnits(text, length));
  m_mlText[slot] += text;
  int32_t width = m_frame.DrawText(x, y, text);
  m_mlPen[slot].x = x + width;
  int32_t h = m_frame.m_fontHeight;
  // Set by a fast-forwarded NewPage, which cleared the layer: the first run after it reports the
  // whole text area, so the erased text goes too.
  if (m_wholeAreaDirty) {
    m_wholeAreaDirty = 0;
    AddDirty({m_textArea.left, m_textArea.top, m_textArea.right + 5, m_textArea.bottom});
  } else {
    // Two pixels above and left of the cell, where a glyph's ink may reach.
    AddDirty({x - 2, y - 2, m_mlPen[slot].x + h, y + h});
  }
}

void CMessageWindow::SlotPrintRegister(int32_t s, int32_t reg) {
  const char* text = m_frame.GetRegister(reg);
  if (!text || !*text) return;
  DrawSlotRun(m_textRect.left, m_mlPen[s].y + 2, text, s);
  // Moving the line start behind the printed text indents what follows, on later pages too, until
  // code 0x00 takes the indent away.
  m_mlLineStart[s] = m_mlPen[s].x;
}

void CMessageWindow::SlotTypeRegister(int32_t s, int32_t reg) {
  const char* text = m_frame.GetRegister(reg);
  m_mlRegister[s] = text ? std::string(text, strnlen(text, sizeof m_registerText - 1)) : "";
  m_mlRegisterAt[s] = 0;
  m_mlMode[s] = kRegisterMode;
}

// The pen goes back to the line start but keeps its y: a slot owns one row and continues on that
// row of the next page. The waiting flag holds back its typing until the flags are cleared.
void CMessageWindow::SlotLineComplete(int32_t s) {
  m_mlPen[s].x = m_mlLineStart[s];
  m_mlWaiting[s] = 1;
  m_mlTyped[s] = 1;
}

// Runs header codes until one has to stop the step. True means a click wait or the hand-over to
// the slots, false that the stream ran out.
bool CMessageWindow::StepHeader() {
  CTextStreamReader& r = m_mlHeader;
  uint8_t code = 0;
  while (r.ReadCode(code)) {
    switch (code) {
      case 0x02:
        if (m_clickWaitsEnabled && !IsFastForward()) {
          EnterMultiLineWait();
          return true;
        }
        break;
      case 0x03:
        NewPage();
        break;
      case 0x08:
        ReadMessageCheck(r);
        break;
      case 0x11:
        ReadSpeaker(r);
        break;
      case 0x12:
        // From the next step on the slots are typed. EndSlotPage takes the flag back when no slot
        // has bytes left.
        m_mlSlotsActive = 1;
        return true;
      case 0x13: {
        // Kept for the log only: no voice is played here.
        char name[kVoiceNameBytes + 1];
        ReadVoiceName(r, name);
        break;
      }
      default:
        break;
    }
  }
  return false;
}

// True tells UpdateMultiLine to scan the slots again, since this one changed mode, finished its
// line or entered a wait. False means its stream has no more codes.
bool CMessageWindow::StepSlotControl(int32_t s) {
  CTextStreamReader& r = m_mlStream[s];
  uint8_t code = 0;
  while (r.ReadCode(code)) {
    switch (code) {
      case 0x00:
        // The pen follows to the left edge only if nothing was typed since the line start;
        // otherwise it stays behind the text and just the later lines lose the indent.
        if (m_mlPen[s].x == m_mlLineStart[s]) m_mlPen[s].x = m_textRect.left;
        m_mlLineStart[s] = m_textRect.left;
        break;
      case 0x02:
        // A click wait inside a slot stops the page as the header's does.
        if (m_clickWaitsEnabled && !IsFastForward()) {
          EnterMultiLineWait();
          return true;
        }
        break;
      case 0x04: {
        uint8_t n = 0;
        if (r.ReadU8(n)) SlotPrintRegister(s, n);
        break;
      }
      case 0x06:
        SlotLineComplete(s);
        return true;
      case 0x09: {
        uint8_t n = 0;
        if (!r.ReadU8(n)) break;
        SlotTypeRegister(s, n);
        return true;
      }
      case 0xFF:
        m_mlMode[s] = kTextMode;
        return true;
      default:
        break;
    }
  }
  return false;
}

// False means the slot has had its share of this step, which m_mlTyped records. True means its
// line is full or its text section ended.
bool CMessageWindow::StepSlotText(int32_t s) {
  CTextStreamReader& r = m_mlStream[s];
  int32_t h = m_frame.m_fontHeight;
  int32_t typed = 0;
  for (;;) {
    if ((!IsInstantText() && typed >= 1) || r.AtEnd()) {
      m_mlTyped[s] = 1;
      return false;
    }
    TextStreamChar c;
    if (!r.PeekChar(c)) {
      r.EndText();
      m_mlMode[s] = kControlMode;
      return true;
    }
    // Only a line that holds a character is complete: one too narrow for any would otherwise
    // complete at its start on every page.
    if (m_mlPen[s].x > m_mlLineStart[s] && m_mlPen[s].x + h > m_textRect.right) {
      // The character that did not fit has only been peeked at, so it opens this slot's line on
      // the next page. With height 28 and a right edge of 600, a pen at 572 still takes a
      // character and one at 573 does not.
      SlotLineComplete(s);
      return true;
    }
    r.TakeChar();
    // Every character advances by its drawn width, single-byte ones too.
    DrawSlotRun(m_mlPen[s].x, m_mlPen[s].y + 2, c.bytes, s);
    ++typed;
  }
}

bool CMessageWindow::StepSlotRegister(int32_t s) {
  const std::string& text = m_mlRegister[s];
  size_t& at = m_mlRegisterAt[s];
  int32_t h = m_frame.m_fontHeight;
  int32_t typed = 0;
  for (;;) {
    if (!IsInstantText() && typed >= 1) {
      m_mlTyped[s] = 1;
      return false;
    }
    if (at >= text.size() || text[at] == 0) {
      m_mlMode[s] = kControlMode;
      return true;
    }
    if (m_mlPen[s].x > m_mlLineStart[s] && m_mlPen[s].x + h > m_textRect.right) {
      // The register position stays on the character that did not fit, and typing goes on from it
      // on the next page.
      SlotLineComplete(s);
      return true;
    }
    // One character as its size says: a fixed two-byte step could jump over the end.
    size_t n = std::min<size_t>(static_cast<size_t>(ShiftJisCharSize(text.c_str() + at)),
                                text.size() - at);
    std::string ch = text.substr(at, n);
    DrawSlotRun(m_mlPen[s].x, m_mlPen[s].y + 2, ch.c_str(), s);
    at += n;
    ++typed;
  }
}

void CMessageWindow::LogSlots() {
  if (m_host->IsBacklogRecording()) {
    std::string text;
    // An empty slot adds its line feed too, so rows keep their distance in the log. Slot 0 is left
    // out.
    for (int32_t s = 1; s < kSlotCount; ++s) text += m_mlText[s] + "\n";
    LogAppend(text.c_str());
  }
  // What stays of each line is the indent behind a printed name.
  int32_t h = m_frame.m_fontHeight;
  for (int32_t s = 0; s < kSlotCount; ++s) {
    m_mlText[s].clear();
    int32_t indent = m_mlLineStart[s] - m_textRect.left;
    // Rounded up to whole characters: an indent of 60 at height 28 gives three spaces. A height of
    // zero has to be kept out, as the width would not grow.
    for (int32_t width = 0; h > 0 && width < indent; width += h) m_mlText[s] += kFullSpace;
  }
}

// Called when no slot can go further in this step. It clears the typed flags for the next one, and
// goes on to finish the page only if each slot that still has bytes is waiting at the end of its
// line.
void CMessageWindow::EndSlotPage() {
  std::fill(std::begin(m_mlTyped), std::end(m_mlTyped), uint8_t{0});
  bool anyLeft = false;
  for (int32_t s = 0; s < kSlotCount; ++s) {
    if (!SlotHasBytes(s)) continue;
    if (!m_mlWaiting[s]) return;  // this slot is still typing its line
    anyLeft = true;
  }
  if (anyLeft) {
    if (!IsFastForward()) {
      EnterMultiLineWait();
    } else {
      // Without a wait nothing will call LeaveMultiLineWait, so its work is done here: release the
      // slots and ask for a new page.
      std::fill(std::begin(m_mlWaiting), std::end(m_mlWaiting), uint8_t{0});
      m_mlNewPagePending = 1;
    }
  }
  // The page's lines (not slot 0's) join the save excerpt, one line each while they fit.
  for (int32_t s = 1; s < kSlotCount; ++s) {
    const std::string& line = m_mlText[s];
    if (line.empty()) continue;
    size_t have = strnlen(m_saveExcerpt, sizeof m_saveExcerpt);
    // The line is cut to the room left, and its line feed is added only when the whole line went
    // in and a byte is still free.
    size_t take = std::min(line.size(), static_cast<size_t>(kExcerptBytes) - have);
    std::memcpy(m_saveExcerpt + have, line.data(), take);
    have += take;
    if (take == line.size() && have < static_cast<size_t>(kExcerptBytes)) m_saveExcerpt[have++] = '\n';
    m_saveExcerpt[have] = 0;
  }
  PassSaveTexts(true);
  // Comes after the excerpt loop, because LogSlots replaces the lines in m_mlText with their
  // indents.
  LogSlots();
  if (!anyLeft) m_mlSlotsActive = 0;  // the header goes on
}

void CMessageWindow::UpdateMultiLine() {
  // The countdown counts frame ticks here, not milliseconds.
  if (m_countdown > 0) {
    --m_countdown;
    return;
  }
  m_countdown = IsFastForward() ? 0 : m_textDelay;
  // The page is turned here and not when the wait ends, so the layer is cleared just before the
  // first characters of the next page are drawn.
  if (m_mlNewPagePending) {
    NewPage();
    m_mlNewPagePending = 0;
  }
  for (;;) {
    // Tested ahead of the slots, so they are typed only while the header still has bytes behind
    // the code that started them.
    if (m_textState != kIdle && m_mlHeader.GetRemaining() < 1) {
      m_host->EndInstruction();
      m_textState = kIdle;
      ClearMultiLine();
      return;
    }
    if (!m_mlSlotsActive) {
      if (StepHeader()) return;
      EndSlotPage();
      return;
    }
    bool changed = false;
    // A change restarts the scan at slot 0. Slots that already typed in this step are skipped by
    // m_mlTyped, so the restart does not give them a second character.
    for (int32_t s = 0; s < kSlotCount && !changed; ++s) {
      if (m_mlMode[s] == kControlMode) changed = StepSlotControl(s);
      else if (!m_mlTyped[s] && !m_mlWaiting[s])
        changed = m_mlMode[s] == kTextMode ? StepSlotText(s) : StepSlotRegister(s);
    }
    if (m_textState == kMultiLineWait) return;  // a slot's click wait
    if (changed) continue;
    EndSlotPage();
    return;
  }
}
