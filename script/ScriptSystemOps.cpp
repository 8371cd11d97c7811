// Choice-area and system family: cursors, choice areas, the yes/no question, archive sets,
// timed waits and the script timer, permissions, other programs and documents. Everything
// outside the engine is reached through the host's CScriptSystem.
#include <cctype>

#include "platform/FilePath.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"

namespace {

// An area number as the area operands carry it: a byte, the low six bits.
int32_t AreaOf(uint8_t area) { return area & 63; }

// A link or default value taken modulo 64 with the sign of the value, as a byte (-1 is 255).
uint8_t LinkByte(int32_t value) { return uint8_t(int8_t(value % 64)); }

constexpr uint32_t kQuestionTextLimit = 255;
constexpr uint32_t kDocumentTextLimit = 255;

}  // namespace

// Only ASCII letters, digits, '_' and '-' pass, so "tool-2" is accepted while "tool.exe", anything
// with a path separator or space, and the empty name are refused.
bool IsBareProgramName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    // isalnum is undefined for negative values other than EOF, and a plain char holding a
    // Shift-JIS byte can be negative.
    unsigned char u = static_cast<unsigned char>(c);
    // The test against 0x80 keeps the answer independent of the locale, which may count higher
    // bytes as letters.
    if (!(std::isalnum(u) && u < 0x80) && c != '_' && c != '-') return false;
  }
  return true;
}

uint32_t CScriptEngine::CmdRunProgram(int) {
  const std::string name = ReadName();
  CScriptSystem& system = m_host->GetSystem();
  if (!IsBareProgramName(name)) {
    // Only plain names can be mapped to a program: anything else is not started.
    m_host->ShowMessage(FillShiftJisTemplate(SjisText("%s を実行することができませんでした。"), name).c_str(),
                        kScriptMessageStopIcon);
    return SkipInstruction();
  }
  // The instruction stays running while the program runs; OnIdleWait asks each pass.
  if (system.StartProgram(name)) return 1;
  // StartProgram has shown its own message by now, so the script just goes on.
  return SkipInstruction();
}

// Returns 0 while the program still runs. The pass that finds it ended closes the instruction
// CmdRunProgram left open and returns 1.
uint32_t CScriptEngine::PollProgramWait() {
  if (!m_host->GetSystem().PollProgram()) return 0;
  EndInstruction();
  return 1;
}

// The result of OpenDocument is dropped: a refused document neither stops the script nor shows a
// message from here.
uint32_t CScriptEngine::CmdOpenDocument(int) {
  const std::string text = ReadText(kDocumentTextLimit);
  m_host->GetSystem().OpenDocument(text);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadCursor(int) {
  const uint8_t kind = ReadU8();
  const std::string name = ReadName();
  m_host->GetSystem().LoadCursor(kind, name);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetCursor(int) {
  m_host->GetSystem().SetDefaultCursor(ReadU8());
  return SkipInstruction();
}

// Four zeros free the mouse; one non-zero edge is enough to confine it, as in 0, 0, 640, 480. The
// array lives on this stack frame, so the pointer is valid only during the call.
uint32_t CScriptEngine::CmdClipCursor(int) {
  int32_t ltrb[4];
  for (int32_t& v : ltrb) v = ReadValue();
  const bool any = ltrb[0] || ltrb[1] || ltrb[2] || ltrb[3];
  m_host->GetSystem().ClipCursor(any ? ltrb : nullptr);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdMoveCursor(int) {
  // Operands are read in separate statements because C++ leaves the evaluation order of call
  // arguments open, and x must be read before y.
  const int32_t x = ReadValue();
  const int32_t y = ReadValue();
  m_host->GetSystem().MoveCursor(x, y);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdGetCursor(int) {
  const int32_t variable = ReadValue();
  m_vars->Set(variable, m_host->GetSystem().GetCursorKind());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdDefineChoiceArea(int) {
  const int32_t area = AreaOf(ReadU8());
  ScriptChoiceArea def;
  def.left = ReadValue();
  def.top = ReadValue();
  def.right = ReadValue();
  def.bottom = ReadValue();
  def.usesVariable = ReadU8();
  def.index = ReadU16();
  def.red = ReadU8();
  def.green = ReadU8();
  def.blue = ReadU8();
  m_host->GetSystem().DefineChoiceArea(area, def);
  return SkipInstruction();
}

// Bit 1 of the flags chooses the waiting form. Flags 3 wait with rightCancels set; flags 5 poll
// with escapeCancels and onRelease both set. Bit 2 has no effect when waiting.
uint32_t CScriptEngine::CmdChoiceAreaInput(int) {
  const uint16_t areaVariable = ReadU16();
  const uint16_t codeVariable = ReadU16();
  const uint8_t count = ReadU8();
  const uint8_t flags = ReadU8();
  CScriptSystem& system = m_host->GetSystem();
  const uint8_t bit0 = flags & 1, bit2 = (flags >> 2) & 1;
  if (flags & 2) {
    // Waits: picking an area ends the instruction.
    system.BeginChoiceAreas(areaVariable, codeVariable, count, bit0);
    return 1;
  }
  // The polling form never holds the script: the instruction is skipped in the same pass, whether
  // or not an area was picked.
  system.PollChoiceArea(areaVariable, codeVariable, count, bit0, bit2);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLinkChoiceArea(int) {
  const int32_t area = AreaOf(ReadU8());
  uint8_t links[8];
  // The remainder keeps the sign, so 70 becomes link 6 and -1 becomes 255, the mark for no link.
  for (uint8_t& link : links) link = LinkByte(ReadValue());
  m_host->GetSystem().LinkChoiceArea(area, links);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdResetChoiceAreas(int) {
  // Masking with 63 as AreaOf does would turn -1 into area 63; the remainder leaves it at -1,
  // which keeps the default area, while 65 becomes 1.
  m_host->GetSystem().ResetChoiceAreas(ReadValue() % 64);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadChoiceLayout(int) {
  const std::string name = ReadLongName();
  const int32_t x = ReadValue();
  const int32_t y = ReadValue();
  if (!m_host->GetSystem().LoadChoiceLayout(name, x, y))
    m_host->ShowMessage(SjisText("選択レイアウト画像ロード失敗"), 0);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdFreeChoiceLayout(int) {
  m_host->GetSystem().FreeChoiceLayout();
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetChoiceArea(int) {
  ScriptChoiceRegion r;
  r.slot = ReadValue();
  r.left = ReadValue();
  r.top = ReadValue();
  r.width = ReadValue();
  r.height = ReadValue();
  r.startX = ReadValue();
  r.startY = ReadValue();
  r.value = ReadValue();
  r.onlyWhereDrawn = ReadValue();
  m_host->GetSystem().SetChoiceArea(r);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdAskQuestion(int) {
  const int32_t variable = ReadValue();
  // The text still has to be read, as the type byte comes after it.
  ReadText(kQuestionTextLimit);  // the question's picture comes from its type, not this text
  const uint8_t type = ReadU8();
  // Set before the screen is asked for, since StoreInputResult, which takes the answer, is given
  // only the value and not the variable.
  m_inputResultVariable = variable;
  // The confirm screen's answer ends the instruction; a screen that cannot open answers 0.
  if (m_host->GetSystem().AskQuestion(type, *this)) return 1;
  StoreInputResult(0);
  return 1;
}

void CScriptEngine::CmdSaveLoadSystem(uint8_t sub) {
  CScriptSystem& system = m_host->GetSystem();
  switch (sub) {
    // All seven operands are read before the slot is looked up. If its date cannot be read, the
    // six variables keep their old values.
    case 4: {
      const int32_t slot = ReadValue();
      int32_t variables[6];
      for (int32_t& v : variables) v = ReadValue();
      int32_t date[6];
      if (!m_host->GetSaves().ReadSlotDate(slot, date)) break;
      for (int i = 0; i < 6; ++i) m_vars->Set(variables[i], date[i]);
      break;
    }
    case 5: {
      const int32_t vramSlot = ReadValue(), x = ReadValue(), y = ReadValue();
      const int32_t saveSlot = ReadValue();
      uint8_t texts[2 * kSaveTextSize + 1] = {};
      if (!m_host->GetSaves().ReadSlotTexts(saveSlot, texts)) break;
      // The buffer has room for two blocks of kSaveTextSize bytes. Ending the first one here means
      // only that block is drawn, at most kSaveTextSize - 1 bytes of it.
      texts[kSaveTextSize - 1] = 0;
      system.DrawTextVram(vramSlot, x, y, reinterpret_cast<const char*>(texts));
      break;
    }
    case 6: {
      const int32_t bytesPerLine = ReadValue(), firstIndented = ReadValue();
      const int32_t indent = ReadValue(), maximum = ReadValue(), flag = ReadValue();
      system.SetTextLayout(bytesPerLine, firstIndented, indent, maximum, flag != 0);
      break;
    }
    case 7: {
      const int32_t screen = ReadValue();
      const int32_t type = ReadValue();
      // Both numbers are shifted for the interface: screen 1 with type 0 arrives as screen 0 with
      // type 5.
      system.SetScreenType(screen - 1, type + 5);
      break;
    }
    case 8: {
      const int32_t screen = ReadValue();
      const uint16_t n = ReadU16();
      // The strings follow one another in the script, so each read starts where the last ended.
      // The limit is the largest 32-bit value, and a count of 0 reads none.
      for (uint16_t i = 0; i < n; ++i)
        system.SetScreenResourceName(screen, i, ReadTerminatedString(0xFFFFFFFFu));
      break;
    }
    default:
      break;
  }
}

// Kind 3 and every value above 5 fall to the default and reopen the data set.
uint32_t CScriptEngine::CmdReopenArchive(int) {
  const uint8_t kind = ReadU8();
  const std::string name = ReadName();
  ScriptArchiveKind set;
  const char* message;
  switch (kind) {
    case 0: set = ScriptArchiveKind::Scenario, message = "シナリオファイル %s が使用できません。"; break;
    case 1: set = ScriptArchiveKind::Image, message = "グラフィックファイル %s が使用できません。"; break;
    case 2: set = ScriptArchiveKind::Effect, message = "効果音ファイル %s が使用できません。"; break;
    case 4: set = ScriptArchiveKind::Voice, message = "音声ファイル %s が使用できません。"; break;
    case 5: set = ScriptArchiveKind::Music, message = "音楽ファイル %s が使用できません。"; break;
    default: set = ScriptArchiveKind::Data, message = "データファイル %s が使用できません。"; break;
  }
  // A name that is absolute or climbs out of its folder is unusable like a missing one.
  const bool refused = IsRefusedGameName(name);
  // A refused name leaves the current music file open; otherwise it is closed before the set is
  // reopened, and the flag is cleared to match.
  if (!refused && set == ScriptArchiveKind::Music && m_bgmFileOpen) {
    m_host->GetSound().CloseMusicFile();
    m_bgmFileOpen = 0;
  }
  // The short circuit keeps a refused name from ever reaching ReopenArchive. Both failures share
  // the message and request a stop.
  if (refused || !m_host->GetSystem().ReopenArchive(set, name)) {
    m_stopRequested = 1;
    m_host->ShowMessage(FillShiftJisTemplate(SjisText(message), name).c_str(), 0);
  }
  return SkipInstruction();
}

// Waits d from now: at game time 1000 with d = 500 the deadline is 1500. It also replaces the base
// and offset that a later CmdWaitUntil counts from.
uint32_t CScriptEngine::CmdWait(int) {
  const int32_t d = ReadValue();
  m_timeOffset = 0;
  m_timeBase = m_host->GetGameTime();
  m_waitUntil = m_timeBase + m_timeOffset + uint32_t(d);
  m_state = kStateTimedWait;
  return 1;
}

// Starts the script timer without waiting; CmdWaitUntil adds its own value to this base and
// offset.
uint32_t CScriptEngine::CmdSetTimeBase(int) {
  m_timeOffset = uint32_t(ReadValue());
  m_timeBase = m_host->GetGameTime();
  return SkipInstruction();
}

// The deadline counts from the stored base, not from now: base 1000, offset 200 and d = 300 give
// 1500, however long the instructions in between took. The base stays put, so successive waits do
// not drift.
uint32_t CScriptEngine::CmdWaitUntil(int) {
  const int32_t d = ReadValue();
  m_waitUntil = m_timeBase + m_timeOffset + uint32_t(d);
  m_state = kStateTimedWait;
  return 1;
}

uint32_t CScriptEngine::CmdSetMenuAllowed(int) {
  m_host->GetSystem().SetMenuAllowed(ReadU8() != 0);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetSaveAllowed(int) {
  const uint8_t v = ReadU8();
  // 0 forbids saving, 1 allows it with alsoLoad set, and any other value, such as 2, allows it
  // with alsoLoad clear.
  m_host->GetSystem().SetSaveAllowed(v != 0, v == 1);
  return SkipInstruction();
}
