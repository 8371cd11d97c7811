// Choice areas against a recording host: hit tests through rectangles and the layout mask,
// the painted and loaded mask, geometry and link navigation, picking, highlights and polls.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/VirtualKeys.h"
#include "tests/support/ChoiceAreaFakeHost.h"
#include "text/ChoiceAreas.h"

namespace {

struct Areas {
  CChoiceAreaFakeHost host;
  CChoiceAreas areas{&host};

  // Area i available through variable 100 + i.
  void Define(int32_t i, int32_t l, int32_t t, int32_t r, int32_t b, bool on = true) {
    ScriptChoiceArea d;
    d.left = l, d.top = t, d.right = r, d.bottom = b;
    d.usesVariable = 1;
    d.index = uint16_t(100 + i);
    d.red = uint8_t(i);
    areas.DefineArea(i, d);
    host.m_vars[100 + i] = on ? 1 : 0;
  }
  int32_t Hit(int32_t x, int32_t y) { return areas.HitTest(PlatformPoint{x, y}); }
};

std::unique_ptr<CDibSurface> Surface8(int32_t w, int32_t h) {
  auto s = std::make_unique<CDibSurface>();
  uint8_t palette[1024] = {};
  EXPECT_TRUE(s->Create8Bit(w, h, palette));
  return s;
}

TEST(ChoiceAreas, HitTestsByRectangleAvailabilityAndMask) {
  Areas a;
  a.Define(0, 0, 0, 100, 100);
  a.Define(1, 50, 50, 150, 150);
  a.Define(2, 200, 200, 300, 300, false);
  ScriptChoiceArea flagArea;
  flagArea.left = 400, flagArea.top = 0, flagArea.right = 500, flagArea.bottom = 100;
  flagArea.usesVariable = 0;
  flagArea.index = 7;
  a.areas.DefineArea(3, flagArea);
  a.areas.Begin(1, 2, 4, 0);
  EXPECT_EQ(a.Hit(60, 60), 0);     // the lowest number wins
  EXPECT_EQ(a.Hit(120, 120), 1);
  EXPECT_EQ(a.Hit(100, 100), 1);   // right and bottom edges are outside
  EXPECT_EQ(a.Hit(250, 250), -1);  // variable 0
  EXPECT_EQ(a.Hit(450, 50), -1);   // flag clear
  a.host.m_flags.insert(7);
  EXPECT_EQ(a.Hit(450, 50), 3);
  a.areas.m_count = 3;
  EXPECT_EQ(a.Hit(450, 50), -1);   // not below the count

  // Without a mask no area is hit through it; a new mask is all 0, so area 0 is hit at every
  // point, inside the other areas' rectangles too.
  EXPECT_EQ(a.Hit(700, 500), -1);
  a.host.m_slots[1] = Surface8(10, 10);
  ScriptChoiceRegion none;
  none.slot = 1, none.left = 0, none.top = 0, none.width = 0, none.height = 0;
  a.areas.SetRegion(none);
  ASSERT_TRUE(a.areas.m_layout);
  EXPECT_EQ(a.Hit(700, 500), 0);
  EXPECT_EQ(a.Hit(120, 120), 0);
  EXPECT_EQ(a.areas.GetLayoutValue(799, 599), 0);
  EXPECT_EQ(a.areas.GetLayoutValue(800, 0), -1);
  EXPECT_EQ(a.areas.GetLayoutValue(0, -1), -1);
  a.areas.FreeLayout();
  EXPECT_EQ(a.areas.GetLayoutValue(0, 0), -1);
}

TEST(ChoiceAreas, PaintedRegionSelectsItsAreaOnlyWhileAvailableBelowTheCount) {
  Areas a;
  for (int i = 0; i < 6; ++i) a.Define(i, 0, 0, 0, 0, i == 5);
  auto s = Surface8(300, 300);
  for (int y = 0; y < 300; ++y) std::memset(s->GetRow(y) + 10, 9, 20);  // columns 10-29
  a.host.m_slots[2] = std::move(s);
  ScriptChoiceRegion r;
  r.slot = 130;  // slot mod 128
  r.left = 0, r.top = 0, r.width = 300, r.height = 300, r.value = 5;
  a.areas.SetRegion(r);
  a.areas.Begin(1, 2, 6, 0);
  EXPECT_EQ(a.Hit(15, 15), 5);
  EXPECT_EQ(a.Hit(40, 15), -1);  // mask 0, and area 0 is not available
  a.areas.m_count = 5;
  EXPECT_EQ(a.Hit(15, 15), -1);
  a.areas.m_count = 6;
  a.host.m_vars[105] = 0;
  EXPECT_EQ(a.Hit(15, 15), -1);
}

TEST(ChoiceAreas, RegionRangeRunsFromTheStartToTheFarEdgesAndClips) {
  struct Case {
    ScriptChoiceRegion r;
    int32_t x, y, expected;
  };
  auto region = [](int32_t l, int32_t t, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t only) {
    ScriptChoiceRegion r;
    r.slot = 0, r.left = l, r.top = t, r.width = w, r.height = h, r.startX = sx, r.startY = sy;
    r.value = 7, r.onlyWhereDrawn = only;
    return r;
  };
  const Case cases[] = {
      // Start (0, 0), rectangle 100,100 50x50: rows and columns 0-149 are written.
      {region(100, 100, 50, 50, 0, 0, 0), 0, 0, 7},
      {region(100, 100, 50, 50, 0, 0, 0), 149, 149, 7},
      {region(100, 100, 50, 50, 0, 0, 0), 150, 10, 3},
      {region(100, 100, 50, 50, 0, 0, 0), 10, 150, 3},
      // Negative starts are clipped to the mask (nothing is written before it).
      {region(0, 0, 20, 20, -50, -5, 0), 0, 0, 7},
      {region(0, 0, 20, 20, -50, -5, 0), 19, 19, 7},
      {region(0, 0, 20, 20, -50, -5, 0), 20, 0, 3},
      {region(0, 0, 10, 600, 0, 0, 0), 5, 350, 0},  // rows past the surface read as 0
      // Source pixels past the surface read as 0; only-where-drawn keeps the mask there.
      {region(0, 0, 400, 10, 0, 0, 0), 399, 0, 0},
      {region(0, 0, 400, 10, 0, 0, 1), 399, 0, 3},
      // The far edges stop at the picture.
      {region(700, 500, 500, 500, 790, 590, 0), 799, 599, 0},
  };
  for (const Case& c : cases) {
    Areas a;
    auto s = std::make_unique<CDibSurface>();
    ASSERT_TRUE(s->Create32Bit(300, 300));
    s->Fill(1, 0, 0, 0);
    a.host.m_slots[0] = std::move(s);
    ScriptChoiceRegion fill = region(0, 0, 800, 600, 0, 0, 0);
    fill.value = 3;
    a.host.m_slots[9] = std::make_unique<CDibSurface>();
    ASSERT_TRUE(a.host.m_slots[9]->Create32Bit(800, 600));
    a.host.m_slots[9]->Fill(1, 1, 1, 0);
    fill.slot = 9;
    a.areas.SetRegion(fill);  // the mask holds 3 everywhere first
    a.areas.SetRegion(c.r);
    EXPECT_EQ(a.areas.GetLayoutValue(c.x, c.y), c.expected)
        << c.r.left << "," << c.r.top << " start " << c.r.startX << "," << c.r.startY << " at "
        << c.x << "," << c.y;
  }

  // Negative slots and slots without a surface paint nothing.
  Areas a;
  ScriptChoiceRegion r = region(0, 0, 10, 10, 0, 0, 0);
  r.slot = -1;
  a.areas.SetRegion(r);
  r.slot = 3;
  a.areas.SetRegion(r);
  EXPECT_FALSE(a.areas.m_layout);
}

TEST(ChoiceAreas, LayoutPictureIsCopiedRowByRowWithItsStride) {
  Areas a;
  // Width 5: the 8-bit rows are padded to 8 bytes.
  auto pic = Surface8(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) pic->GetRow(y)[x] = uint8_t(10 * y + x + 1);
  pic->GetRow(0)[5] = 99;  // padding, never copied
  a.host.m_layoutPicture = std::move(pic);
  ASSERT_TRUE(a.areas.LoadLayout("MAP", 797, 598));
  EXPECT_EQ(a.host.m_loadedNames.back(), "MAP.pxm");
  EXPECT_EQ(a.areas.GetLayoutValue(797, 598), 1);
  EXPECT_EQ(a.areas.GetLayoutValue(799, 598), 3);  // cut at the right edge
  EXPECT_EQ(a.areas.GetLayoutValue(797, 599), 11);
  EXPECT_EQ(a.areas.GetLayoutValue(0, 599), 0);
  EXPECT_EQ(a.areas.GetLayoutValue(0, 0), 0);

  // Positions outside the mask fail before a picture is asked for; a missing picture fails
  // and leaves the mask as it was.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {801, 0}, {0, 601}}) {
    a.host.m_layoutPicture = Surface8(4, 4);
    EXPECT_FALSE(a.areas.LoadLayout("MAP.PXM", x, y)) << x << "," << y;
  }
  EXPECT_EQ(a.host.m_loadedNames.size(), 1u);
  a.host.m_layoutPicture.reset();
  EXPECT_FALSE(a.areas.LoadLayout("GONE", 0, 0));
  EXPECT_EQ(a.areas.GetLayoutValue(797, 598), 1);
}

TEST(ChoiceAreas, GeometryFindsTheNearestOverlappingAreaOrWraps) {
  Areas a;
  a.Define(0, 0, 300, 100, 400);    // left
  a.Define(1, 200, 300, 300, 400);  // right, beside it
  a.Define(2, 50, 100, 150, 200);   // above, overlapping only the left one across
  a.Define(3, 0, 500, 100, 550);    // below the left one
  a.areas.Begin(1, 2, 4, 0);
  EXPECT_EQ(a.areas.FindInDirection(1, VK_UP), 1);  // nothing above overlaps, nothing to wrap to
  EXPECT_EQ(a.areas.FindInDirection(0, VK_UP), 2);
  EXPECT_EQ(a.areas.FindInDirection(0, VK_DOWN), 3);
  EXPECT_EQ(a.areas.FindInDirection(3, VK_DOWN), 2);  // wraps to the farthest above
  EXPECT_EQ(a.areas.FindInDirection(0, VK_RIGHT), 1);
  EXPECT_EQ(a.areas.FindInDirection(1, VK_LEFT), 0);
  EXPECT_EQ(a.areas.FindInDirection(1, VK_RIGHT), 0);  // wraps to the farthest left
  EXPECT_EQ(a.areas.FindInDirection(0, VK_RETURN), 0);
  EXPECT_EQ(a.areas.FindInDirection(-1, VK_UP), -1);
  a.host.m_vars[100] = 0;
  EXPECT_EQ(a.areas.FindInDirection(0, VK_UP), 0);  // not available: stays
  // Rectangles of any values are compared without overflow.
  Areas x;
  x.Define(0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  x.Define(1, 0, 300, 100, 400);
  x.areas.Begin(1, 2, 2, 0);
  EXPECT_EQ(x.areas.FindInDirection(1, VK_DOWN), 0);  // wraps to the one above
  EXPECT_EQ(x.areas.FindInDirection(0, VK_RIGHT), 1);
  // Rectangles that only touch do not overlap.
  Areas t;
  t.Define(0, 0, 300, 100, 400);
  t.Define(1, 100, 100, 200, 200);
  t.areas.Begin(1, 2, 2, 0);
  EXPECT_EQ(t.areas.FindInDirection(0, VK_UP), 0);
}

TEST(ChoiceAreas, LinksFollowNextLinksAndStopAt255) {
  Areas a;
  for (int i = 0; i < 64; ++i) a.Define(i, 0, 0, 0, 0, false);
  auto link = [&](int area, uint8_t up, uint8_t nextUp) {
    uint8_t l[8] = {up, 0, 0, 0, nextUp, 0, 0, 0};
    a.areas.LinkArea(area, l);
  };
  int32_t index = 3;
  EXPECT_FALSE(a.areas.NavigateLinks(index, VK_UP));  // no record
  link(3, 10, 0);
  link(10, 0, 11);
  link(11, 0, 12);
  a.host.m_vars[112] = 1;
  EXPECT_TRUE(a.areas.NavigateLinks(index, VK_UP));
  EXPECT_EQ(index, 12);  // 10, then its next 11, then 12
  a.host.m_vars[110] = 1;
  index = 3;
  EXPECT_TRUE(a.areas.NavigateLinks(index, VK_UP));
  EXPECT_EQ(index, 10);

  // A chain ending in 255 stops without leaving the records; the index stays.
  a.host.m_vars[110] = a.host.m_vars[112] = 0;
  link(11, 0, 255);
  index = 3;
  EXPECT_TRUE(a.areas.NavigateLinks(index, VK_UP));
  EXPECT_EQ(index, 3);
  link(3, 255, 0);
  EXPECT_TRUE(a.areas.NavigateLinks(index, VK_UP));
  EXPECT_EQ(index, 3);
  // A chain that comes back to the start stops there.
  link(3, 10, 0);
  link(11, 0, 3);
  EXPECT_TRUE(a.areas.NavigateLinks(index, VK_UP));
  EXPECT_EQ(index, 3);
  // A cycle that never meets the start ends after 64 candidates.
  link(11, 0, 10);
  link(10, 0, 11);
  index = 3;
  EXPECT_TRUE(a.areas.NavigateLinks(index, VK_UP));
  EXPECT_EQ(index, 3);
}

TEST(ChoiceAreas, ArrowKeysLandOnTheOnlyAvailableAreaFromAnyStart) {
  for (int start : {-1, 0, 4, 5, 6, 63}) {
    for (uint32_t vk : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
      Areas a;
      for (int i = 0; i < 64; ++i) a.Define(i, i * 10, 0, i * 10 + 10, 10, i == 5);
      a.areas.m_count = 64;
      a.areas.m_currentArea = int8_t(start);
      uint8_t navigation = 1;
      a.areas.OnArrowKey(vk, navigation);
      EXPECT_EQ(a.areas.m_currentArea, 5) << start << " key " << vk;
    }
  }
}

TEST(ChoiceAreas, KeyboardSelectionIsPickedByEnterAndEndedByAMouseMove) {
  Areas a;
  a.Define(0, 0, 0, 100, 100);
  a.Define(1, 200, 0, 300, 100);
  a.host.m_cursor = {50, 50};
  a.areas.Begin(10, 11, 2, 0);
  EXPECT_EQ(a.host.InversionsAt(0, 0), 1);  // lit under the cursor
  uint8_t navigation = 0;
  PlatformPoint last{50, 50};
  // The main window's mouse move: the highlight follows; a new point ends keyboard navigation.
  auto move = [&](PlatformPoint p) {
    a.areas.OnMouseMove(p);
    if (p.x != last.x || p.y != last.y) {
      navigation = 0;
      a.areas.TakeAreaUnder(p);
      last = p;
    }
  };
  a.areas.OnArrowKey(VK_RIGHT, navigation);
  EXPECT_EQ(navigation, 1);
  EXPECT_EQ(a.areas.m_currentArea, 1);
  // The highlight on the picture moved with the keyboard.
  EXPECT_EQ(a.host.InversionsAt(0, 0), 2);
  EXPECT_EQ(a.host.InversionsAt(200, 0), 1);

  // A mouse message at the same point keeps the keyboard's area; a new point ends it.
  move({50, 50});
  EXPECT_EQ(navigation, 1);
  move({60, 60});
  EXPECT_EQ(navigation, 0);
  EXPECT_EQ(a.areas.m_currentArea, 0);
  EXPECT_EQ(a.host.InversionsAt(200, 0), 2);
  EXPECT_EQ(a.host.InversionsAt(0, 0), 3);

  // Enter picks the area selected with the keys, wherever the cursor is.
  a.areas.OnArrowKey(VK_RIGHT, navigation);
  a.areas.OnEnterKey();
  EXPECT_EQ(a.host.m_vars[10], 1);
  EXPECT_EQ(a.host.m_vars[11], 1);
  EXPECT_EQ(a.host.m_ended, 1);
  EXPECT_EQ(a.areas.m_mode, 0);
  // Every highlight is gone from the picture: each rectangle was inverted an even number of times.
  EXPECT_EQ(a.host.InversionsAt(0, 0) % 2, 0);
  EXPECT_EQ(a.host.InversionsAt(200, 0) % 2, 0);
  a.areas.OnEnterKey();  // no longer choosing
  EXPECT_EQ(a.host.m_ended, 1);
}

TEST(ChoiceAreas, ClicksPickAndTheRightButtonCancelsOnlyInModeTwo) {
  Areas a;
  a.Define(0, 0, 0, 100, 100);
  a.areas.Begin(10, 11, 1, 0);
  a.areas.OnRButtonDown({50, 50});
  EXPECT_EQ(a.host.m_ended, 0);
  EXPECT_FALSE(a.areas.AllowsAdvance({50, 50}, false));
  a.areas.OnLButtonDown({900, 50}, false);  // outside the picture, no area current
  EXPECT_EQ(a.host.m_ended, 0);
  a.areas.OnLButtonDown({50, 50}, false);
  EXPECT_EQ(a.host.m_ended, 1);
  EXPECT_EQ(a.host.m_vars[10], 0);
  EXPECT_EQ(a.host.m_vars[11], 1);
  EXPECT_TRUE(a.areas.AllowsAdvance({50, 50}, false));
  EXPECT_FALSE(a.areas.AllowsAdvance({-1, -1}, false));
  EXPECT_TRUE(a.areas.AllowsAdvance({-1, -1}, true));

  a.areas.Begin(10, 11, 1, 1);
  EXPECT_EQ(a.areas.m_mode, 2);
  a.areas.OnRButtonDown({500, 500});
  EXPECT_EQ(a.host.m_vars[10], -1);
  EXPECT_EQ(a.host.m_vars[11], -1);
  EXPECT_EQ(a.host.m_ended, 2);

  // Without the script's variables the pick still ends the wait.
  a.host.m_hasVariables = false;
  a.host.m_vars.clear();
  a.areas.Begin(10, 11, 1, 0);
  a.areas.OnLButtonDown({0, 0}, true);
  EXPECT_EQ(a.host.m_ended, 3);
  EXPECT_TRUE(a.host.m_vars.empty());
}

TEST(ChoiceAreas, PollsReportTheAreaAndTheCode) {
  struct Case {
    PlatformPoint cursor;
    int8_t current;
    std::set<uint32_t> pressed, released, down;
    bool escapeReleased;
    uint8_t escapeCancels, onRelease;
    int32_t area, code;
  } cases[] = {
      {{50, 50}, -1, {}, {}, {}, false, 0, 0, 0, 0},
      {{150, 50}, -1, {}, {}, {}, false, 0, 0, -1, 0},
      {{-5, 50}, -1, {}, {}, {}, false, 0, 0, -2, 0},
      {{50, 700}, 1, {}, {}, {}, false, 0, 0, 1, 0},              // the keyboard's area
      {{50, 700}, 1, {VK_LBUTTON}, {}, {}, false, 0, 0, -2, 2},   // held outside
      {{50, 50}, 2, {}, {}, {}, false, 0, 0, -1, 0},              // current but unavailable
      {{50, 50}, -1, {VK_LBUTTON}, {}, {}, false, 0, 0, 0, 2},
      {{50, 50}, -1, {VK_RBUTTON}, {}, {}, false, 0, 0, 0, -1},
      {{50, 50}, -1, {VK_LBUTTON, VK_RBUTTON}, {}, {}, false, 0, 0, 0, 2},
      {{50, 50}, -1, {}, {}, {VK_RETURN}, false, 0, 0, 0, 2},
      {{50, 50}, -1, {}, {}, {VK_RETURN, VK_ESCAPE}, false, 0, 0, 0, -1},
      {{50, 50}, -1, {}, {VK_LBUTTON}, {}, false, 0, 0, 0, 0},    // releases count on release only
      {{50, 50}, -1, {}, {VK_LBUTTON}, {}, false, 0, 1, 0, 2},
      {{50, 50}, -1, {}, {VK_RETURN}, {}, false, 0, 1, 0, 2},
      {{50, 50}, -1, {}, {}, {}, true, 1, 1, 0, -1},
      {{50, 50}, -1, {}, {}, {}, true, 0, 1, 0, 0},
      {{50, 50}, -1, {VK_LBUTTON}, {}, {}, false, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Areas a;
    a.Define(0, 0, 0, 100, 100);
    a.Define(1, 0, 200, 100, 300);
    a.Define(2, 0, 400, 100, 500, false);
    a.host.m_cursor = c.cursor;
    a.areas.m_currentArea = c.current;
    a.host.m_pressed = c.pressed;
    a.host.m_released = c.released;
    a.host.m_down = c.down;
    a.host.m_escapeReleased = c.escapeReleased;
    a.areas.Poll(10, 11, 3, c.escapeCancels, c.onRelease);
    EXPECT_EQ(a.host.m_vars[10], c.area) << c.cursor.x << "," << c.cursor.y << " current " << int(c.current);
    EXPECT_EQ(a.host.m_vars[11], c.code) << c.cursor.x << "," << c.cursor.y;
    EXPECT_TRUE(a.host.m_pressed.empty() && a.host.m_released.empty());
    EXPECT_FALSE(a.host.m_escapeReleased);
  }
  // Nothing while a system screen is open.
  Areas a;
  a.host.m_screenOpen = true;
  a.host.m_pressed = {VK_LBUTTON};
  a.areas.Poll(10, 11, 3, 0, 0);
  EXPECT_TRUE(a.host.m_vars.empty());
  EXPECT_FALSE(a.host.m_pressed.empty());
}

TEST(ChoiceAreas, ResetKeepsTheDefaultForMinusOne) {
  Areas a;
  a.areas.m_currentArea = 4;
  a.host.m_escapeReleased = true;
  a.areas.Reset(7);
  EXPECT_EQ(a.areas.m_defaultArea, 7);
  EXPECT_EQ(a.areas.m_currentArea, -1);
  EXPECT_FALSE(a.host.m_escapeReleased);
  a.areas.Reset(-1);
  EXPECT_EQ(a.areas.m_defaultArea, 7);
}

}  // namespace
