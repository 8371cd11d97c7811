// The picture laid over the window's canvas: presents show it over the canvas, clipped to the
// client area on every side, without changing the canvas, and stop showing it once cleared.
#include <gtest/gtest.h>

#include <vector>

#include "platform/HeadlessBackend.h"
#include "platform/PlatformWindow.h"

namespace {

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&m_backend);
    m_backend.KeepScreen(true);
    ASSERT_TRUE(m_window.CreateNativeWindow(NativeWindowParams{}));
    std::fill(m_window.GetCanvasPixels(), m_window.GetCanvasPixels() + kClientWidth * kClientHeight * 4, 1);
  }
  void TearDown() override {
    m_window.DestroyWindow();
    SetPlatform(nullptr);
  }
  uint8_t Shown(int x, int y) const { return m_backend.Screen()[(y * kClientWidth + x) * 4]; }
  uint8_t Canvas(int x, int y) { return m_window.GetCanvasPixels()[(y * kClientWidth + x) * 4]; }

  CHeadlessBackend m_backend;
  CPlatformWindow m_window;
};

TEST_F(OverlayTest, ThePictureIsShownOverTheCanvasAndClippedAtEveryEdge) {
  struct Case {
    PlatformRect rect;
    int insideX, insideY, outsideX, outsideY;
  } cases[] = {
      {{100, 50, 420, 290}, 100, 50, 420, 290},
      {{-10, -20, 30, 20}, 0, 0, 30, 20},          // off the top left
      {{780, 590, 900, 700}, 799, 599, 779, 589},  // off the bottom right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.left);
    std::vector<uint8_t> pixels(static_cast<size_t>(c.rect.Width()) * c.rect.Height() * 4, 9);
    m_window.SetOverlay(c.rect, pixels);
    ASSERT_TRUE(m_window.HasOverlay());
    m_window.PresentCanvas();
    EXPECT_EQ(Shown(c.insideX, c.insideY), 9);
    EXPECT_EQ(Shown(c.outsideX, c.outsideY), 1);
    EXPECT_EQ(Canvas(c.insideX, c.insideY), 1) << "the canvas keeps the game's picture";
    // A present of another part of the window leaves the picture's part alone.
    m_window.ClearOverlay();
    PlatformRect elsewhere{400, 300, 401, 301};
    m_window.PresentCanvas(&elsewhere);
    EXPECT_EQ(Shown(c.insideX, c.insideY), 9);
    m_window.PresentCanvas();
    EXPECT_EQ(Shown(c.insideX, c.insideY), 1);
  }
}

TEST_F(OverlayTest, TooFewPixelsShowNothing) {
  std::vector<uint8_t> pixels(10 * 10 * 4 - 1, 9);
  m_window.SetOverlay({0, 0, 10, 10}, pixels);
  EXPECT_FALSE(m_window.HasOverlay());
  m_window.PresentCanvas();
  EXPECT_EQ(Shown(0, 0), 1);
}

}  // namespace
