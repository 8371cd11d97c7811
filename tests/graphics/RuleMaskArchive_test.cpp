// A rule transition in the running main window: the ".bin" mask comes from the data archive
// and the frames reach the window canvas.
#include <gtest/gtest.h>

#include <string>

#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "tests/support/ShellFixture.h"

namespace {

uint32_t CanvasPixel(int32_t x, int32_t y) {
  const uint8_t* p = g_mainWnd->GetCanvasPixels() + y * g_mainWnd->GetCanvasPitch() + x * 4;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// A 2 x 1 mask: the left pixel 255, the right pixel 1.
std::string TwoPixelMask() {
  std::string f(1078 + 2, '\0');
  f[0] = 'B';
  f[1] = 'M';
  f[18] = 2;
  f[22] = 1;
  f[1078] = static_cast<char>(255);
  f[1079] = 1;
  return f;
}

TEST_F(ShellTest, RuleTransitionReadsItsMaskFromTheDataArchive) {
  MakeGameFolder("data");
  WriteGameFile("data/WIPE.bin", TwoPixelMask());
  ASSERT_TRUE(StartApp());
  CDisplay* display = g_mainWnd->m_display;
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->SetupVram(0, 800, 600), 1);
  display->FillVram(0, 0, 0, 90);
  display->ShowVram(0, 0, 0);
  ASSERT_EQ(display->SetupVram(4, 800, 600), 1);
  display->FillVram(4, 200, 0, 0);
  bool sawSplit = false;
  m_backend.SetPassHook([&] {
    if (CanvasPixel(100, 300) == 0xC80000u && CanvasPixel(700, 300) == 0x00005Au) sawSplit = true;
  });
  // Hard mode: the left half (m' = 1) switches at once, the right half (m' = 255) never does
  // before the final copy.
  display->RuleTransition(1, 4, 40, 0, 0, "wipe.bin");
  m_backend.SetPassHook(nullptr);
  EXPECT_TRUE(sawSplit);
  EXPECT_EQ(CanvasPixel(700, 300), 0xC80000u);
  EXPECT_EQ(display->m_overlay, nullptr);
}

}  // namespace
