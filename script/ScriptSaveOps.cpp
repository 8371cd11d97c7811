// Saved-games and system-area family: the save texts, ops 56, 57 and 72-74 on the stored flags
// and variables, op 239's save, load and copies from slots, and the answer of a question. The
// save file is reached only through the host's CScriptSaves.
#include <algorithm>
#include <cstring>

#include "script/ScriptEngine.h"

namespace {

// Copying ends at the first zero byte or after `limit` bytes, whichever comes first, so a full
// field without a terminator is not read past its end.
std::string FirstBytes(const char* text, size_t limit) {
  return std::string(text, strnlen(text, limit));
}

}  // namespace

// A null title clears the stored one, whereas SetSaveSubtitle refuses a null and keeps what it
// had. The cut at kSaveTextSize - 1 leaves one byte of the fixed field for the terminator.
void CScriptEngine::SetSaveTitle(const char* text) {
  m_saveTitle = text ? FirstBytes(text, kSaveTextSize - 1) : std::string();
}

bool CScriptEngine::SetSaveSubtitle(const char* text) {
  if (!text) return false;
  m_saveSubtitle = FirstBytes(text, kSaveTextSize - 1);
  return true;
}

// `out` must hold 2 * kSaveTextSize bytes: the title fills the first half and the subtitle the
// second. Clearing the block first supplies both terminators and the zero padding, because each
// copy stops one byte short of its half.
void CScriptEngine::GetSaveText(uint8_t* out) const {
  std::memset(out, 0, 2 * kSaveTextSize);
  std::memcpy(out, m_saveTitle.data(), std::min<size_t>(m_saveTitle.size(), kSaveTextSize - 1));
  std::memcpy(out + kSaveTextSize, m_saveSubtitle.data(),
              std::min<size_t>(m_saveSubtitle.size(), kSaveTextSize - 1));
}

// Takes the layout GetSaveText writes, so `texts` must have both halves; the subtitle is found by
// its fixed offset, not by the end of the title.
void CScriptEngine::SetSaveTexts(const uint8_t* texts) {
  const char* p = reinterpret_cast<const char*>(texts);
  m_saveTitle = FirstBytes(p, kSaveTextSize - 1);
  m_saveSubtitle = FirstBytes(p + kSaveTextSize, kSaveTextSize - 1);
}

// The variable is set before the instruction ends, so the script finds the answer there when it
// goes on.
void CScriptEngine::StoreInputResult(int32_t value) {
  m_vars->Set(m_inputResultVariable, value);
  EndInstruction();
}

// The operands go into locals one statement at a time because C++ does not fix the order in which
// call arguments are evaluated; reading them inside the call could swap first and last.
uint32_t CScriptEngine::CmdSaveFlagRange(int) {
  const uint16_t first = ReadU16();
  const uint16_t last = ReadU16();
  m_host->GetSaves().SaveFlagRange(first, last);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadFlagRange(int) {
  const uint16_t first = ReadU16();
  const uint16_t last = ReadU16();
  m_host->GetSaves().LoadFlagRange(first, last);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdAllocSystemArea(int) {
  const uint16_t flagCount = ReadU16();
  const uint16_t variableCount = ReadU16();
  m_host->GetSaves().AllocSystemArea(flagCount, variableCount);
  return SkipInstruction();
}

// The stored index comes first in the script for both directions. Here it is the destination; in
// CmdLoadFromSystemArea the same first operand is the source.
uint32_t CScriptEngine::CmdStoreToSystemArea(int) {
  const int32_t storedIndex = ReadValue();
  const int32_t liveIndex = ReadValue();
  const int32_t count = ReadValue();
  const uint8_t kind = ReadU8();
  m_host->GetSaves().StoreRangeToSystemArea(storedIndex, liveIndex, count, kind);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadFromSystemArea(int) {
  const int32_t storedIndex = ReadValue();
  const int32_t liveIndex = ReadValue();
  const int32_t count = ReadValue();
  const uint8_t kind = ReadU8();
  m_host->GetSaves().LoadRangeFromSystemArea(storedIndex, liveIndex, count, kind);
  return SkipInstruction();
}

// The first byte picks the sub-command, and each branch reads its own operands after it. An
// unknown number does nothing and the instruction is skipped.
uint32_t CScriptEngine::CmdSaveLoad(int) {
  CScriptSaves& saves = m_host->GetSaves();
  const uint8_t sub = ReadU8();
  switch (sub) {
    // The result of the save is dropped, so the script is not told here whether it worked.
    case 1: {
      const int32_t slot = ReadValue();
      const int32_t vramSlot = ReadValue();
      saves.SaveSlot(slot, vramSlot);
      break;
    }
    case 2:
      // A load that succeeds has restarted the engine with "LOAD" at its start.
      saves.LoadSlot(ReadValue());
      break;
    case 3:
      CmdCopyFromSlots(saves);
      break;
    // Sub-commands 4 to 8 share one handler, which is given the number because that byte has
    // already been read.
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      CmdSaveLoadSystem(sub);
      break;
    default:
      break;
  }
  return SkipInstruction();
}

// A second selector byte follows sub-command 3. Declarators in one declaration are initialised
// from left to right, so these lines read the operands in script order: destination, slot, source,
// then count.
void CScriptEngine::CmdCopyFromSlots(CScriptSaves& saves) {
  switch (ReadU8()) {
    case 0: {
      const int32_t dst = ReadValue(), slot = ReadValue(), src = ReadValue();
      const int32_t count = ReadValue(), mode = ReadValue();
      saves.CopyFlagsFromSlot(dst, slot, src, count, mode);
      break;
    }
    case 1: {
      const int32_t dst = ReadValue(), slot = ReadValue(), src = ReadValue();
      const int32_t count = ReadValue();
      saves.CopyVariablesFromSlot(dst, slot, src, count);
      break;
    }
    case 2: {
      const int32_t first = ReadValue(), slot = ReadValue();
      const int32_t count = ReadValue(), mode = ReadValue();
      saves.CopySlotPresence(first, slot, count, mode);
      break;
    }
    case 3:
      saves.StoreLatestSlot(ReadValue());
      break;
    default:
      break;
  }
}
