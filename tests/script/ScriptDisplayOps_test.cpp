// Display opcodes against a recording display: operand decoding, the op-87 mode table, effect
// speed and skip scaling, failures and the waits that the display ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptEngine.h"
#include "tests/support/ScriptFakes.h"
#include "tools/lib/QsxAssembler.h"

namespace {

// Runs `source` (a halt is appended) until the engine halts, stops or waits in an instruction.
// The calls recorded are those of the instructions: the start's own are dropped.
struct Rig {
  // Slot 3 is the one op 111 can load. Slot 60 is marked as saved too, so its refusal below comes
  // from the range check and not from an empty slot.
  Rig() { host.m_saves.m_savedSlots = {3, 60}; }

  // The host must stay declared before the engine: members are built in declaration order and the
  // engine's initializer takes the host's address. Destruction runs the other way, so the host
  // outlives the engine.
  CScriptTestHost host;
  CScriptEngine engine{&host};

  void Run(const std::string& source) { RunScriptOps(host, engine, source); }
  std::string Calls() const { return host.m_log.Calls(); }
  // The value is the percentage taken off a duration: at 50 a fade of 1000 lasts 500, and at 100
  // nothing of it is left. Set it before Run, since the instructions execute inside that call.
  void SetEffectSpeed(int32_t speed) { host.m_settings[int(ScriptSetting::EffectSpeed)] = speed; }
};

const char* kRect = "v:1 v:10 v:20 v:300 v:200";  // source slot 1, x, y, w, h

// The three operands after the source rectangle change meaning with the mode. A copy or blend
// reads 7, 30, 40 as target slot, x and y, while a transition takes 7 as its duration and passes
// it after 30 and 40.
TEST(DisplayOps, CopyModesCallTheirOperation) {
  struct Case {
    int mode;
    // Operands that only some modes read after the common ones: two for modes 15 and 18, four for
    // 28 and 29, and an alpha for 20 and 21. Parameters that a transition's mode does not read
    // reach the display as 0.
    const char* extra;
    // An empty string means that the display is not called at all, as with an alpha of 0 or below.
    // An alpha of 255 or more becomes the plain copy of the same kind, so 300 gives CopyVram in
    // mode 20.
    const char* expected;
  } cases[] = {
      {0, "", "CopyVram(1,10,20,300,200,7,30,40)"},
      {22, "", "CopyVram(1,10,20,300,200,7,30,40)"},
      {23, "", "CopyVram(1,10,20,300,200,7,30,40)"},
      {30, "", "CopyVram(1,10,20,300,200,7,30,40)"},
      {255, "", "CopyVram(1,10,20,300,200,7,30,40)"},
      {1, "", "CopyVramTransparent(1,10,20,300,200,7,30,40)"},
      // Transitions: the slot operand is the duration, effect m - 2.
      {2, "", "Transition(1,10,20,300,200,30,40,7,0,0,0,0,0)"},
      {14, "", "Transition(1,10,20,300,200,30,40,7,0,0,0,0,12)"},
      {19, "", "Transition(1,10,20,300,200,30,40,7,0,0,0,0,17)"},
      {24, "", "Transition(1,10,20,300,200,30,40,7,0,0,0,0,22)"},
      {27, "", "Transition(1,10,20,300,200,30,40,7,0,0,0,0,25)"},
      {15, "v:4 v:6", "Transition(1,10,20,300,200,30,40,7,4,6,0,0,13)"},
      {18, "v:4 v:6", "Transition(1,10,20,300,200,30,40,7,4,6,0,0,16)"},
      {28, "v:4 v:6 v:8 v:9", "Transition(1,10,20,300,200,30,40,7,4,6,8,9,26)"},
      {29, "v:4 v:6 v:8 v:9", "Transition(1,10,20,300,200,30,40,7,4,6,8,9,27)"},
      // Blends by their alpha value.
      {20, "v:255", "CopyVram(1,10,20,300,200,7,30,40)"},
      {20, "v:300", "CopyVram(1,10,20,300,200,7,30,40)"},
      {20, "v:128", "BlendVram(1,10,20,300,200,7,30,40,128)"},
      {20, "v:1", "BlendVram(1,10,20,300,200,7,30,40,1)"},
      {20, "v:0", ""},
      {20, "v:-5", ""},
      {21, "v:255", "CopyVramTransparent(1,10,20,300,200,7,30,40)"},
      {21, "v:254", "AlphaBlendVram(1,10,20,300,200,7,30,40,254)"},
      {21, "v:0", ""},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.Run("87 u8:" + std::to_string(c.mode) + " " + kRect + " v:7 v:30 v:40 " + c.extra);
    EXPECT_EQ(rig.Calls(), c.expected) << "mode " << c.mode;
    // State 255 is the appended halt. It also guards the operand count of the mode, because
    // reading one too few or too many would make the engine take its next opcode from the wrong
    // byte.
    EXPECT_EQ(rig.engine.GetState(), 255) << "mode " << c.mode;
  }
}

// A duration is scaled by 100 minus the speed, so 800 at 50 gives 400. The division rounds towards
// zero: -999 gives -499. When no time is left, ops 84 and 85 fill the slot at once instead of
// fading; op 96 still makes its call, with zeros.
TEST(DisplayOps, FadesScaleByEffectSpeedAndSkip) {
  struct Case {
    // Op 84 names its slot, here 3. Op 85 has none: its fade passes -1 and its immediate fill goes
    // to slot 5. Op 96 scales both its third and fifth operands, 1000 and 40 becoming 500 and 20,
    // and adds ".bin" to a rule name without an extension.
    const char* source;
    int32_t speed;
    // Skipping acts like a speed of 100 even where the speed is 0, so the two columns are tried
    // apart.
    bool skipping;
    const char* expected;
    int32_t state;  // engine state afterwards: 255 halted, else the waiting opcode
  } cases[] = {
      {"84 v:1000 v:3 u8:10 u8:20 u8:30", 0, false, "FadeColor(1000,3,10,20,30)", 255},
      {"84 v:1000 v:3 u8:10 u8:20 u8:30", 50, false, "FadeColor(500,3,10,20,30)", 255},
      {"84 v:-999 v:3 u8:10 u8:20 u8:30", 50, false, "FadeColor(-499,3,10,20,30)", 255},
      {"84 v:1000 v:3 u8:10 u8:20 u8:30", 100, false, "FillVram(3,10,20,30)", 255},
      {"84 v:1000 v:3 u8:10 u8:20 u8:30", 0, true, "FillVram(3,10,20,30)", 255},
      // No effect runs longer than a minute, whatever the script asks.
      {"84 v:536870911 v:3 u8:0 u8:0 u8:0", 0, false, "FadeColor(60000,3,0,0,0)", 255},
      {"85 v:800 u8:1 u8:2 u8:3 u8:0", 0, false, "FadeColor(800,-1,1,2,3)", 255},
      {"85 v:800 u8:1 u8:2 u8:3 u8:0", 100, false, "FillVram(5,1,2,3)", 255},
      {"85 v:800 u8:1 u8:2 u8:3 u8:0", 0, true, "FillVram(5,1,2,3)", 255},
      // With the flag the instruction waits for the fade and the music.
      {"85 v:800 u8:1 u8:2 u8:3 u8:1", 50, false, "StartScreenFadeWithMedia(400,1,2,3)", 85},
      {"85 v:800 u8:1 u8:2 u8:3 u8:1", 100, false, "FillVram(5,1,2,3) CdStopAndClose()", 255},
      {"85 v:800 u8:1 u8:2 u8:3 u8:1", 0, true, "FillVram(5,1,2,3) CdStopAndClose()", 255},
      {"96 v:2 v:4 v:1000 v:1 v:40 name:\"RULE\"", 50, false,
       "RuleTransition(2,4,500,1,20,RULE.bin)", 255},
      {"96 v:0 v:4 v:1000 v:0 v:40 name:\"RULE.MSK\"", 0, true,
       "RuleTransition(0,4,0,0,0,RULE.MSK)", 255},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.SetEffectSpeed(c.speed);
    rig.engine.SetSkipping(c.skipping ? 1 : 0);
    rig.Run(c.source);
    EXPECT_EQ(rig.Calls(), c.expected) << c.source << " speed " << c.speed;
    // Only op 85 with its flag set and time left stays in state 85. At speed 100 or while skipping
    // it stops the CD itself and goes on to the halt, as there is no fade to wait for.
    EXPECT_EQ(rig.engine.GetState(), c.state) << c.source;
  }
}

// SetSkipping is not called here. The mode bits of 3 are enough to make op 84 fill at once, so its
// duration of 1000 never reaches the display.
TEST(DisplayOps, ReadTextSkipOfAReadMessageCountsAsSkipping) {
  Rig rig;
  rig.engine.SetModeBits(3);
  rig.Run("84 v:1000 v:3 u8:10 u8:20 u8:30");
  EXPECT_EQ(rig.Calls(), "FillVram(3,10,20,30)");
}

TEST(DisplayOps, OperandsReachTheDisplayAsGiven) {
  struct Case {
    // Some operands change form on the way. Op 90 splits its byte into bit 0 and bit 1, so 2 gives
    // (0,1). Ops 97 and 98 turn sizes into far edges: x 10 with width 30 becomes 40. The last
    // operand of op 98 keeps its low 16 bits, so 65537 arrives as 1.
    const char* source;
    // This is a std::string because the expected text of op 91 contains a zero byte, where a plain
    // C string would end and the comparison would miss the rest.
    std::string expected;
  } cases[] = {
      // Slot numbers out of range are the display's to refuse or reduce.
      {"80 v:200 v:1024 v:768", "SetupVram(200,1024,768)"},
      {"81 v:-1 v:5 v:6", "ShowVram(-1,5,6)"},
      {"82", "HideDisplay()"},
      {"83 v:300 u8:255 u8:0 u8:7", "FillVram(300,255,0,7)"},
      {"86 v:129 name:\"CG01\"", "LoadImageToVram(129,CG01)"},
      {"88 v:2 u8:1 u8:2 u8:3 u8:1 v:10 v:20 v:30 v:40", "FillRectVram(2,1,2,3,10,20,30,40,1)"},
      {"89 v:24", "SetTextSize(24)"},
      {"90 u8:3", "SetTextStyle(1,1)"},
      {"90 u8:2", "SetTextStyle(0,1)"},
      {"91 v:2 v:10 v:20 str:\"AB\" bytes:00,07", std::string("DrawTextStream(2,10,20,AB") +
                                                          std::string(1, '\0') + "\x07)"},
      {"92 u8:1 u8:2 u8:3 u8:4 u8:5 v:9", "StartMovie(9)"},
      {"93", "DrawMovieFinalFrame()"},
      {"97 u8:1 v:1 v:10 v:20 v:30 v:40 v:2 v:0 v:0 v:60 v:80",
       "StretchVram(1,1,10,20,40,60,2,0,0,60,80)"},
      {"97 u8:2 v:1 v:10 v:20 v:30 v:40 v:2 v:0 v:0 v:60 v:80", ""},
      {"98 u8:1 v:3 v:0 v:0 v:800 v:600 v:10 v:20 v:100 v:50 v:1 v:2 v:3 v:4 v:65537",
       "StartScrollBox(1,3,0,0,800,600,10,20,110,70,1,2,3,4,1)"},
      {"99 v:3 v:8 v:0 v:500", "StartQuake(3,8,0,500)"},
      {"101 u32:0 name:\"OPENING.AVI\"", "LoadMovie(OPENING.Rvm)"},
      {"101 u32:0 name:\"ED\"", "LoadMovie(ED.Rvm)"},
      {"105", "ReleaseMovie()"},
      {"111 v:3 v:4 v:5 v:6", "LoadSaveThumbnail(3,4,5,6)"},
      {"111 v:2 v:4 v:5 v:6", ""},   // empty save slot
      {"111 v:60 v:4 v:5 v:6", ""},  // no slot 60
      {"111 v:-1 v:4 v:5 v:6", ""},
      {"188", ""},  // a new game brings no VRAM log
      {"234 name:\"BG_SKY\"", "SetImageName(BG_SKY)"},
      {"235", "SetImageName()"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.Run(c.source);
    EXPECT_EQ(rig.Calls(), c.expected) << c.source;
    // Instructions that draw nothing, such as op 97 with mode 2 or op 111 on an empty slot, must
    // still consume their operands and let the script reach its halt.
    EXPECT_EQ(rig.engine.GetState(), 255) << c.source;
  }
}

// Positions and sizes from variables at the ends of the int32 range add up without overflowing:
// the far edges stop at the range's ends.
TEST(DisplayOps, PositionPlusSizeSaturates) {
  struct Case {
    // In op 97 the source x of 2147483647 plus 10 stays at 2147483647, and y of -2147483648 plus
    // -1 stays at the lower end. The target's -5 plus 2147483647 fits, so 2147483642 comes out
    // exact and shows that only real overflow is cut off.
    const char* source;
    std::string expected;
  } cases[] = {
      {"97 u8:0 v:1 var:1 var:2 v:10 v:-1 v:2 v:-5 var:3 var:1 v:100",
       "StretchVram(0,1,2147483647,-2147483648,2147483647,-2147483648,2,-5,2147483600,2147483642,"
       "2147483647)"},
      {"98 u8:0 v:3 var:1 var:1 v:1 v:1 var:2 var:2 v:-1 v:-1 v:0 v:0 v:0 v:0 v:5",
       "StartScrollBox(0,3,2147483647,2147483647,2147483647,2147483647,-2147483648,-2147483648,"
       "-2147483648,-2147483648,0,0,0,0,5)"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.engine.GetVars()->Set(1, INT32_MAX);
    rig.engine.GetVars()->Set(2, INT32_MIN);
    // This lies 47 below INT32_MAX, so adding the height of 100 has to stop at the range's end.
    rig.engine.GetVars()->Set(3, 2147483600);
    rig.Run(c.source);
    EXPECT_EQ(rig.Calls(), c.expected) << c.source;
  }
}

TEST(DisplayOps, TransitionsWithMusicDecodeTheirOperands) {
  Rig rig;
  // Kind 2 is what LoadMusic leaves behind. Only the field is set, with no file loaded, so the log
  // holds the transition alone.
  rig.engine.m_mediaKind = 2;
  rig.Run("94 u8:15 v:1 v:0 v:0 v:800 v:600 v:900 v:0 v:0 v:4 v:6 v:0 v:0");
  // Of the last three arguments the first is 1 for op 94 and 0 for op 95, the second is 1 when the
  // medium is the music stream, and the third is the CD track or 0. Mode 15 arrives as effect 13.
  EXPECT_EQ(rig.Calls(), "TransitionWithMedia(1,0,0,800,600,0,0,900,4,6,0,0,13,1,1,0)");
  EXPECT_EQ(rig.engine.GetMediaKind(), 2);

  Rig cd;
  // The final operands 1 and 3 choose the CD and its track 3, which moves the media kind to 4. The
  // fade-in takes the transition's duration of 900, and the level drops to 0 before CdPlay so that
  // the track begins silent.
  cd.Run("94 u8:2 v:1 v:0 v:0 v:800 v:600 v:900 v:0 v:0 v:1 v:3");
  EXPECT_EQ(cd.Calls(),
            "MixerSetLevel(2,180) CdSetTrack(3,0) CdFadeIn(900) MixerSetLevel(2,0) CdPlay() "
            "TransitionWithMedia(1,0,0,800,600,0,0,900,0,0,0,0,0,1,0,3)");
  EXPECT_EQ(cd.engine.GetMediaKind(), 4);

  // Ops 94 and 95 hand over every mode as m - 2, beyond the effects that op 87 reaches.
  Rig stop;
  stop.Run("95 u8:0 v:1 v:0 v:0 v:800 v:600 v:900 v:0 v:0");
  EXPECT_EQ(stop.Calls(),
            "TransitionWithMedia(1,0,0,800,600,0,0,900,0,0,0,0,-2,0,0,0) CdStopAndClose()");
  EXPECT_EQ(stop.engine.GetState(), 255);
}

TEST(DisplayOps, StartedAnimationsKeepTheInstructionRunning) {
  for (const char* source :
       {"98 u8:1 v:3 v:0 v:0 v:800 v:600 v:10 v:20 v:100 v:50 v:1 v:2 v:3 v:4 v:100",
        "99 v:3 v:8 v:0 v:500"}) {
    Rig rig;
    // By default the recording display reports that no animation started, which is why the same
    // ops ran straight to the halt above. With true they must wait for the display.
    rig.host.m_display.m_animationStarts = true;
    rig.Run(source);
    // std::stoi reads the leading number and stops at the space, so the source text itself
    // supplies the opcode expected as the waiting state.
    EXPECT_EQ(rig.engine.GetState(), std::stoi(source)) << source;
    rig.engine.EndInstruction();  // what the display does at the animation's end
    if (rig.engine.OnIdleWait(0)) rig.engine.Step();
    EXPECT_EQ(rig.engine.GetState(), 255) << source;
  }
}

TEST(DisplayOps, FailuresOfSetupStopAndOfLoadingGoOn) {
  Rig setup;
  setup.host.m_display.m_setupResult = false;
  // The second instruction is a probe: its FillVram appears in the log only if the script went on
  // after the failure.
  setup.Run("80 v:2 v:800 v:600\n83 v:2 u8:0 u8:0 u8:0");
  EXPECT_TRUE(setup.engine.IsStopped());
  EXPECT_EQ(setup.Calls(), "SetupVram(2,800,600)");
  ASSERT_EQ(setup.host.m_messages.size(), 1u);
  EXPECT_EQ(setup.host.m_messages[0].text, "VRAM のセットアップに失敗しました。");

  Rig load;
  load.host.m_display.m_loadResult = false;
  load.Run("86 v:2 name:\"NOPIC\"\n83 v:2 u8:0 u8:0 u8:0");
  EXPECT_FALSE(load.engine.IsStopped());
  EXPECT_EQ(load.Calls(), "LoadImageToVram(2,NOPIC) FillVram(2,0,0,0)");
  ASSERT_EQ(load.host.m_messages.size(), 1u);
  EXPECT_EQ(load.host.m_messages[0].text, "NOPIC の読み込みに失敗しました。");
}

TEST(DisplayOps, LoadedVramLogIsRestoredOnce) {
  Rig rig;
  // The recorded call shows the length of the log and not its bytes, so 40 is what to look for.
  // The first op 188 hands the log over and empties it, and the second finds nothing to restore.
  rig.engine.m_loadedVramLog.assign(40, 0xAB);
  rig.Run("188\n188");
  EXPECT_EQ(rig.Calls(), "RestoreVramLog(40)");
  EXPECT_TRUE(rig.engine.m_loadedVramLog.empty());
}

TEST(DisplayOps, WithoutDisplayEveryInstructionRunsThrough) {
  Rig rig;
  rig.host.m_displayAbsent = true;
  // The log is filled so that op 188 has something to restore and is held back only by the absent
  // display.
  rig.engine.m_loadedVramLog.assign(8, 1);
  // Ops 85 and 98 are given in the forms that can wait. With no display there would be nothing to
  // end such a wait, so they must complete by themselves or the script would hang.
  rig.Run("80 v:2 v:800 v:600\n85 v:800 u8:1 u8:2 u8:3 u8:1\n87 u8:2 " + std::string(kRect) +
          " v:7 v:30 v:40\n98 u8:1 v:3 v:0 v:0 v:8 v:6 v:1 v:2 v:1 v:5 v:1 v:2 v:3 v:4 v:100\n188");
  EXPECT_EQ(rig.engine.GetState(), 255);
  EXPECT_FALSE(rig.engine.IsStopped());
  EXPECT_EQ(rig.Calls(), "CdStopAndClose()");  // op 85 stops the CD, display or not
  EXPECT_TRUE(rig.host.m_messages.empty());
}

}  // namespace
