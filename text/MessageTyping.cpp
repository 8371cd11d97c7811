// Typing of the message window: the compiled text stream read over frame ticks.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/ShiftJis.h"
#include "text/MessageWindow.h"
#include "text/MessageWindowHost.h"

namespace {

constexpr char kFullSpace[] = "\x81\x40";  // "　"
constexpr char kFullZero[] = "\x82\x4F";   // "０"
constexpr char kFullMinus[] = "\x81\x7C";  // "－"

bool IsSpaceChar(const TextStreamChar& c) { return c.size == 1 && c.bytes[0] == ' '; }

// The length is passed in because the stored voice name may have no terminator. The casts matter:
// std::tolower is undefined for negative char values. An empty prefix matches nothing.
bool StartsWithIgnoringCase(const char* name, size_t nameLen, const std::string& prefix) {
  if (prefix.empty() || prefix.size() > nameLen) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

}  // namespace

// The text area is clipped to the frame, and the pen and the line start go to its top left corner,
// which also drops an indent left by a printed name.
void CMessageWindow::ResetTextRect() {
  m_textRect = {m_textArea.left, m_textArea.top, std::min(m_textArea.right, m_frame.m_width),
                std::min(m_textArea.bottom, m_frame.m_height)};
  m_penX = m_textRect.left;
  m_penY = m_textRect.top;
  m_lineStart = m_textRect.left;
}

// Takes a copy of the stream and puts typing back to its start state, with control codes expected
// first.
void CMessageWindow::StartText(const uint8_t* stream, int32_t length) {
  if (stream && length > 0) m_streamBytes.assign(stream, stream + length);
  else m_streamBytes.clear();
  m_reader.Reset(m_streamBytes.data(), static_cast<int32_t>(m_streamBytes.size()));
  m_countdown = 0;
  m_typewriter = 1;
  m_streamMode = kControlMode;
  m_textState = kTyping;
  m_clickWaitsEnabled = 1;
  m_charUnits = 0;
  m_endAfterText = 0;
  // A usable text rectangle is kept together with the pen, so the new text continues where the
  // last one stopped.
  if (m_textRect.left >= m_textRect.right || m_textRect.top >= m_textRect.bottom) ResetTextRect();
  std::memset(m_saveExcerpt, 0, sizeof m_saveExcerpt);
  std::memset(m_voiceName, 0, sizeof m_voiceName);
  // Has to come after m_countdown was zeroed, since it may set the countdown to the text delay.
  MarkMessageRead();
}

// The multi-line data is cleared before the idle test, because slots can be filled while no text
// is being typed.
void CMessageWindow::StopText() {
  // The multi-line streams belong to the scenario being left.
  ClearMultiLine();
  if (m_textState == kIdle) return;
  m_textState = kIdle;
  m_typewriter = 1;
  m_host->ClearCursorOverride();
}

// Decides whether waits and delays are passed over. IsInstantText answers a different question:
// whether one step may type more than one character.
bool CMessageWindow::IsFastForward() const {
  return m_host->IsSkipping(true) || m_host->IsCtrlDown() || m_host->IsSkippingReadText(false);
}

bool CMessageWindow::IsInstantText() const {
  return m_host->IsSkipping(false) || m_textDelay < 1 || m_typewriter == 0 ||
         m_host->IsCtrlDown() || m_host->IsSkippingReadText(false);
}

// The advance used for wrapping. Languages 0, 2 and 3 give a single-byte character the full font
// height as well, so at height 28 "A" takes 28 pixels. Language 1 takes 14 with fixed pitch and
// the measured width otherwise. Another language, or a failed measurement, gives 0, and callers
// that loop over widths must allow for that.
int32_t CMessageWindow::CharWidth(const char* text) const {
  int32_t language = m_host->GetLanguage();
  int32_t h = m_frame.m_fontHeight;
  if (language == 0 || language == 2 || language == 3) return h;
  if (language != 1) return 0;
  if (m_host->GetFixedPitch()) return h / 2;
  const CFont* font = m_frame.GetFont();
  int32_t cx = 0, cy = 0;
  if (!text || !*text || !font || !font->IsCreated() ||
      !GetGlyphRasterizer()->MeasureText(font->GetRequest(), text, 1, cx, cy))
    return 0;
  return cx;
}

// Counts 1 for a single-byte character and 2 for a two-byte one, leaving out spaces; the
// full-width space is left out in language 0 alone. There "A", a full-width space and one kanji
// make 3.
int32_t CMessageWindow::CountCharUnits(const char* text, int32_t length) const {
  int32_t language = m_host->GetLanguage();
  int32_t units = 0;
  for (int32_t i = 0; i < length && text[i];) {
    // Keeps a two-byte character cut off at the end from carrying the index past length.
    int32_t n = std::min(ShiftJisCharSize(text + i), length - i);
    if (n == 1) {
      if (text[i] != ' ') units += 1;
    } else if (language != 0 || std::memcmp(text + i, kFullSpace, 2) != 0) {
      units += 2;
    }
    i += n;
  }
  return units;
}

void CMessageWindow::AddDirty(const SurfaceRect& r) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  // An empty rectangle is replaced, not merged: its corner would otherwise stretch the union.
  if (m_dirty.left >= m_dirty.right || m_dirty.top >= m_dirty.bottom) {
    m_dirty = r;
    return;
  }
  m_dirty = {std::min(m_dirty.left, r.left), std::min(m_dirty.top, r.top),
             std::max(m_dirty.right, r.right), std::max(m_dirty.bottom, r.bottom)};
}

// Draws one run, logs it and adds it to the dirty area. The pen is not moved here; the width is
// returned instead, because TypeBurst has already advanced the pen when it flushes.
int32_t CMessageWindow::DrawRun(int32_t x, int32_t y, const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  std::string run(text, strnlen(text, static_cast<size_t>(length)));
  m_charUnits += static_cast<uint32_t>(CountCharUnits(run.c_str(), static_cast<int32_t>(run.size())));
  LogAppend(run.c_str());
  int32_t width = 0;
  if (m_host->GetLanguage() == 1) {
    // Language 1 is placed byte by byte, so that the drawn positions follow the same CharWidth the
    // wrapping uses.
    for (char b : run) {
      char one[2] = {b, 0};
      m_frame.DrawText(x + width, y, one);
      width += CharWidth(one);
    }
  } else {
    width = m_frame.DrawText(x, y, run.c_str());
  }
  int32_t h = m_frame.m_fontHeight;
  if (m_wholeAreaDirty) {
    m_wholeAreaDirty = 0;
    AddDirty({m_textArea.left, m_textArea.top, m_textArea.right + 5, m_textArea.bottom});
  } else {
    // Up to the pen or the end of what was drawn, whichever lies further (a register printed
    // at once is drawn before the pen moves behind it), and two pixels above and left of the
    // cell, where a glyph's ink may reach.
    AddDirty({x - 2, y - 2, std::max(m_penX, x + width) + h, y + h + 5});
  }
  return width;
}

// Draws the gathered characters and adds them to the save excerpt. It draws at the current m_penY,
// so it must run before a line feed moves the pen. The buffer needs one byte beyond the run for
// the terminator.
void CMessageWindow::FlushRun(char* run, int32_t& bytes, int32_t runStart) {
  if (bytes <= 0) return;
  run[bytes] = 0;
  DrawRun(runStart, m_penY + 2, run, bytes);
  size_t have = strnlen(m_saveExcerpt, sizeof m_saveExcerpt);
  size_t take = std::min(static_cast<size_t>(bytes), static_cast<size_t>(kExcerptBytes) - have);
  std::memcpy(m_saveExcerpt + have, run, take);
  m_saveExcerpt[have + take] = 0;
  bytes = 0;
  run[0] = 0;
}

// Returns 1 when the page is full and the caller must stop typing for this step. At height 28 and
// a bottom of 200, a pen moved to y 135 needs 165 and fits; at y 170 it needs 200, which no longer
// counts as fitting.
uint32_t CMessageWindow::LineFeed() {
  int32_t h = m_frame.m_fontHeight;
  m_penX = m_lineStart;
  m_penY += h + 7;
  if (m_penY + h + 2 < m_textRect.bottom) {
    LogLineBreak();
    return 0;
  }
  // While waiting, the pen stays below the last line. ResumeTyping sees that and turns the page
  // then, so the full page remains readable until the wait ends.
  if (!IsFastForward()) EnterClickWait();
  else NewPage();
  return 1;
}

// The pen returns to m_lineStart and not to the left edge, so the indent behind a printed name
// carries over to the new page. The typewriter effect is switched on again here.
void CMessageWindow::NewPage() {
  m_typewriter = 1;
  if (IsFastForward()) {
    // On this path only the text layer is cleared, so the next run drawn has to report the whole
    // area as dirty.
    ClearTextLayer();
    m_wholeAreaDirty = 1;
  } else {
    ClearPage();
  }
  m_penX = m_lineStart;
  m_penY = m_textRect.top;
  m_charUnits = 0;
  LogPageBreak();
  if (m_host->HasSoundManager()) m_host->StopVoiceChannel();
}

// Returns false when no wait was entered, which lets RunControlCode carry on in the same step.
bool CMessageWindow::EnterClickWait() {
  // A window that is not shown cannot be clicked: waiting there would hang the game.
  if (!m_frame.m_shown) {
    ResumeTyping();
    return false;
  }
  m_textState = kClickWait;
  if (!m_host->HasSoundManager() || !m_host->IsWaitSoundPlaying()) m_host->SetCursorOverride(0);
  return true;
}

void CMessageWindow::ResumeTyping() {
  m_textState = kTyping;
  // The counterpart of the test in LineFeed: true when the pen was left below the last line. After
  // a click wait in the middle of a page it is false and the text goes on there.
  if (m_penY + m_frame.m_fontHeight + 2 >= m_textRect.bottom) NewPage();
}

void CMessageWindow::UpdateClickWait() {
  if (IsFastForward()) ResumeTyping();
}

// Prints the whole register at the left edge, wherever the pen is, and sets the line start behind
// it. A register 84 pixels wide, printed at left edge 16 with the pen there, makes later lines
// start at 100.
void CMessageWindow::PrintRegister(int32_t n) {
  const char* text = m_frame.GetRegister(n);
  if (!text || !*text) return;
  m_penX += DrawRun(m_textRect.left, m_penY + 2, text, static_cast<int32_t>(std::strlen(text)));
  m_lineStart = m_penX;
}

// Types from a private copy, so a register that changes while it is being typed does not alter the
// text. The cleared buffer supplies the terminator, as at most its size less one byte is copied.
void CMessageWindow::TypeRegister(int32_t n) {
  std::memset(m_registerText, 0, sizeof m_registerText);
  if (const char* text = m_frame.GetRegister(n))
    std::memcpy(m_registerText, text, strnlen(text, sizeof m_registerText - 1));
  m_registerCursor = m_registerText;
  m_streamMode = kRegisterMode;
}

// Builds the number from full-width characters of two bytes each. With zeroPad, -42 at width 4
// becomes a minus and 0042; without it, 7 at width 3 becomes two spaces and 7. The minus comes
// before the padding and is not counted in the width.
void CMessageWindow::InsertNumber(uint16_t variable, uint8_t width, uint8_t zeroPad) {
  std::memset(m_registerText, 0, sizeof m_registerText);
  int64_t value = m_host->GetVariable(variable);  // 64 bits: the magnitude of INT_MIN fits
  char* p = m_registerText;
  if (value < 0) {
    std::memcpy(p, kFullMinus, 2);
    p += 2;
    value = -value;
  }
  int32_t digits = 1;
  for (int64_t v = value / 10; v > 0; v /= 10) ++digits;
  // A width below the digit count does not cut the number, and the cap of 16 characters bounds the
  // fill of m_registerText.
  int32_t n = std::min(std::max<int32_t>(digits, width), 16);
  for (int32_t i = 0; i < n - 1; ++i) std::memcpy(p + 2 * i, zeroPad ? kFullZero : kFullSpace, 2);
  // The last place gets a zero first, because the digit loop does not run for the value 0, which
  // would otherwise leave it blank.
  std::memcpy(p + 2 * (n - 1), kFullZero, 2);
  for (int32_t i = n - 1; i >= 0 && value != 0; --i) {
    std::memcpy(p + 2 * i, kFullZero, 2);
    // Full-width digits follow each other in Shift-JIS from second byte 0x4F, so 7 becomes 0x56.
    p[2 * i + 1] = static_cast<char>(0x4F + value % 10);
    value /= 10;
  }
  m_registerCursor = m_registerText;
  m_streamMode = kRegisterMode;
}

// Tests the message before marking it, so a first showing takes the unread path. A read message
// sets mode bit 1 and, if bit 2 is set, drops the countdown. An unread one with bit 2 set loses
// bit 1 and gets the normal delay back.
void CMessageWindow::MarkMessageRead() {
  if (m_host->HasReadSets() && m_host->TestMessageRead()) {
    m_host->SetModeBits(m_host->GetModeBits() | 1);
    if (m_host->GetModeBits() & 2) {
      m_host->SetModeBits(3);
      m_countdown = 0;
    }
    return;
  }
  if (m_host->GetModeBits() & 2) {
    m_host->SetModeBits(2);
    m_countdown = m_textDelay;
  }
  if (m_host->HasReadSets()) m_host->SetMessageRead();
}

void CMessageWindow::AddVoicePrefix(int32_t character, const char* prefix) {
  if (!prefix || character < 0 || character >= kCharacterCount) return;
  // The order of the calls matters: a character's prefixes are tried in the order they were added,
  // and the search ends at one that is empty or longer than the name.
  m_voicePrefixes[character].emplace_back(prefix);
}

void CMessageWindow::ClearVoicePrefixes(int32_t character) {
  if (character >= 0 && character < kCharacterCount) m_voicePrefixes[character].clear();
}

// Several characters may share a prefix. One match whose voice flag has bit 2 set is enough to
// play; matches without it mean silence. The default character decides only when no prefix
// matched.
bool CMessageWindow::IsVoiceEnabled(const char* name) const {
  if (!name || IsFastForward() || m_host->GetVoiceMode() == 2) return false;
  size_t len = std::strlen(name);
  bool matched = false;
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    for (const std::string& prefix : m_voicePrefixes[c]) {
      // An empty prefix or one longer than the name ends this character's list.
      if (prefix.empty() || prefix.size() > len) break;
      if (StartsWithIgnoringCase(name, len, prefix)) {
        if (m_host->GetVoiceFlags(c) & 2) return true;
        matched = true;
        break;
      }
    }
  }
  if (matched) return false;
  return (m_host->GetVoiceFlags(m_defaultCharacter % kCharacterCount) & 2) != 0;
}

// The first character with a matching prefix wins, whatever its voice flags say. The log stores
// the result with each line.
uint8_t CMessageWindow::FindCharacter() const {
  size_t len = strnlen(m_voiceName, sizeof m_voiceName);
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    for (const std::string& prefix : m_voicePrefixes[c]) {
      if (prefix.empty() || prefix.size() > len) break;
      if (StartsWithIgnoringCase(m_voiceName, len, prefix)) return static_cast<uint8_t>(c);
    }
  }
  return m_defaultCharacter;
}

// --- the log ---

void CMessageWindow::LogAppend(const char* text) {
  if (!m_host->IsBacklogRecording()) return;
  // The indent goes in just before the next text, so it lands at the start of that text's entry.
  if (m_logIndentPending) LogIndent();
  m_log.AppendText(text, m_frame.m_fontHeight, m_frame.m_italic, m_speaker, FindCharacter(),
                   m_voiceName);
}

void CMessageWindow::LogIndent() {
  // Cleared before the loop, because LogAppend calls back into this method while the flag is set.
  m_logIndentPending = 0;
  int32_t target = m_lineStart - m_textRect.left;
  int32_t width = CharWidth(kFullSpace);
  if (width <= 0) return;  // no advance: the loop would never reach the indent
  // Rounds up to whole spaces: an indent of 70 with spaces 28 wide gives three.
  for (int32_t sum = 0; sum < target; sum += width) LogAppend(kFullSpace);
}

void CMessageWindow::LogLineBreak() {
  if (!m_host->IsBacklogRecording()) return;
  LogAppend("\n");
  m_logIndentPending = 1;
}

void CMessageWindow::LogPageBreak() {
  if (!m_host->IsBacklogRecording()) return;
  // The line is ended first, so that MarkNewPage marks the fresh entry and not the last line of
  // the old page.
  LogAppend("\n");
  m_logIndentPending = 0;
  m_log.MarkNewPage();
}

// --- the typing step ---

void CMessageWindow::EndStream() {
  m_host->EndInstruction();
  m_textState = kIdle;
  PassSaveTexts(m_endAfterText != 0);
}

void CMessageWindow::PassSaveTexts(bool afterText) {
  // With no text typed, the save title and subtitle are left alone.
  if (!m_saveExcerpt[0]) return;
  const char* p = m_saveExcerpt;
  // After text a single leading "　" goes (the indent of a line); after a control code all.
  while (std::memcmp(p, kFullSpace, 2) == 0) {
    p += 2;
    if (afterText) break;
  }
  if (m_host->IsCaptureSaveText()) m_host->SetSaveTitle(p);
  m_host->SetSaveSubtitle(p);
}

// Looks ahead at a space to see whether the word after it still fits. With the pen at 500, a space
// of 8, a word of 95 and a right edge of 600, the sum 603 overflows. A true result has already
// consumed the spaces, so the caller must start a new line and read the next character afresh.
bool CMessageWindow::WordOverflows(const TextStreamChar& c) {
  if (c.raw != 0x20 && !IsSpaceChar(c)) return false;
  char word[kRunBytes + 1];
  int32_t n = m_reader.PeekWord(word, kRunBytes);
  int32_t width = CharWidth(" ");
  for (int32_t i = 0; i < n; ++i) {
    char one[2] = {word[i], 0};
    width += CharWidth(one);
  }
  if (m_penX + width <= m_textRect.right) return false;
  // The space and the ones after it are not drawn: the word starts the next line.
  m_reader.TakeChar();
  m_reader.SkipSpaces();
  return true;
}

bool CMessageWindow::WrapLine(char* run, int32_t& bytes, int32_t& runStart) {
  FlushRun(run, bytes, runStart);
  runStart = m_lineStart;
  bool full = LineFeed() != 0;
  // LineFeed may have moved the pen or turned the page, so the next run starts wherever the pen is
  // now.
  runStart = m_penX;
  return full;
}

// Gathers characters into one run and draws them together, flushing before a line break, when the
// buffer is full and at each exit. False ends the typing step: the character share is used up or
// the page is full. True means the text section ended and control codes follow.
bool CMessageWindow::TypeBurst(int32_t& typed) {
  char run[kRunBytes + 1] = {};
  int32_t bytes = 0;
  int32_t runStart = m_penX;
  int32_t language = m_host->GetLanguage();
  for (;;) {
    if (!IsInstantText() && typed >= 1) {
      // The run lives on the stack and would be lost on return.
      FlushRun(run, bytes, runStart);
      return false;
    }
    TextStreamChar c;
    if (!m_reader.PeekChar(c)) {
      m_reader.EndText();
      FlushRun(run, bytes, runStart);
      m_streamMode = kControlMode;
      // RunControlCode clears this again, so it is still set at the end of the stream only if text
      // and no control code came last.
      m_endAfterText = 1;
      return true;
    }
    // No wrap while the pen stands at the line start: a line too narrow for one character
    // would otherwise repeat its pages for ever.
    bool atLineStart = m_penX <= m_lineStart;
    if (language == 0 || language == 2 || language == 3) {
      if (!atLineStart && m_penX + CharWidth(c.bytes) > m_textRect.right &&
          WrapLine(run, bytes, runStart))
        return false;
    } else if (language == 1 && !atLineStart && WordOverflows(c)) {
      if (WrapLine(run, bytes, runStart)) return false;
      // The character held in c was the space that WordOverflows consumed, so the next one has to
      // be peeked.
      continue;
    }
    if (bytes + c.size > kRunBytes) {
      FlushRun(run, bytes, runStart);
      runStart = m_penX;
    }
    std::memcpy(run + bytes, c.bytes, static_cast<size_t>(c.size));
    bytes += c.size;
    m_reader.TakeChar();
    m_penX += CharWidth(c.bytes);
    ++typed;
  }
}

// Works like TypeBurst but on the register copy, and draws each character by itself. The cursor is
// a member, so the next step continues in the middle of the register.
bool CMessageWindow::TypeRegisterChars(int32_t& typed) {
  int32_t language = m_host->GetLanguage();
  const char* end = m_registerText + sizeof m_registerText - 1;
  for (;;) {
    if (!IsInstantText() && typed >= 1) return false;
    if (m_registerCursor >= end || *m_registerCursor == 0) {
      m_streamMode = kControlMode;
      m_endAfterText = 1;
      return true;
    }
    bool atLineStart = m_penX <= m_lineStart;
    if (language == 0 || language == 2 || language == 3) {
      if (!atLineStart && m_penX + CharWidth(m_registerCursor) > m_textRect.right &&
          LineFeed())
        return false;
    } else if (language == 1 && !atLineStart) {
      // Measures from the cursor to the next space, so in the middle of a word just its remaining
      // part has to fit.
      int32_t width = 0;
      for (const char* p = m_registerCursor; *p && *p != ' '; ++p) {
        char one[2] = {*p, 0};
        width += CharWidth(one);
      }
      if (m_penX + width > m_textRect.right) {
        while (*m_registerCursor == ' ') ++m_registerCursor;
        if (LineFeed()) return false;
        // Skipping spaces may have reached the end of the register, so the end test has to run
        // again.
        continue;
      }
    }
    // One character as its size says: a fixed two-byte step could jump over the NUL.
    int32_t n = ShiftJisCharSize(m_registerCursor);
    char ch[3] = {m_registerCursor[0], n == 2 ? m_registerCursor[1] : '\0', '\0'};
    DrawRun(m_penX, m_penY + 2, ch, n);
    m_penX += CharWidth(ch);
    m_registerCursor += n;
    ++typed;
  }
}

// With the window hidden, nobody watches the typing: the text section is read without regard to
// the delay, but still passes through DrawRun so that it reaches the log. False means a page was
// turned, and the rest follows in a later step.
bool CMessageWindow::ConsumeHiddenText() {
  if (m_textRect.left >= m_textRect.right || m_textRect.top >= m_textRect.bottom) ResetTextRect();
  int32_t language = m_host->GetLanguage();
  TextStreamChar c;
  while (m_reader.PeekChar(c)) {
    bool atLineStart = m_penX <= m_lineStart;
    if (language == 0 || language == 2 || language == 3) {
      if (!atLineStart && m_penX + CharWidth(c.bytes) > m_textRect.right && LineFeed())
        return false;
    } else if (language == 1 && !atLineStart && WordOverflows(c)) {
      if (LineFeed()) return false;
      continue;
    }
    m_reader.TakeChar();
    DrawRun(m_penX, m_penY + 2, c.bytes, c.size);
  }
  m_reader.EndText();
  m_streamMode = kControlMode;
  m_endAfterText = 1;
  return true;
}

void CMessageWindow::ReadMessageCheck(CTextStreamReader& r) {
  uint32_t word = 0;
  if (!r.ReadU32(word)) return;
  m_host->EvaluateValue(word);
  // StartText has done this once for the message; a check code inside the stream repeats it and
  // may change the countdown in mid-text.
  MarkMessageRead();
}

void CMessageWindow::ReadSpeaker(CTextStreamReader& r) {
  uint32_t n = 0;
  if (!r.ReadU32(n)) return;
  SetFrame(static_cast<int32_t>(n), true);
  m_speaker = static_cast<int32_t>(n);
}

// The caller gets the name for playing. The copy in m_voiceName, used by the log and
// FindCharacter, is cut to that field and may lack a terminator. Clearing the field first removes
// the tail of a longer earlier name.
void CMessageWindow::ReadVoiceName(CTextStreamReader& r, char* name) {
  int32_t len = r.ReadName(name, kVoiceNameBytes);
  std::memset(m_voiceName, 0, sizeof m_voiceName);
  std::memcpy(m_voiceName, name, std::min<size_t>(static_cast<size_t>(len), sizeof m_voiceName));
}

// Executes one code. False ends the typing step because of a wait, a full page, a hidden window or
// the end of the stream; true lets UpdateTyping continue at once.
bool CMessageWindow::RunControlCode() {
  uint8_t code = 0;
  m_reader.ReadCode(code);
  m_endAfterText = 0;
  switch (code) {
    case 0x00:
      // A pen still at the indent moves to the left edge with it. Behind typed text it stays, and
      // only the following lines start further left.
      if (m_penX == m_lineStart) m_penX = m_textRect.left;
      m_lineStart = m_textRect.left;
      // The indent is gone, so the log must not add it to the next line.
      m_logIndentPending = 0;
      break;
    case 0x01: {
      uint8_t kind = 0, r = 0, g = 0, b = 0;
      if (m_reader.ReadU8(kind) && m_reader.ReadU8(r) && m_reader.ReadU8(g) && m_reader.ReadU8(b))
        m_frame.SetColourRgb(kind, r, g, b);
      break;
    }
    case 0x02:
      // On a hidden window EnterClickWait returns false and the codes after this one run in the
      // same step.
      if (m_clickWaitsEnabled && !IsFastForward() && EnterClickWait()) return false;
      break;
    case 0x03:
      NewPage();
      break;
    case 0x04: {
      uint8_t n = 0;
      if (m_reader.ReadU8(n)) PrintRegister(n);
      break;
    }
    case 0x05:
      m_frame.Hide();
      // Ends the instruction without EndStream, so the save texts are not passed on from here.
      m_host->EndInstruction();
      m_textState = kIdle;
      return false;
    case 0x06:
      if (LineFeed()) return false;
      break;
    case 0x07:
      // The operand has to be stepped over, or it would be read as the next code.
      m_reader.Skip(1);
      break;
    case 0x08:
      ReadMessageCheck(m_reader);
      break;
    case 0x09: {
      uint8_t n = 0;
      if (m_reader.ReadU8(n)) {
        TypeRegister(n);
        return true;  // the register is typed before the stream can end
      }
      break;
    }
    case 0x0A: {
      uint16_t var = 0;
      uint8_t width = 0, zeroPad = 0;
      if (m_reader.ReadU16(var) && m_reader.ReadU8(width) && m_reader.ReadU8(zeroPad)) {
        InsertNumber(var, width, zeroPad);
        // Leaves before the end test below, so a number that closes the stream is still typed.
        return true;
      }
      break;
    }
    case 0x11:
      ReadSpeaker(m_reader);
      break;
    case 0x13: {
      char name[kVoiceNameBytes + 1];
      ReadVoiceName(m_reader, name);
      if (IsVoiceEnabled(name)) m_host->PlayVoice(name);
      break;
    }
    case 0xFF:
      m_streamMode = kTextMode;
      break;
    default:
      break;
  }
  if (m_reader.AtEnd()) {
    EndStream();
    return false;
  }
  return true;
}

// One tick of typing: it either runs down the delay or works through the stream until a step
// reports that it is done.
void CMessageWindow::UpdateTyping() {
  if (m_countdown > 0) {
    uint32_t now = m_host->GetGameTime();
    // The unsigned difference read as signed survives a wrap of the clock: from 0xFFFFFFF0 to 0x10
    // is 32. A clock that went back takes nothing off.
    if (static_cast<int32_t>(now - m_lastTick) > 0) m_countdown -= static_cast<int32_t>(now - m_lastTick);
    m_lastTick = now;
    return;
  }
  // Reloaded before the stream is read, so that a message check run in this step can still
  // override it.
  m_countdown = IsFastForward() ? 0 : m_textDelay;
  // Shared by text and register typing, so a step that passes from one to the other still types
  // one character in all unless text is instant.
  int32_t typed = 0;
  while (m_textState == kTyping) {
    // Register mode is looked at before the end of the stream, since the register may still hold
    // characters when the stream has none.
    if (m_streamMode == kRegisterMode) {
      if (!TypeRegisterChars(typed)) return;
    } else if (m_streamMode == kTextMode) {
      if (!m_frame.m_shown) {
        if (!ConsumeHiddenText()) return;
      } else if (!TypeBurst(typed)) {
        return;
      }
    } else if (m_reader.AtEnd()) {
      EndStream();
      return;
    } else if (!RunControlCode()) {
      return;
    }
  }
}
