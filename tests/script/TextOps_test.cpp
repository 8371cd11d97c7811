// Text opcodes against a recording message window: operand decoding, clipped rectangles,
// colours, the names of op 33, slides or instant opening by the skip state, and messages that
// wait for the window or end at once without one.
#include <gtest/gtest.h>

#include <string>

#include "script/ScriptEngine.h"
#include "tests/support/ScriptFakes.h"

namespace {

struct Rig {
  CScriptTestHost host;
  CScriptEngine engine{&host};

  void Run(const std::string& source) { RunScriptOps(host, engine, source); }
  std::string Calls() const { return host.m_log.Calls(); }
};

TEST(TextOps, OperandsReachTheWindow) {
  struct Case {
    const char* source;
    const char* expected;
  } cases[] = {
      {"MoveMessageWindow u8:0 v:40 v:448 v:0 v:0 u8:0", "MoveTo(0,40,448)"},
      {"MoveMessageWindow u8:5 v:40 v:448 v:0 v:0 u8:0", ""},  // the popup's
      {"CreateMessageFrame u8:0 u8:0 name:\"F\"", "CreateFrame(0,F,-,-,-,-,-)"},
      {"CreateMessageFrame u8:1 u8:0 name:\"F\" name:\"B\" name:\"M\"",
       "CreateFrame(1,F,B,M,-,-,-)"},
      {"CreateMessageFrame u8:0 u8:0 name:\"F\" name:\"B\" name:\"\" name:\"I\" name:\"A\" name:\"S\"",
       "CreateFrame(0,F,B,-,I,A,S)"},
      {"SetStringRegister u8:0 u8:3 str:\"ab\"", "SetStringRegister(0,3,ab)"},
      {"SetTextDelay u8:0 v:1", "SetTextDelay(0,20)"},
      {"SetTextDelay u8:0 v:0", "SetTextDelay(0,0)"},
      {"SetFontHeight u8:0 v:24", "SetFontHeight(0,24)"},
      {"SetFontStyle u8:0 u8:5", "SetFontStyle(0,5)"},
      {"UserHideWindow v:9", "UserSlide(1)"},
      {"UserShowWindow v:4", "UserSlide(0)"},
      {"UserShowWindow v:5", ""},
      {"ClearLog", "ClearLog()"},
      {"SetLogPitch u8:0 u16:30 u16:4", "SetLogPitch(30,4)"},
      {"SetFrameOrigin v:0 v:5 v:6", "SetFrameOrigin(0,5,6)"},
      {"SetLogRect u8:0 v:790 v:10 v:50 v:-3", "SetLogRect(0,790,10,800,10)"},
      {"SetTextArea u8:0 v:26 v:12 v:668 v:120", "SetTextArea(0,26,12,694,132)"},
      {"SetTextArea u8:0 v:900 v:700 v:10 v:10", "SetTextArea(0,800,600,800,600)"},
      {"AddVoicePrefixes v:3 u16:2 text:\"SAK\" text:\"MIN\"",
       "AddVoicePrefix(3,SAK) AddVoicePrefix(3,MIN)"},
      {"SetDefaultCharacter v:7", "SetDefaultCharacter(7)"},
      {"SetFontFlags u8:0 u8:6", "SetFontFlag(0,0,0,0) SetFontFlag(0,1,1,1) SetFontFlag(0,2,1,1)"},
      // Colours: c2 * 65536 + c1 * 256 + c0 from the low bytes of the values.
      {"SetTextColour u8:0 u8:1 v:0x1FF v:0x20 v:0x30", "SetColour(0,1,3154175)"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.host.m_text.m_textSpeed = 40;
    rig.Run(c.source);
    EXPECT_EQ(rig.Calls(), c.expected) << c.source;
    EXPECT_EQ(rig.engine.GetState(), 255) << c.source;
  }
}

TEST(TextOps, ShowAndHideSlideUnlessSkipping) {
  Rig rig;
  rig.host.m_settings[int(ScriptSetting::EffectSpeed)] = 50;
  rig.Run("ShowMessageWindow u8:0\nHideMessageWindow u8:0");
  EXPECT_EQ(rig.Calls(), "ShowWindow(0,100) HideWindow(0,100)");
  Rig skipping;
  skipping.engine.SetSkipping(1);
  skipping.Run("ShowMessageWindow u8:0\nHideMessageWindow u8:0");
  EXPECT_EQ(skipping.Calls(), "OpenText(0) CloseText(0)");
}

TEST(TextOps, MessagesWaitForTheWindowOrEndWithoutOne) {
  // The stream is the rest of the instruction without its last byte, also past 127 bytes.
  std::string longText(200, 'a');
  Rig rig;
  rig.Run("Message u32:77 u8:0 str:\"" + longText + "\" u8:9");
  EXPECT_EQ(rig.Calls(), "StartText(0," + longText + ")");
  EXPECT_EQ(rig.engine.GetState(), 43);  // the window ends it
  EXPECT_EQ(rig.engine.m_messageId, 77u);

  Rig none;
  none.host.m_text.m_hasWindow = false;
  none.engine.m_messageId = 5;
  none.Run("Message u32:77 u8:0 str:\"ab\" u8:0");
  EXPECT_EQ(none.engine.GetState(), 255);  // ended at once
  EXPECT_EQ(none.engine.m_messageId, 5u);  // nothing stored

  Rig empty;
  empty.Run("Message u32:1 u8:0");  // no stream at all: the length stays at 0
  EXPECT_EQ(empty.Calls(), "StartText(0,)");

  // Op 44 is dropped while voices are on and the seventh option switch is off.
  Rig voiced;
  voiced.host.m_settings[int(ScriptSetting::VoiceEnabled)] = 1;
  voiced.Run("TextWithoutVoice u8:0 str:\"ab\" u8:0");
  EXPECT_EQ(voiced.Calls(), "");
  Rig silent;
  silent.Run("TextWithoutVoice u8:0 str:\"ab\" u8:0");
  EXPECT_EQ(silent.Calls(), "StartText(0,ab)");
}

TEST(TextOps, ChoiceOperandsReachTheWindow) {
  struct Case {
    const char* source;
    const char* expected;
  } cases[] = {
      // Colours of three bytes each, the first byte the lowest.
      {"SetChoiceColours u8:0 bytes:01,02,03,ff,00,00,00,00,00,10,20,30,00,00,ff,7f,7f,7f",
       "SetChoiceColours(0,197121,255,0,3153936,16711680,8355711)"},
      // The text runs to the instruction's end, up to its NUL.
      {"AddChoice u8:0 u8:3 v:10 v:20 v:200 v:30 str:\"yes\"", "AddChoice(0,3,yes,10,20,200,30)"},
      {"AddChoice u8:0 u8:1 v:0 v:0 v:1 v:1 text:\"no\"", "AddChoice(0,1,no,0,0,1,1)"},
      {"OpenChoices u8:0 v:2 u8:6", "OpenChoices(0,2,6)"},
      {"CloseChoices u8:1", "CloseChoices(1)"},
      {"ChoiceInput u8:0 u16:300 u8:1", "ChoiceInput(0,300,1)"},
      {"ClearChoices",
       "ClearChoices(0) ClearChoices(1) ClearChoices(2) ClearChoices(3) ClearChoices(4)"},
      {"ShuffleChoices",
       "ShuffleChoices(0) ShuffleChoices(1) ShuffleChoices(2) ShuffleChoices(3) ShuffleChoices(4)"},
      {"AddTextButton u8:0 v:5 v:6 v:70 v:20 text:\"Q\" v:0x1FF v:0 v:0 v:0 v:0 v:0x80",
       "AddTextButton(0,Q,5,6,70,20,255,8388608)"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.Run(c.source);
    EXPECT_EQ(rig.Calls(), c.expected) << c.source;
    EXPECT_EQ(rig.engine.GetState(), 255) << c.source;
  }
}

TEST(TextOps, ChoiceInputWaitsForThePickOnlyWithAWindow) {
  struct Case {
    int mode;
    bool hasWindow;
    int32_t state;  // 24: the instruction waits for the window to end it
  } cases[] = {
      {0, true, 24}, {4, true, 24}, {1, true, 255}, {2, true, 255}, {3, true, 255},
      {0, false, 255},  // nothing could ever end the wait
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.host.m_text.m_hasWindow = c.hasWindow;
    rig.Run("ChoiceInput u8:0 u16:7 u8:" + std::to_string(c.mode));
    EXPECT_EQ(rig.engine.GetState(), c.state) << c.mode << " window " << c.hasWindow;
  }
}

TEST(TextOps, MultiLineSlotsThenTheHeaderThatWaits) {
  struct Case {
    const char* source;
    bool hasWindow;
    const char* calls;
    int32_t state;  // 214: the window ends the instruction
  } cases[] = {
      {"MultiLineText u8:0 u8:3 str:\"ab\"", true, "SetMultiLineSlot(0,ab,3)", 255},
      {"MultiLineText u8:0 u8:31 str:\"ab\"", true, "SetMultiLineSlot(0,ab,31)", 255},
      {"MultiLineText u8:0 u8:32 str:\"ab\"", true, "", 255},  // the window has 32 slots
      {"MultiLineText u8:0 u8:0 str:\"hd\"", true, "StartMultiLine(0,hd)", 214},
      {"MultiLineText u8:0 u8:0 str:\"hd\"", false, "StartMultiLine(0,hd)", 255},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.host.m_text.m_hasWindow = c.hasWindow;
    rig.Run(c.source);
    EXPECT_EQ(rig.Calls(), c.calls) << c.source;
    EXPECT_EQ(rig.engine.GetState(), c.state) << c.source << " window " << c.hasWindow;
  }
}

TEST(TextOps, SaveTitle) {
  Rig rig;
  rig.Run("SetSaveTitle text:\"chapter\"");
  EXPECT_EQ(rig.engine.m_saveTitle, "chapter");
  // The save text holds 79 bytes, however long the script's text.
  std::string longTitle(200, 'c');
  Rig longer;
  longer.Run("SetSaveTitle text:\"" + longTitle + "\"");
  EXPECT_EQ(longer.engine.m_saveTitle, longTitle.substr(0, 79));
}

}  // namespace
