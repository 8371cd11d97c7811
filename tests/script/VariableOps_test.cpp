// Variable opcodes: expressions, comparison chains, flags and patterns, options, status queries,
// read marks, message flags and the script timer.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/ScriptTestRig.h"

namespace {

// Short script sources run on a fresh engine with a fake host, and the checks read what they leave
// in variables, flags, settings, marks and the host's call log. State the script depends on is put
// in before Run, and results are read after it. Jumps are observed indirectly: each path stores a
// different value in a variable, or halts before storing one. Table tests build a new rig for each
// row, so no row sees another's state, and print the row's text or name when it fails.
int32_t Var(CScriptTestRig& rig, int i) { return rig.m_engine->GetVars()->Get(i); }

TEST(VariableOps, EvaluateFollowsPrecedenceAndWraps) {
  // The terms are pairs of an operator byte and a value: 0 adds, 1 subtracts, 2 multiplies, 3
  // divides and 4 takes the remainder. The first term has an operator too, so subtracting 5 and
  // multiplying by 2 gives 0 - 5 × 2 = -10. Operators of equal rank go left to right: 9 ÷ 2 × 3 is
  // 4 × 3 = 12. A remainder by zero yields 0.
  struct Case {
    const char* terms;
    int32_t expected;
  } cases[] = {
      {"u8:0 v:2 u8:2 v:3 u8:0 v:4", 10},
      {"u8:0 v:7 u8:4 v:0", 0},
      {"u8:1 v:5 u8:2 v:2", -10},
      {"u8:0 v:9 u8:3 v:2 u8:2 v:3", 12},
      {"u8:0 v:-7 u8:3 v:2", -3},                   // truncates toward zero
      {"u8:0 v:-7 u8:4 v:2", -1},                   // remainder takes the dividend's sign
      {"u8:0 v:1 u8:0 v:2 u8:2 v:3 u8:1 v:4", 3},   // 1 + 2 × 3 − 4
      {"", 0},                                      // no terms
      {"u8:0 v:5 u8:9 v:100", 5},                   // a code of 5 or more ends the list
      {"u8:0 var:10 u8:3 v:-1", INT32_MIN},         // INT_MIN ÷ −1 wraps
      {"u8:0 var:10 u8:4 v:-1", 0},
      {"u8:0 var:11 u8:2 var:11", 1},               // (2^31 − 1)² wraps to 1
      {"u8:0 var:11 u8:0 v:1", INT32_MIN},          // addition wraps
      {"u8:0 v:3", 3},
      {"u8:0 v:3 u8:2", 0},                         // the cut-off last term reads 0
  };
  for (const Case& c : cases) {
    CScriptTestRig rig;
    // Variables 10 and 11 hold the two extremes that the wrapping rows read through var operands.
    rig.m_engine->GetVars()->Set(10, INT32_MIN);
    rig.m_engine->GetVars()->Set(11, INT32_MAX);
    // The target starts at a value no row expects, so a result of 0 proves that eval wrote it even
    // when the term list is empty.
    rig.m_engine->GetVars()->Set(1, 999);
    rig.Run(std::string("eval u16:1 ") + c.terms + "\nhalt\n");
    EXPECT_EQ(Var(rig, 1), c.expected) << c.terms;
  }
}

// A cmp is a value, a comparison code, a value and an action byte. Action 0 jumps to the label, 1
// assigns to a variable and 2 joins another comparison that must hold as well.
TEST(VariableOps, CompareChains) {
  // Jump to `yes` when v1 = v2 and v3 < v4.
  const char* source =
      "cmp var:1 u8:0 var:2 u8:2 var:3 u8:1 var:4 u8:0 @yes\n"
      "set u16:9 v:1\n"
      "halt\n"
      "yes:\n"
      "set u16:9 v:2\n"
      "halt\n";
  // Fields a to d fill variables 1 to 4, and expected is 2 after the jump or 1 after falling
  // through. In the second row 2 < 3 holds but 1 = 2 does not, so there is no jump; in the third,
  // 3 < 3 fails because the test is strict. The last row needs a signed comparison.
  struct Case {
    int32_t a, b, c, d, expected;
  } cases[] = {{1, 1, 2, 3, 2}, {1, 2, 2, 3, 1}, {1, 1, 3, 3, 1}, {-5, -5, -9, 0, 2}};
  for (const Case& c : cases) {
    CScriptTestRig rig;
    CScriptVars& v = *rig.m_engine->GetVars();
    v.Set(1, c.a), v.Set(2, c.b), v.Set(3, c.c), v.Set(4, c.d);
    rig.Run(source);
    EXPECT_EQ(Var(rig, 9), c.expected) << c.a << " " << c.b << " " << c.c << " " << c.d;
  }

  // The code k means: 0 equal, 1 less, 2 less or equal, 3 greater, 4 greater or equal, 5 not
  // equal. Code 6 does not hold even for equal values.
  struct Single {
    int k;
    int32_t a, b;
    bool holds;
  } singles[] = {{0, 3, 3, true}, {1, 2, 3, true}, {1, 3, 3, false}, {2, 3, 3, true},
                 {3, 4, 3, true}, {3, -4, 3, false}, {4, 3, 3, true}, {5, 3, 4, true},
                 {5, 3, 3, false}, {6, 3, 3, false}};
  for (const Single& s : singles) {
    CScriptTestRig rig;
    // Action 1 assigns and goes on; action 255 goes on.
    rig.Run("cmp v:" + std::to_string(s.a) + " u8:" + std::to_string(s.k) + " v:" +
            std::to_string(s.b) + " u8:1 u16:7 v:70\ncmp v:0 u8:0 v:0 u8:255\nhalt\n");
    // A failed comparison skips its assignment, so variable 7 keeps its initial 0.
    EXPECT_EQ(Var(rig, 7), s.holds ? 70 : 0) << s.k << " " << s.a << " " << s.b;
  }

  // A chain cut off inside a comparison or an action does nothing more.
  for (const char* cut : {"cmp v:1 u8:0 v:1 u8:1 u16:7 bytes:05\n", "cmp v:1 u8:0 v:1 u8:1 u16:7\n",
                          "cmp v:1 u8:0 v:1 u8:2 v:1 u8:0 bytes:01\n", "cmp v:1 u8:0 v:1 u8:0 bytes:00\n"}) {
    CScriptTestRig rig;
    // The set after the cut instruction shows that the engine finds the next instruction's start
    // even though the chain ended early.
    rig.Run(std::string(cut) + "set u16:8 v:1\nhalt\n");
    EXPECT_EQ(Var(rig, 7), 0) << cut;
    EXPECT_EQ(Var(rig, 8), 1) << cut;
    // The script's own halt does not count as stopped, so this tells a tolerated cut from one that
    // stops the engine.
    EXPECT_FALSE(rig.m_engine->IsStopped()) << cut;
  }
}

TEST(VariableOps, FlagsAndPatterns) {
  CScriptTestRig rig;
  // Value 2 of setflag toggles. The setflags range includes both ends, and the last operand of
  // copyflags is a count, so five flags from 20 land on 100 to 104. The pattern record is a 16-bit
  // byte index (0), a 16-bit mask count (1) and the mask 0x81, with ff closing the list.
  rig.Run(
      "setflag u16:0 u8:1\n"
      "setflag u16:7 u8:1\n"
      "setflag u16:7 u8:2\n"  // toggled off again
      "setflags u16:20 u16:29 u8:1\n"
      "copyflags u16:20 u16:100 u16:5\n"
      "pattern u8:3 bytes:00,00,01,00,81,ff\n"
      "ifflag u16:0 @a\n"
      "halt\n"
      "a:\n"
      "ifnotflag u16:7 @b\n"
      "halt\n"
      "b:\n"
      "set u16:1 v:1\n"
      "halt\n");
  CFlagBits& f = *rig.m_engine->GetFlags();
  // Variable 1 is set only if both jumps were taken: ifflag because flag 0 is set, ifnotflag
  // because flag 7 was toggled back to clear.
  EXPECT_EQ(Var(rig, 1), 1);
  EXPECT_TRUE(f.GetBit(0));
  EXPECT_FALSE(f.GetBit(7));
  for (int i = 100; i < 105; ++i) EXPECT_TRUE(f.GetBit(i));
  EXPECT_FALSE(f.GetBit(105));

  // Pattern 3 tests flags 0 and 7 of byte 0 in each mode.
  struct Case {
    bool flag0, flag7;
    // Indexed by mode: 0 wants all the masked flags set, 1 none, 2 at least one, 3 not all. Mode 4
    // gives the same answers as mode 2 in these rows.
    bool modes[5];
  } cases[] = {{false, false, {false, true, false, true, false}},
               {true, false, {false, false, true, true, true}},
               {true, true, {true, false, true, false, true}}};
  for (const Case& c : cases) {
    // Both flags are written for every row because the rows share one rig, and flag 0 is still set
    // from the script.
    f.SetBit(0, c.flag0);
    f.SetBit(7, c.flag7);
    for (int mode = 0; mode < 5; ++mode)
      EXPECT_EQ(f.TestPattern(3, mode), c.modes[mode]) << c.flag0 << c.flag7 << " mode " << mode;
  }
}

TEST(VariableOps, PatternJumpsAndEdgePatterns) {
  CScriptTestRig rig;
  rig.Run(
      "pattern u8:1 bytes:ff\n"                     // empty
      "pattern u8:2 bytes:01,00,05,00,ff\n"         // record cut off: byte 1, 5 masks, only one stored
      "pattern u8:4 bytes:ff,ff,01,00,01\n"         // byte index 0xFFFF lies past the flags: reads 0
      "ifpattern u8:1 @a\n"
      "halt\n"
      "a:\n"
      "ifpatternmode u8:1 u8:2 @no\n"
      "ifpatternmode u8:4 u8:1 @b\n"
      "halt\n"
      "b:\n"
      "ifpattern u8:99 @no\n"                       // absent pattern
      "ifpattern u8:200 @no\n"                      // outside 0-99
      "set u16:1 v:1\n"
      "halt\n"
      "no:\n"
      "set u16:1 v:2\n"
      "halt\n");
  // The value 1 needs every step to go right: the empty pattern passes ifpattern but fails mode 2,
  // the index past the flags passes mode 1 because it reads as clear, and the absent and
  // out-of-range patterns do not jump. A wrong jump to the last label stores 2, and a missed one
  // halts with 0.
  EXPECT_EQ(Var(rig, 1), 1);
  // The cut-off pattern tests only the mask it holds (0xFF against flag byte 1).
  CFlagBits& f = *rig.m_engine->GetFlags();
  EXPECT_FALSE(f.TestPattern(2, 0));
  // Flag byte 1 covers flags 8 to 15. Setting them all makes the pattern pass, so the four masks
  // that were announced but not stored do not count against it.
  f.SetRange(8, 15, 1);
  EXPECT_TRUE(f.TestPattern(2, 0));
}

TEST(VariableOps, SetIncDecFillMoveAndResize) {
  CScriptTestRig rig;
  rig.m_engine->GetVars()->Set(50, INT32_MAX);
  // The fill from 20 to 19 is an empty range and writes nothing. The move copies five variables
  // from 10 to 12, so source 10-14 and target 12-16 overlap. The operand of allocvars is the
  // highest index, not the count, so 99 stays writable and the write to 100 is dropped.
  rig.Run(
      "set u16:1 v:-5\n"
      "inc u16:1\n"
      "dec u16:2\n"
      "inc u16:50\n"
      "fill u16:10 u16:14 v:8\n"
      "fill u16:20 u16:19 v:8\n"
      "move u16:10 u16:12 u16:5\n"
      "allocvars u16:99\n"
      "set u16:99 v:3\n"
      "set u16:100 v:3\n"
      "halt\n");
  EXPECT_EQ(Var(rig, 1), -4);
  EXPECT_EQ(Var(rig, 2), -1);
  EXPECT_EQ(Var(rig, 50), INT32_MIN);
  EXPECT_EQ(rig.m_engine->GetVars()->GetCount(), 100);
  // The fill covers 10 to 14 and the move extends the run of eights to 16.
  for (int i = 10; i < 17; ++i) EXPECT_EQ(Var(rig, i), 8) << i;
  EXPECT_EQ(Var(rig, 19), 0);
  EXPECT_EQ(Var(rig, 99), 3);
  EXPECT_EQ(Var(rig, 100), 0);
}

TEST(VariableOps, FillDrawsOncePerVariableOnlyForRandomWords) {
  CScriptTestRig each;
  each.Run("fill u16:0 u16:49 rnd:1000000\nhalt\n");
  CScriptTestRig eachVar;
  // The limit sits in variable 60, outside the filled range 0 to 49, so the fill cannot overwrite
  // it while drawing.
  eachVar.m_engine->GetVars()->Set(60, 1000000);
  eachVar.Run("fill u16:0 u16:49 rndvar:60\nhalt\n");
  std::set<int32_t> eachValues, eachVarValues;
  for (int i = 0; i < 50; ++i) eachValues.insert(Var(each, i)), eachVarValues.insert(Var(eachVar, i));
  // One draw shared by the whole range would leave a single distinct value. Fifty separate draws
  // from so wide a range nearly always differ, and the bound of 40 leaves room for a few repeats.
  EXPECT_GT(eachValues.size(), 40u);
  EXPECT_GT(eachVarValues.size(), 40u);

  CScriptTestRig plain;
  plain.m_engine->GetVars()->Set(60, 7);
  plain.Run("fill u16:0 u16:3 var:60\nhalt\n");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Var(plain, i), 7);
}

TEST(VariableOps, AllocFlagsResizes) {
  CScriptTestRig rig;
  // As with variables, the operand is the highest index: 9 gives ten flags, and setting flag 10
  // does not enlarge the set.
  rig.Run("allocflags u16:9\nsetflag u16:9 u8:1\nsetflag u16:10 u8:1\nhalt\n");
  EXPECT_EQ(rig.m_engine->GetFlags()->GetBitCount(), 10);
  EXPECT_TRUE(rig.m_engine->GetFlags()->GetBit(9));
}

TEST(VariableOps, SetOptionTable) {
  // The before settings are stored in the host ahead of the script, and after lists the ones to
  // check. OptionSwitch counts from 0. Some options store the opposite of their value: option 2
  // with 0 sets switch 3, and option 9 with 1 clears switch 10, while option 10 with 1 sets switch
  // 11. In the last row 0x117 is cut to 0x17 = 23 and 0x105 to 5, so it acts as option 23 with
  // value 5.
  struct Case {
    const char* what;
    int option, value;
    std::vector<std::pair<ScriptSetting, int32_t>> before, after;
  } cases[] = {
      {"voice mode 0", 0, 0, {}, {{OptionSwitch(0), 1}, {OptionSwitch(1), 1}, {OptionSwitch(2), 1}, {ScriptSetting::VoiceMode, 0}}},
      {"voice mode 1 without sound", 0, 1, {{ScriptSetting::VoiceEnabled, 1}},
       {{OptionSwitch(2), 0}, {ScriptSetting::VoiceEnabled, 0}, {OptionSwitch(6), 1}, {ScriptSetting::VoiceMode, 1}}},
      {"voice mode 1, Japanese", 0, 1, {{ScriptSetting::HasSound, 1}, {ScriptSetting::VoiceEnabled, 1}, {OptionSwitch(6), 1}},
       {{OptionSwitch(6), 0}, {ScriptSetting::VoiceEnabled, 1}}},
      {"voice mode 1, language 2", 0, 1, {{ScriptSetting::HasSound, 1}, {ScriptSetting::VoiceEnabled, 1}, {ScriptSetting::Language, 2}},
       {{OptionSwitch(6), 1}, {ScriptSetting::VoiceEnabled, 0}}},
      {"voice mode 3 ignored", 0, 3, {{ScriptSetting::VoiceMode, 1}}, {{ScriptSetting::VoiceMode, 1}}},
      {"option 1 v 1", 1, 1, {{ScriptSetting::VoiceEnabled, 1}, {OptionSwitch(0), 1}},
       {{OptionSwitch(6), 1}, {ScriptSetting::VoiceEnabled, 0}}},
      {"option 1 v 0 with sound", 1, 0, {{ScriptSetting::HasSound, 1}, {OptionSwitch(1), 1}, {OptionSwitch(6), 1}},
       {{OptionSwitch(6), 0}, {ScriptSetting::VoiceEnabled, 1}}},
      {"option 1 in voice mode 2", 1, 0, {{ScriptSetting::HasSound, 1}, {ScriptSetting::VoiceMode, 2}, {OptionSwitch(6), 1}},
       {{OptionSwitch(6), 1}, {ScriptSetting::VoiceEnabled, 0}}},
      {"option 2", 2, 0, {}, {{OptionSwitch(3), 1}}},
      {"option 3 with sound", 3, 0, {{ScriptSetting::HasSound, 1}, {ScriptSetting::VoiceEnabled, 1}},
       {{OptionSwitch(7), 1}, {OptionSwitch(4), 1}}},
      {"option 3 voices off in mode 2", 3, 0, {{ScriptSetting::HasSound, 1}, {ScriptSetting::VoiceMode, 2}, {OptionSwitch(7), 1}},
       {{OptionSwitch(7), 0}, {OptionSwitch(4), 0}}},
      {"option 4 without sound", 4, 0, {{OptionSwitch(8), 1}, {OptionSwitch(5), 1}}, {{OptionSwitch(8), 0}, {OptionSwitch(5), 0}}},
      {"option 6", 6, 0, {{ScriptSetting::VoiceEnabled, 1}, {OptionSwitch(7), 1}}, {{OptionSwitch(4), 1}}},
      {"option 7 effects off", 7, 0, {{OptionSwitch(8), 1}, {OptionSwitch(5), 1}}, {{OptionSwitch(5), 0}}},
      {"option 9", 9, 1, {{OptionSwitch(10), 1}}, {{OptionSwitch(10), 0}}},
      {"option 10", 10, 1, {}, {{OptionSwitch(11), 1}}},
      {"option 15", 15, 1, {}, {{ScriptSetting::BacklogAllowed, 1}}},
      {"option 18", 18, 1, {}, {{ScriptSetting::MenuLoadSaveAllowed, 1}}},
      {"option 19 above maximum", 19, 2, {}, {{ScriptSetting::BacklogRecording, 0}}},
      {"option 21", 21, 7, {}, {{ScriptSetting::RightClickHidesText, 1}}},
      {"option 22", 22, 1, {}, {{ScriptSetting::CaptureSaveText, 1}}},
      {"option 23 takes any byte", 23, 200, {}, {{ScriptSetting::FrameVariant, 200}}},
      {"low 8 bits only", 0x117, 0x105, {}, {{ScriptSetting::FrameVariant, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScriptTestRig rig;
    for (auto [s, v] : c.before) rig.m_host.SetSetting(s, v);
    rig.Run("setoption v:" + std::to_string(c.option) + " v:" + std::to_string(c.value) + "\nhalt\n");
    // Only the listed settings are compared, so a side effect on another setting has to be added
    // to the row to be noticed.
    for (auto [s, v] : c.after) EXPECT_EQ(rig.m_host.GetSetting(s), v) << int(s);
  }
}

TEST(VariableOps, SetOptionEngineStates) {
  CScriptTestRig rig;
  // Option 8 with 0 turns skip-all on, 12 with 1 turns auto mode on, 13 hides the window and shows
  // it again, and 20 with 0 clears the click-wait save state. The order of the two option 13 lines
  // fixes the order of the slides in the log.
  rig.Run(
      "setoption v:8 v:0\n"
      "set u16:1 v:0\n"
      "setoption v:12 v:1\n"
      "setoption v:13 v:0\n"
      "setoption v:13 v:1\n"
      "setoption v:20 v:0\n"
      "halt\n");
  EXPECT_TRUE(rig.m_engine->IsSkipping(true));
  EXPECT_EQ(rig.m_engine->IsAutoMode(), 1);
  // Skip-all stops the voice; the hide option slides the window away, then back.
  EXPECT_EQ(rig.m_host.m_log.Calls(),
            "LoadReadFlags() StopMessageText() NotifyScreensGameLoaded() StopChannel(32,0) "
            "SlideMsgWnd(2) SlideMsgWnd(1)");
  EXPECT_EQ(rig.m_engine->m_saveInClickWait, 0);

  CScriptTestRig ignored;
  ignored.Run("setoption v:8 v:3\nsetoption v:14 v:3\nhalt\n");
  EXPECT_FALSE(ignored.m_engine->IsSkipping(true));
  // The value 3 is out of range for option 8 but accepted by option 14, which keeps it as mode
  // bits.
  EXPECT_EQ(ignored.m_engine->GetModeBits(), 3);
  CScriptTestRig mode;
  mode.Run("setoption v:8 v:2\nsetoption v:14 v:2\nhalt\n");
  EXPECT_FALSE(mode.m_engine->IsSkipping(true));  // read-text skip switches skip-all off
  // Value 2 of option 8 leaves channel 32 alone, unlike value 0 in the first script.
  EXPECT_EQ(mode.m_host.m_log.Count("StopChannel(32,0)"), 0);
}

TEST(VariableOps, JumpIfOptionTable) {
  // Settings left out of a row keep the fake host's defaults, and several rows rely on that, such
  // as the clear sixth switch of option 7.
  struct Case {
    const char* what;
    int option, value;
    std::vector<std::pair<ScriptSetting, int32_t>> settings;
    bool jumps;
  } cases[] = {
      {"voice mode equal", 0, 2, {{ScriptSetting::VoiceMode, 2}}, true},
      {"voice mode differs", 0, 1, {{ScriptSetting::VoiceMode, 2}}, false},
      {"option 1 v 0", 1, 0, {{ScriptSetting::VoiceEnabled, 1}}, true},
      {"option 1 v 1", 1, 1, {{OptionSwitch(6), 1}}, true},
      {"option 1 v 2", 1, 2, {{OptionSwitch(6), 1}}, false},
      {"option 1 v 3 never", 1, 3, {}, false},
      {"option 3: eighth switch set", 3, 0, {{OptionSwitch(7), 1}}, true},
      {"option 7: sixth switch clear", 7, 1, {}, true},
      {"option 9 no sound", 9, 1, {}, true},
      {"option 10 v 1", 10, 1, {}, true},
      {"option 10 v 0", 10, 0, {}, false},
      {"option 11 full screen", 11, 1, {{ScriptSetting::FullScreen, 1}}, true},
      {"option 12 auto off", 12, 1, {}, true},
      {"option 13 hidden by the player", 13, 0, {{ScriptSetting::MsgWndVisibility, 2}}, true},
      {"option 13 shown", 13, 0, {{ScriptSetting::MsgWndVisibility, 1}}, false},
      {"option 14 mode bits", 14, 0, {}, true},
      {"option 15", 15, 1, {{ScriptSetting::BacklogAllowed, 1}}, true},
      {"option 16 never", 16, 0, {}, false},
      {"option 17", 17, 0, {}, true},
      {"option 20", 20, 1, {{ScriptSetting::OptionVar19, 5}}, true},
      {"option 21 never", 21, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScriptTestRig rig;
    for (auto [s, v] : c.settings) rig.m_host.SetSetting(s, v);
    rig.Run("ifoption u8:" + std::to_string(c.option) + " u8:" + std::to_string(c.value) +
            " @yes\nhalt\nyes:\nset u16:1 v:1\nhalt\n");
    // Variable 1 is written only behind the label; without the jump the first halt leaves it at 0.
    EXPECT_EQ(Var(rig, 1), c.jumps ? 1 : 0);
  }
}

TEST(VariableOps, QueryAndSetStatus) {
  CScriptTestRig rig;
  rig.m_host.SetSetting(ScriptSetting::CtrlDown, 1);
  rig.m_host.SetSetting(ScriptSetting::ShiftDown, 1);
  rig.m_host.SetSetting(ScriptSetting::EffectSpeed, 50);
  rig.m_host.SetSetting(ScriptSetting::OptionVar43, 9);
  rig.m_host.SetSetting(ScriptSetting::BoxActive, 1);
  rig.m_host.SetSetting(ScriptSetting::MsgWndCharUnits, 33);
  rig.m_engine->SetChannelState(5, 2);
  // Query 4 reads its channel number from its own target: variable 4 names channel 5, whose state
  // is 2, and the answer 1 replaces the 5. The channel must be read before the result is stored.
  rig.m_engine->GetVars()->Set(4, 5);
  rig.m_engine->GetVars()->Set(6, 40);
  rig.m_engine->GetVars()->Set(7, 77);
  rig.Run(
      "query u16:4 u8:4\n"   // channel from the very variable it overwrites
      "query u16:5 u8:5\n"
      "query u16:10 u8:10\n"
      "query u16:11 u8:11\n"
      "query u16:12 u8:12\n"
      "query u16:16 u8:16\n"
      "query u16:20 u8:20\n"
      "query u16:7 u8:3\n"   // unknown query leaves the variable
      "query u16:8 u8:9\n"
      "setstatus u16:6 u8:20\n"
      "halt\n");
  EXPECT_EQ(Var(rig, 4), 1);
  EXPECT_EQ(Var(rig, 5), 1);
  EXPECT_EQ(Var(rig, 10), 3);
  EXPECT_EQ(Var(rig, 11), 50);
  EXPECT_EQ(Var(rig, 12), 1);
  EXPECT_EQ(Var(rig, 16), 1);
  EXPECT_EQ(Var(rig, 20), 33);
  // The preset 77 makes any write by the unknown query visible.
  EXPECT_EQ(Var(rig, 7), 77);
  EXPECT_EQ(Var(rig, 8), 0);
  // The value comes from variable 6. This setstatus runs after query 20, which is why variable 20
  // still has the old 33.
  EXPECT_EQ(rig.m_host.GetSetting(ScriptSetting::MsgWndCharUnits), 40);
}

TEST(VariableOps, ReadMarksByMessageNumber) {
  CScriptTestRig rig;
  // The first readcheck makes message 300 pending, and markread then records it as read. The check
  // for 5 comes in between and must not replace the pending number.
  rig.Run(
      "readcheck u32:300\n"
      "readcheck u32:5\n"  // pending: changes nothing
      "markread\n"
      "halt\n");
  EXPECT_TRUE(rig.m_engine->GetReadBits()->Test(300));
  EXPECT_FALSE(rig.m_engine->GetReadBits()->Test(5));
  // Message 300 was still unread when checked, so the read-text skip bit, value 2, stays clear.
  EXPECT_EQ(rig.m_engine->GetModeBits() & 2, 0);

  // A read message sets read-text skip and switches skip-all off.
  CScriptTestRig again;
  again.m_engine->GetReadBits()->Set(300, true);
  // Skip-all is turned on first so that the check below can see readcheck switch it off.
  again.m_engine->SetSkipping(1);
  again.Run("readcheck u32:300\nhalt\n");
  EXPECT_EQ(again.m_engine->GetModeBits() & 2, 2);
  EXPECT_FALSE(again.m_engine->IsSkipping(true));

  // Numbers beyond the cap are not recorded.
  CScriptTestRig huge;
  // At one bit per message, a mark for this number would need about 512 MB.
  huge.Run("readcheck u32:0xFFFFFFF0\nmarkread\nhalt\n");
  EXPECT_FALSE(huge.m_engine->GetReadBits()->Test(0xFFFFFFF0u));
  EXPECT_FALSE(huge.m_engine->IsStopped());
}

TEST(VariableOps, MessageFlags) {
  CScriptTestRig rig;
  rig.m_engine->SetReadTextSkip(1);
  rig.Run("msgflags u32:99\nmsgread u16:1 v:50\nhalt\n");
  // The operand is the highest message number, so 99 gives flags 0 to 99.
  EXPECT_EQ(rig.m_engine->GetMessageFlags()->GetBitCount(), 100);
  EXPECT_EQ(rig.m_engine->m_messageFlagsLoaded, 1);
  // The answer is 2 for a message whose flag is clear and 1 for one whose flag is set.
  EXPECT_EQ(Var(rig, 1), 2);

  CScriptTestRig read;
  read.m_engine->GetMessageFlags()->SetBit(50, 1);
  read.Run("msgread u16:1 v:50\nhalt\n");
  EXPECT_EQ(Var(read, 1), 1);
  // A read message found by msgread leaves mode bit 1 set and bit 2 clear, whereas readcheck sets
  // bit 2.
  EXPECT_EQ(read.m_engine->GetModeBits(), 1);

  // A count from the file is capped instead of allocated as asked.
  CScriptTestRig huge;
  huge.Run("msgflags u32:0xFFFFFFFF\nhalt\n");
  EXPECT_FALSE(huge.m_engine->IsStopped());
  // The cap is 16777216 flags. One more than 0xFFFFFFFF would wrap to 0 in 32 bits, yet the count
  // has to end at the cap.
  EXPECT_EQ(huge.m_engine->GetMessageFlags()->GetBitCount(), 1 << 24);
}

TEST(VariableOps, ElapsedScriptTime) {
  CScriptTestRig rig;
  rig.m_engine->m_timeOffset = 100;
  rig.m_engine->m_timeBase = 5000;
  rig.m_host.m_time = 7000;
  rig.Run("elapsed u16:1\nhalt\n");
  // The elapsed time is the clock minus the base plus the offset: 7000 - 5000 + 100 = 2100.
  EXPECT_EQ(Var(rig, 1), 2100);
}

}  // namespace
