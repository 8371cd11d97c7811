// Text opcodes: message window, dialogue, fonts, popups and window choices.
// Not built yet: every handler skips its instruction by its length, like an opcode without
// a handler, so a scenario runs on past them until the family is filled in.
#include "script/ScriptEngine.h"
#include "script/ScriptOpTable.h"

void CScriptEngine::RegisterTextOps(CScriptOpTable& table) {
  table.Set(16, &CScriptEngine::CmdSetPopupWindow);
  table.Set(17, &CScriptEngine::CmdSetPopupSkin);
  table.Set(18, &CScriptEngine::CmdLoadPopupItemImage);
  table.Set(19, &CScriptEngine::CmdSetChoiceColours);
  table.Set(20, &CScriptEngine::CmdSetPopupItem);
  table.Set(21, &CScriptEngine::CmdAddChoice);
  table.Set(22, &CScriptEngine::CmdOpenChoices);
  table.Set(23, &CScriptEngine::CmdCloseChoices);
  table.Set(24, &CScriptEngine::CmdChoiceInput);
  table.Set(26, &CScriptEngine::CmdClearChoices);
  table.Set(27, &CScriptEngine::CmdShuffleChoices);
  table.Set(28, &CScriptEngine::CmdAddTextButton);
  table.Set(32, &CScriptEngine::CmdMoveMessageWindow);
  table.Set(33, &CScriptEngine::CmdCreateMessageFrame);
  table.Set(37, &CScriptEngine::CmdSetStringRegister);
  table.Set(38, &CScriptEngine::CmdSetTextDelay);
  table.Set(39, &CScriptEngine::CmdSetFontHeight);
  table.Set(40, &CScriptEngine::CmdSetFontStyle);
  table.Set(41, &CScriptEngine::CmdShowMessageWindow);
  table.Set(42, &CScriptEngine::CmdHideMessageWindow);
  table.Set(43, &CScriptEngine::CmdMessage);
  table.Set(44, &CScriptEngine::CmdTextWithoutVoice);
  table.Set(45, &CScriptEngine::CmdUserHideWindow);
  table.Set(46, &CScriptEngine::CmdUserShowWindow);
  table.Set(160, &CScriptEngine::CmdClearLog);
  table.Set(166, &CScriptEngine::CmdSetLogPitch);
  table.Set(173, &CScriptEngine::CmdSetFrameOrigin);
  table.Set(174, &CScriptEngine::CmdSetLogRect);
  table.Set(175, &CScriptEngine::CmdSetTextArea);
  table.Set(214, &CScriptEngine::CmdMultiLineText);
  table.Set(215, &CScriptEngine::CmdAddVoicePrefixes);
  table.Set(218, &CScriptEngine::CmdSetDefaultCharacter);
  table.Set(247, &CScriptEngine::CmdSetSaveTitle);
  table.Set(248, &CScriptEngine::CmdSetFontFlags);
  table.Set(249, &CScriptEngine::CmdSetTextColour);
}

uint32_t CScriptEngine::CmdSetPopupWindow(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetPopupSkin(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdLoadPopupItemImage(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetChoiceColours(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetPopupItem(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdAddChoice(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdOpenChoices(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdCloseChoices(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdChoiceInput(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdClearChoices(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdShuffleChoices(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdAddTextButton(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdMoveMessageWindow(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdCreateMessageFrame(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetStringRegister(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetTextDelay(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetFontHeight(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetFontStyle(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdShowMessageWindow(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdHideMessageWindow(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdMessage(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdTextWithoutVoice(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdUserHideWindow(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdUserShowWindow(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdClearLog(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetLogPitch(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetFrameOrigin(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetLogRect(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetTextArea(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdMultiLineText(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdAddVoicePrefixes(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetDefaultCharacter(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetSaveTitle(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetFontFlags(int) { return SkipInstruction(); }
uint32_t CScriptEngine::CmdSetTextColour(int) { return SkipInstruction(); }
