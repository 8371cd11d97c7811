// Text opcodes: the message window, its messages, choices, multi-line text, fonts and log, the
// save title. The popup opcodes are in ScriptPopupOps.cpp.
#include <algorithm>
#include <cstring>
#include <string>

#include "script/ScriptEngine.h"
#include "script/ScriptHost.h"
#include "script/ScriptText.h"

namespace {

// Windows 0-4 are the message window; higher numbers address the choice popup.
constexpr int32_t kMessageWindows = 5;

// Puts c0 in bits 0-7, c1 in bits 8-15 and c2 in bits 16-23, with the top byte zero: (255, 128, 0)
// gives 0x000080FF. Each part is cut to its low byte, not clamped, so 256 counts as 0 and -1 as
// 255.
uint32_t ColourOf(int32_t c0, int32_t c1, int32_t c2) {
  return uint32_t(c2 & 0xFF) << 16 | uint32_t(c1 & 0xFF) << 8 | uint32_t(c0 & 0xFF);
}

// The rectangle of ops 174 and 175, held to the screen.
SurfaceRect ClipToScreen(int32_t x, int32_t y, int32_t w, int32_t h) {
  // An origin past the far edge is pulled back onto it, so x = 900 with w = 50 gives left = right
  // = 800, an empty rectangle.
  int32_t left = std::min(x, 800);
  int32_t top = std::min(y, 600);
  // The sum is taken in 64 bits because left + w may pass the int32 range before the cap applies.
  // A negative width counts as 0, so right never falls below left: x = 700, w = 200 gives 800, and
  // x = 700, w = -5 gives 700.
  int32_t right = int32_t(std::min<int64_t>(int64_t{left} + std::max(w, 0), 800));
  int32_t bottom = int32_t(std::min<int64_t>(int64_t{top} + (h >= 1 ? h : 0), 600));
  return {left, top, right, bottom};
}

}  // namespace

uint32_t CScriptEngine::CmdSetChoiceColours(int) {
  uint8_t window = ReadU8();
  // Six colours of three raw bytes follow the window byte.
  uint32_t colours[6];
  for (uint32_t& c : colours) {
    // Three declarators in one statement are evaluated from left to right, which keeps the bytes
    // in stream order. Written as arguments of ColourOf, the reads could run in any order.
    uint8_t c0 = ReadU8(), c1 = ReadU8(), c2 = ReadU8();
    c = ColourOf(c0, c1, c2);
  }
  m_host->GetText().SetChoiceColours(window, colours);
  return SkipInstruction();
}

// Unlike CmdMoveMessageWindow, the choice opcodes pass the window number on without a range test,
// since numbers from 5 up are meaningful to them.
uint32_t CScriptEngine::CmdAddChoice(int) {
  uint8_t window = ReadU8();
  uint8_t item = ReadU8();
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  int32_t w = ReadValue();
  int32_t h = ReadValue();
  // The text runs to the instruction's end; it ends at its NUL when it has one.
  const char* bytes = reinterpret_cast<const char*>(m_scenarioBuffer.data() + m_pc);
  // The copy supplies the terminator that c_str() needs, and strnlen keeps the search from running
  // into the next instruction when the text has no NUL.
  std::string text(bytes, strnlen(bytes, GetRemaining()));
  m_host->GetText().AddChoice(window, item, text.c_str(), x, y, w, h);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdOpenChoices(int) {
  uint8_t window = ReadU8();
  int32_t count = ReadValue();
  uint8_t flags = ReadU8();
  m_host->GetText().OpenChoices(window, count, flags);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdCloseChoices(int) {
  m_host->GetText().CloseChoices(ReadU8());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdChoiceInput(int) {
  uint8_t window = ReadU8();
  uint16_t variable = ReadU16();
  // ChoiceInput is called for every mode; the low two bits just decide about waiting. Modes 0 and
  // 4 hold the script here by returning 1, while 1, 2, 3 and 5 go on to the next instruction.
  uint8_t mode = ReadU8();
  // Waiting for a pick needs a window to pick in; without one nothing would end the wait.
  if (m_host->GetText().ChoiceInput(window, variable, mode) && (mode & 3) == 0) return 1;
  return SkipInstruction();
}

// Covers windows 0-4 and so leaves the choice popup's entries alone.
uint32_t CScriptEngine::CmdClearChoices(int) {
  for (int32_t window = 0; window < kMessageWindows; ++window)
    m_host->GetText().ClearChoices(window);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdShuffleChoices(int) {
  for (int32_t window = 0; window < kMessageWindows; ++window)
    m_host->GetText().ShuffleChoices(window);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdAddTextButton(int) {
  uint8_t window = ReadU8();
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  int32_t w = ReadValue();
  int32_t h = ReadValue();
  // The label lies between the rectangle and the colours, so these reads have to stay in this
  // order.
  std::string label = ReadText(255);
  // Two colours of three full values, not bytes as in CmdSetChoiceColours; ColourOf cuts them down
  // to 8 bits.
  int32_t c[6];
  for (int32_t& v : c) v = ReadValue();
  m_host->GetText().AddTextButton(window, label.c_str(), x, y, w, h, ColourOf(c[0], c[1], c[2]),
                                  ColourOf(c[3], c[4], c[5]));
  return SkipInstruction();
}

// The operands are read before the window test. A number of 5 or more changes nothing, and the
// instruction still ends normally.
uint32_t CScriptEngine::CmdMoveMessageWindow(int) {
  uint8_t window = ReadU8();
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  if (window < kMessageWindows) m_host->GetText().MoveTo(window, x, y);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdCreateMessageFrame(int) {
  uint8_t window = ReadU8();
  // This byte is consumed and dropped; without the read the first name would start one byte early.
  ReadU8();
  std::string names[6];  // frame, button, mask, indicator, auto, skip
  names[0] = ReadLongName();
  // The names after the frame are optional and come in steps: button and mask together, then the
  // indicator, then auto, then skip. An instruction holding three names leaves the last three
  // empty.
  if (GetRemaining()) {
    names[1] = ReadLongName();
    names[2] = ReadLongName();
    if (GetRemaining()) names[3] = ReadLongName();
  }
  if (GetRemaining()) {
    names[4] = ReadLongName();
    if (GetRemaining()) names[5] = ReadLongName();
  }
  // A name that is absent or empty reaches CreateFrame as a null pointer. The other pointers refer
  // to the local strings and are good until this function returns.
  auto name = [&](int i) { return names[i].empty() ? nullptr : names[i].c_str(); };
  if (window < kMessageWindows)
    m_host->GetText().CreateFrame(window, name(0), name(1), name(2), name(3), name(4), name(5));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetStringRegister(int) {
  uint8_t window = ReadU8();
  uint8_t reg = ReadU8();
  // The register text is passed as a pointer into the scenario buffer with its length, because
  // nothing here ensures a NUL at the instruction's end.
  const char* text = reinterpret_cast<const char*>(m_scenarioBuffer.data() + m_pc);
  if (window < kMessageWindows)
    m_host->GetText().SetStringRegister(window, reg, text, int32_t(GetRemaining()));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetTextDelay(int) {
  uint8_t window = ReadU8();
  int32_t on = ReadValue();
  CScriptText& t = m_host->GetText();
  // The delay is half the text speed at this moment, in whole numbers: a speed of 15 gives 7.
  // Switching off passes 0.
  t.SetTextDelay(window, on != 0 ? t.GetTextSpeed() / 2 : 0);
  // One flag serves the whole engine, so it holds the switch of the latest call, whichever window
  // that named.
  m_textDelayOn = on != 0;
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetFontHeight(int) {
  uint8_t window = ReadU8();
  int32_t height = ReadValue();
  m_host->GetText().SetFontHeight(window, height);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetFontStyle(int) {
  uint8_t window = ReadU8();
  uint8_t bits = ReadU8();
  m_host->GetText().SetFontStyle(window, bits);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdShowMessageWindow(int) {
  uint8_t window = ReadU8();
  CScriptText& t = m_host->GetText();
  // The duration falls as the effect speed rises: 30 gives 140, 100 gives 0. While skipping, or
  // with mode bit 1 set, the window opens through OpenText without a duration.
  if (!IsSkipping(false) && !(GetModeBits() & 2))
    t.ShowWindow(window, (100 - m_host->GetSetting(ScriptSetting::EffectSpeed)) * 2);
  else
    t.OpenText(window);
  // Cleared on both paths; CmdHideMessageWindow leaves this field alone.
  m_abortPending = 0;
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdHideMessageWindow(int) {
  uint8_t window = ReadU8();
  CScriptText& t = m_host->GetText();
  // Same duration and same skip test as CmdShowMessageWindow, so a change to one belongs in the
  // other as well.
  if (!IsSkipping(false) && !(GetModeBits() & 2))
    t.HideWindow(window, (100 - m_host->GetSetting(ScriptSetting::EffectSpeed)) * 2);
  else
    t.CloseText(window);
  return SkipInstruction();
}

// Shared tail of CmdMessage and CmdTextWithoutVoice; m_pc must already stand on the first byte of
// the stream. With one byte or none left the length is 0. The result is 1 while the window types,
// otherwise that of SkipInstruction.
uint32_t CScriptEngine::StartMessage(uint8_t window, bool withId, uint32_t id) {
  // The stream runs to the instruction's end, without its last byte.
  int32_t length = std::max<int32_t>(int32_t(GetRemaining()) - 1, 0);
  const uint8_t* stream = m_scenarioBuffer.data() + m_pc;
  if (window >= kMessageWindows) return SkipInstruction();
  // The window marks the message read as it starts, so the number is in place first; without a
  // window to type into the instruction ends at once (nothing else would ever end it) and the
  // number stays as it was.
  uint32_t previous = m_messageId;
  // Without an id the text runs under the number of the message before it.
  if (withId) m_messageId = id;
  if (!m_host->GetText().StartText(window, stream, length)) {
    m_messageId = previous;
    return SkipInstruction();
  }
  return 1;  // the window ends the instruction when it has typed the stream
}

uint32_t CScriptEngine::CmdMessage(int) {
  // The id precedes the window in the stream, so it gets its own statement; two reads in one
  // argument list could run in either order.
  uint32_t id = ReadU32();
  return StartMessage(ReadU8(), true, id);
}

uint32_t CScriptEngine::CmdTextWithoutVoice(int) {
  uint8_t window = ReadU8();
  // OptionSwitch(6) is the switch that CmdSetOption calls number 7. The text is passed over when
  // voices are on and that switch is 0, the same state CmdJumpIfOption tests for option 1 with
  // value 0.
  if (m_host->GetSetting(ScriptSetting::VoiceEnabled) &&
      m_host->GetSetting(OptionSwitch(6)) == 0)
    return SkipInstruction();
  return StartMessage(window, false, 0);
}

uint32_t CScriptEngine::CmdUserHideWindow(int) {
  // The operand is read but has no influence: the slide is requested for any value, whereas
  // CmdUserShowWindow acts for 0-4 alone.
  ReadValue();
  m_host->GetText().UserSlide(1);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdUserShowWindow(int) {
  int32_t n = ReadValue();
  if (n >= 0 && n < kMessageWindows) m_host->GetText().UserSlide(0);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdClearLog(int) {
  m_host->GetText().ClearLog();
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetLogPitch(int) {
  // An unused byte, read so that the two 16-bit values after it are aligned.
  ReadU8();
  uint16_t pitch = ReadU16();
  uint16_t offset = ReadU16();
  m_host->GetText().SetLogPitch(pitch, offset);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetFrameOrigin(int) {
  int32_t window = ReadValue();
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  m_host->GetText().SetFrameOrigin(window, x, y);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetLogRect(int) {
  uint8_t window = ReadU8();
  int32_t v[4];
  for (int32_t& value : v) value = ReadValue();
  // The operands are origin and size, and ClipToScreen turns them into edges: 10, 20, 300, 100
  // becomes 10, 20, 310, 120.
  m_host->GetText().SetLogRect(window, ClipToScreen(v[0], v[1], v[2], v[3]));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetTextArea(int) {
  uint8_t window = ReadU8();
  int32_t v[4];
  for (int32_t& value : v) value = ReadValue();
  SurfaceRect r = ClipToScreen(v[0], v[1], v[2], v[3]);
  m_host->GetText().SetTextArea(window, r.left, r.top, r.right, r.bottom);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdAddVoicePrefixes(int) {
  int32_t character = ReadValue();
  uint16_t n = ReadU16();
  // The loop also stops when the instruction runs out of bytes, so a count larger than the list
  // adds just the prefixes that are there.
  for (uint16_t i = 0; i < n && GetRemaining(); ++i)
    m_host->GetText().AddVoicePrefix(character, ReadTerminatedString(13).c_str());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetDefaultCharacter(int) {
  m_host->GetText().SetDefaultCharacter(ReadValue());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetSaveTitle(int) {
  SetSaveTitle(ReadText(255).c_str());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetFontFlags(int) {
  uint8_t window = ReadU8();
  uint8_t bits = ReadU8();
  CScriptText& t = m_host->GetText();
  // Bits 0-2 drive flags 0-2, and a clear bit switches its flag off: bits = 5 sets flags 0 and 2
  // and clears flag 1.
  t.SetFontFlag(window, 0, bits & 1, 0);
  t.SetFontFlag(window, 1, (bits >> 1) & 1, 1);
  t.SetFontFlag(window, 2, (bits >> 2) & 1, 1);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetTextColour(int) {
  uint8_t window = ReadU8();
  uint8_t kind = ReadU8();
  int32_t c0 = ReadValue();
  int32_t c1 = ReadValue();
  int32_t c2 = ReadValue();
  m_host->GetText().SetColour(window, kind, ColourOf(c0, c1, c2));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdMultiLineText(int) {
  uint8_t window = ReadU8();
  uint8_t slot = ReadU8();
  const uint8_t* text = m_scenarioBuffer.data() + m_pc;
  int32_t length = int32_t(GetRemaining());
  CScriptText& t = m_host->GetText();
  // Slot 0 is the header and starts the typing; slots 1-31 just store their line and end at once,
  // and higher numbers are dropped.
  if (slot != 0) {
    if (slot < 32) t.SetMultiLineSlot(window, text, length, slot);  // the window has 32 slots
    return SkipInstruction();
  }
  // Without a window to type into nothing would end the instruction.
  if (!t.StartMultiLine(window, text, length)) return SkipInstruction();
  return 1;  // the window ends the instruction when the header is done
}
