// Choice-area and system opcodes against a recording main window: operand decoding, the waits
// of ops 133, 179 and 9, the question that cannot open, op 239's sub-commands 4-8, archive sets
// reopened or refused, and the timers across the clock's wrap.
#include <gtest/gtest.h>

#include <string>

#include "script/ScriptEngine.h"
#include "tests/support/ScriptFakes.h"
#include "tests/support/ScriptTestRig.h"

namespace {

// The host comes before the engine because the engine is built with its address. Each case makes a
// new rig, so variables, messages and recorded calls do not carry over from one to the next.
struct Rig {
  CScriptTestHost host;
  CScriptEngine engine{&host};

  void Run(const std::string& source) { RunScriptOps(host, engine, source); }
  std::string Calls() const { return host.m_log.Calls(); }
  int32_t Var(int32_t i) { return engine.GetVars()->Get(i); }
};

// Area numbers are reduced modulo 64 in some ops only: DefineChoiceArea turns 65 into 1 and
// ResetChoiceAreas turns 70 into 6 but keeps -1, while SetChoiceArea hands over 130 unchanged.
TEST(SystemOps, OperandsReachTheMainWindow) {
  struct Case {
    // Flag operands are split or reduced to 0 and 1. ChoiceAreaInput with 5 passes bit 0 and bit 2
    // as 1,1. SetSaveAllowed passes 1 first for any tested value but 0, and 1 second for the value
    // 1 alone, so 2 gives (1,0).
    const char* source;
    const char* expected;
  } cases[] = {
      {"LoadCursor u8:3 name:\"HAND\"", "LoadCursor(3,HAND)"},
      {"SetCursor u8:2", "SetDefaultCursor(2)"},
      {"ClipCursor v:0 v:0 v:0 v:0", "ClipCursor(free)"},
      // Any non-zero value confines, even a rectangle without area.
      {"ClipCursor v:0 v:0 v:0 v:1", "ClipCursor(0,0,0,1)"},
      {"ClipCursor v:10 v:20 v:790 v:580", "ClipCursor(10,20,790,580)"},
      {"MoveCursor v:400 v:-3", "MoveCursor(400,-3)"},
      {"DefineChoiceArea u8:65 v:1 v:2 v:3 v:4 u8:1 u16:300 u8:10 u8:20 u8:30",
       "DefineChoiceArea(1,1,2,3,4,1,300,10,20,30)"},
      {"ChoiceAreaInput u16:5 u16:6 u8:4 u8:0", "PollChoiceArea(5,6,4,0,0)"},
      {"ChoiceAreaInput u16:5 u16:6 u8:4 u8:5", "PollChoiceArea(5,6,4,1,1)"},
      // Links keep the sign of the value modulo 64: -1 and -65 are stored as 255.
      {"LinkChoiceArea u8:2 v:1 v:-1 v:70 v:-65 v:63 v:64 v:0 v:-2",
       "LinkChoiceArea(2,1,255,6,255,63,0,0,254)"},
      {"ResetChoiceAreas v:-1", "ResetChoiceAreas(-1)"},
      {"ResetChoiceAreas v:70", "ResetChoiceAreas(6)"},
      {"LoadChoiceLayout name:\"MAP\" v:10 v:20", "LoadChoiceLayout(MAP,10,20)"},
      {"FreeChoiceLayout", "FreeChoiceLayout()"},
      {"SetChoiceArea v:130 v:1 v:2 v:3 v:4 v:5 v:6 v:7 v:1", "SetChoiceArea(130,1,2,3,4,5,6,7,1)"},
      {"SaveLoad u8:6 v:40 v:2 v:4 v:200 v:3", "SetTextLayout(40,2,4,200,1)"},
      {"SaveLoad u8:7 v:2 v:1", "SetScreenType(1,6)"},
      {"SaveLoad u8:8 v:4 u16:2 text:\"ONE\" str:\"TWO\" cr", "SetScreenResourceName(4,0,ONE) SetScreenResourceName(4,1,TWO)"},
      {"SetMenuAllowed u8:7", "SetMenuAllowed(1)"},
      {"SetSaveAllowed u8:0", "SetSaveAllowed(0,0)"},
      {"SetSaveAllowed u8:1", "SetSaveAllowed(1,1)"},
      {"SetSaveAllowed u8:2", "SetSaveAllowed(1,0)"},
      {"OpenDocument text:\"https://example.org/\"", "OpenDocument(https://example.org/)"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.Run(c.source);
    EXPECT_EQ(rig.Calls(), c.expected) << c.source;
    EXPECT_EQ(rig.engine.GetState(), 255) << c.source;
    // A script that ends in an error stops the engine, so this is checked besides state 255 to
    // tell a regular halt from a stop.
    EXPECT_FALSE(rig.engine.IsStopped()) << c.source;
  }
}

TEST(SystemOps, CursorKindAndFailedLayoutLoad) {
  Rig rig;
  rig.host.m_system.m_cursorKind = 3;
  rig.host.m_system.m_layoutLoads = false;
  // The last instruction is a probe: variable 1 becomes 1 only if the failed layout load did not
  // end the script.
  rig.Run("GetCursor v:9\nLoadChoiceLayout name:\"MAP\" v:0 v:0\nset u16:1 v:1");
  EXPECT_EQ(rig.Var(9), 3);
  ASSERT_EQ(rig.host.m_messages.size(), 1u);
  EXPECT_EQ(rig.host.m_messages[0].text, "選択レイアウト画像ロード失敗");
  EXPECT_EQ(rig.Var(1), 1);  // the script goes on
}

TEST(SystemOps, WaitingChoiceInputStaysUntilAnAreaIsPicked) {
  // All three values have bit 1 set, which selects the waiting form: BeginChoiceAreas is called
  // instead of PollChoiceArea. Bit 0 is passed on, so 3 gives 1 while 2 and 6 give 0.
  for (int flags : {2, 3, 6}) {
    Rig rig;
    rig.Run("ChoiceAreaInput u16:5 u16:6 u8:4 u8:" + std::to_string(flags));
    EXPECT_EQ(rig.Calls(), "BeginChoiceAreas(5,6,4," + std::to_string(flags & 1) + ")");
    EXPECT_EQ(rig.engine.GetState(), 133);
    rig.engine.EndInstruction();  // the main window's pick
    // The empty source adds no instruction of its own; the call only lets the engine run on after
    // the wait has ended.
    RunScriptOps(rig.host, rig.engine, "");
    EXPECT_EQ(rig.engine.GetState(), 255);
  }
}

TEST(SystemOps, QuestionWaitsForTheAnswerOrStoresZero) {
  Rig rig;
  // The variable starts at 99 so that a stored answer, above all the 0 of the second case, differs
  // from a variable nobody wrote.
  rig.engine.GetVars()->Set(7, 99);
  rig.Run("AskQuestion v:7 text:\"unused\" u8:4\nset u16:1 v:1");
  EXPECT_EQ(rig.Calls(), "AskQuestion(4)");
  EXPECT_EQ(rig.engine.GetState(), 179);
  // Storing the result does two things: it writes the variable that the instruction named, here 7,
  // and it ends the instruction, which leaves the engine ready for its next step.
  rig.engine.StoreInputResult(1);
  EXPECT_EQ(rig.Var(7), 1);
  EXPECT_EQ(rig.engine.GetState(), CScriptEngine::kStateReady);

  // A confirm screen that cannot open answers 0 and the script goes on.
  Rig closed;
  closed.host.m_system.m_questionOpens = false;
  closed.engine.GetVars()->Set(7, 99);
  closed.Run("AskQuestion v:7 text:\"unused\" u8:4\nset u16:1 v:1");
  EXPECT_EQ(closed.Var(7), 0);
  EXPECT_EQ(closed.Var(1), 1);
  EXPECT_EQ(closed.engine.GetState(), 255);
}

TEST(SystemOps, SlotDatesAndTextsReachVariablesAndSlots) {
  Rig rig;
  // Slot 4 is the only saved one, so slot 9 below stands for an empty slot in both sub-commands.
  rig.host.m_saves.m_savedSlots = {4};
  const char title[] = "TITLE";
  // The five letters are copied without the terminator. The second text begins at offset 80 of the
  // same buffer, so the X there would show in the log if more than the first text were drawn.
  std::copy(title, title + 5, rig.host.m_saves.m_slotTexts);
  rig.host.m_saves.m_slotTexts[80] = 'X';  // the second text is not drawn
  for (int i = 0; i < 6; ++i) rig.engine.GetVars()->Set(20 + i, -7);
  // Sub-command 4 takes -1 for the local time, or a save slot, and then six variables for the
  // parts of the date and time. Sub-command 5 takes a target slot, x, y and the save slot whose
  // text is drawn.
  rig.Run(
      "SaveLoad u8:4 v:-1 v:10 v:11 v:12 v:13 v:14 v:15\n"
      "SaveLoad u8:4 v:4 v:20 v:21 v:22 v:23 v:24 v:25\n"
      "SaveLoad u8:4 v:9 v:30 v:31 v:32 v:33 v:34 v:35\n"
      "SaveLoad u8:5 v:3 v:16 v:32 v:4\n"
      "SaveLoad u8:5 v:3 v:16 v:32 v:9");
  const int32_t local[6] = {2026, 12, 19, 6, 30, 15};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rig.Var(10 + i), local[i]);
    // The expected parts of slot 4 are the local ones plus 4, so the hour 6 becomes 10. A mix-up
    // of the two sources would show in every variable.
    EXPECT_EQ(rig.Var(20 + i), local[i] + 4);
    EXPECT_EQ(rig.Var(30 + i), 0);  // an empty slot changes nothing
  }
  EXPECT_EQ(rig.Calls(), "DrawTextVram(3,16,32,TITLE)");
}

TEST(SystemOps, ReopenedArchivesByKindAndRefusedNames) {
  struct Case {
    int kind;
    // Kinds 0 to 5 select the set with the same number. Other values fall back to the data files,
    // so 6 and 255 both give set 3 and its message.
    int set;  // ScriptArchiveKind
    const char* message;
  } cases[] = {
      {0, 0, "シナリオファイル %s が使用できません。"},
      {1, 1, "グラフィックファイル %s が使用できません。"},
      {2, 2, "効果音ファイル %s が使用できません。"},
      {3, 3, "データファイル %s が使用できません。"},
      {4, 4, "音声ファイル %s が使用できません。"},
      {5, 5, "音楽ファイル %s が使用できません。"},
      {6, 3, "データファイル %s が使用できません。"},
      {255, 3, "データファイル %s が使用できません。"},
  };
  for (const Case& c : cases) {
    const std::string kind = std::to_string(c.kind);
    Rig ok;
    ok.Run("ReopenArchive u8:" + kind + " name:\"DATA2\"");
    EXPECT_EQ(ok.Calls(), "ReopenArchive(" + std::to_string(c.set) + ",DATA2)") << kind;
    EXPECT_FALSE(ok.engine.IsStopped());

    Rig missing;
    missing.host.m_system.m_archiveOpens = false;
    missing.Run("ReopenArchive u8:" + kind + " name:\"DATA2\"");
    // An archive that does not open stops the engine, unlike a missing picture or layout, after
    // which the script goes on.
    EXPECT_TRUE(missing.engine.IsStopped()) << kind;
    ASSERT_EQ(missing.host.m_messages.size(), 1u);
    std::string expected = c.message;
    // The message is a pattern: its two characters "%s" give way to the name as the script wrote
    // it, DATA2.
    expected.replace(expected.find("%s"), 2, "DATA2");
    EXPECT_EQ(missing.host.m_messages[0].text, expected);

    // Names that leave the folder never reach the archive sets.
    for (const char* bad : {"..\\\\SAVE", "/etc/x", "C:PACK"}) {
      Rig refused;
      refused.Run("ReopenArchive u8:" + kind + " name:\"" + bad + "\"");
      EXPECT_EQ(refused.Calls(), "") << bad;
      EXPECT_TRUE(refused.engine.IsStopped()) << bad;
    }
  }
}

TEST(SystemOps, MusicArchiveClosesTheOpenMusicFileFirst) {
  Rig rig;
  rig.engine.m_bgmFileOpen = 1;
  rig.Run("ReopenArchive u8:5 name:\"BGM2\"");
  // The order matters: the open music file is closed before its archive set is replaced. The flag
  // then drops to 0, so the engine no longer counts a file as open.
  EXPECT_EQ(rig.Calls(), "CloseMusicFile() ReopenArchive(5,BGM2)");
  EXPECT_EQ(rig.engine.m_bgmFileOpen, 0);
}

TEST(SystemOps, TimedWaitsEndOnTimeAcrossTheClockWrap) {
  struct Case {
    uint32_t start;
    const char* source;
    // Times are unsigned 32-bit values that wrap: 0xFFFFFF00 plus 0x200 gives 0x100. A comparison
    // of plain magnitudes would take that due time for long past and end the wait too early.
    uint32_t due;  // the first time the wait is over
  } cases[] = {
      {1000, "Wait v:0", 1000},
      {1000, "Wait v:250", 1250},
      {0xFFFFFF00u, "Wait v:0x200", 0x100},
      // Op 251 counts from op 250's base and offset, however long the steps between took.
      {0xFFFFFFF0u, "SetTimeBase v:1000\nWaitUntil v:500", 0xFFFFFFF0u + 1500u},
  };
  for (const Case& c : cases) {
    // This rig replaces the local one because the test moves the clock and the engine's passes by
    // hand.
    CScriptTestRig rig;
    rig.m_host.m_time = c.start;
    rig.AddScenario("START", std::string(c.source) + "\nset u16:1 v:1\nGetElapsed v:2\nhalt\n");
    rig.Pass();  // loads START
    for (int i = 0; i < 4; ++i) rig.Pass();
    // A wait of 0 is due at its own start, so it has no earlier moment at which the script must
    // still be waiting.
    if (c.due != c.start) {
      // One millisecond before the due time the wait must hold through repeated passes, with
      // variable 1 still unwritten. Together with the check at the due time itself, this pins the
      // end to the exact tick.
      rig.m_host.m_time = c.due - 1;
      for (int i = 0; i < 3; ++i) rig.Pass();
      EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 0) << c.source;
      EXPECT_EQ(rig.m_engine->GetState(), CScriptEngine::kStateTimedWait) << c.source;
    }
    rig.m_host.m_time = c.due;
    rig.RunUntilHalt(20);
    EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 1) << c.source;
  }

  // After op 250 with 1000, op 252 reads at least 1500 once op 251's wait of 500 ends.
  CScriptTestRig rig;
  rig.m_host.m_time = 0xFFFFFF00u;
  rig.AddScenario("START", "SetTimeBase v:1000\nWaitUntil v:500\nGetElapsed v:2\nhalt\n");
  rig.Pass();
  rig.Pass();
  // Adding 300 to 0xFFFFFF00 carries the clock over its wrap to 0x2C, so the wait is reached after
  // the wrap while its base lies before it.
  rig.m_host.m_time += 300;  // the steps took time
  rig.RunUntilHalt(5);
  rig.m_host.m_time = 0xFFFFFF00u + 1500u;
  rig.RunUntilHalt(20);
  // Variable 2 starts at 0, so this also fails if the wait never ends and op 252 is not reached.
  EXPECT_GE(rig.m_engine->GetVars()->Get(2), 1500);
}

TEST(SystemOps, ProgramRunsAsAWaitOnlyForBareNames) {
  Rig rig;
  rig.Run("RunProgram name:\"setup_2-b\"\nset u16:1 v:1");
  // The name shows the characters that are accepted: letters, digits, an underscore and a hyphen.
  EXPECT_EQ(rig.Calls(), "StartProgram(setup_2-b)");
  EXPECT_EQ(rig.engine.GetState(), CScriptEngine::kStateProgramRunning);
  // Polled each pass while it runs; game steps wait.
  for (int i = 0; i < 5; ++i)
    if (rig.engine.OnIdleWait(rig.host.m_time)) rig.engine.Step();
  EXPECT_EQ(rig.Var(1), 0);
  rig.host.m_system.m_programRunning = false;
  // The new source is empty, so the 1 in variable 1 can come only from the script that was waiting
  // for the program.
  RunScriptOps(rig.host, rig.engine, "");
  EXPECT_EQ(rig.Var(1), 1);

  // A program that cannot start ends the instruction at once.
  Rig failed;
  failed.host.m_system.m_programStarts = false;
  failed.Run("RunProgram name:\"SETUP\"\nset u16:1 v:1");
  EXPECT_EQ(failed.Var(1), 1);

  // Each name breaks the rule in its own way: empty, a path, a space, a semicolon, an absolute
  // path, a dot, and bytes outside ASCII. None may reach StartProgram.
  for (const char* bad : {"", "..\\\\X", "a b", "x;rm", "/bin/sh", "name.exe", "\xE3\x81\x82"}) {
    Rig refused;
    refused.Run(std::string("RunProgram name:\"") + bad + "\"\nset u16:1 v:1");
    EXPECT_EQ(refused.Calls(), "") << bad;
    EXPECT_EQ(refused.Var(1), 1) << bad;  // the script goes on
    ASSERT_EQ(refused.host.m_messages.size(), 1u) << bad;
    // The refusal is reported once with the stop icon, yet the engine is not stopped, as variable
    // 1 shows. ReopenArchive treats a refused name more strictly and ends the script.
    EXPECT_EQ(refused.host.m_messages[0].flags, kScriptMessageStopIcon);
  }
}

}  // namespace
