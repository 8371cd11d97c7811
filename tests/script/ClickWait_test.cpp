// Click waits against scripted input: what ends a wait (a release whose press the wait saw, a
// whole quick press, skipping, the auto-advance delay) and what does not (a button held from
// before, Alt+Enter, a window the player hid), the auto-advance delay and its voice, skip and
// auto switched on mid-wait, the wait cursors and permissions, and AbortWait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptEngine.h"
#include "tests/support/ScriptFakes.h"
#include "tools/lib/QsxAssembler.h"

namespace {

constexpr uint32_t kLeft = 1;
constexpr uint32_t kEnter = 13;

struct Rig {
  CScriptTestHost host;
  CScriptEngine engine{&host};
  CRecordingScriptClickWait& input = host.m_clickWait;

  // Starts START = `source` with "set var 1 := 1; halt" behind it, runs to the first wait and
  // polls it once, as the next idle pass does.
  void Start(const std::string& source) {
    std::string error;
    host.AddFile("START.qsx", BuildQsx(source + "\nSetVar u16:1 v:1\nhalt\n", &error));
    ASSERT_EQ(error, "");
    for (int i = 0; i < 100 && !IsWaiting(); ++i) Pass();
    if (IsWaiting()) Pass();
    host.m_log.Clear();
  }
  void Pass() {
    if (engine.OnIdleWait(host.m_time)) engine.Step();
  }
  bool IsWaiting() const { return engine.GetState() <= -10 && engine.GetState() >= -13; }
  bool Ended() { return engine.GetVars()->Get(1) == 1; }
  void SetVisibility(int v) { host.m_settings[int(ScriptSetting::MsgWndVisibility)] = v; }
};

// One step of an input script, applied before an idle pass: L/E press (+) or release (-) of
// the left button or Enter, l/e a whole quick press between two passes, A+/A- Alt, H/S the
// player hides or shows the window, K skip-all on, U/u auto on/off, "." nothing.
void Apply(Rig& rig, const std::string& step) {
  auto& in = rig.input;
  if (step == "L+") in.Press(kLeft);
  else if (step == "L-") in.Release(kLeft);
  else if (step == "E+") in.Press(kEnter);
  else if (step == "E-") in.Release(kEnter);
  else if (step == "l") in.m_finished.insert(kLeft);
  else if (step == "e") in.m_finished.insert(kEnter);
  else if (step == "A+") in.m_alt = true;
  else if (step == "A-") in.m_alt = false;
  else if (step == "H") rig.SetVisibility(2);
  else if (step == "S") rig.SetVisibility(1);
  else if (step == "K") rig.engine.SetSkipping(1);
  else if (step == "U") rig.engine.SetAutoMode(1);
  else if (step == "u") rig.engine.SetAutoMode(0);
  else ASSERT_EQ(step, ".");
}

// The step after which the wait had ended (0-based), or -1.
int RunScript(Rig& rig, const std::vector<std::string>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    Apply(rig, steps[i]);
    rig.Pass();
    if (rig.Ended()) return int(i);
  }
  return -1;
}

struct ClickCase {
  const char* name;
  int mode;                 // op 141's mode
  bool heldAtStart;         // the left button is down when the wait starts
  std::vector<std::string> steps;
  int endsAt;
};

TEST(ClickWait, InputScripts) {
  const ClickCase cases[] = {
      {"click = press seen, then release", 1, false, {"L+", ".", "L-"}, 2},
      {"a press alone does not end it", 1, false, {"L+", ".", "."}, -1},
      {"a quick press between two passes", 1, false, {".", "l"}, 1},
      {"held at the start: its release arms the wait", 1, true, {".", "L-", "L+", "L-"}, 3},
      {"held at the start: no quick press counts before", 1, true, {"l", "L-", "l"}, 2},
      {"plain wait: a held button's release is a click", 0, true, {".", "L-"}, 1},
      {"Enter: press, then release", 1, false, {"E+", "E-"}, 1},
      {"Enter: a quick press", 1, false, {"e"}, 0},
      {"Alt+Enter never counts", 1, false, {"A+", "E+", "E-", "A-", "."}, -1},
      {"Alt let go before Enter", 1, false, {"A+", "E+", "A-", "E-", "."}, -1},
      {"Alt with a quick Enter", 1, false, {"A+", "e", "A-"}, -1},
      {"hidden window discards clicks", 1, false, {"H", "L+", "L-", "S", ".", "L+", "L-"}, 6},
      {"hidden window discards quick presses", 0, false, {"H", "l", "S", "."}, -1},
      {"skip-all switched on mid-wait", 1, false, {".", "K"}, 1},
      {"skip-all does not end a plain wait", 0, false, {".", "K", "."}, -1},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.SetVisibility(1);
    if (c.heldAtStart) rig.input.Press(kLeft);
    rig.Start("WaitClick u8:" + std::to_string(c.mode) + " u32:0");
    ASSERT_EQ(rig.engine.GetState(), c.mode == 0 ? -13 : -10);
    EXPECT_EQ(RunScript(rig, c.steps), c.endsAt);
  }
}

TEST(ClickWait, EndsWithTheCursorsAndPermissionsOfItsKind) {
  // Op 189 sets the three cursors; a wait shows the wait cursor and allows saving; skipping
  // ends it at once with the skip cursor, and its end withdraws saving and the menu.
  Rig fresh;
  fresh.host.m_settings[int(ScriptSetting::BacklogRecording)] = 0;
  std::string error;
  fresh.host.AddFile("START.qsx", BuildQsx("SetWaitCursors v:3 v:4 v:5 v:0\nWaitClick u8:1 u32:0\n"
                                           "SetVar u16:1 v:1\nhalt\n", &error));
  for (int i = 0; i < 3; ++i) fresh.Pass();
  EXPECT_EQ(fresh.host.m_log.Count("AllowSaveAndLoad()"), 1);
  EXPECT_EQ(fresh.host.m_log.m_calls.back(), "SetDefaultCursorKind(3)");
  EXPECT_EQ(fresh.host.m_settings[int(ScriptSetting::BacklogRecording)], 1);
  fresh.host.m_log.Clear();
  fresh.engine.SetSkipping(1);
  fresh.Pass();
  EXPECT_EQ(fresh.host.m_log.Calls(), "SetDefaultCursorKind(5) WithdrawSaveAndMenu()");
  EXPECT_TRUE(fresh.Ended());

  // Read-text skip ends a wait only over a message already read.
  Rig unread;
  unread.engine.SetReadTextSkip(1);
  unread.Start("WaitClick u8:1 u32:0");
  EXPECT_TRUE(unread.IsWaiting());
  Rig read;
  read.engine.SetModeBits(3);
  read.Start("WaitClick u8:1 u32:0");
  EXPECT_TRUE(read.Ended());
  // Mode 0 allows no saving and is not skipped.
  Rig plain;
  plain.engine.SetSkipping(1);
  plain.Start("SetWaitCursors v:3 v:4 v:5 v:0\nWaitClick u8:0 u32:0");
  EXPECT_EQ(plain.engine.GetState(), -13);
}

TEST(ClickWait, AutoAdvanceWaitsByTheMessageLength) {
  struct Case {
    int32_t units;
    uint32_t wait;
    uint32_t delay;
  } cases[] = {{40, 13, 2600}, {20, 13, 1300}, {5, 13, 1300}, {41, 13, 2600}, {100, 51, 25500},
               {40, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    Rig rig;
    rig.input.m_charUnits = c.units;
    rig.input.m_autoAdvanceWait = c.wait;
    rig.engine.SetAutoMode(1);
    rig.host.m_time = 5000;
    rig.Start("WaitClick u8:1 u32:0");
    if (c.delay == 0) {
      rig.Pass();
      EXPECT_TRUE(rig.Ended());
      continue;
    }
    EXPECT_EQ(rig.engine.GetState(), -12);
    rig.host.m_time = 5000 + c.delay - 1;
    rig.Pass();
    EXPECT_FALSE(rig.Ended());
    rig.host.m_time = 5000 + c.delay;
    rig.Pass();
    EXPECT_TRUE(rig.Ended());
  }
}

TEST(ClickWait, AutoAdvanceDueTimeAcrossTheClockWrap) {
  // The due time lies past the 32-bit wrap of the clock: the wait ends when it is reached, not
  // at once (due < start) and not never.
  Rig rig;
  rig.input.m_charUnits = 40;
  rig.engine.SetAutoMode(1);
  rig.host.m_time = 0xFFFFFF00u;
  rig.Start("WaitClick u8:1 u32:0");
  rig.Pass();
  EXPECT_FALSE(rig.Ended());
  rig.host.m_time = 0xFFFFFF00u + 2599;
  rig.Pass();
  EXPECT_FALSE(rig.Ended());
  rig.host.m_time = 0xFFFFFF00u + 2600;
  rig.Pass();
  EXPECT_TRUE(rig.Ended());
}

TEST(ClickWait, AutoAdvanceWithAVoiceWaitsForItsEnd) {
  Rig rig;
  rig.input.m_charUnits = 20;
  rig.engine.SetAutoMode(1);
  rig.engine.SetVoiceState(1);
  rig.host.m_sound.m_playing.insert(32);
  rig.Start("WaitClick u8:1 u32:0");
  EXPECT_EQ(rig.engine.GetState(), -11);
  rig.host.m_time = 5000;
  rig.Pass();
  EXPECT_FALSE(rig.Ended());  // due, but the voice still speaks
  rig.host.m_sound.m_playing.erase(32);
  rig.Pass();
  EXPECT_TRUE(rig.Ended());
  EXPECT_EQ(rig.engine.GetChannelState(32), 1);

  // A click ends it at once, voice or not.
  Rig clicked;
  clicked.engine.SetAutoMode(1);
  clicked.engine.SetVoiceState(1);
  clicked.host.m_sound.m_playing.insert(32);
  clicked.Start("WaitClick u8:1 u32:0");
  EXPECT_EQ(RunScript(clicked, {"L+", "L-"}), 1);

  // Without a sound manager the due time alone ends it.
  Rig silent;
  silent.engine.SetAutoMode(1);
  silent.host.m_sound.m_hasManager = false;
  silent.host.m_sound.m_playing.insert(32);
  silent.Start("WaitClick u8:1 u32:0");
  silent.host.m_time = 1300;
  silent.Pass();
  EXPECT_TRUE(silent.Ended());
}

TEST(ClickWait, AutoSwitchedDuringAWait) {
  // Auto on during a click wait: the auto wait follows, timed from that moment.
  Rig on;
  on.Start("WaitClick u8:1 u32:0");
  on.host.m_time = 1000;
  Apply(on, "U");
  on.Pass();
  EXPECT_EQ(on.engine.GetState(), -12);
  EXPECT_EQ(on.engine.m_autoDue, 2300u);

  // Auto off during an auto wait: back to a click wait, unless voices are on and the seventh
  // switch is off, when the auto wait runs on.
  struct Case {
    int voices;
    int seventh;
    int32_t state;
  } cases[] = {{0, 0, -10}, {1, 1, -10}, {0, 1, -10}, {1, 0, -12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voices * 10 + c.seventh);
    Rig rig;
    rig.host.m_settings[int(ScriptSetting::VoiceEnabled)] = c.voices;
    rig.host.m_settings[int(OptionSwitch(6))] = c.seventh;
    rig.engine.SetAutoMode(1);
    rig.Start("WaitClick u8:1 u32:0");
    Apply(rig, "u");
    rig.Pass();
    EXPECT_EQ(rig.engine.GetState(), c.state);
    rig.host.m_time = 1300;
    rig.Pass();
    EXPECT_EQ(rig.Ended(), c.state == -12);
  }
}

TEST(ClickWait, HeldButtonRestartsTheAutoDelayWhenLetGo) {
  Rig rig;
  rig.input.Press(kLeft);
  rig.engine.SetAutoMode(1);
  rig.Start("WaitClick u8:1 u32:0");
  rig.host.m_time = 1200;
  rig.Pass();
  Apply(rig, "L-");
  rig.Pass();  // the release is no click; the 1300 ms start again now
  EXPECT_FALSE(rig.Ended());
  rig.host.m_time = 2499;
  rig.Pass();
  EXPECT_FALSE(rig.Ended());
  rig.host.m_time = 2500;
  rig.Pass();
  EXPECT_TRUE(rig.Ended());
}

TEST(ClickWait, AbortWaitEndsTheWaitOrTheNextOne) {
  // While waiting: the wait ends at once.
  Rig waiting;
  waiting.Start("WaitClick u8:0 u32:0");
  waiting.engine.AbortWait();
  waiting.Pass();
  EXPECT_TRUE(waiting.Ended());

  // While the engine runs: the next op 141 ends at once and turns backlog recording back on.
  Rig ready;
  ready.host.m_settings[int(ScriptSetting::BacklogRecording)] = 0;
  std::string error;
  ready.host.AddFile("START.qsx", BuildQsx("nop\nWaitClick u8:1 u32:0\nSetVar u16:1 v:1\nhalt\n", &error));
  ready.Pass();  // the start
  ready.engine.AbortWait();
  for (int i = 0; i < 4; ++i) ready.Pass();
  EXPECT_TRUE(ready.Ended());
  EXPECT_EQ(ready.host.m_settings[int(ScriptSetting::BacklogRecording)], 1);
  EXPECT_EQ(ready.engine.m_abortPending, 0);
}

TEST(ClickWait, PressThatWorkedAWindowButtonEndsNoWait) {
  Rig rig;
  rig.Start("WaitClick u8:1 u32:0");
  rig.input.Press(kLeft);
  rig.engine.SetClickLatch();
  EXPECT_EQ(RunScript(rig, {".", "L-", "."}), -1);
  EXPECT_EQ(RunScript(rig, {"L+", "L-"}), 1);
  // The same for a quick press.
  Rig quick;
  quick.Start("WaitClick u8:1 u32:0");
  quick.engine.SetClickLatch();
  EXPECT_EQ(RunScript(quick, {"l", "."}), -1);
}

TEST(ClickWait, SkipModesAndTheirSwitches) {
  CScriptTestHost host;
  CScriptEngine e{&host};
  // Ctrl skip clears read-text skip; its end switches skip-all off too.
  e.SetModeBits(2);
  e.SetForcedSkip(1);
  EXPECT_EQ(e.GetModeBits(), 0);
  EXPECT_TRUE(e.IsSkipping(false));
  EXPECT_FALSE(e.IsSkipping(true));
  e.SetSkipping(1);
  e.SetForcedSkip(0);
  EXPECT_FALSE(e.IsSkipping(false));
  // Shift skip: on stops the voice and skip-all; read skip of a read message by the read bit.
  e.SetSkipping(1);
  host.m_log.Clear();
  e.SetShiftSkip(1);
  EXPECT_EQ(host.m_log.Calls(), "StopChannel(32,0)");
  EXPECT_FALSE(e.IsSkipping(true));
  e.m_modeBits = 1;
  EXPECT_TRUE(e.IsSkippingReadText(false));
  EXPECT_TRUE(e.IsSkippingReadText(true));  // the Shift-held bit 1 counts for the plain query too
  e.m_modeBits = 0;
  EXPECT_FALSE(e.IsSkippingReadText(false));
  e.SetShiftSkip(1);  // unchanged: nothing happens
  EXPECT_EQ(host.m_log.Calls(), "StopChannel(32,0)");
  e.m_modeBits = 3;
  e.SetShiftSkip(0);
  EXPECT_EQ(e.GetModeBits(), 1);
  // The click-stops-skip switch: only with it does an advance key end the skips.
  e.SetSkipping(1);
  e.CancelSkipByOption();
  EXPECT_TRUE(e.IsSkipping(true));
  host.m_settings[int(OptionSwitch(11))] = 1;
  e.SetModeBits(3);
  e.CancelSkipByOption();
  EXPECT_EQ(e.GetModeBits(), 1);
}

}  // namespace
