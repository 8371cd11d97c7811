// A record written by the test tool loads through "LOAD": flags, variables and texts come back,
// and the scenario's log replay rebuilds the VRAM slots of a real display.
#include <gtest/gtest.h>

#include "SavesFixture.h"
#include "graphics/Display.h"
#include "script/ScriptDisplay.h"
#include "tests/support/DisplayFakeHost.h"
#include "tools/lib/SaveSlotWriter.h"

namespace {

// Passes the log replay on to a real display and leaves other calls to the base class. It keeps a
// reference, so the display must outlive it.
class CLogReplayDisplay : public CNoScriptDisplay {
 public:
  explicit CLogReplayDisplay(CDisplay& display) : m_display(display) {}
  void RestoreVramLog(const uint8_t* block, size_t length) override {
    m_display.RestoreVramLog(block, length);
  }
  CDisplay& m_display;
};

class CHostWithDisplay : public CQsxMemoryHost {
 public:
  explicit CHostWithDisplay(CScriptDisplay& display) : m_display(display) {}
  CScriptDisplay& GetDisplay() override { return m_display; }
  CScriptDisplay& m_display;
};

// Rows hold four bytes per pixel in the order blue, green, red, so the bytes 255, 0, 0 come back
// as 0x0000FF.
uint32_t Pixel(const CDibSurface* s, int32_t x, int32_t y) {
  const uint8_t* p = s->GetRow(y) + 4 * x;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(LoadThroughScenario, AToolWrittenRecordRestoresTheGameAndItsPictures) {
  CTestDir dir;
  const std::string path = dir.Root() + "/MOLDAN.SAV";
  SaveSlotContent content;
  // Flags and variables are both tried at 2047, the last index of 2048, where a wrong array size
  // would show.
  content.setFlags = {7, 2047};
  content.values = {{0, 12}, {2047, -5}};
  content.title = SjisText("第三章　雨");
  content.subtitle = "sub";
  content.imageName = "EV05";
  // Slot 3 becomes 400 by 300 in blue and slot 0 becomes 800 by 600 in red.
  content.fills = {{3, 400, 300, 0, 0, 255}, {0, 800, 600, 255, 0, 0}};
  CSaveFileImage image;
  PutSaveSlot(image, 12, content);
  ASSERT_TRUE(image.WriteToFile(path));

  CDisplayFakeHost displayHost;
  CDisplay display(&displayHost);
  displayHost.m_display = &display;
  ASSERT_EQ(display.Init(), 1);
  CLogReplayDisplay scriptDisplay(display);
  CHostWithDisplay host(scriptDisplay);
  std::string error;
  // The load starts this scenario: 188 replays the log and 255 ends the run.
  host.AddFile("LOAD.qsx", BuildQsx("188\n255", &error));
  ASSERT_EQ(error, "");
  CScriptEngine engine(&host);
  CSaveGameFakeHost saveHost(true);
  CSaveFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  CGameSaves saves(file, engine, saveHost);

  // Flags, variables and texts are back as soon as this returns, but the pictures wait until the
  // scenario runs.
  ASSERT_TRUE(saves.LoadSlot(12));
  EXPECT_TRUE(engine.GetFlags()->GetBit(7));
  EXPECT_TRUE(engine.GetFlags()->GetBit(2047));
  EXPECT_EQ(engine.GetVars()->Get(0), 12);
  EXPECT_EQ(engine.GetVars()->Get(2047), -5);
  uint8_t texts[160];
  engine.GetSaveText(texts);
  EXPECT_STREQ(reinterpret_cast<char*>(texts), SjisText("第三章　雨"));
  EXPECT_EQ(saveHost.m_imageName, "EV05");
  // The limit of ten passes makes a scenario that never reaches state 255 fail the checks below
  // instead of hanging the test.
  for (int pass = 0; pass < 10 && engine.GetState() != 255; ++pass)
    if (engine.OnIdleWait(0)) engine.Step();
  EXPECT_TRUE(engine.m_loadedVramLog.empty());  // consumed by the replay
  ASSERT_NE(display.GetVram(0), nullptr);
  ASSERT_NE(display.GetVram(3), nullptr);
  EXPECT_EQ(display.GetVram(3)->GetWidth(), 400);
  // The far corner of the 800 by 600 slot shows that the fill reached its last pixel.
  EXPECT_EQ(Pixel(display.GetVram(0), 799, 599), 0xFF0000u);
  EXPECT_EQ(Pixel(display.GetVram(3), 10, 10), 0x0000FFu);
}

}  // namespace
