// The display inside the main window on the headless backend: slots painted onto the window
// canvas through the window's repaint, only the touched area presented.
#include <gtest/gtest.h>

#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"

namespace {

uint32_t CanvasPixel(int32_t x, int32_t y) {
  const uint8_t* p = g_mainWnd->GetCanvasPixels() + y * g_mainWnd->GetCanvasPitch() + x * 4;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

TEST_F(ShellTest, DisplayPaintsTheShownSlotOnTheWindowCanvas) {
  ASSERT_TRUE(StartApp());
  CDisplay* display = g_mainWnd->m_display;
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->SetupVram(3, 1000, 700), 1);
  display->FillVram(3, 0x20, 0x40, 0x60);
  display->FillRectVram(3, 0xFF, 0, 0, 150, 100, 10, 10, 0);
  size_t before = m_backend.Presents().size();
  display->ShowVram(3, 100, 50);
  ASSERT_GT(m_backend.Presents().size(), before);
  EXPECT_EQ(CanvasPixel(0, 0), 0x204060u);
  EXPECT_EQ(CanvasPixel(50, 50), 0xFF0000u);  // slot (150, 100) seen through origin (100, 50)
  EXPECT_EQ(CanvasPixel(49, 49), 0x204060u);

  // A drawing in the shown slot repaints and presents only its rectangle.
  before = m_backend.Presents().size();
  display->FillRectVram(3, 0, 0xFF, 0, 300, 250, 20, 30, 0);
  ASSERT_EQ(m_backend.Presents().size(), before + 1);
  const PlatformRect& r = m_backend.Presents().back();
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.right, 220);
  EXPECT_EQ(r.bottom, 230);
  EXPECT_EQ(CanvasPixel(205, 205), 0x00FF00u);
  // Drawing into another slot presents nothing.
  before = m_backend.Presents().size();
  display->FillVram(1, 1, 1, 1);
  EXPECT_EQ(m_backend.Presents().size(), before);

  display->HideDisplay();
  EXPECT_EQ(CanvasPixel(205, 205), 0u);
  EXPECT_EQ(CanvasPixel(799, 599), 0u);
}

TEST_F(ShellTest, DisplayLoadsPicturesFromTheImageArchiveAndReplaysThem) {
  // A 64 x 32 PXQ picture in the picture folder, blue rising to the right.
  std::vector<uint8_t> bgra(64 * 32 * 4);
  for (int32_t i = 0; i < 64 * 32; ++i) {
    bgra[i * 4] = static_cast<uint8_t>(i % 64 * 4);
    bgra[i * 4 + 1] = 0x11;
    bgra[i * 4 + 2] = 0x22;
    bgra[i * 4 + 3] = 255;
  }
  std::vector<uint8_t> png;
  ASSERT_TRUE(WritePng(64, 32, bgra.data(), PngKind::kRgba, false, png));
  std::vector<uint8_t> pxq = WritePxq(png, PxqWriteOptions{});
  WriteGameFile("PXM/EV01.pxq", std::string(pxq.begin(), pxq.end()));
  ASSERT_TRUE(StartApp());
  CDisplay* display = g_mainWnd->m_display;
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->LoadImageToVram(4, "ev01"), 1);
  ASSERT_NE(display->GetVram(4), nullptr);
  EXPECT_EQ(display->GetVram(4)->GetWidth(), 64);
  EXPECT_EQ(display->LoadImageToVram(5, "missing"), 0);
  size_t boxes = m_backend.MessageBoxes().size();
  EXPECT_GE(boxes, 1u);  // the archive told the player

  ASSERT_EQ(display->SetupVram(6, 100, 100), 1);
  display->CopyVram(4, 10, 0, 40, 32, 6, 0, 0);
  display->ShowVram(4, 0, 0);
  EXPECT_EQ(CanvasPixel(12, 3), 0x221100u | 48u);
  uint32_t size = 0;
  auto block = display->SerializeVramLog(size);
  ASSERT_NE(block, nullptr);
  // Slot 6 forgotten, then rebuilt from the log with the shown slot's picture.
  display->SetupVram(6, 100, 100);
  ASSERT_TRUE(display->RestoreVramLog(block.get(), size));
  const CDibSurface& s6 = *display->GetVram(6);
  const uint8_t* px = s6.GetRow(5) + 2 * 4;
  EXPECT_EQ(px[0], (10 + 2) * 4);
  EXPECT_EQ(px[1], 0x11);
  EXPECT_EQ(px[2], 0x22);
}

}  // namespace
