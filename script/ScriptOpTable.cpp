// The one opcode table. A row without a handler is an opcode whose handler is not written yet:
// the engine skips it by its length until the row names its handler. Opcodes without a row have
// no meaning and are skipped the same way.
#include "script/ScriptOpTable.h"

#include <cctype>

#include "script/ScriptEngine.h"

namespace {

using F = ScriptFamily;
using E = CScriptEngine;
constexpr ScriptHandler kNotBuilt = nullptr;
// Compared by address in StateOf, so a row counts as having no effect only if it names exactly
// this handler. CmdNop must not become virtual: C++ leaves the equality of pointers to virtual
// member functions unspecified. The rows that use it carry a null name, which keeps them out of
// name lookup.
constexpr ScriptHandler kNoEffect = &E::CmdNop;

// Source form of one table entry. A row leaves out the state, because StateOf derives it from the
// handler and the two therefore cannot disagree. GetTable files rows by opcode, so their order in
// kRows matters only if an opcode appears twice: the later row would then replace the earlier one
// without any notice.
struct Row {
  // Used directly as the index into m_entries. The eight-bit type keeps it within 0 to 255, the
  // range Find walks, and a constant such as 256 in a row is a narrowing error that stops the
  // build.
  uint8_t opcode;
  // Null for an opcode that cannot be looked up by name. Otherwise a string literal, which lives
  // as long as the program, so the entry can keep the pointer. Names must differ by more than
  // letter case, since Find ignores case and stops at the lowest matching opcode.
  const char* name;
  // The no-effect rows are filed under Control as well, so that family alone does not show that an
  // opcode does anything.
  ScriptFamily family;
  ScriptHandler handler;
  // Lets opcodes share one handler: 51 and 59 both name CmdJumpIfFlag with 0 and 1, and 54 and 60
  // do the same with CmdJumpIfPattern. A row that omits it gets 0.
  int arg = 0;
};

// clang-format off
const Row kRows[] = {
    {0, "Quit", F::Control, &E::CmdQuit},
    {1, "JumpScenario", F::Control, &E::CmdJumpScenario},
    {2, "CallScenario", F::Control, &E::CmdCallScenario},
    {3, "ReturnScenario", F::Control, &E::CmdReturnScenario},
    {4, "Goto", F::Control, &E::CmdGoto},
    {5, "Gosub", F::Control, &E::CmdGosub},
    {6, "Return", F::Control, &E::CmdReturn},
    {7, "GotoIndexed", F::Control, &E::CmdGotoIndexed},
    {8, "GosubIndexed", F::Control, &E::CmdGosubIndexed},
    {9, "RunProgram", F::System, &E::CmdRunProgram},
    {10, "OpenDocument", F::System, &E::CmdOpenDocument},
    {16, "SetPopupWindow", F::Text, &E::CmdSetPopupWindow},
    {17, "SetPopupSkin", F::Text, &E::CmdSetPopupSkin},
    {18, "LoadPopupItemImage", F::Text, &E::CmdLoadPopupItemImage},
    {19, "SetChoiceColours", F::Text, &E::CmdSetChoiceColours},
    {20, "SetPopupItem", F::Text, &E::CmdSetPopupItem},
    {21, "AddChoice", F::Text, &E::CmdAddChoice},
    {22, "OpenChoices", F::Text, &E::CmdOpenChoices},
    {23, "CloseChoices", F::Text, &E::CmdCloseChoices},
    {24, "ChoiceInput", F::Text, &E::CmdChoiceInput},
    {26, "ClearChoices", F::Text, &E::CmdClearChoices},
    {27, "ShuffleChoices", F::Text, &E::CmdShuffleChoices},
    {28, "AddTextButton", F::Text, &E::CmdAddTextButton},
    {32, "MoveMessageWindow", F::Text, &E::CmdMoveMessageWindow},
    {33, "CreateMessageFrame", F::Text, &E::CmdCreateMessageFrame},
    {34, nullptr, F::Control, kNoEffect},
    {35, nullptr, F::Control, kNoEffect},
    {36, nullptr, F::Control, kNoEffect},
    {37, "SetStringRegister", F::Text, &E::CmdSetStringRegister},
    {38, "SetTextDelay", F::Text, &E::CmdSetTextDelay},
    {39, "SetFontHeight", F::Text, &E::CmdSetFontHeight},
    {40, "SetFontStyle", F::Text, &E::CmdSetFontStyle},
    {41, "ShowMessageWindow", F::Text, &E::CmdShowMessageWindow},
    {42, "HideMessageWindow", F::Text, &E::CmdHideMessageWindow},
    {43, "Message", F::Text, &E::CmdMessage},
    {44, "TextWithoutVoice", F::Text, &E::CmdTextWithoutVoice},
    {45, "UserHideWindow", F::Text, &E::CmdUserHideWindow},
    {46, "UserShowWindow", F::Text, &E::CmdUserShowWindow},
    {48, "AllocFlags", F::Variable, &E::CmdAllocFlags},
    {49, "SetFlag", F::Variable, &E::CmdSetFlag},
    {50, "SetFlagRange", F::Variable, &E::CmdSetFlagRange},
    {51, "JumpIfFlag", F::Variable, &E::CmdJumpIfFlag, 0},
    {52, "CopyFlags", F::Variable, &E::CmdCopyFlags},
    {53, "DefinePattern", F::Variable, &E::CmdDefinePattern},
    {54, "JumpIfPattern", F::Variable, &E::CmdJumpIfPattern, 0},
    {55, "SetOption", F::Variable, &E::CmdSetOption},
    {56, "SaveFlagRange", F::Saves, &E::CmdSaveFlagRange},
    {57, "LoadFlagRange", F::Saves, &E::CmdLoadFlagRange},
    {58, "JumpIfOption", F::Variable, &E::CmdJumpIfOption},
    {59, "JumpIfFlagClear", F::Variable, &E::CmdJumpIfFlag, 1},
    {60, "JumpIfPatternMode", F::Variable, &E::CmdJumpIfPattern, 1},
    {64, "AllocVars", F::Variable, &E::CmdAllocVars},
    {65, "SetVar", F::Variable, &E::CmdSetVar},
    {66, "IncVar", F::Variable, &E::CmdIncVar},
    {67, "DecVar", F::Variable, &E::CmdDecVar},
    {68, "Evaluate", F::Variable, &E::CmdEvaluate},
    {69, "FillVars", F::Variable, &E::CmdFillVars},
    {70, "MoveVars", F::Variable, &E::CmdMoveVars},
    {71, "Compare", F::Variable, &E::CmdCompare},
    {72, "AllocSystemArea", F::Saves, &E::CmdAllocSystemArea},
    {73, "StoreToSystemArea", F::Saves, &E::CmdStoreToSystemArea},
    {74, "LoadFromSystemArea", F::Saves, &E::CmdLoadFromSystemArea},
    {75, "QueryStatus", F::Variable, &E::CmdQueryStatus},
    {76, "SetStatus", F::Variable, &E::CmdSetStatus},
    {80, "SetupVram", F::Display, &E::CmdSetupVram},
    {81, "ShowVram", F::Display, &E::CmdShowVram},
    {82, "HideDisplay", F::Display, &E::CmdHideDisplay},
    {83, "FillVram", F::Display, &E::CmdFillVram},
    {84, "FadeVram", F::Display, &E::CmdFadeVram},
    {85, "FadeScreen", F::Display, &E::CmdFadeScreen},
    {86, "LoadImage", F::Display, &E::CmdLoadImage},
    {87, "CopyVram", F::Display, &E::CmdCopyVram},
    {88, "FillRect", F::Display, &E::CmdFillRect},
    {89, "SetTextSize", F::Display, &E::CmdSetTextSize},
    {90, "SetTextStyle", F::Display, &E::CmdSetTextStyle},
    {91, "DrawTextStream", F::Display, &E::CmdDrawTextStream},
    {92, "StartMovie", F::Movie, &E::CmdStartMovie},
    {93, "DrawMovieFinalFrame", F::Movie, &E::CmdDrawMovieFinalFrame},
    {94, "TransitionWithMusic", F::Display, &E::CmdTransitionWithMusic},
    {95, "TransitionStopMusic", F::Display, &E::CmdTransitionStopMusic},
    {96, "RuleTransition", F::Display, &E::CmdRuleTransition},
    {97, "StretchVram", F::Display, &E::CmdStretchVram},
    {98, "ScrollBox", F::Display, &E::CmdScrollBox},
    {99, "Quake", F::Display, &E::CmdQuake},
    {100, nullptr, F::Control, kNoEffect},
    {101, "LoadMovie", F::Movie, &E::CmdLoadMovie},
    {102, nullptr, F::Control, kNoEffect},
    {103, nullptr, F::Control, kNoEffect},
    {104, nullptr, F::Control, kNoEffect},
    {105, "ReleaseMovie", F::Movie, &E::CmdReleaseMovie},
    {111, "DrawThumbnail", F::Display, &E::CmdDrawThumbnail},
    {112, "LoadMusic", F::Sound, &E::CmdLoadMusic},
    {113, "PlayMusic", F::Sound, &E::CmdPlayMusic},
    {114, "FadeOutMusic", F::Sound, &E::CmdFadeOutMusic},
    {115, "StopMusic", F::Sound, &E::CmdStopMusic},
    {116, "LoadEffectChannel", F::Sound, &E::CmdLoadEffectChannel},
    {117, "PlayEffect", F::Sound, &E::CmdPlayEffect},
    {118, "ReleaseEffectChannel", F::Sound, &E::CmdReleaseEffectChannel},
    {119, "PlayVoice", F::Sound, &E::CmdPlayVoice},
    {120, "LoadVoice", F::Sound, &E::CmdLoadVoice},
    {121, "StopVoice", F::Sound, &E::CmdStopVoice},
    {122, "WaitVoice", F::Sound, &E::CmdWaitVoice},
    {123, "StopEffect", F::Sound, &E::CmdStopEffect},
    {124, "GetMusicPosition", F::Sound, &E::CmdGetMusicPosition},
    {125, "GetChannelPosition", F::Sound, &E::CmdGetChannelPosition},
    {126, "GetVoicePosition", F::Sound, &E::CmdGetVoicePosition},
    {127, "RememberVoice", F::Sound, &E::CmdRememberVoice},
    {128, "LoadCursor", F::System, &E::CmdLoadCursor},
    {129, "SetCursor", F::System, &E::CmdSetCursor},
    {130, "ClipCursor", F::System, &E::CmdClipCursor},
    {131, "MoveCursor", F::System, &E::CmdMoveCursor},
    {132, "DefineChoiceArea", F::System, &E::CmdDefineChoiceArea},
    {133, "ChoiceAreaInput", F::System, &E::CmdChoiceAreaInput},
    {134, nullptr, F::Control, kNoEffect},
    {135, nullptr, F::Control, kNoEffect},
    {136, "LinkChoiceArea", F::System, &E::CmdLinkChoiceArea},
    {137, "ResetChoiceAreas", F::System, &E::CmdResetChoiceAreas},
    {138, "LoadChoiceLayout", F::System, &E::CmdLoadChoiceLayout},
    {139, "FreeChoiceLayout", F::System, &E::CmdFreeChoiceLayout},
    {140, "SetChoiceArea", F::System, &E::CmdSetChoiceArea},
    {141, "WaitClick", F::ClickWait, &E::CmdWaitClick},
    {142, "GetCursor", F::System, &E::CmdGetCursor},
    {144, "SetCdOptions", F::Sound, &E::CmdSetCdOptions},
    {145, "PlayCdTrack", F::Sound, &E::CmdPlayCdTrack},
    {146, "StopCd", F::Sound, &E::CmdStopCd},
    {159, "SetMasterVolume", F::Sound, &E::CmdSetMasterVolume},
    {160, "ClearLog", F::Text, &E::CmdClearLog},
    {161, nullptr, F::Control, kNoEffect},
    {162, nullptr, F::Control, kNoEffect},
    {163, "BeginReadCheck", F::Variable, &E::CmdBeginReadCheck},
    {164, "MarkRead", F::Variable, &E::CmdMarkRead},
    {165, "LoadMessageFlags", F::Variable, &E::CmdLoadMessageFlags},
    {166, "SetLogPitch", F::Text, &E::CmdSetLogPitch},
    {167, "TestMessageRead", F::Variable, &E::CmdTestMessageRead},
    {173, "SetFrameOrigin", F::Text, &E::CmdSetFrameOrigin},
    {174, "SetLogRect", F::Text, &E::CmdSetLogRect},
    {175, "SetTextArea", F::Text, &E::CmdSetTextArea},
    {176, nullptr, F::Control, kNoEffect},
    {177, nullptr, F::Control, kNoEffect},
    {179, "AskQuestion", F::System, &E::CmdAskQuestion},
    {180, "SetSampleRate", F::Sound, &E::CmdSetSampleRate},
    {188, "RestoreDisplay", F::Display, &E::CmdRestoreDisplay},
    {189, "SetWaitCursors", F::ClickWait, &E::CmdSetWaitCursors},
    {190, "RestoreSound", F::Sound, &E::CmdRestoreSound},
    {191, nullptr, F::Control, kNoEffect},
    {214, "MultiLineText", F::Text, &E::CmdMultiLineText},
    {215, "AddVoicePrefixes", F::Text, &E::CmdAddVoicePrefixes},
    {218, "SetDefaultCharacter", F::Text, &E::CmdSetDefaultCharacter},
    {224, nullptr, F::Control, kNoEffect},
    {225, nullptr, F::Control, kNoEffect},
    {226, nullptr, F::Control, kNoEffect},
    {227, nullptr, F::Control, kNoEffect},
    {228, nullptr, F::Control, kNoEffect},
    {229, "OpenSaveLoadScreen", F::System, &E::CmdOpenSaveLoadScreen},
    {230, "OpenOptionsScreen", F::System, &E::CmdOpenOptionsScreen},
    {231, nullptr, F::Control, kNoEffect},
    {232, nullptr, F::Control, kNoEffect},
    {233, "OpenTitleScreen", F::System, &E::CmdOpenTitleScreen},
    {234, "SetImageName", F::Display, &E::CmdSetImageName},
    {235, "ClearImageName", F::Display, &E::CmdClearImageName},
    {239, "SaveLoad", F::Saves, &E::CmdSaveLoad},  // sub-commands 4-8 serve the system screens
    {240, "ReopenArchive", F::System, &E::CmdReopenArchive},
    {241, "Wait", F::System, &E::CmdWait},
    {242, nullptr, F::Control, kNoEffect},
    {243, "PlayAvi", F::Movie, &E::CmdPlayAvi},
    {244, "SetMenuAllowed", F::System, &E::CmdSetMenuAllowed},
    {245, "SetSaveAllowed", F::System, &E::CmdSetSaveAllowed},
    {247, "SetSaveTitle", F::Text, &E::CmdSetSaveTitle},
    {248, "SetFontFlags", F::Text, &E::CmdSetFontFlags},
    {249, "SetTextColour", F::Text, &E::CmdSetTextColour},
    {250, "SetTimeBase", F::System, &E::CmdSetTimeBase},
    {251, "WaitUntil", F::System, &E::CmdWaitUntil},
    {252, "GetElapsed", F::Variable, &E::CmdGetElapsed},
    {253, nullptr, F::Control, kNoEffect},
    {255, "Halt", F::Control, &E::CmdHalt},
};
// clang-format on

ScriptOpState StateOf(const Row& row) {
  // A null handler is the only sign of an unwritten opcode; the name and family play no part, so
  // such a row can already be found by name.
  if (!row.handler) return ScriptOpState::NotBuilt;
  // Any handler other than CmdNop counts as built, even when several rows share it. Opcode 59 is
  // Built through CmdJumpIfFlag, while opcode 34 is NoEffect.
  return row.handler == kNoEffect ? ScriptOpState::NoEffect : ScriptOpState::Built;
}

// Compares a counted string with a terminated one, ignoring letter case. `b` must not be null,
// because it is read as soon as `a` has a character and again at the end; Find tests for that
// before calling.
bool SameName(std::string_view a, const char* b) {
  // Declared outside the loop because the final test needs the position where the comparison
  // stopped.
  size_t i = 0;
  // Stops at the end of whichever string is shorter. The length of `a` is tested first because a
  // string_view need not end in a zero byte. The casts to uint8_t matter where char is signed:
  // std::tolower is undefined for negative values other than EOF, which bytes from 0x80 up would
  // otherwise become.
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  // Both strings must end together, or a prefix would pass. With "wait" against "WaitClick" the
  // loop ends at i = 4, the end of `a`, but b[4] is 'C', so the result is false; against "Wait"
  // b[4] is the terminator and the result is true. Reading b[i] is within bounds because the loop
  // never steps past the terminator.
  return i == a.size() && !b[i];
}

}  // namespace

// Looks a name up by trying the entries in opcode order, comparing whole names without regard to
// case. "return" passes over ReturnScenario at 3 and gives 6. An empty name gives -1, since no row
// has an empty one. Each call is a linear search, so code that needs the same opcode repeatedly
// does better to keep the result.
int CScriptOpTable::Find(std::string_view name) const {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  // The null test must come before SameName, as the no-effect entries have no name to read.
  for (int op = 0; op < 256; ++op)
    if (m_entries[op].name && SameName(name, m_entries[op].name)) return op;
  // -1 lies outside the opcode range. 0 is a valid result, the opcode of Quit, so callers must
  // compare with -1 and not treat the result as true or false.
  return -1;
}

// Gives access to the one shared table, building it on the first call. The reference stays valid
// until static objects are destroyed at program exit.
const CScriptOpTable& CScriptOpTable::GetTable() {
  // The lambda fills a local table that becomes const once returned. C++ runs the initializer of a
  // local static once, even if several threads arrive together, and nothing here changes the table
  // afterwards, so later reads need no lock.
  static const CScriptOpTable table = [] {
    CScriptOpTable t;
    // Spreads the compact rows over the array so that an opcode is its own index. The row for 59
    // becomes m_entries[59] with state Built and arg 1. Opcodes without a row, such as 11, keep
    // the entry that constructing `t` gave them.
    for (const Row& row : kRows)
      t.m_entries[row.opcode] = ScriptOpEntry{row.name, row.family, StateOf(row), row.handler, row.arg};
    return t;
  }();
  return table;
}
