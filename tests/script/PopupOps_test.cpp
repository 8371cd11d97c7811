// The choice popup's opcodes: window numbers below 5 leave the popup alone (and the picture
// opcodes then stop the engine), the flags of op 16, and pictures that cannot be had.
#include <gtest/gtest.h>

#include <string>

#include "script/ScriptEngine.h"
#include "tests/support/ScriptFakes.h"

namespace {

// Each case runs one popup opcode through the assembler helper against a fresh fake host and
// engine. The host logs every popup request as text, and the test compares that log and the
// engine's stop state with the row. A second test makes the host report pictures as unavailable
// and expects a stop. Nothing carries over between cases, because host and engine are rebuilt
// inside each loop.
TEST(PopupOps, RequestsReachThePopupOnlyForWindowsFromFive) {
  struct Case {
    const char* source;
    const char* expected;
    bool stops;
  } cases[] = {
      {"SetPopupWindow u8:5 v:10 v:20 v:100 v:50 u8:0",
       "PopupSetMovable(0) PopupSetScriptVisible(1)", false},
      {"SetPopupWindow u8:9 v:10 v:20 v:100 v:50 u8:7",
       "PopupSetMovable(1) PopupSetRequestedPos(10,20) PopupMoveTo(10,20) PopupSetSize(100,50) "
       "PopupSetScriptVisible(1)", false},
      {"SetPopupWindow u8:5 v:10 v:20 v:100 v:50 u8:26",
       "PopupSetMovable(0) PopupSetRequestedPos(10,20) PopupSetScriptVisible(0)", false},
      {"SetPopupWindow u8:3 v:10 v:20 v:100 v:50 u8:7", "", false},
      {"SetPopupSkin u8:5 u8:1 name:\"FRAME\"", "PopupSetSkin(1,FRAME)", false},
      {"SetPopupSkin u8:3 u8:1 name:\"FRAME\"", "", true},
      {"LoadPopupItemImage u8:6 u8:32 name:\"ICONS\"", "PopupLoadItemImage(ICONS,32)", false},
      {"LoadPopupItemImage u8:3 u8:32 name:\"ICONS\"", "", true},
      {"SetPopupItem u8:5 u8:31 v:2 v:40 v:50", "PopupSetItem(31,2,40,50)", false},
      {"SetPopupItem u8:3 u8:1 v:2 v:40 v:50", "", false},
  };
  for (const Case& c : cases) {
    CScriptTestHost host;
    CScriptEngine engine{&host};
    RunScriptOps(host, engine, c.source);
    // The whole log is compared, so an extra call or a changed order fails too. In the flag rows,
    // 7 is 1+2+4 and 26 is 2+8+16; both request a position, but only 7 also moves and sizes the
    // popup.
    EXPECT_EQ(host.m_log.Calls(), c.expected) << c.source;
    EXPECT_EQ(engine.IsStopped(), c.stops) << c.source;
  }
}

TEST(PopupOps, PicturesThatCannotBeHadStopTheEngine) {
  for (const char* source : {"SetPopupSkin u8:5 u8:0 name:\"GONE\"", "LoadPopupItemImage u8:5 u8:16 name:\"GONE\""}) {
    CScriptTestHost host;
    host.m_text.m_popupPictures = false;
    CScriptEngine engine{&host};
    RunScriptOps(host, engine, source);
    EXPECT_TRUE(engine.IsStopped()) << source;
    EXPECT_TRUE(host.m_messages.empty()) << source;  // the picture's own message only
  }
}

}  // namespace
