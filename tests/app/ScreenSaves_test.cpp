// The screens' saved games in the running main window: a slot saved through them is found,
// read back (time, texts, thumbnail pixels) from the save file, and lands in the manager's
// thumbnail strip.
#include <gtest/gtest.h>

#include <vector>

#include "app/MainWnd.h"
#include "app/MainWndScreenHost.h"
#include "graphics/Display.h"
#include "saves/GameSaves.h"
#include "saves/SaveRecord.h"
#include "screens/SystemScreenManager.h"
#include "script/ScriptEngine.h"
#include "tests/support/ShellFixture.h"

namespace {

TEST_F(ShellTest, TheScreensSaveIntoAndReadBackFromTheSaveFile) {
  ASSERT_TRUE(StartApp());
  ASSERT_NE(g_mainWnd->m_gameSaves, nullptr);
  CMainWndScreenSaves saves(g_mainWnd);

  // Nothing is saved yet: every slot is absent and reads nothing.
  EXPECT_FALSE(saves.SlotExists(52));
  EXPECT_EQ(saves.FindLatestSlot(), -1);
  SlotSaveTime time;
  EXPECT_FALSE(saves.ReadSlotTime(52, time));
  std::vector<uint8_t> pixels(kSaveThumbnailPixelSize, 0xAB);
  EXPECT_EQ(saves.ReadSlotThumbnail(52, pixels.data(), pixels.size()), 0u);
  EXPECT_FALSE(saves.LoadSlot(52));

  // The shown picture is a plain colour: the thumbnail is made of it.
  CDisplay& display = *g_mainWnd->m_display;
  display.FillVram(0, 30, 60, 90);
  display.ShowVram(0, 0, 0);
  g_mainWnd->m_scriptEngine->m_saveTitle = "first";
  EXPECT_TRUE(saves.SaveSlot(52));
  EXPECT_TRUE(saves.SaveSlot(7));

  EXPECT_TRUE(saves.SlotExists(52));
  EXPECT_EQ(saves.FindLatestSlot(), 7);  // the quick slots take no part
  ASSERT_TRUE(saves.ReadSlotTime(52, time));
  EXPECT_GE(time.year, 2000);
  uint8_t texts[kSlotTextsSize] = {};
  ASSERT_TRUE(saves.ReadSlotTexts(52, texts));
  EXPECT_STREQ(reinterpret_cast<const char*>(texts), "first");

  // The pixels come after the thumbnail's header, B, G, R; a shorter buffer gets what fits.
  ASSERT_EQ(saves.ReadSlotThumbnail(52, pixels.data(), pixels.size()), kSaveThumbnailPixelSize);
  EXPECT_EQ(pixels[0], 90);
  EXPECT_EQ(pixels[1], 60);
  EXPECT_EQ(pixels[2], 30);
  EXPECT_EQ(pixels[kSaveThumbnailPixelSize - 3], 90);
  uint8_t few[5] = {};
  EXPECT_EQ(saves.ReadSlotThumbnail(52, few, sizeof few), sizeof few);
  EXPECT_EQ(few[3], 90);

  // The window's manager reads the same file into its strip.
  ASSERT_TRUE(g_mainWnd->LoadSlotThumbnail(52));
  const CDibSurface* strip = g_mainWnd->GetThumbnailStrip();
  ASSERT_NE(strip, nullptr);
  const uint8_t* p = strip->GetRow(52 * 84 + 83) + 111 * 4;
  EXPECT_EQ(p[0], 90);
  EXPECT_EQ(p[1], 60);
  EXPECT_EQ(p[2], 30);
}

}  // namespace
