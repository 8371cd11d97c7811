/*
 * Checks how a message window creates its frame, draws itself into a back buffer, slides off
 * screen and back, and picks its frame pictures. The window sees only a fake host, which supplies
 * pictures and the clock and records calls and repaint rectangles. Time stands still until a test
 * advances m_time, and slides and typing move on only in the Update that follows, so positions can
 * be checked exactly. Results are read from surface pixels, window state and the host's records.
 */
#include "text/MessageWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ShiftJis.h"
#include "tests/support/GlyphFake.h"
#include "tests/support/MessageWindowFakeHost.h"
#include "tools/lib/TextStreamWriter.h"

namespace {

// A 640 x 150 frame at (80, 450), as a game places it.
class MessageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_glyphs.SetGlyph(Utf8ToSjis("あ"), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 32);
    // The last three numbers are red, green and blue: 40, 40, 120 comes back as 0x282878 when
    // composed.
    m_host.AddPicture("FRAME", 640, 150, 40, 40, 120);
    m_host.AddPicture("FW000", 640, 150, 40, 40, 120);
    m_host.AddPicture("FW003", 100, 20, 200, 0, 0);
    ASSERT_TRUE(m_window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
    m_window.GetFrame().MoveTo(80, 450);
  }
  void Tick(uint32_t ms = 17) {
    m_host.m_time += ms;
    m_window.Update();
  }

  CFakeGlyphRasterizer m_glyphs;
  // Must stay declared before m_window, which takes its address and is destroyed first.
  CFakeMessageWindowHost m_host;
  CMessageWindow m_window{&m_host};
};

TEST_F(MessageWindowTest, CreationSetsTheAreasAndFailsWholeOnAMissingPicture) {
  EXPECT_EQ(m_window.m_textArea.right, 640 + 16);  // unless the script set it
  EXPECT_EQ(m_window.GetLog().m_logRect.bottom, 150 + 16);
  m_window.SetTextArea(20, 20, 2000, 100);  // wider than the frame: wraps at its edge
  ASSERT_TRUE(m_window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(m_window.m_textArea.right, 2000);
  m_window.OpenText();
  EXPECT_EQ(m_window.m_textRect.right, 640);

  // The frame built by the earlier successful call goes too, so a failed creation leaves no partly
  // built window.
  EXPECT_FALSE(m_window.CreateFrame("FRAME", "MISSING", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(m_window.GetFrame().m_created, 0);
  EXPECT_EQ(m_window.GetFrame().m_frameSurface, nullptr);
  m_window.GetFrame().SetStringRegister(1, "x");  // needs a created frame
  EXPECT_EQ(m_window.GetRegister(1), nullptr);
}

TEST_F(MessageWindowTest, OpeningTwiceKeepsThePage) {
  m_window.OpenText();
  ASSERT_EQ(m_window.GetVisibility(), 1);
  CompiledText t = CompileTextUtf8("あ");
  m_window.m_textDelay = 0;
  m_window.StartText(t.stream.data(), int32_t(t.stream.size()));
  Tick();
  int32_t penX = m_window.m_penX;
  m_window.OpenText();
  // A reset page would put the pen back at the left edge and lose the ink at (16, 18).
  EXPECT_EQ(m_window.m_penX, penX);
  EXPECT_EQ(m_window.GetFrame().m_textLayer->GetAlpha()[18 * 640 + 16], 255);
}

TEST_F(MessageWindowTest, ComposeDrawsFrameThenTextWhereTheyMeetThePresentedArea) {
  m_window.OpenText();
  CompiledText t = CompileTextUtf8("あ");
  m_window.m_textDelay = 0;
  m_window.StartText(t.stream.data(), int32_t(t.stream.size()));
  Tick();
  CDibSurface back;
  ASSERT_TRUE(back.Create32Bit(800, 600));
  back.Fill(1, 2, 3, 0);
  // Only the lower half of the screen is presented.
  m_window.Compose(back, {0, 300}, {0, 300, 800, 600});
  // Pixels lie in memory as blue, green, red; this packs them as 0xRRGGBB.
  auto px = [&](int x, int y) {
    const uint8_t* p = back.GetRow(y) + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  EXPECT_EQ(px(79, 450), 0x010203u);       // outside the window
  // The blend through an opaque alpha may land one step below the source.
  auto near = [&](uint32_t a, uint32_t b) {
    for (int k = 0; k < 24; k += 8)
      if (std::abs(int(a >> k & 0xFF) - int(b >> k & 0xFF)) > 1) return false;
    return true;
  };
  EXPECT_TRUE(near(px(80, 450), 0x282878u));            // frame
  EXPECT_TRUE(near(px(80 + 16, 450 + 18), 0xFFFFFFu));  // text over it
  m_window.GetFrame().SetUserHidden(1, false);
  // Wipes the first composition, so its leftover pixels cannot hide a missing or unwanted draw.
  back.Fill(1, 2, 3, 0);
  m_window.Compose(back, {0, 0}, {0, 0, 800, 600});
  EXPECT_EQ(px(80, 450), 0x010203u);  // hidden by the player
}

TEST_F(MessageWindowTest, PlayerSlidesTakeTheEffectSpeed) {
  m_window.OpenText();
  // At speed 0 the slide covers 150 pixels in 200 ms, so after 100 ms y is 450 + 75 = 525. At
  // speed 100 it ends on the first update with no time passed, so there is no halfway check.
  struct Case {
    int32_t effectSpeed;
    uint32_t halfway;     // ms into the slide
    int32_t halfwayY;     // window y then
    uint32_t done;
  } cases[] = {{0, 100, 525, 200}, {100, 0, 600, 0}};
  for (const Case& c : cases) {
    m_host.m_effectSpeed = c.effectSpeed;
    m_window.UserSlide(1);
    EXPECT_EQ(m_host.m_runEnabled, 0);
    uint32_t start = m_host.m_time;
    if (c.halfway > 0) {
      m_host.m_time = start + c.halfway;
      m_window.Update();
      EXPECT_EQ(m_window.GetFrame().m_pos.y, c.halfwayY);
    }
    m_host.m_time = start + c.done;
    m_host.m_repaints.clear();
    m_window.Update();
    EXPECT_FALSE(m_window.IsSliding());
    EXPECT_EQ(m_window.GetFrame().m_pos.y, 600);
    // 2 means hidden by the player, as opposed to 0 for closed and 1 for shown.
    EXPECT_EQ(m_window.GetVisibility(), 2);
    EXPECT_EQ(m_host.m_runEnabled, 1);
    m_window.UserSlide(0);  // and back home
    m_host.m_time += 200;
    m_window.Update();
    EXPECT_EQ(m_window.GetFrame().m_pos.y, 450);
    EXPECT_EQ(m_window.GetVisibility(), 1);
  }
}

TEST_F(MessageWindowTest, SlidesRepaintTheBandTheyCross) {
  m_window.OpenText();
  m_window.Hide(200);
  m_host.m_repaints.clear();
  Tick(100);
  ASSERT_FALSE(m_host.m_repaints.empty());
  // The rectangle must include the place the window is leaving: left 80, right 80 + 640, top 450.
  // It stops at 600 even though the window is moving below that.
  const SurfaceRect& r = m_host.m_repaints.back();
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.top, 450);
  EXPECT_EQ(r.right, 720);
  EXPECT_EQ(r.bottom, 600);
  Tick(100);
  EXPECT_EQ(m_window.GetVisibility(), 0);  // the closing slide closed the text
  // The closed window is back at its home position, ready for the next opening.
  EXPECT_EQ(m_window.GetFrame().m_pos.y, 450);
  // A script hide while the player has hidden it closes at once.
  m_window.OpenText();
  m_window.UserSlide(1);
  Tick(400);
  m_window.Hide(200);
  EXPECT_EQ(m_window.GetVisibility(), 0);
  EXPECT_FALSE(m_window.IsSliding());
}

TEST_F(MessageWindowTest, FramePicturesAndTheSpeaker) {
  m_window.OpenText();
  m_window.GetFrame().m_frameOrigin = {5, 6};
  m_window.SetFrame(3, true);
  const CDibSurface& f = *m_window.GetFrame().m_frameSurface;
  // FW003 is 100 pixels wide, so from x 5 it covers up to 104; x 105 still shows the 40 of FW000.
  EXPECT_EQ(f.GetRow(6)[5 * 4 + 2], 200);  // FW003 over FW000 at the origin
  EXPECT_EQ(f.GetRow(6)[105 * 4 + 2], 40);
  m_host.m_calls.clear();
  m_window.SetFrame(4096, false);  // out of range: picture 0, over itself
  // One load is for the base and one for the picture laid over it.
  EXPECT_EQ(m_host.Calls("LoadSurface FW000").size(), 2u);
  m_host.m_frameVariant = 27;
  m_window.SetFrame(3, false);
  EXPECT_EQ(m_host.Calls("LoadSurface FW003A").size(), 1u);
}

}  // namespace
