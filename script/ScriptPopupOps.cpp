// The choice popup's opcodes of the text family: its position and movability, size, skin, icon
// picture and items. Window numbers 0-4 are the message window's and leave the popup alone.
#include "script/ScriptEngine.h"

namespace {
constexpr uint8_t kFirstPopupWindow = 5;
}

uint32_t CScriptEngine::CmdSetPopupWindow(int) {
  const uint8_t window = ReadU8();
  const int32_t x = ReadValue(), y = ReadValue();
  const int32_t width = ReadValue(), height = ReadValue();
  const uint8_t flags = ReadU8();
  if (window < kFirstPopupWindow) return SkipInstruction();
  CScriptText& popup = m_host->GetText();
  popup.PopupSetMovable(flags & 1);
  if (flags & 2) {
    popup.PopupSetRequestedPos(x, y);
    if (!(flags & 8)) popup.PopupMoveTo(x, y);
  }
  if (flags & 4) popup.PopupSetSize(width, height);
  popup.PopupSetScriptVisible((flags & 16) ? 0 : 1);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetPopupSkin(int) {
  const uint8_t window = ReadU8();
  const uint8_t framed = ReadU8();
  const std::string name = ReadName();
  // A skin that cannot be set stops the game (the picture's message has been shown).
  if (window < kFirstPopupWindow || !m_host->GetText().PopupSetSkin(framed, name)) m_stopRequested = 1;
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadPopupItemImage(int) {
  const uint8_t window = ReadU8();
  const uint8_t cellSize = ReadU8();
  const std::string name = ReadName();
  if (window < kFirstPopupWindow || !m_host->GetText().PopupLoadItemImage(name, cellSize))
    m_stopRequested = 1;
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetPopupItem(int) {
  const uint8_t window = ReadU8();
  const uint8_t item = ReadU8();
  const int32_t iconRow = ReadValue();
  const int32_t x = ReadValue(), y = ReadValue();
  if (window >= kFirstPopupWindow) m_host->GetText().PopupSetItem(item, uint8_t(iconRow), x, y);
  return SkipInstruction();
}
