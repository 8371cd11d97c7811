// The display's slots, drawing, text, painting through the view origin, captures and thumbnails,
// against a fake window canvas and image archive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/SaveFile.h"
#include "graphics/Display.h"
#include "graphics/SurfaceText.h"
#include "platform/ShiftJis.h"
#include "tests/support/DisplayFakeHost.h"
#include "tests/support/GlyphFake.h"
#include "tests/support/MessageWindowFake.h"
#include "tools/lib/SaveFileImage.h"

namespace {

// One fake host serves as both constructor arguments. Members are built in the order given and
// destroyed in reverse, so the host and the message window outlive the display that points at
// them. SetUp tells the host about the display before Init and installs the message window after
// it.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host.m_display = &m_display;
    ASSERT_EQ(m_display.Init(), 1);
    m_display.SetMessageWindow(&m_messageWindow);
  }
  CDisplayFakeHost m_host;
  CMessageWindowFake m_messageWindow;
  CDisplay m_display{&m_host, &m_host};
};

bool SameRect(const SurfaceRect& a, const SurfaceRect& b) { return a == b; }

// Slots 0 and 1 exist from Init on, while slot 2 is null until something is set up or loaded
// there. Without an alpha plane these two cost 4 bytes a pixel, where a slot made by SetupVram
// costs 5; the budget test counts on that difference.
TEST_F(DisplayTest, InitMakesTwoBlackScreensWithoutAlpha) {
  for (int32_t slot : {0, 1}) {
    CDibSurface* s = m_display.GetVram(slot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetWidth(), 800);
    EXPECT_EQ(s->GetHeight(), 600);
    EXPECT_FALSE(s->HasAlpha());
    EXPECT_EQ(DisplayPixel(*s, 799, 599), 0u);
  }
  EXPECT_EQ(m_display.GetVram(2), nullptr);
  ASSERT_NE(m_display.GetBackBuffer(), nullptr);
  EXPECT_EQ(m_display.m_shown, 0);
}

TEST_F(DisplayTest, SetupAcceptsOnlySlotsInRange) {
  // The result and the surface are separate answers: a width of 0 succeeds yet makes nothing,
  // while slot 128, slot -1 and a width of 20000 are refused. Slot 127 is the last valid one.
  struct Case {
    int32_t slot, w, h, result;
    bool made;
  } cases[] = {
      {5, 40, 30, 1, true}, {127, 2, 2, 1, true}, {128, 2, 2, 0, false},
      {-1, 2, 2, 0, false}, {6, 0, 30, 1, false}, {7, 20000, 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(m_display.SetupVram(c.slot, c.w, c.h), c.result);
    // GetVram is asked only for slots in range; for the two others the null here stands for
    // nothing made.
    CDibSurface* s = c.slot >= 0 && c.slot < 128 ? m_display.GetVram(c.slot) : nullptr;
    EXPECT_EQ(s != nullptr, c.made);
    if (s) {
      EXPECT_TRUE(s->HasAlpha());
      EXPECT_EQ(DisplayPixel(*s, c.w - 1, c.h - 1), 0u);
      EXPECT_EQ(DisplayAlpha(*s, c.w - 1, c.h - 1), 0);
    }
  }
  // A set-up that asks for nothing empties the slot.
  ASSERT_EQ(m_display.SetupVram(5, 0, 0), 1);
  EXPECT_EQ(m_display.GetVram(5), nullptr);
}

// All slots together stay under the budget: a set-up or a picture beyond it fails as a failed
// allocation does, and what fits (also after a slot was freed) is still made.
TEST_F(DisplayTest, SlotsStayUnderTheMemoryBudget) {
  EXPECT_GE(CDisplay::DefaultVramBudget(), uint64_t{64} << 20);
  EXPECT_LE(CDisplay::DefaultVramBudget(), uint64_t{1} << 30);
  // Slots 0 and 1 hold 800x600 without alpha (1,920,000 bytes each); room for 1,000,000 more.
  const uint64_t screens = 2 * 800 * 600 * 4;
  m_display.SetVramBudget(screens + 1000000);
  // A slot costs 4 bytes of colour and 1 of alpha a pixel, so this one takes 400 * 400 * 5 =
  // 800,000 and leaves 200,000. 200 x 201 needs 201,000 and fails; 200 x 200 fills the budget to
  // the last byte, which is allowed.
  EXPECT_EQ(m_display.SetupVram(2, 400, 400), 1);  // 800,000 with its alpha plane
  EXPECT_EQ(m_display.SetupVram(3, 200, 201), 0);  // 201,000 more would pass the budget
  EXPECT_EQ(m_display.GetVram(3), nullptr);
  EXPECT_EQ(m_display.SetupVram(3, 200, 200), 1);  // exactly the budget
  EXPECT_EQ(m_display.GetVramBytes(-1), screens + 1000000);
  // Setting a slot up again counts only its new size.
  EXPECT_EQ(m_display.SetupVram(2, 400, 400), 1);
  m_host.AddPicture("wide.pxq", 500, 400, [](int32_t, int32_t) { return 0x102030u; });
  // 500 * 400 * 5 = 1,000,000 would fit alone, but slot 3 still holds 200,000. The refused load
  // leaves the old surface, 400 wide, in place; emptying slot 3 then makes exactly the room
  // needed.
  EXPECT_EQ(m_display.LoadImageToVram(2, "wide"), 0);  // would grow slot 2 past the budget
  EXPECT_EQ(m_display.GetVram(2)->GetWidth(), 400);
  ASSERT_EQ(m_display.SetupVram(3, 0, 0), 1);
  EXPECT_EQ(m_display.LoadImageToVram(2, "wide"), 1);
  // Eleven slots of 16384x16384 are refused long before memory runs out.
  m_display.SetVramBudget(CDisplay::DefaultVramBudget());
  int made = 0;
  // One such slot needs 16384 * 16384 * 5 = 1,342,177,280 bytes, more than the 2^30 the default
  // budget may reach at most, so even the first is refused. A success returns 1, so the sum counts
  // them.
  for (int32_t slot = 10; slot < 21; ++slot) made += m_display.SetupVram(slot, 16384, 16384);
  EXPECT_EQ(made, 0);
}

TEST_F(DisplayTest, FillsUseTheSlotModulo128AndBlackIsTransparent) {
  ASSERT_EQ(m_display.SetupVram(3, 4, 4), 1);
  // The rows run in order on one surface: the last two expect the transparent black left by the
  // third, so a stray fill would show. -125 is the telling negative: wrapped round by 128 it would
  // be slot 3, yet it must do nothing.
  struct Case {
    int32_t slot;
    uint8_t r, g, b;
    uint32_t pixel;
    uint8_t alpha;
  } cases[] = {
      {3, 10, 20, 30, 0x0A141E, 255},
      {131, 0, 0, 1, 0x000001, 255},   // 131 % 128 = 3
      {3, 0, 0, 0, 0x000000, 0},       // black fills are transparent
      {-125, 9, 9, 9, 0x000000, 0},    // negative: nothing
      {4, 9, 9, 9, 0x000000, 0},       // empty slot: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    m_display.FillVram(c.slot, c.r, c.g, c.b);
    const CDibSurface& s = *m_display.GetVram(3);
    EXPECT_EQ(DisplayPixel(s, 2, 2), c.pixel);
    EXPECT_EQ(DisplayAlpha(s, 2, 2), c.alpha);
  }
}

TEST_F(DisplayTest, ShowingTheSameSlotTwiceRepaintsOnce) {
  m_display.ShowVram(1, 0, 0);
  m_display.ShowVram(1, 0, 0);
  ASSERT_EQ(m_host.m_repaints.size(), 1u);
  EXPECT_TRUE(SameRect(m_host.m_repaints[0], {0, 0, 800, 600}));
  // A new origin counts as a change although the slot is the same. The second HideDisplay finds
  // nothing on show. That makes three repaints in all: one for the slot, one for the origin, one
  // for hiding.
  m_display.ShowVram(1, 5, 0);
  m_display.ShowVram(128, 0, 0);  // out of range: ignored
  m_display.ShowVram(9, 0, 0);    // empty: ignored
  EXPECT_EQ(m_host.m_repaints.size(), 2u);
  EXPECT_EQ(m_display.GetShownSlot(), 1);
  m_display.HideDisplay();
  m_display.HideDisplay();
  EXPECT_EQ(m_host.m_repaints.size(), 3u);
  EXPECT_EQ(m_host.CanvasPixel(400, 300), 0u);
}

TEST_F(DisplayTest, PaintThroughTheViewOriginShowsTheSlotShifted) {
  ASSERT_EQ(m_display.SetupVram(2, 1000, 600), 1);
  CDibSurface& s = *m_display.GetVram(2);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 1000; ++x) {
      // Each pixel carries its own position: the column in blue and green (999 = 0x03E7 is blue
      // 0xE7, green 0x03), the row's low byte in red. A canvas pixel thus tells which slot pixel
      // it came from. The fourth byte is left alone.
      uint8_t* p = s.GetRow(y) + x * 4;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(x >> 8);
      p[2] = static_cast<uint8_t>(y);
    }
  m_display.ShowVram(2, 100, 0);
  for (int32_t col : {0, 1, 399, 799})
    for (int32_t row : {0, 599}) {
      uint32_t slotX = 100 + col;
      EXPECT_EQ(m_host.CanvasPixel(col, row), (static_cast<uint32_t>(row & 0xFF) << 16) | slotX)
          << col << "," << row;
    }
  // Nothing outside the slot: a view past its right edge shows black there.
  m_display.ShowVram(2, 300, 0);
  // Window column 699 shows slot column 300 + 699 = 999, the last one; column 700 would need slot
  // column 1000, which does not exist.
  EXPECT_EQ(m_host.CanvasPixel(699, 10) & 0xFFFF, 999u);
  EXPECT_EQ(m_host.CanvasPixel(700, 10), 0u);
}

TEST_F(DisplayTest, RepaintRectanglesFollowTheViewOrigin) {
  ASSERT_EQ(m_display.SetupVram(4, 1600, 1200), 1);
  ASSERT_EQ(m_display.SetupVram(5, 100, 100), 1);
  m_display.ShowVram(4, 100, 50);
  // Each expected rectangle is the drawn one minus the origin (100, 50), cut to the 800 x 600
  // window. The 20 x 10 fill at (150, 80) gives {50, 30, 70, 40}; the one from (0, 0) to (120, 60)
  // becomes -100 to 20 by -50 to 10 and is cut to {0, 0, 20, 10}. The transparent copy names slot
  // 132, which is 132 % 128 = 4. Drawing into a slot that is not shown, or from an empty one,
  // repaints nothing.
  struct Case {
    const char* what;
    std::function<void()> op;
    std::vector<SurfaceRect> repaints;
  } cases[] = {
      {"fill rect", [&] { m_display.FillRectVram(4, 1, 2, 3, 150, 80, 20, 10, 0); },
       {{50, 30, 70, 40}}},
      {"fill rect clipped to the window", [&] { m_display.FillRectVram(4, 1, 2, 3, 0, 0, 120, 60, 0); },
       {{0, 0, 20, 10}}},
      {"invert", [&] { m_display.FillRectVram(4, 1, 2, 3, 110, 60, 5, 5, 1); }, {{10, 10, 15, 15}}},
      {"other slot", [&] { m_display.FillRectVram(5, 1, 2, 3, 0, 0, 50, 50, 0); }, {}},
      {"fill", [&] { m_display.FillVram(4, 1, 1, 1); }, {{0, 0, 800, 600}}},
      {"copy", [&] { m_display.CopyVram(5, 0, 0, 30, 20, 4, 200, 100); }, {{100, 50, 130, 70}}},
      {"transparent copy", [&] { m_display.CopyVramTransparent(5, 0, 0, 30, 20, 132, 200, 100); },
       {{100, 50, 130, 70}}},
      {"stretch", [&] { m_display.StretchVram(0, 5, {0, 0, 100, 100}, 4, {100, 50, 300, 250}); },
       {{0, 0, 200, 200}}},
      {"empty source", [&] { m_display.CopyVram(9, 0, 0, 30, 20, 4, 200, 100); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ShowVram and the rows before have asked for repaints of their own, so each row starts with
    // an empty list.
    m_host.m_repaints.clear();
    c.op();
    ASSERT_EQ(m_host.m_repaints.size(), c.repaints.size());
    for (size_t i = 0; i < c.repaints.size(); ++i) {
      const SurfaceRect& r = m_host.m_repaints[i];
      EXPECT_TRUE(SameRect(r, c.repaints[i])) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
  }
}

TEST_F(DisplayTest, CopiesBetweenSlots) {
  ASSERT_EQ(m_display.SetupVram(2, 8, 8), 1);
  ASSERT_EQ(m_display.SetupVram(3, 8, 8), 1);
  m_display.FillVram(2, 200, 0, 0);
  m_display.FillRectVram(2, 0, 0, 0, 0, 0, 4, 8, 0);  // left half black; alpha stays 255
  CDibSurface& src = *m_display.GetVram(2);
  // The alpha plane holds one byte a pixel, here 8 to a row, so y * 8 is column 0 of row y.
  for (int32_t y = 0; y < 8; ++y) src.GetAlpha()[y * 8 + 0] = 0;  // column 0 transparent
  m_display.FillVram(3, 0, 0, 50);

  m_display.CopyVramTransparent(2, 0, 0, 8, 1, 3, 0, 0);
  const CDibSurface& dst = *m_display.GetVram(3);
  EXPECT_EQ(DisplayPixel(dst, 0, 0), 0x000032u);  // transparent source pixel: unchanged
  EXPECT_EQ(DisplayPixel(dst, 1, 0), 0x000000u);
  // 200 * 255 >> 8 = 199 = 0xC7: even alpha 255 falls one short of the source value, where
  // CopyVram would give the full 200.
  EXPECT_EQ(DisplayPixel(dst, 5, 0), 0xC70000u);  // blended at 255 of 256
  m_display.CopyVram(2, 0, 0, 8, 1, 3, 0, 1);
  EXPECT_EQ(DisplayPixel(dst, 0, 1), 0x000000u);  // opaque copy takes the pixel as it is
  // Copy inside one slot, overlapping downwards.
  m_display.CopyVram(3, 0, 0, 8, 2, 3, 0, 1);
  // Rows 0 and 1 went to rows 1 and 2. Row 2 must hold row 1 as it was before the call, black at
  // column 0; a copy from the top down would have handed it the row 0 just written, 0x32.
  EXPECT_EQ(DisplayPixel(dst, 0, 1), 0x000032u);
  EXPECT_EQ(DisplayPixel(dst, 0, 2), 0x000000u);
}

TEST_F(DisplayTest, LoadingPicturesNeverShrinksASlot) {
  m_host.AddPicture("small.pxq", 640, 480, [](int32_t, int32_t) { return 0x102030u; });
  m_host.AddPicture("big.pxq", 800, 600, [](int32_t, int32_t) { return 0x405060u; });
  // Empty slot: the picture becomes the slot whatever its size; ".pxq" is added.
  ASSERT_EQ(m_display.LoadImageToVram(6, "small"), 1);
  EXPECT_EQ(m_host.m_loads.back(), "small.pxq");
  EXPECT_EQ(m_display.GetVram(6)->GetWidth(), 640);
  // A smaller picture into an 800x600 slot: the slot keeps its size, the rest transparent black.
  ASSERT_EQ(m_display.SetupVram(7, 800, 600), 1);
  // Filled first, so that old content can be told from cleared content: after the load (640, 0)
  // must be transparent black and no longer 9, 9, 9.
  m_display.FillVram(7, 9, 9, 9);
  ASSERT_EQ(m_display.LoadImageToVram(7, "small.pxq"), 1);
  const CDibSurface& s7 = *m_display.GetVram(7);
  EXPECT_EQ(s7.GetWidth(), 800);
  EXPECT_EQ(DisplayPixel(s7, 639, 479), 0x102030u);
  EXPECT_EQ(DisplayAlpha(s7, 639, 479), 255);
  EXPECT_EQ(DisplayPixel(s7, 640, 0), 0u);
  EXPECT_EQ(DisplayAlpha(s7, 640, 0), 0);
  // A bigger picture replaces the surface.
  ASSERT_EQ(m_display.LoadImageToVram(6, "big"), 1);
  EXPECT_EQ(m_display.GetVram(6)->GetWidth(), 800);
  EXPECT_EQ(DisplayPixel(*m_display.GetVram(6), 700, 500), 0x405060u);
  // A missing picture leaves the slot as it was.
  const CDibSurface* before = m_display.GetVram(6);
  EXPECT_EQ(m_display.LoadImageToVram(6, "none"), 0);
  EXPECT_EQ(m_display.GetVram(6), before);
  // The log holds what the slot became.
  uint32_t size = 0;
  EXPECT_NE(m_display.SerializeVramLog(size), nullptr);
}

TEST_F(DisplayTest, StretchModes) {
  ASSERT_EQ(m_display.SetupVram(2, 2, 1), 1);
  ASSERT_EQ(m_display.SetupVram(3, 4, 2), 1);
  m_display.FillRectVram(2, 255, 0, 0, 0, 0, 1, 1, 0);
  m_display.FillRectVram(2, 0, 0, 255, 1, 0, 1, 1, 0);
  // Mode 0 doubles both pixels in each direction: columns 0 and 1 turn red, 2 and 3 blue. The call
  // in mode 1 runs from 4 down to 0 and swaps the two halves. Mode 2 is refused with 0.
  EXPECT_EQ(m_display.StretchVram(0, 2, {0, 0, 2, 1}, 3, {0, 0, 4, 2}), 1);
  const CDibSurface& d = *m_display.GetVram(3);
  EXPECT_EQ(DisplayPixel(d, 1, 1), 0xFF0000u);
  EXPECT_EQ(DisplayPixel(d, 2, 0), 0x0000FFu);
  // Mode 1 goes through a temporary; a reversed destination mirrors.
  EXPECT_EQ(m_display.StretchVram(1, 2, {0, 0, 2, 1}, 3, {4, 0, 0, 2}), 1);
  EXPECT_EQ(DisplayPixel(d, 0, 0), 0x0000FFu);
  EXPECT_EQ(DisplayPixel(d, 3, 1), 0xFF0000u);
  EXPECT_EQ(m_display.StretchVram(2, 2, {0, 0, 2, 1}, 3, {0, 0, 4, 2}), 0);
}

TEST_F(DisplayTest, ThumbnailOfAKnownPicture) {
  uint8_t out[kThumbnailSize];
  // Filled with 0xEE first, so the zeros below prove that every byte of the buffer is written.
  std::memset(out, 0xEE, sizeof(out));
  m_display.MakeThumbnail(out, -1);  // nothing shown: all zero
  EXPECT_TRUE(std::all_of(out, out + kThumbnailSize, [](uint8_t b) { return b == 0; }));

  // 224 x 168: every 2 x 2 block one colour, so each thumbnail pixel is that block's colour.
  ASSERT_EQ(m_display.SetupVram(8, 224, 168), 1);
  CDibSurface& s = *m_display.GetVram(8);
  // Thumbnail pixel (tx, ty) stands for slot columns 2 * tx and 2 * tx + 1 and the two rows from 2
  // * ty, so it must hold blue tx, green ty and red tx + ty. The largest red is 111 + 83 = 194,
  // which fits a byte.
  for (int32_t y = 0; y < 168; ++y)
    for (int32_t x = 0; x < 224; ++x) {
      uint8_t* p = s.GetRow(y) + x * 4;
      p[0] = static_cast<uint8_t>(x / 2);        // blue
      p[1] = static_cast<uint8_t>(y / 2);        // green
      p[2] = static_cast<uint8_t>(x / 2 + y / 2);  // red
    }
  m_display.ShowVram(8, 0, 0);
  // Slot -1 stands for the slot on show, now slot 8.
  m_display.MakeThumbnail(out, -1);
  for (int32_t ty : {0, 41, 83})
    for (int32_t tx : {0, 57, 111}) {
      // Three bytes a pixel, blue, green, red, with the rows packed one after another without
      // padding.
      const uint8_t* p = out + (ty * kThumbnailWidth + tx) * 3;
      EXPECT_EQ(p[0], tx);
      EXPECT_EQ(p[1], ty);
      EXPECT_EQ(p[2], tx + ty);
    }
  // The main window's picture name, when set, is what the thumbnail shows.
  m_host.AddPicture("cg01.pxq", 800, 600, [](int32_t, int32_t) { return 0x0A0B0Cu; });
  m_host.m_shownImageName = "cg01.pxq";
  m_display.MakeThumbnail(out, -1);
  // 0x0A0B0C is stored blue first, so the buffer begins with 0x0C and ends with the red of the
  // last pixel, 0x0A.
  EXPECT_EQ(out[0], 0x0C);
  EXPECT_EQ(out[kThumbnailSize - 1], 0x0A);
  // A name whose picture cannot be had gives the slot's thumbnail, not a black one.
  m_host.m_shownImageName = "gone.pxq";
  m_display.MakeThumbnail(out, -1);
  EXPECT_EQ(out[(41 * kThumbnailWidth + 57) * 3], 57);
  EXPECT_EQ(out[(41 * kThumbnailWidth + 57) * 3 + 2], 57 + 41);
}

TEST_F(DisplayTest, CaptureCoversTheShownSlotAndTheMessageWindow) {
  // With nothing shown yet a capture is still a full black surface of the window's size, not null.
  auto none = m_display.CaptureScreen();
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetWidth(), 800);
  EXPECT_EQ(DisplayPixel(*none, 0, 0), 0u);

  // A slot wider but lower than the window: the capture takes the larger size on each axis,
  // max(800, 900) by max(600, 100) = 900 x 600. Below the slot's row 99 it stays black, and (6, 6)
  // lies in the overlay, which covers 5 to 14 each way.
  ASSERT_EQ(m_display.SetupVram(9, 900, 100), 1);
  m_display.FillVram(9, 1, 2, 3);
  m_display.ShowVram(9, 0, 0);
  m_messageWindow.m_overlay = std::make_unique<CDibSurface>();
  ASSERT_TRUE(m_messageWindow.m_overlay->Create32Bit(10, 10));
  m_messageWindow.m_overlay->Fill(100, 100, 100, 255);
  m_messageWindow.m_overlayPos = {5, 5};
  auto cap = m_display.CaptureScreen();
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->GetWidth(), 900);
  EXPECT_EQ(cap->GetHeight(), 600);
  EXPECT_EQ(DisplayPixel(*cap, 899, 0), 0x010203u);
  EXPECT_EQ(DisplayPixel(*cap, 6, 6), 0x646464u);
  EXPECT_EQ(DisplayPixel(*cap, 0, 599), 0u);
}

TEST_F(DisplayTest, PresentComposesTheMessageWindowAndUploadsOnlyTheArea) {
  ASSERT_EQ(m_display.SetupVram(2, 800, 600), 1);
  m_display.FillVram(2, 0, 0, 200);
  m_messageWindow.m_overlay = std::make_unique<CDibSurface>();
  ASSERT_TRUE(m_messageWindow.m_overlay->Create32Bit(800, 150));
  ASSERT_TRUE(m_messageWindow.m_overlay->AllocAlpha(800, 150, false));
  // Red 200 at alpha 128 over blue 200: source and slot both weigh 128 of 256, so red and blue
  // each come to 25600 >> 8 = 100. Row 500 lies inside the overlay's rows 450 to 599; row 10 lies
  // above it and shows the plain slot.
  m_messageWindow.m_overlay->Fill(200, 0, 0, 128);
  m_messageWindow.m_overlayPos = {0, 450};
  m_display.ShowVram(2, 0, 0);
  EXPECT_EQ(m_host.CanvasPixel(10, 10), 0x0000C8u);
  uint32_t mixed = m_host.CanvasPixel(10, 500);
  EXPECT_EQ(mixed, (uint32_t{200 * 128 >> 8} << 16) | ((200 * 128) >> 8));
  // ShowVram has already presented; the list is emptied so that only Paint's own rectangle is
  // counted.
  m_host.m_presents.clear();
  SurfaceRect r{10, 20, 30, 40};
  m_display.Paint(&r);
  ASSERT_EQ(m_host.m_presents.size(), 1u);
  EXPECT_TRUE(SameRect(m_host.m_presents[0], r));
}

TEST_F(DisplayTest, QuakeShiftsThePictureAndBlacksTheBand) {
  ASSERT_EQ(m_display.SetupVram(2, 800, 600), 1);
  m_display.FillVram(2, 7, 7, 7);
  m_display.ShowVram(2, 0, 0);
  // The quake fields are set by hand instead of through StartQuake and Update, so Paint is checked
  // alone on one fixed step. A shift of 8 moves slot column 0 to window column 8; window columns 0
  // to 7 then have no picture and must be black.
  m_display.m_quakeActive = 1;
  m_display.m_quakeMode = 0;
  m_display.m_quakeDx = 8;
  m_display.m_quakeBandX = 0;
  m_display.Paint(nullptr);
  EXPECT_EQ(m_host.CanvasPixel(0, 100), 0u);
  EXPECT_EQ(m_host.CanvasPixel(7, 100), 0u);
  EXPECT_EQ(m_host.CanvasPixel(8, 100), 0x070707u);
  EXPECT_EQ(m_host.CanvasPixel(799, 100), 0x070707u);
}

TEST(DisplayNumbers, NumberText) {
  // The digit count is a least width, not a limit: 305 keeps its three digits in a width of 2. The
  // sign comes before the padding and is not counted, so -12 in a width of 4 is "-" and then "
  // 12". Languages 1 and 3 give half-width digits although halfWidth is 0, and 4 gives an empty
  // text. INT32_MIN has no positive counterpart in int32, so its digits cannot come from a plain
  // negation.
  struct Case {
    int32_t value, digits, zeroPad, halfWidth, language;
    const char* utf8;
  } cases[] = {
      {7, 3, 0, 0, 0, "　　７"},
      {7, 3, 1, 0, 0, "００７"},
      {-12, 0, 0, 0, 0, "－１２"},
      {0, 0, 0, 0, 0, "０"},
      {-12, 4, 0, 1, 0, "-  12"},
      {305, 2, 1, 0, 1, "305"},
      {42, 4, 1, 0, 3, "0042"},
      {42, 4, 1, 0, 4, ""},
      {INT32_MIN, 0, 0, 1, 0, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    char out[64];
    FormatNumberText(c.value, c.digits, c.zeroPad, c.halfWidth, c.language, out, sizeof(out));
    EXPECT_STREQ(out, SjisText(c.utf8));
  }
  // A buffer too small cuts whole characters.
  char small[4];
  // A full-width digit takes two bytes in Shift-JIS. Two of them and the terminator need 5 bytes
  // and the buffer has 4, so one digit is kept and no half of the next.
  FormatNumberText(123, 0, 0, 0, 0, small, sizeof(small));
  EXPECT_STREQ(small, SjisText("１"));
}

TEST(DisplayMask, NearestScaling) {
  const uint8_t src[4 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  uint8_t dst[8] = {};
  // The rectangle takes columns 1 and 2 of rows 1 and 2, that is 6, 7 and 10, 11, from a source 4
  // bytes wide. In a 4 x 2 target each value is doubled sideways while the rows stay as they are.
  EXPECT_TRUE(ScaleMaskNearest(src, dst, {1, 1, 3, 3}, 4, 4, 2));
  const uint8_t want[8] = {6, 6, 7, 7, 10, 10, 11, 11};
  EXPECT_EQ(std::memcmp(dst, want, 8), 0);
  uint8_t untouched[2] = {99, 99};
  // A target height of 0 is still a success, but nothing is written.
  EXPECT_TRUE(ScaleMaskNearest(src, untouched, {0, 0, 4, 3}, 4, 2, 0));
  EXPECT_EQ(untouched[0], 99);
}

// Text with a glyph service that draws one pixel per character at its cell's corner.
class DisplayTextTest : public DisplayTest {
 protected:
  // The base runs first because it initialises the display that SetupVram needs. Single-byte
  // glyphs are 8 wide and the double-byte digit 16, so a character's column is the sum of the
  // widths before it.
  void SetUp() override {
    DisplayTest::SetUp();
    for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789-"))
      m_glyphs.SetGlyph(std::string(1, c), {{0, 0}}, 8);
    m_glyphs.SetGlyph("\x82\x50", {{0, 0}}, 16);  // "１"
    ASSERT_EQ(m_display.SetupVram(10, 800, 200), 1);
  }
  // White is the text colour until a stream changes it, so the tests that set a colour read their
  // pixels directly instead.
  bool Ink(int32_t x, int32_t y) { return DisplayPixel(*m_display.GetVram(10), x, y) == 0xFFFFFFu; }
  CFakeGlyphRasterizer m_glyphs;
};

TEST_F(DisplayTextTest, LinesAreCutByBytesAndIndented) {
  std::string text(100, 'a');
  m_display.ShowVram(10, 0, 0);
  m_host.m_repaints.clear();
  m_display.DrawTextVram(10, 10, 20, text.c_str());
  // Three lines 18 pixels apart: 30, 30, then a space and 29 more bytes.
  for (int32_t i = 0; i < 30; ++i) {
    EXPECT_TRUE(Ink(10 + 8 * i, 20)) << i;
    EXPECT_TRUE(Ink(10 + 8 * i, 38)) << i;
  }
  EXPECT_FALSE(Ink(10, 56));
  for (int32_t i = 1; i < 30; ++i) EXPECT_TRUE(Ink(10 + 8 * i, 56)) << i;
  EXPECT_FALSE(Ink(10 + 8 * 30, 56));
  EXPECT_FALSE(Ink(10, 74));
  // The repaint is the text's area with a margin of 2: from 10 - 2 = 8 to 10 + 30 * 8 + 2 = 252
  // across, and from 18 to 20 + 2 * 18 + 16 + 2 = 74 down. It ends after the third line, although
  // 30 + 30 + 29 = 89 of the 100 bytes have been used.
  ASSERT_EQ(m_host.m_repaints.size(), 1u);
  EXPECT_TRUE(SameRect(m_host.m_repaints[0], {8, 18, 10 + 240 + 2, 20 + 2 * 18 + 16 + 2}));
}

TEST_F(DisplayTextTest, OversizedLayoutsAreCutToTheLine) {
  // An indent wider than the line and a line longer than the line buffer draw nothing unsafe.
  m_display.SetTextLayout(4, 0, 50, 40, 0);
  std::string text(40, 'b');
  m_display.DrawTextVram(10, 0, 0, text.c_str());
  // The indent of 50 uses up the whole line of 4, so no letter reaches the first cell.
  EXPECT_FALSE(Ink(0, 0));
  m_display.SetTextLayout(1000, 0, 0, 600, 0);
  std::string longText(600, 'c');
  m_display.DrawTextVram(10, 0, 100, longText.c_str());
  // Cell 99 begins at x = 792 and is the last one inside the slot's 800 pixels; the text itself
  // runs on past the edge.
  EXPECT_TRUE(Ink(8 * 99, 100));
  m_display.SetTextLayout(0, 0, 0, 40, 0);
  m_display.DrawTextVram(10, 0, 150, text.c_str());  // 0 bytes per line: nothing
  EXPECT_FALSE(Ink(0, 150));
}

TEST_F(DisplayTextTest, TextStreamCodes) {
  // The value is 1 because "１" is the one full-width digit the fixture has a glyph for.
  m_host.m_variables[3] = 1;
  // Colour, text "ab" with a 0x7F prefix, the number of variable 3 full width, then text.
  const uint8_t stream[] = {0x01, 0x10, 0x20, 0x30, 0xFF, 0x7F, 'a', 0x7F, 'b', 0x00,
                            0x0A, 0x03, 0x00, 0x01, 0x00, 0x00, 0xFF, 0x7F, 'c', 0x00, 0x00};
  m_display.DrawTextStream(10, 0, 0, stream, sizeof(stream));
  const CDibSurface& s = *m_display.GetVram(10);
  // The pen moves by each glyph's width: "a" at 0, "b" at 8, "１" at 16 and, after its 16 pixels,
  // "c" at 32. An operand or prefix byte taken for a character would shift everything after it.
  EXPECT_EQ(DisplayPixel(s, 0, 0), 0x102030u);
  EXPECT_EQ(DisplayPixel(s, 8, 0), 0x102030u);
  EXPECT_EQ(DisplayPixel(s, 16, 0), 0x102030u);  // "１", 16 wide
  EXPECT_EQ(DisplayPixel(s, 32, 0), 0x102030u);  // "c"
  // Index 2 is red, the first operand of the colour code: the colour is kept in the order blue,
  // green, red.
  EXPECT_EQ(m_display.m_textColour[2], 0x10);   // the colour stays for later text

  // An escaped backslash is a compact code; one right before the end of the text is itself.
  m_glyphs.SetGlyph("\\", {{0, 1}}, 8);
  const uint8_t tail[] = {0xFF, 0x7F, 'a', 0x5C, 0x00};
  m_display.DrawTextStream(10, 0, 50, tail, sizeof(tail));
  EXPECT_EQ(DisplayPixel(s, 8, 51), 0x102030u);
}

TEST_F(DisplayTextTest, TextStreamStopsAtItsLength) {
  // Each stream is cut inside an operand or character; nothing past the length is read (the
  // sanitizer sees the heap copies' ends).
  const std::vector<uint8_t> streams[] = {
      {0x01, 0x10},
      {0x0A, 0x03, 0x00, 0x01},
      {0xFF, 0x82},
      {0xFF, 0x5C},
      {0xFF, 0x7F},
      {0x02, 0x02, 0x05, 0xFF, 0x7F, 'a'},
  };
  for (const auto& s : streams) {
    // Copied to a block of exactly its size, since a vector may own more memory than it holds and
    // would hide a read past the end.
    auto copy = std::make_unique<uint8_t[]>(s.size());
    std::memcpy(copy.get(), s.data(), s.size());
    m_display.DrawTextStream(10, 0, 0, copy.get(), static_cast<int32_t>(s.size()));
  }
  // That stream's text has no end byte and is drawn all the same. White also shows that the colour
  // code cut short in the first stream changed nothing.
  EXPECT_TRUE(Ink(0, 0));  // the last one drew its "a"
}

}  // namespace

namespace {

TEST_F(DisplayTest, SaveThumbnailsAreReadBackIntoASlot) {
  // A save file whose entry 2 holds a slot record: 56 bytes, then the thumbnail B, G, R.
  char pattern[] = "/tmp/qvthumb.XXXXXX";
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  std::string folder = pattern;
  std::vector<uint8_t> record(56 + kThumbnailSize, 0);
  // Blue counts the pixels modulo 256 while green and red stay fixed, so a pixel read back tells
  // its place in the thumbnail.
  for (size_t i = 0; i < kThumbnailSize / 3; ++i) {
    record[56 + i * 3] = static_cast<uint8_t>(i);
    record[56 + i * 3 + 1] = 0x22;
    record[56 + i * 3 + 2] = 0x33;
  }
  CSaveFileImage image;
  image.AppendEntry(2, record, 1);
  // Entry 3 is cut short inside the thumbnail: the rest stays black.
  image.AppendEntry(3, std::vector<uint8_t>(record.begin(), record.begin() + 56 + 300), 1);
  ASSERT_TRUE(image.WriteToFile(folder + "/MOLDAN.SAV"));
  ASSERT_TRUE(m_host.m_saves.Open((folder + "/MOLDAN.SAV").c_str()));

  ASSERT_EQ(m_display.SetupVram(12, 300, 200), 1);
  EXPECT_FALSE(m_display.LoadSaveThumbnail(2, 13, 0, 0));  // empty slot
  EXPECT_TRUE(m_display.LoadSaveThumbnail(2, 12, 10, 20));
  const CDibSurface& s = *m_display.GetVram(12);
  EXPECT_EQ(DisplayPixel(s, 10, 20), 0x332200u);
  // A thumbnail row is 112 pixels, so (5, 1) is pixel 112 + 5 = 117. The last one, (111, 83), is
  // 112 * 84 - 1 = 9407, with blue 9407 & 0xFF = 191. Column 9, one to the left of the picture,
  // must stay untouched.
  EXPECT_EQ(DisplayPixel(s, 10 + 5, 20 + 1), 0x332200u | ((112 + 5) & 0xFF));
  EXPECT_EQ(DisplayPixel(s, 10 + 111, 20 + 83), 0x332200u | ((112 * 84 - 1) & 0xFF));
  EXPECT_EQ(DisplayPixel(s, 9, 20), 0u);
  // Entry 3 ends the file 100 pixels into its thumbnail: those come back, the rest is black.
  EXPECT_TRUE(m_display.LoadSaveThumbnail(3, 12, 150, 0));
  EXPECT_EQ(DisplayPixel(s, 150 + 99, 0), 0x332200u | 99u);
  EXPECT_EQ(DisplayPixel(s, 150 + 111, 83), 0u);
  // Save slots outside the directory give a black picture.
  EXPECT_TRUE(m_display.LoadSaveThumbnail(64, 12, 0, 100));
  EXPECT_EQ(DisplayPixel(s, 0, 100), 0u);
  // The save file is closed before the folder it lies in is removed.
  m_host.m_saves.Close();
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST_F(DisplayTest, MessageWindowCallsDoNothingWithoutAWindow) {
  // SetUp installed the fake; once it is taken out, the calls must go nowhere, which its empty
  // call list shows at the end. Queries answer 0, false or null instead.
  m_display.SetMessageWindow(nullptr);
  m_display.ShowMessageWindow(0, 300);
  m_display.MsgWndUserSlide(1);
  m_display.MsgWndSetCharUnits(40);
  const uint8_t stream[] = {0xFF, 0x7F, 'a', 0};
  m_display.MsgWndStartText(0, stream, sizeof(stream));
  EXPECT_FALSE(m_display.IsMessageWindowSliding());
  EXPECT_EQ(m_display.MsgWndGetVisibility(), 0);
  EXPECT_FALSE(m_display.MsgWndIsWaitingForClick());
  EXPECT_EQ(m_display.MsgWndGetCharUnits(), 0);
  EXPECT_FALSE(m_display.MsgWndLogHasTwoPages());
  EXPECT_EQ(m_display.MsgWndGetFrameSurface(), nullptr);
  EXPECT_FALSE(m_display.MsgWndCreateFrame(0, "frame", nullptr, nullptr, nullptr, nullptr, nullptr));
  // Filled beforehand, so the empty string shows that the buffer is cleared even when there is no
  // window to ask.
  char voice[4] = {'x', 'x', 'x', 0};
  m_display.MsgWndGetLogPageVoice(0, voice, sizeof voice);
  EXPECT_STREQ(voice, "");
  EXPECT_TRUE(m_host.m_repaints.empty());
  EXPECT_TRUE(m_messageWindow.m_calls.empty());
}

TEST_F(DisplayTest, MessageWindowCallsReachTheInstalledWindow) {
  // Each facade operation forwards its own arguments once; the defaults close window 0.
  const uint8_t stream[] = {0xFF, 'a', 0};
  const uint32_t colours[6] = {1, 2, 3, 4, 5, 6};
  // The fake writes each call down as a name with its arguments, numbers in decimal, so 0xABCDEF
  // is expected as 11259375. Rows such as AddTextButton pass a different value for each argument,
  // so two swapped ones would change the text. A stream is recorded by its length alone, and of
  // the six choice colours only the first and the last appear.
  struct Case {
    std::function<void()> call;
    const char* want;
  } cases[] = {
      {[&] { m_display.ShowMessageWindow(1, 300); }, "Show(1,300)"},
      {[&] { m_display.HideMessageWindow(2, 200); }, "Hide(2,200)"},
      {[&] { m_display.MsgWndUserSlide(1); }, "UserSlide(1)"},
      {[&] { m_display.MsgWndLButtonDown(1, {3, 4}); }, "LButtonDown(1,3:4)"},
      {[&] { m_display.MsgWndLButtonUp(0, {5, 6}); }, "LButtonUp(0,5:6)"},
      {[&] { m_display.MsgWndMouseMove(1, {7, 8}); }, "MouseMove(1,7:8)"},
      {[&] { m_display.MsgWndKeyDown(13); }, "KeyDown(13)"},
      {[&] { m_display.MsgWndKeyUp(37); }, "KeyUp(37)"},
      {[&] { m_display.MsgWndResetMouse({9, 10}); }, "ResetMouse(9:10)"},
      {[&] { m_display.MsgWndUpdate(); }, "Update()"},
      {[&] { m_display.MsgWndSetCharUnits(40); }, "SetCharUnits(40)"},
      {[&] { m_display.MsgWndStopText(); }, "StopText()"},
      {[&] { m_display.MsgWndMoveTo(0, 80, 450); }, "MoveTo(0,80,450)"},
      {[&] { m_display.MsgWndCreateFrame(0, "F", "B", "M", "I", "A", "S"); },
       "CreateFrame(0,F,B,M,I,A,S)"},
      {[&] { m_display.MsgWndSetStringRegister(0, 3, "nm", 2); }, "SetStringRegister(0,3,nm,2)"},
      {[&] { m_display.MsgWndSetTextDelay(0, 30); }, "SetTextDelay(0,30)"},
      {[&] { m_display.MsgWndSetFontHeight(0, 24); }, "SetFontHeight(0,24)"},
      {[&] { m_display.MsgWndSetFontStyle(0, 3); }, "SetFontStyle(0,3)"},
      {[&] { m_display.MsgWndSetFontFlag(0, 1, 2, 1); }, "SetFontFlag(0,1,2,1)"},
      {[&] { m_display.MsgWndSetColour(0, 2, 0xABCDEF); }, "SetColour(0,2,11259375)"},
      {[&] { m_display.MsgWndSetTextArea(0, 1, 2, 3, 4); }, "SetTextArea(0,1,2,3,4)"},
      {[&] { m_display.MsgWndSetFrameOrigin(0, 5, 6); }, "SetFrameOrigin(0,5,6)"},
      {[&] { m_display.MsgWndOpenText(0); }, "OpenText(0)"},
      {[&] { m_display.MsgWndCloseText(1); }, "CloseText(1)"},
      {[&] { m_display.MsgWndCloseTextDefault(); }, "CloseText(0)"},
      {[&] { m_display.MsgWndCloseChoices(1); }, "CloseChoices(1)"},
      {[&] { m_display.MsgWndCloseChoicesDefault(); }, "CloseChoices(0)"},
      {[&] { m_display.MsgWndStartText(0, stream, 3); }, "StartText(0,3)"},
      {[&] { m_display.MsgWndAddVoicePrefix(4, "v_"); }, "AddVoicePrefix(4,v_)"},
      {[&] { m_display.MsgWndSetDefaultCharacter(7); }, "SetDefaultCharacter(7)"},
      {[&] { m_display.MsgWndSetMultiLineSlot(0, stream, 3, 2); }, "SetMultiLineSlot(0,3,2)"},
      {[&] { m_display.MsgWndStartMultiLine(0, stream, 3); }, "StartMultiLine(0,3)"},
      {[&] { m_display.MsgWndSetChoiceColours(0, colours); }, "SetChoiceColours(0,1,6)"},
      {[&] { m_display.MsgWndAddChoice(0, 1, "yes", 2, 3, 4, 5); }, "AddChoice(0,1,yes,2,3,4,5)"},
      {[&] { m_display.MsgWndOpenChoices(0, 2, 1); }, "OpenChoices(0,2,1)"},
      {[&] { m_display.MsgWndChoiceInput(0, 12, 0); }, "ChoiceInput(0,12,0)"},
      {[&] { m_display.MsgWndClearChoices(3); }, "ClearChoices(3)"},
      {[&] { m_display.MsgWndShuffleChoices(4); }, "ShuffleChoices(4)"},
      {[&] { m_display.MsgWndAddTextButton(0, "ok", 1, 2, 3, 4, 5, 6); },
       "AddTextButton(0,ok,1,2,3,4,5,6)"},
      {[&] { m_display.MsgWndSetLogRect(0, {1, 2, 3, 4}); }, "SetLogRect(0,1:2:3:4)"},
      {[&] { m_display.MsgWndClearLog(); }, "ClearLog()"},
      {[&] { m_display.MsgWndSetLogPitch(2, 8); }, "SetLogPitch(2,8)"},
      {[&] { m_display.MsgWndLayoutLog(); }, "LayoutLog()"},
      {[&] { m_display.MsgWndDrawLogPage(1, 2, 3, nullptr, nullptr, 16, nullptr, nullptr, 0, 4); },
       "DrawLogPage(1,2,3,16,4)"},
  };
  for (const Case& c : cases) {
    // Emptied for each row, so that the size check catches a call forwarded twice or not at all,
    // and entry 0 is this row's own.
    m_messageWindow.m_calls.clear();
    c.call();
    ASSERT_EQ(m_messageWindow.m_calls.size(), 1u) << c.want;
    EXPECT_EQ(m_messageWindow.m_calls[0], c.want);
  }
  // Queries answer what the window says.
  m_messageWindow.m_sliding = m_messageWindow.m_waiting = m_messageWindow.m_twoPages = true;
  m_messageWindow.m_visibility = 2;
  m_messageWindow.m_charUnits = 5;
  m_messageWindow.m_pageCount = 3;
  m_messageWindow.m_pageVoice = "V0123456789ABCDEF";
  // Set to false so that the answer of MsgWndCreateFrame has to come from the window and cannot be
  // a fixed success.
  m_messageWindow.m_createResult = false;
  EXPECT_TRUE(m_display.IsMessageWindowSliding());
  EXPECT_TRUE(m_display.MsgWndIsWaitingForClick());
  EXPECT_TRUE(m_display.MsgWndLogHasTwoPages());
  EXPECT_EQ(m_display.MsgWndGetVisibility(), 2);
  EXPECT_EQ(m_display.MsgWndGetCharUnits(), 5);
  EXPECT_EQ(m_display.MsgWndGetLogPageCount(), 3);
  EXPECT_FALSE(m_display.MsgWndCreateFrame(0, "F", nullptr, nullptr, nullptr, nullptr, nullptr));
  // 14 bytes hold 13 characters and the terminator, so the name of 17 characters is cut after
  // "AB".
  char voice[14];
  m_display.MsgWndGetLogPageVoice(1, voice, sizeof voice);
  EXPECT_STREQ(voice, "V0123456789AB");
}

TEST_F(DisplayTest, FrameMovieCallsReachTheInstalledPlayer) {
  CFrameMovieFake movie;
  EXPECT_FALSE(m_display.IsMoviePlaying());
  EXPECT_FALSE(m_display.LoadMovie("OP.Rvm"));  // no player: nothing loads
  // From here on each call must reach the player once and in this order, and StepMovie must hand
  // back the player's own answer.
  m_display.SetMoviePlayer(&movie);
  EXPECT_TRUE(m_display.LoadMovie("OP.Rvm"));
  m_display.StartMovie(3);
  movie.m_stepResult = true;
  EXPECT_TRUE(m_display.StepMovie(1234));
  m_display.DrawMovieFinalFrame();
  m_display.CloseMovie();
  m_display.StopMovie();
  EXPECT_EQ(movie.m_calls, (std::vector<std::string>{"Load(OP.Rvm)", "Start(3)", "Step(1234)",
                                                     "DrawFinalFrame()", "Close()", "Stop()"}));
  // While it plays, presentation composes from the back buffer even inside a transition.
  movie.m_playing = true;
  EXPECT_TRUE(m_display.IsMoviePlaying());
  ASSERT_EQ(m_display.SetupVram(2, 800, 600), 1);
  m_display.FillVram(2, 0, 0, 200);
  m_display.ShowVram(2, 0, 0);
  // Set by hand, so that the two Paint calls below differ only in whether the movie is playing.
  m_display.m_inTransition = 1;
  // The count may already have grown through ShowVram, so only the difference from here on
  // matters.
  uint32_t composes = m_messageWindow.m_composes;
  m_display.Paint(nullptr);
  EXPECT_EQ(m_messageWindow.m_composes, composes + 1);
  movie.m_playing = false;
  m_display.Paint(nullptr);
  EXPECT_EQ(m_messageWindow.m_composes, composes + 1);  // straight to the window, no compose
  m_display.m_inTransition = 0;
  // The movie lives on this function's stack but the display in the fixture, which is destroyed
  // later; the pointer has to be taken back before the movie goes.
  m_display.SetMoviePlayer(nullptr);
}

}  // namespace

namespace {

TEST(DisplayBlend, ConstantAndAlphaPlaneBlends) {
  CDibSurface src, dst, noAlpha, indexed;
  ASSERT_TRUE(src.Create32Bit(3, 1));
  ASSERT_TRUE(src.AllocAlpha(3, 1, false));
  ASSERT_TRUE(dst.Create32Bit(3, 1));
  ASSERT_TRUE(dst.AllocAlpha(3, 1, true));
  ASSERT_TRUE(noAlpha.Create32Bit(3, 1));
  uint8_t palette[1024] = {};
  ASSERT_TRUE(indexed.Create8Bit(3, 1, palette));
  // Each blend starts from the same pixels. The source alphas cover full, none and 51, a fifth of
  // 255. The target's fourth byte (0x77) and its alpha plane (9) get different values, so a write
  // to either can be told apart.
  auto reset = [&] {
    src.Fill(200, 200, 200, 0);
    const uint8_t a[3] = {255, 0, 51};
    std::memcpy(src.GetAlpha(), a, 3);
    dst.Fill(100, 100, 100, 0x77);
    std::memset(dst.GetAlpha(), 9, 3);
  };
  reset();
  SurfaceRect outDest, outSrc;
  // Five pixels are asked for, but from x = 1 the 3-wide target has room for two. Both rectangles
  // come back cut to the same width.
  ASSERT_TRUE(CDisplay::BlendSurfaces(&src, 0, 0, 5, 1, &dst, 1, 0, 128, &outDest, &outSrc));
  EXPECT_EQ(outDest, (SurfaceRect{1, 0, 3, 1}));
  EXPECT_EQ(outSrc, (SurfaceRect{0, 0, 2, 1}));
  EXPECT_EQ(dst.GetRow(0)[0], 100);  // outside the clipped area
  // 100 + 49 = 149: each product is shifted by itself, and the weights 128 and 127 add up to 255
  // while the shift divides by 256.
  EXPECT_EQ(dst.GetRow(0)[4], (200 * 128 >> 8) + (100 * 127 >> 8));
  EXPECT_EQ(dst.GetRow(0)[7], 0x77);  // fourth byte and alpha plane stay
  EXPECT_EQ(dst.GetAlpha()[1], 9);

  reset();
  ASSERT_TRUE(CDisplay::AlphaBlendSurfaces(&src, 0, 0, 3, 1, &dst, 0, 0, 128, nullptr, nullptr));
  // The pixel's alpha is scaled by the opacity and rounded down: 255 gives 128 and 51 gives 25.
  // Pixel 0 then comes to (25600 + 12700) >> 8 = 149 and pixel 2 to (5000 + 23000) >> 8 = 109.
  uint32_t a0 = 255 * 128 / 255, a2 = 51 * 128 / 255;
  EXPECT_EQ(dst.GetRow(0)[0], (200 * a0 + 100 * (255 - a0)) >> 8);
  EXPECT_EQ(dst.GetRow(0)[3], 0);     // blended pixels get a zero fourth byte
  // The pixel is skipped, not blended with weight 0, which would darken it to 100 * 255 >> 8 = 99.
  EXPECT_EQ(dst.GetRow(0)[4], 100);   // alpha 0: unchanged
  EXPECT_EQ(dst.GetRow(0)[7], 0x77);
  EXPECT_EQ(dst.GetRow(0)[8], (200 * a2 + 100 * (255 - a2)) >> 8);
  EXPECT_EQ(dst.GetAlpha()[0], 9);

  // At opacity 1 every scaled alpha below 255 comes to 0: those pixels stay untouched.
  reset();
  ASSERT_TRUE(CDisplay::AlphaBlendSurfaces(&src, 0, 0, 3, 1, &dst, 0, 0, 1, nullptr, nullptr));
  // 25600 >> 8 = 100 is what the pixel held before, so its colour alone does not show the blend.
  // For pixel 2 the fourth byte, still 0x77, proves that it was left out, as a blended pixel would
  // have 0 there.
  EXPECT_EQ(dst.GetRow(0)[0], (200 * 1 + 100 * 254) >> 8);  // alpha 255 scales to 1
  EXPECT_EQ(dst.GetRow(0)[8], 100);
  EXPECT_EQ(dst.GetRow(0)[11], 0x77);

  reset();
  EXPECT_TRUE(CDisplay::AlphaBlendSurfaces(&noAlpha, 0, 0, 3, 1, &dst, 0, 0, 128, nullptr, nullptr));
  EXPECT_EQ(dst.GetRow(0)[0], 100);  // no alpha plane: nothing drawn, still a success
  // A source with 8 bits a pixel and a null target are refused with false, unlike the missing
  // alpha plane above.
  EXPECT_FALSE(CDisplay::BlendSurfaces(&indexed, 0, 0, 3, 1, &dst, 0, 0, 128, nullptr, nullptr));
  EXPECT_FALSE(CDisplay::AlphaBlendSurfaces(&src, 0, 0, 3, 1, nullptr, 0, 0, 128, nullptr, nullptr));
}

}  // namespace
