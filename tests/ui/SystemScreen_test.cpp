// The system-screen base through a small test screen over builder-made pictures and masks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ShiftJis.h"
#include "tests/support/ScreenFakes.h"
#include "tests/support/TestScreen.h"
#include "tools/lib/ScreenPictureBuilder.h"

namespace {

// Windows virtual-key codes, as OnKeyDown and OnKeyUp receive them.
constexpr uint32_t kEnter = 13, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// Five pixels in from the corner is well within the 40 by 30 test buttons, so neighbouring pixels
// still hit the same one.
SurfacePoint Inside(const SurfaceRect& r) { return {r.left + 5, r.top + 5}; }

class SystemScreenTest : public ::testing::Test {
 protected:
  SystemScreenTest() : m_window(&m_surfaces), m_screen(Services()) {
    // The files and the captured picture must be in place before a test calls Start, which loads
    // from the first and borrows the second as a layer.
    AddTestScreenFiles(m_display);
    m_surfaces.MakeCaptured(kTestBackground);
  }
  ScreenServices Services() { return ScreenServices::Make(&m_display, &m_window, &m_sound, &m_surfaces); }

  // Started and run through its opening: running, nothing hovered, log empty.
  void Open() {
    // A failed ASSERT here leaves Open but not the calling test, so later failures in a test may
    // only follow from this one.
    ASSERT_TRUE(m_screen.Start());
    ASSERT_TRUE(m_screen.Update(m_now, {0, 0}));
    ASSERT_EQ(m_screen.m_phase, CSystemScreen::kPhaseRunning);
    m_screen.m_log.clear();
    m_window.m_repaints.clear();
  }
  // Passes the same m_now on each call, so no time goes by between ticks; tests about timing call
  // Update with their own times.
  bool Tick(SurfacePoint cursor = {0, 0}) { return m_screen.Update(m_now, cursor); }

  // The order of these members matters. The screen is built from pointers to the four fakes, so it
  // is declared after them: it is constructed last and destroyed first, while they still exist.
  CScreenFakeDisplay m_display;
  CScreenFakeSurfaces m_surfaces;
  CScreenFakeWindow m_window;
  CScreenFakeSound m_sound;
  CTestScreen m_screen;
  uint32_t m_now = 1000;
};

using Log = std::vector<std::string>;

// A button state as the strip composes it: the picture (alpha 255) over the game picture.
uint32_t Look(int32_t b, int32_t s) { return ScreenOver(TestButtonColour(b, s), kTestBackground); }
// Sprite colours as they appear once drawn over the game picture, for the tests that move sprites.
const uint32_t kRed = ScreenOver(0xFF0000, kTestBackground);
const uint32_t kGreen = ScreenOver(0x00FF00, kTestBackground);

TEST_F(SystemScreenTest, PhasesRunFromStartThroughClosingToIdle) {
  // Values that differ from zero, so that the saved copies checked after Start prove they were
  // read from the window.
  m_window.m_menuAllowed = 1;
  m_window.m_cursorKind = 7;
  EXPECT_EQ(m_screen.m_idle, 1);
  ASSERT_TRUE(m_screen.Start());
  EXPECT_EQ(m_screen.m_active, 1);
  EXPECT_EQ(m_screen.m_phase, CSystemScreen::kPhaseOpening);
  EXPECT_EQ(m_screen.m_savedMenuAllowed, 1);
  EXPECT_EQ(m_screen.m_savedCursorKind, 7);

  EXPECT_TRUE(Tick());  // opening -> running
  EXPECT_EQ(m_screen.m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_EQ(m_screen.m_idle, 0);
  EXPECT_TRUE(Tick());  // running stays

  m_window.m_pressed = {1};
  m_screen.m_phase = CSystemScreen::kPhaseClosing;
  // Emptied so that the comparison below sees the releases of the closing tick alone, and in their
  // order: 40 before 39.
  m_sound.m_released.clear();
  EXPECT_TRUE(Tick());  // closing: OnClosing resets, then the input sets are cleared
  EXPECT_EQ(m_screen.m_closings, 1);
  EXPECT_EQ(m_screen.m_phase, CSystemScreen::kPhaseIdle);
  EXPECT_EQ(m_screen.m_active, 0);
  EXPECT_EQ(m_window.m_inputClears, 1);
  EXPECT_TRUE(m_window.m_pressed.empty());
  EXPECT_EQ(m_sound.m_released, (std::vector<int32_t>{40, 39}));
  EXPECT_FALSE(Tick());  // idle: the manager pops it
}

TEST_F(SystemScreenTest, FailedStartLeavesTheScreenReset) {
  // Start has to fail on its picture, report it with exactly one message and undo what it had set
  // up, leaving the phase idle rather than half open.
  m_display.m_files.erase("screen.pxq");
  EXPECT_FALSE(m_screen.Start());
  EXPECT_EQ(m_screen.m_active, 0);
  EXPECT_EQ(m_screen.m_phase, CSystemScreen::kPhaseIdle);
  ASSERT_EQ(m_window.m_messages.size(), 1u);
  EXPECT_EQ(m_window.m_messages[0], SjisText("screen.pxq の読み込みに失敗しました。"));
}

TEST_F(SystemScreenTest, LayerKindsTakeTheirSurfacesAndResetFreesOnlyOwnOnes) {
  CDibSurface frame, vram3, strip, external;
  frame.Create32Bit(800, 200);
  vram3.Create32Bit(800, 600);
  strip.Create32Bit(112, 5040);
  external.Create32Bit(10, 10);
  m_display.m_frame = &frame;
  // Kinds from 4 upward select a VRAM surface by kind minus 4, so kind 7 takes index 3 and kind 4
  // takes the empty index 0.
  m_display.m_vram[3] = &vram3;
  m_surfaces.m_strip = &strip;

  struct Case {
    int32_t kind;
    CDibSurface* expected;  // null: a fresh surface the screen owns (own capture)
    bool attached;
    bool screenLayer;
  } cases[] = {
      {0, m_surfaces.m_captured, true, true}, {1, &strip, true, false},
      {2, nullptr, true, false},              {3, &frame, true, true},
      {7, &vram3, true, false},               {4, nullptr, false, false},  // VRAM 0 is empty
      {12, nullptr, false, false},            {-1, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // All cases reuse slot 5. Kind 4 comes after a successful kind 7, so the null check also shows
    // that a refused attach empties the slot instead of keeping the former surface.
    EXPECT_EQ(m_screen.AttachSharedLayer(5, c.kind), c.attached);
    if (!c.attached) {
      EXPECT_EQ(m_screen.GetLayerSurface(5), nullptr);
    } else if (c.expected) {
      EXPECT_EQ(m_screen.GetLayerSurface(5), c.expected);
    } else {
      EXPECT_NE(m_screen.GetLayerSurface(5), nullptr);
    }
    EXPECT_EQ(m_screen.IsScreenLayer(5), c.screenLayer);
  }
  // Of all the kinds tried, one capture was made: kind 2 asks the display for a new picture, while
  // the others borrow an existing surface.
  EXPECT_EQ(m_display.m_captures, 1);
  EXPECT_FALSE(m_screen.AttachSharedLayer(32, 0));
  EXPECT_FALSE(m_screen.AttachSharedLayer(-1, 0));

  // One layer of each ownership before Reset: the own capture in 1 and the created layer in 6
  // belong to the screen, while 2, 3 and 4 are borrowed and must outlive it.
  ASSERT_TRUE(m_screen.AttachSharedLayer(1, kLayerOwnCapture));
  ASSERT_TRUE(m_screen.AttachSharedLayer(2, kLayerCapturedScreen));
  ASSERT_TRUE(m_screen.AttachSharedLayer(3, 7));
  ASSERT_TRUE(m_screen.AttachExternalLayer(4, &external));
  EXPECT_EQ(m_screen.GetLayerKind(4), kLayerExternal);
  EXPECT_FALSE(m_screen.AttachExternalLayer(6, nullptr));
  ASSERT_TRUE(m_screen.CreateLayer(6, 20, 10));
  // This pointer refers to a surface the screen owns, so it must not be read after the Reset
  // below.
  const CDibSurface* made = m_screen.GetLayerSurface(6);
  ASSERT_TRUE(made->HasAlpha());
  EXPECT_EQ(made->GetAlpha()[0], 0);
  // (19, 9) is the last pixel of the 20 by 10 layer; a created layer starts black and fully
  // transparent.
  EXPECT_EQ(ScreenPixel(*made, 19, 9), 0u);
  EXPECT_FALSE(m_screen.CreateLayer(7, 0, 10));

  m_screen.Reset();
  for (int32_t i = 0; i < CSystemScreen::kLayerCount; ++i) EXPECT_EQ(m_screen.GetLayerSurface(i), nullptr);
  // The borrowed surfaces are still whole (the sanitizer build would catch a freed one).
  m_surfaces.m_captured->Fill(1, 2, 3, 0);
  vram3.Fill(1, 2, 3, 0);
  external.Fill(1, 2, 3, 0);
}

TEST_F(SystemScreenTest, BlitModesAndTheDirtyRectangle) {
  CDibSurface withAlpha, plain;
  withAlpha.Create32Bit(4, 4);
  withAlpha.AllocAlpha(4, 4, false);
  // 16 is the 4 by 4 alpha plane at one byte per pixel.
  std::memset(withAlpha.GetAlpha(), 128, 16);
  withAlpha.Fill(200, 100, 0, 128);
  plain.Create32Bit(4, 4);
  plain.Fill(10, 20, 30, 0);
  ASSERT_TRUE(m_screen.AttachExternalLayer(1, &withAlpha));
  ASSERT_TRUE(m_screen.AttachExternalLayer(2, &plain));
  // The arguments of Blit are mode, source layer, source x and y, width, height, destination
  // layer, destination x and y.
  ASSERT_TRUE(m_screen.CreateLayer(3, 4, 4));  // with alpha plane, all 0
  ASSERT_TRUE(m_screen.AttachSharedLayer(0, kLayerCapturedScreen));

  // Mode 0 between two alpha planes copies the plane too.
  EXPECT_TRUE(m_screen.Blit(0, 1, 0, 0, 4, 4, 3, 0, 0));
  // Byte 5 of a plane 4 wide is pixel (1, 1), the same one whose colour is checked next: 200, 100,
  // 0 is 0xC86400.
  EXPECT_EQ(m_screen.GetLayerSurface(3)->GetAlpha()[5], 128);
  EXPECT_EQ(ScreenPixel(*m_screen.GetLayerSurface(3), 1, 1), 0xC86400u);
  EXPECT_EQ(m_screen.m_dirty, 0);  // not a screen layer

  // Mode 1 blends through the source's plane; a source without one is copied.
  EXPECT_TRUE(m_screen.Blit(1, 1, 0, 0, 2, 2, 0, 10, 20));
  // The exact blend is left open; the pixel only has to be neither the plain source nor the
  // untouched background.
  const uint32_t blended = ScreenPixel(*m_surfaces.m_captured, 10, 20);
  EXPECT_NE(blended, 0xC86400u);
  EXPECT_NE(blended, kTestBackground);
  EXPECT_TRUE(m_screen.Blit(1, 2, 0, 0, 2, 2, 0, 30, 40));
  EXPECT_EQ(ScreenPixel(*m_surfaces.m_captured, 31, 41), 0x0A141Eu);
  EXPECT_EQ(m_screen.m_dirty, 1);
  // The rectangle is the union of both copies: 2 by 2 at (10, 20) and 2 by 2 at (30, 40) give
  // right 30 + 2 and bottom 40 + 2. Everything between them counts as dirty too.
  EXPECT_EQ(m_screen.m_dirtyRect, (SurfaceRect{10, 20, 32, 42}));

  // Each row breaks one condition: an unknown mode, zero width, negative height, an empty source
  // layer, a destination past the last slot and a negative source.
  struct Bad {
    uint32_t mode;
    int32_t src, w, h, dst;
  } bad[] = {{2, 1, 4, 4, 0}, {0, 1, 0, 4, 0}, {0, 1, 4, -1, 0}, {0, 9, 4, 4, 0}, {0, 1, 4, 4, 32}, {0, -1, 4, 4, 0}};
  for (const Bad& b : bad) EXPECT_FALSE(m_screen.Blit(b.mode, b.src, 0, 0, b.w, b.h, b.dst, 0, 0));

  // A flush paints the dirty area of the captured screen on the window and empties it.
  EXPECT_TRUE(m_screen.FlushDirtyRect());
  ASSERT_EQ(m_window.m_repaints.size(), 1u);
  EXPECT_EQ(m_window.m_repaints[0], (SurfaceRect{10, 20, 32, 42}));
  EXPECT_EQ(m_window.CanvasPixel(31, 41), 0x0A141Eu);
  EXPECT_EQ(m_window.CanvasPixel(100, 100), 0u);  // outside the flushed area
  // Empty is stored inside out, with left and top at the screen's far edge and right and bottom at
  // 0, so growing it by minimum and maximum gives exactly the first area added.
  EXPECT_EQ(m_screen.m_dirtyRect, (SurfaceRect{800, 600, 0, 0}));
  // With nothing dirty, a flush reports false and repaints nothing.
  EXPECT_FALSE(m_screen.FlushDirtyRect());
}

TEST_F(SystemScreenTest, ButtonStatesAreComposedIntoStripRows) {
  Open();
  // Each button one row of the strip, its three states side by side.
  EXPECT_EQ(m_screen.m_stripWidth, 120);
  EXPECT_EQ(m_screen.m_stripHeight, 90);
  const CDibSurface& strip = *m_screen.GetLayerSurface(2);
  for (int32_t b = 0; b < 3; ++b) {
    for (int32_t s = 0; s < 3; ++s) {
      const SpriteDesc& d = m_screen.m_tables[b].states[s];
      // Once composed, a state refers to the strip in layer 2 and not to the picture it came from,
      // while x still gives its place on the screen.
      EXPECT_EQ(d.layer, 2u);
      EXPECT_EQ(d.srcX, s * 40);
      EXPECT_EQ(d.srcY, b * 30);
      EXPECT_EQ(d.x, TestButtonRect(b).left);
      EXPECT_EQ(ScreenPixel(strip, d.srcX + 3, d.srcY + 3), Look(b, s));
    }
    // The test buttons use at most three source parts, so the fourth entry stays unused.
    EXPECT_EQ(m_screen.m_tables[b].sources[3].present, 0);
  }
  // Drawing a state is one copy onto the screen.
  m_screen.DrawButtonHover(1, false);
  m_screen.FlushDirtyRect();
  EXPECT_EQ(m_window.CanvasPixel(TestButtonRect(1).left + 1, TestButtonRect(1).top + 1), Look(1, 1));
}

TEST_F(SystemScreenTest, TheMouseHoversPressesAndActivatesOnThePress) {
  Open();
  const SurfacePoint b0 = Inside(TestButtonRect(0)), b1 = Inside(TestButtonRect(1));
  m_screen.OnMouseMove(0, b0);
  // In the log, H, N and P stand before the number of a button drawn hovered, normal or pressed,
  // and A before one that was activated.
  EXPECT_EQ(m_screen.m_log, (Log{"H0+"}));
  EXPECT_EQ(m_window.CanvasPixel(b0.x, b0.y), Look(0, 1));
  m_screen.OnMouseMove(0, {b0.x + 1, b0.y});  // same button: nothing drawn
  m_screen.OnMouseMove(0, b1);
  // Leaving a button redraws it as normal before the new one is drawn as hovered, so two buttons
  // are not shown hovered at once.
  EXPECT_EQ(m_screen.m_log, (Log{"H0+", "N0", "H1+"}));
  m_screen.m_log.clear();

  m_screen.OnLButtonDown(0, b1);  // activates on the press, before the release
  EXPECT_EQ(m_screen.m_log, (Log{"N1", "P1+", "A1"}));
  EXPECT_EQ(m_screen.m_lastActivated, 1);
  EXPECT_EQ(m_screen.m_hover, 1);
  EXPECT_EQ(m_screen.m_focus, 1);
  EXPECT_EQ(m_window.CanvasPixel(b1.x, b1.y), Look(1, 2));
  m_screen.m_log.clear();
  m_screen.OnLButtonUp(0, b1);
  // The release draws the button back from pressed to hovered; it does not activate it a second
  // time.
  EXPECT_EQ(m_screen.m_log, (Log{"N1", "H1"}));
  m_screen.m_log.clear();

  // A click where the mask says 255 only drops hover and focus.
  m_screen.m_focus = 0;
  m_screen.OnLButtonDown(0, {5, 5});
  EXPECT_EQ(m_screen.m_log, (Log{"N0", "N1"}));
  EXPECT_EQ(m_screen.m_hover, kNoButton);
  EXPECT_EQ(m_screen.m_focus, kNoButton);
  m_screen.m_log.clear();

  // A rejected button cannot be pointed at.
  m_screen.m_rejected = {0};
  m_screen.OnMouseMove(0, b0);
  m_screen.OnLButtonDown(0, b0);
  EXPECT_TRUE(m_screen.m_log.empty());
  // HitTest itself reports a rejected button as none, so mouse moves and presses leave it alone
  // without a check of their own. Points outside the 800 by 600 area give the same answer.
  EXPECT_EQ(m_screen.HitTest(b0), kNoButton);
  EXPECT_EQ(m_screen.HitTest({-1, 0}), kNoButton);
  EXPECT_EQ(m_screen.HitTest({800, 0}), kNoButton);
  m_screen.ClearHitMask();
  // The same point hit button 1 before; with the mask gone there is nothing left to hit.
  EXPECT_EQ(m_screen.HitTest(b1), kNoButton);
}

TEST_F(SystemScreenTest, InputIsTakenOnlyWhenActiveRunningAndNotHeld) {
  const SurfacePoint b0 = Inside(TestButtonRect(0));
  // The columns are the phase, the three held flags, then whether a mouse move, a left press, a
  // right press and a key are taken. Phases 3 and 4 take input, 2 and 5 do not. A held button or
  // key blocks the other kinds but not its own, except that moves go on while the left button or a
  // key is held.
  struct Case {
    const char* name;
    int32_t phase;
    uint8_t left, right, key;
    bool move, press, rightPress, keyPress;
  } cases[] = {
      {"running", 3, 0, 0, 0, true, true, true, true},
      {"waiting", 4, 0, 0, 0, true, true, true, true},
      {"opening", 2, 0, 0, 0, false, false, false, false},
      {"closing", 5, 0, 0, 0, false, false, false, false},
      {"right held", 3, 0, 1, 0, false, false, true, false},
      {"key held", 3, 0, 0, 1, true, false, false, true},
      {"left held", 3, 1, 0, 0, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    // Run before each of the four inputs, because an input changes the held flags, hover and focus
    // the next one depends on. The last point is set off the screen so that moving to b0 counts as
    // a move.
    auto arm = [&] {
      m_screen.m_phase = c.phase;
      m_screen.m_leftHeld = c.left;
      m_screen.m_rightHeld = c.right;
      m_screen.m_keyHeld = c.key;
      m_screen.m_hover = m_screen.m_focus = kNoButton;
      m_screen.m_lastPoint = {-1, -1};
      m_screen.m_log.clear();
    };
    arm();
    m_screen.OnMouseMove(0, b0);
    EXPECT_EQ(m_screen.m_hover == 0, c.move);
    arm();
    m_screen.OnLButtonDown(0, b0);
    EXPECT_EQ(m_screen.m_lastActivated == 0, c.press);
    arm();
    // A right press shows its effect by clearing the hover, so there must be one to clear.
    m_screen.m_hover = 1;
    m_screen.OnRButtonDown(0, b0);
    EXPECT_EQ(m_screen.m_hover == kNoButton, c.rightPress);
    arm();
    m_screen.m_focus = 1;
    m_screen.OnKeyDown(kEnter, 1, 0);
    // In the "key held" row the key is accepted, yet Enter counts as a repeat and logs nothing;
    // hence the extra condition on c.key.
    EXPECT_EQ(!m_screen.m_log.empty(), c.keyPress && !c.key);  // Enter acts once per press
    // arm leaves this field alone. In the "left held" row, for instance, the press sets it to 0
    // and the refused Enter does not change it, so the check of a following row could pass on the
    // old value.
    m_screen.m_lastActivated = kNoButton;
    m_screen.Reset();
  }
}

TEST_F(SystemScreenTest, EnterActsOncePerPressWhileArrowsRepeat) {
  Open();
  m_screen.m_focus = 0;
  // The first call presses and activates; the next two arrive with the key still held and do
  // nothing.
  for (int i = 0; i < 3; ++i) m_screen.OnKeyDown(kEnter, 1, 0);
  EXPECT_EQ(m_screen.m_log, (Log{"P0+", "A0"}));
  EXPECT_EQ(m_screen.m_keyButton, 0);
  m_screen.m_log.clear();
  m_screen.OnKeyUp(kEnter, 1, 0);  // running: the key button becomes the hovered focus
  EXPECT_EQ(m_screen.m_log, (Log{"H0"}));
  EXPECT_EQ(m_screen.m_focus, 0);
  EXPECT_EQ(m_screen.m_keyButton, kNoButton);
  EXPECT_EQ(m_screen.m_keyHeld, 0);
  m_screen.m_log.clear();

  // Every repeat moves one link further, drawing the old button normal and then the new one
  // hovered. Three steps over three buttons end where they began.
  for (int i = 0; i < 3; ++i) m_screen.OnKeyDown(kRight, 1, 0);  // held: each repeat moves
  EXPECT_EQ(m_screen.m_focus, 0);  // 0 -> 1 -> 2 -> 0
  EXPECT_EQ(m_screen.m_log, (Log{"N0", "H1+", "N1", "H2+", "N2", "H0+"}));
  m_screen.OnKeyUp(kRight, 1, 0);

  // Enter with nothing focused presses the hovered button; with neither, nothing.
  m_screen.m_focus = kNoButton;
  m_screen.m_hover = 1;
  m_screen.m_log.clear();
  m_screen.OnKeyDown(kEnter, 1, 0);
  EXPECT_EQ(m_screen.m_log, (Log{"P1+", "A1"}));
  m_screen.OnKeyUp(kEnter, 1, 0);
  m_screen.m_focus = m_screen.m_hover = kNoButton;
  m_screen.m_log.clear();
  m_screen.OnKeyDown(kEnter, 1, 0);
  EXPECT_TRUE(m_screen.m_log.empty());
  // Needed even though nothing was pressed: the key still counts as held, and the next Enter would
  // be taken for a repeat.
  m_screen.OnKeyUp(kEnter, 1, 0);

  // Released outside the running phase, the key button does not become the focus.
  m_screen.m_focus = 1;
  m_screen.OnKeyDown(kEnter, 1, 0);
  // Changing the phase between press and release stands for an activation that made the screen
  // wait.
  m_screen.m_phase = CSystemScreen::kPhaseWaiting;
  m_screen.OnKeyUp(kEnter, 1, 0);
  EXPECT_EQ(m_screen.m_focus, kNoButton);
}

TEST_F(SystemScreenTest, EscapePressesAndActivatesTheKeyButton) {
  Open();
  m_screen.m_hover = 0;
  // Escape acts on m_keyButton, not on the hovered button. Button 0 is therefore drawn normal
  // first, then button 1 is pressed and activated.
  m_screen.m_keyButton = 1;
  m_screen.OnKeyDown(kEscape, 1, 0);
  EXPECT_EQ(m_screen.m_log, (Log{"N0", "P1+", "A1"}));
  EXPECT_EQ(m_screen.m_lastActivated, 1);
  EXPECT_EQ(m_screen.m_keyHeld, 1);
  m_screen.OnKeyUp(kEscape, 1, 0);
  EXPECT_EQ(m_screen.m_keyButton, kNoButton);
  EXPECT_EQ(m_screen.m_keyHeld, 0);
}

TEST_F(SystemScreenTest, ArrowFocusFollowsLinksAndSkipsRejectedCandidates) {
  // The links run 0, 1, 2 and round again to the right, and the other way to the left; button 0 is
  // the default. A rejected candidate is followed along its own link: from 0 with 1 and 2 rejected
  // the search goes 1, 2, 0 and accepts 0. When it comes round without finding one, the focus
  // becomes none.
  struct Case {
    const char* name;
    int32_t focus, hover;
    uint32_t key;
    std::set<int32_t> rejected;
    int32_t expected;
  } cases[] = {
      {"nothing focused: default", kNoButton, kNoButton, kRight, {}, 0},
      {"right link", 0, kNoButton, kRight, {}, 1},
      {"left link wraps", 0, kNoButton, kLeft, {}, 2},
      {"hover counts as the focus", kNoButton, 1, kRight, {}, 2},
      {"rejected candidate: its next link", 0, kNoButton, kRight, {1}, 2},
      {"every other rejected: back to the old focus", 0, kNoButton, kRight, {1, 2}, 0},
      {"all rejected: none", 0, kNoButton, kRight, {0, 1, 2}, kNoButton},
      {"default rejected", kNoButton, kNoButton, kDown, {0}, kNoButton},
      {"up stays", 1, kNoButton, kUp, {}, 1},
      {"a button without a link record: default", kTestUnlinkedButton, kNoButton, kRight, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    m_screen.m_focus = c.focus;
    m_screen.m_hover = c.hover;
    m_screen.m_rejected = c.rejected;
    m_screen.OnKeyDown(c.key, 1, 0);
    m_screen.OnKeyUp(c.key, 1, 0);
    EXPECT_EQ(m_screen.m_focus, c.expected);
    // Hover ends empty in every case, also where it served as the starting point, so that
    // afterwards only the focus marks a button.
    EXPECT_EQ(m_screen.m_hover, kNoButton);
    m_screen.m_rejected.clear();
    m_screen.Reset();
  }
  // A pressed key button holds the focus still.
  Open();
  m_screen.m_focus = 0;
  // With a key button set, the arrow operations return without a change. They are called directly
  // here, past the held-key handling of OnKeyDown.
  m_screen.m_keyButton = 0;
  m_screen.OnDownDown();
  m_screen.OnRightDown();
  EXPECT_EQ(m_screen.m_focus, 0);
  EXPECT_TRUE(m_screen.m_log.empty());
}

// Records which per-key operation each key reaches.
class CKeyRouteScreen : public CSystemScreen {
 public:
  using CSystemScreen::CSystemScreen;
  // Names of the operations reached, in call order.
  std::vector<std::string> m_calls;
// Overrides one operation with a version that just records its own name. The base version does not
// run, so no button, layer or service is needed.
#define QV_ROUTE(name) \
  void name() override { m_calls.push_back(#name); }
  // Because of override, an operation that is renamed or removed in the base stops this list from
  // compiling.
  QV_ROUTE(OnTabDown) QV_ROUTE(OnEnterDown) QV_ROUTE(OnControlDown) QV_ROUTE(OnEscapeDown)
  QV_ROUTE(OnPageUpDown) QV_ROUTE(OnPageDownDown) QV_ROUTE(OnEndDown) QV_ROUTE(OnHomeDown)
  QV_ROUTE(OnLeftDown) QV_ROUTE(OnUpDown) QV_ROUTE(OnRightDown) QV_ROUTE(OnDownDown)
  QV_ROUTE(OnTabUp) QV_ROUTE(OnEnterUp) QV_ROUTE(OnControlUp) QV_ROUTE(OnEscapeUp)
  QV_ROUTE(OnPageUpUp) QV_ROUTE(OnPageDownUp) QV_ROUTE(OnEndUp) QV_ROUTE(OnHomeUp)
  QV_ROUTE(OnLeftUp) QV_ROUTE(OnUpUp) QV_ROUTE(OnRightUp) QV_ROUTE(OnDownUp) QV_ROUTE(OnF4Up)
#undef QV_ROUTE
};

TEST(SystemScreenKeys, EachKeyReachesItsOperation) {
  struct Case {
    uint32_t vk;
    const char* down;
    const char* up;
  } cases[] = {
      {9, "OnTabDown", "OnTabUp"},           {13, "OnEnterDown", "OnEnterUp"},
      {17, "OnControlDown", "OnControlUp"},  {27, "OnEscapeDown", "OnEscapeUp"},
      {33, "OnPageUpDown", "OnPageUpUp"},    {34, "OnPageDownDown", "OnPageDownUp"},
      {35, "OnEndDown", "OnEndUp"},          {36, "OnHomeDown", "OnHomeUp"},
      {37, "OnLeftDown", "OnLeftUp"},        {38, "OnUpDown", "OnUpUp"},
      {39, "OnRightDown", "OnRightUp"},      {40, "OnDownDown", "OnDownUp"},
      {115, nullptr, "OnF4Up"},              {65, nullptr, nullptr},
  };
  CKeyRouteScreen screen;
  ASSERT_TRUE(screen.Start());
  // Set by hand, since no Update runs here to bring the screen out of its opening and keys are
  // refused until then.
  screen.m_phase = CSystemScreen::kPhaseRunning;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    screen.m_calls.clear();
    screen.OnKeyDown(c.vk, 1, 0);
    EXPECT_EQ(screen.m_keyHeld, 1);  // every accepted key, routed or not
    screen.OnKeyUp(c.vk, 1, 0);
    EXPECT_EQ(screen.m_keyHeld, 0);
    std::vector<std::string> expected;
    // F4 (115) has an operation for its release alone and 65 has none, so for them fewer than two
    // names are expected, though the held flag still changes.
    if (c.down) expected.emplace_back(c.down);
    if (c.up) expected.emplace_back(c.up);
    EXPECT_EQ(screen.m_calls, expected);
  }
}

TEST_F(SystemScreenTest, SpriteMovesWaitTheirDelayThenSlideAndStayAtTheEnd) {
  Open();
  CScreenPictureBuilder sprite(10, 10, 0xFF0000);
  m_display.m_files["sprite.pxq"] = sprite.BuildPxq();
  ASSERT_TRUE(m_screen.LoadImageLayer(5, "sprite.pxq"));
  // The move takes its starting time from this field, so it has to match the base time the steps
  // below are added to.
  m_screen.m_now = m_now;
  // 150 ms from (0, 100) to (150, 100) after 66 ms.
  ASSERT_TRUE(m_screen.StartSpriteMove(5, 0, 0, 10, 10, 0, 100, 150, 100, 150, 66));
  ASSERT_TRUE(m_screen.m_moves[0].background);
  // The background covers the sprite's whole path: (w + |dx|) x (h + |dy|).
  EXPECT_EQ(m_screen.m_moves[0].background->GetWidth(), 160);
  EXPECT_EQ(m_screen.m_moves[0].background->GetHeight(), 10);

  // After the 66 ms delay the sprite covers 150 pixels in 150 ms, one pixel per millisecond: at 66
  // + 75 it stands at x 75. At 66 + 150 it is at its end and the move is over in that same update.
  struct Step {
    uint32_t t;
    int32_t x;  // where the sprite's left edge is
    bool running;
  } steps[] = {{0, 0, true}, {65, 0, true}, {66, 0, true}, {66 + 75, 75, true}, {66 + 149, 149, true},
               {66 + 150, 150, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.t);
    m_screen.m_log.clear();
    EXPECT_TRUE(m_screen.Update(m_now + s.t, {0, 0}));
    EXPECT_TRUE(m_screen.m_log.empty());  // the phase handler does not run while moves run
    EXPECT_EQ(m_screen.m_movesRunning, s.running ? 1 : 0);
    const CDibSurface& screen = *m_surfaces.m_captured;
    EXPECT_EQ(ScreenPixel(screen, s.x, 105), kRed);
    EXPECT_EQ(ScreenPixel(screen, s.x + 9, 105), kRed);
    // At x 0 there is no pixel to the left to look at.
    if (s.x > 0) {
      EXPECT_EQ(ScreenPixel(screen, s.x - 1, 105), kTestBackground);  // no trail
    }
    if (s.x < 150) {
      EXPECT_EQ(ScreenPixel(screen, s.x + 10, 105), kTestBackground);
    }
    EXPECT_EQ(m_window.CanvasPixel(s.x, 105), kRed);  // flushed to the window
  }
  // A finished move gives its entry and its saved background back, so the entry can serve again.
  for (const SpriteMove& m : m_screen.m_moves) {
    EXPECT_EQ(m.active, 0);
    EXPECT_EQ(m.background, nullptr);
  }
  m_screen.Update(m_now + 500, {0, 0});  // back to the phase handler; the sprite stays
  EXPECT_EQ(ScreenPixel(*m_surfaces.m_captured, 155, 105), kRed);
}

TEST_F(SystemScreenTest, SpriteMovesUpwardLeftwardAndFinishedAtOnce) {
  Open();
  CScreenPictureBuilder sprite(10, 10, 0x00FF00);
  m_display.m_files["sprite.pxq"] = sprite.BuildPxq();
  ASSERT_TRUE(m_screen.LoadImageLayer(5, "sprite.pxq"));
  m_screen.m_now = m_now;
  ASSERT_TRUE(m_screen.StartSpriteMove(5, 0, 0, 10, 10, 100, 300, 40, 200, 100, 0));
  // The background starts at the smaller coordinate of both ends, not at the start of the move: 40
  // of 100 and 40, 200 of 300 and 200.
  EXPECT_EQ(m_screen.m_moves[0].backgroundAt.x, 40);
  EXPECT_EQ(m_screen.m_moves[0].backgroundAt.y, 200);
  // After 50 of 100 ms the sprite has gone half of -60 and half of -100, from (100, 300) to (70,
  // 250).
  m_screen.Update(m_now + 50, {0, 0});
  EXPECT_EQ(ScreenPixel(*m_surfaces.m_captured, 70, 250), kGreen);  // halfway
  // Finishing restores the background under the halfway position and draws the sprite at its end,
  // without waiting for the time to pass.
  m_screen.FinishSpriteMoves();
  EXPECT_EQ(m_screen.m_movesRunning, 0);
  EXPECT_EQ(ScreenPixel(*m_surfaces.m_captured, 70, 250), kTestBackground);
  EXPECT_EQ(ScreenPixel(*m_surfaces.m_captured, 40, 200), kGreen);

  // A move reaching off the screen keeps only the visible part of its background.
  ASSERT_TRUE(m_screen.StartSpriteMove(5, 0, 0, 10, 10, -5, 595, 795, 595, 10, 0));
  // The path spans x -5 to 805 and y 595 to 605. Cut to the 800 by 600 screen, that leaves 800 by
  // 5.
  EXPECT_EQ(m_screen.m_moves[0].background->GetWidth(), 800);
  EXPECT_EQ(m_screen.m_moves[0].background->GetHeight(), 5);
  // Also frees the entry, so that the loop below can fill all 32.
  m_screen.FinishSpriteMoves();

  // All 32 entries busy: the next move is refused.
  for (int i = 0; i < CSystemScreen::kMoveCount; ++i)
    ASSERT_TRUE(m_screen.StartSpriteMove(5, 0, 0, 10, 10, 0, 0, 10, 0, 100, 0));
  // A full table is reported with the same value that means no button.
  EXPECT_EQ(m_screen.FindFreeSpriteMove(), kNoButton);
  EXPECT_FALSE(m_screen.StartSpriteMove(5, 0, 0, 10, 10, 0, 0, 10, 0, 100, 0));
  EXPECT_FALSE(m_screen.StartSpriteMove(9, 0, 0, 10, 10, 0, 0, 10, 0, 100, 0));  // empty layer
}

TEST_F(SystemScreenTest, TransitionDurationFollowsTheEffectSpeed) {
  // The time is ms * (100 - speed) / 100 in whole milliseconds: 400 at speed 50 gives 200, and 1
  // at speed 50 falls to 0. A time of zero or less, or a display that does not show the fade,
  // leads to a plain copy.
  struct Case {
    int32_t speed, ms;
    bool shows;
    int32_t expectedMs;  // 0: copied at once
  } cases[] = {{0, 400, true, 400},  {50, 400, true, 200}, {100, 400, true, 0},
               {0, -30, true, 0},    {0, 400, false, 0},   {50, 1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.ms << " " << c.shows);
    m_surfaces.MakeCaptured(kTestBackground);  // before Open: layer 0 borrows it
    Open();
    m_display.m_crossfades.clear();
    m_display.m_shows = c.shows;
    m_window.m_effectSpeed = c.speed;
    ASSERT_TRUE(m_screen.LoadImageLayer(5, "screen.pxq"));
    EXPECT_TRUE(m_screen.TransitionToScreen(5, 40, 30, 40, 30, 300, 200, c.ms, 0));
    if (c.expectedMs) {
      ASSERT_EQ(m_display.m_crossfades.size(), 1u);
      EXPECT_EQ(m_display.m_crossfades[0].ms, c.expectedMs);
      // This is the source area, 40 + 40 and 30 + 30, and not the place at (300, 200) it is shown
      // at.
      EXPECT_EQ(m_display.m_crossfades[0].rect, (SurfaceRect{40, 30, 80, 60}));
      EXPECT_TRUE(m_window.m_repaints.empty());  // the dirty rectangle is not touched
    } else {
      EXPECT_TRUE(m_display.m_crossfades.empty());
      EXPECT_EQ(m_window.CanvasPixel(310, 210), TestButtonColour(1, 1));  // copied and flushed
    }
    // Whether faded or copied, the captured screen must hold the new picture afterwards, because
    // later drawing builds on it.
    EXPECT_EQ(ScreenPixel(*m_surfaces.m_captured, 310, 210), TestButtonColour(1, 1));
    m_screen.Reset();
  }
  EXPECT_FALSE(m_screen.TransitionToScreen(9, 0, 0, 10, 10, 0, 0, 0, 0));
}

TEST_F(SystemScreenTest, MaskRowsKeepTheirOwnStride) {
  struct Case {
    int32_t w, h;
  } cases[] = {{801, 3}, {803, 601}, {400, 2}, {800, 600}};
  // The loaded mask is a fixed 800 by 600 block whatever the picture's size. Widths of 801 and 803
  // are cut on the right, 601 rows at the bottom, and smaller pictures leave the rest at zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    CHitMaskBuilder mask(c.w, c.h);
    // Button (y % 7) on every row's first and last pixel up to 800.
    for (int32_t y = 0; y < c.h; ++y) {
      // The first and last pixels follow different cycles, 7 and 5, so rows read with the wrong
      // stride drift apart from the expected values.
      mask.AddButton({0, y, 1, y + 1}, static_cast<uint8_t>(y % 7));
      mask.AddButton({std::min(c.w, 800) - 1, y, std::min(c.w, 800), y + 1}, static_cast<uint8_t>(y % 5));
    }
    m_display.m_files["m.pxm"] = mask.BuildPxm();
    std::unique_ptr<uint8_t[]> m = m_screen.LoadMaskImage("m.pxm");
    ASSERT_NE(m, nullptr);
    for (int32_t y = 0; y < std::min(c.h, 600); ++y) {
      ASSERT_EQ(m[static_cast<size_t>(y) * 800], y % 7) << y;
      ASSERT_EQ(m[static_cast<size_t>(y) * 800 + std::min(c.w, 800) - 1], y % 5) << y;
    }
    if (c.w < 800) {
      EXPECT_EQ(m[799], 0);  // beyond the picture: zero
    }
    if (c.h < 600) {
      EXPECT_EQ(m[static_cast<size_t>(599) * 800], 0);
    }
  }
  EXPECT_EQ(m_screen.LoadMaskImage("missing.pxm"), nullptr);
  EXPECT_FALSE(m_screen.LoadHitMask("missing.pxm"));
  // This test does not open the screen, so no earlier mask is there and the failed load leaves
  // none.
  EXPECT_EQ(m_screen.GetHitMask(), nullptr);
}

TEST_F(SystemScreenTest, PartsDescriptorsTextAndNames) {
  ASSERT_TRUE(m_screen.LoadImageLayer(1, "screen.pxq"));
  SpriteDesc d;
  // Parts are numbered by button, then state: 1 * 3 + 1 is part 4, found in the picture at 1 * 40
  // and 1 * 30.
  ASSERT_TRUE(m_screen.SetSpriteDescFromPart(d, 1, 1, 4));  // button 1 hover
  EXPECT_EQ(d.mode, 1u);
  EXPECT_EQ(d.x, TestButtonRect(1).left);
  EXPECT_EQ(d.srcX, 40);
  EXPECT_EQ(d.srcY, 30);
  EXPECT_EQ(d.width, 40);
  EXPECT_FALSE(m_screen.GetPartSpriteDesc(d, 0, 0));    // layer 0 has no parts to give
  EXPECT_FALSE(m_screen.GetPartSpriteDesc(d, 1, 512));  // past the table
  ASSERT_TRUE(m_screen.GetPartSpriteDesc(d, 1, 100));   // past the count: zero, draws nothing
  EXPECT_EQ(d.width, 0);
  // A part of zero width makes the draw report false, the same way Blit refuses an empty area.
  EXPECT_FALSE(m_screen.DrawImagePart(0, 0, 1, 100));

  ASSERT_TRUE(m_screen.AttachSharedLayer(0, kLayerCapturedScreen));
  EXPECT_TRUE(m_screen.DrawText(0, 10, 20, "ab", {1, 16, 0xFFFFFF, 0}));
  EXPECT_EQ(m_screen.m_dirty, 0);  // grown, not marked
  // Two characters at size 16 claim 32 by 16 pixels from (10, 20).
  EXPECT_EQ(m_screen.m_dirtyRect, (SurfaceRect{10, 20, 42, 36}));
  EXPECT_TRUE(m_screen.DrawLogPage(3, 5, 6, 0, LogPageStyle{}));
  EXPECT_EQ(m_screen.m_dirty, 1);
  EXPECT_EQ(m_display.m_texts, (std::vector<std::string>{"ab", "page 3"}));

  m_screen.SetResourceName(3, "title.pxq");
  m_screen.SetResourceName(3, "other.pxq");
  // Null does not clear the entry: the second name, which replaced the first, is still there
  // below.
  m_screen.SetResourceName(3, nullptr);  // ignored
  m_screen.SetResourceName(32, "x");     // ignored
  EXPECT_STREQ(m_screen.GetResourceName(3), "other.pxq");
  EXPECT_EQ(m_screen.GetResourceName(4), nullptr);
  EXPECT_EQ(m_screen.GetResourceName(-1), nullptr);
}

TEST_F(SystemScreenTest, StretchShrinksIntoTheDestination) {
  CDibSurface src, dst;
  src.Create32Bit(8, 8);
  src.Fill(0, 0, 200, 0);
  dst.Create32Bit(20, 20);
  ASSERT_TRUE(m_screen.AttachExternalLayer(1, &src));
  ASSERT_TRUE(m_screen.AttachExternalLayer(2, &dst));
  // The 8 by 8 source shrinks to 4 by 4 at (3, 4), covering x 3 to 6 and y 4 to 7. So (6, 7) is
  // its last pixel and (7, 7) the first one outside.
  EXPECT_TRUE(m_screen.StretchLayerRect(1, 0, 0, 8, 8, 2, 3, 4, 4, 4));
  EXPECT_EQ(ScreenPixel(dst, 3, 4), 0x0000C8u);
  EXPECT_EQ(ScreenPixel(dst, 6, 7), 0x0000C8u);
  EXPECT_EQ(ScreenPixel(dst, 7, 7), 0u);
  // Layer 2 is an external surface and not the screen, so nothing needs repainting.
  EXPECT_EQ(m_screen.m_dirty, 0);
  EXPECT_FALSE(m_screen.StretchLayerRect(1, 0, 0, 0, 8, 2, 0, 0, 4, 4));
  EXPECT_FALSE(m_screen.StretchLayerRect(3, 0, 0, 8, 8, 2, 0, 0, 4, 4));
}

TEST_F(SystemScreenTest, ResetMouseClearsHeldFlagsAndTracksTheCursor) {
  Open();
  m_screen.m_rightHeld = m_screen.m_leftHeld = m_screen.m_keyHeld = 1;
  // The flags must be cleared before the cursor is followed, since a held right button would keep
  // the hover from changing.
  m_screen.ResetMouse(Inside(TestButtonRect(2)));
  EXPECT_EQ(m_screen.m_rightHeld | m_screen.m_leftHeld | m_screen.m_keyHeld, 0);
  EXPECT_EQ(m_screen.m_hover, 2);
  // Update copies the mouse buttons from the input state and follows the cursor.
  m_window.m_pressed = {2};
  Tick(Inside(TestButtonRect(0)));
  EXPECT_EQ(m_screen.m_rightHeld, 1);
  EXPECT_EQ(m_screen.m_hover, 0);  // the move came before the buttons were copied
  Tick(Inside(TestButtonRect(1)));
  EXPECT_EQ(m_screen.m_hover, 0);  // right button held: hover stays
}

}  // namespace
