// The message window's choices: picking with the mouse (press and release on the same choice),
// the arrow keys with the direction search and Enter as the main window sends it, polling,
// shuffling, drawing positions and the count held to the 32 choices there are.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/VirtualKeys.h"
#include "tests/support/GlyphFake.h"
#include "tests/support/MessageWindowFakeHost.h"
#include "text/MessageWindow.h"

namespace {

// A 400 x 200 frame at (100, 300) with the text area from (16, 16). Choices are laid out from
// the text area's corner: in window coordinates choice i of a column lies at (40, 16 + 40 i) to
// (240, 16 + 40 i + 30); on the screen 100 right and 300 down.
class MessageChoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_glyphs.SetGlyph("a", kDot, 16);
    m_host.AddPicture("FRAME", 400, 200, 10, 20, 30);
    m_host.AddPicture("FW000", 400, 200, 10, 20, 30);
    ASSERT_TRUE(m_window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
    m_window.GetFrame().MoveTo(100, 300);
    m_window.SetTextArea(16, 16, 384, 184);
    m_window.OpenText();
  }

  // n choices in one column, opened with texts drawn.
  void OpenColumn(int32_t n, int32_t count = -1) {
    for (int32_t i = 0; i < n; ++i) m_window.AddChoice(i, "aa", 24, 40 * i, 200, 30);
    m_window.OpenChoices(count < 0 ? n : count, 2);
  }
  // The screen point in the middle of choice i.
  SurfacePoint Centre(int32_t i) const {
    const SurfaceRect& r = m_window.m_choices[i].m_rect;
    return {100 + (r.left + r.right) / 2, 300 + (r.top + r.bottom) / 2};
  }
  void Move(SurfacePoint p) {
    m_host.m_cursor = p;
    m_window.OnMouseMove(0, p);
  }
  void Click(SurfacePoint press, SurfacePoint release) {
    Move(press);
    m_host.m_leftDown = true;
    m_window.OnLButtonDown(1, press);
    Move(release);
    m_host.m_leftDown = false;
    m_window.OnLButtonUp(0, release);
  }
  // Enter as the main window turns it into a click: a press at the centre of the client area,
  // the key itself, then a release at (-1, -1) marked as made from the key.
  void PressEnter() {
    m_host.m_synthetic = true;
    m_window.OnLButtonDown(1, {400, 300});
    m_host.m_synthetic = false;
    m_window.OnKeyDown(VK_RETURN);
    m_window.OnKeyUp(VK_RETURN);
    m_host.m_synthetic = true;
    m_window.OnLButtonUp(0, {-1, -1});
    m_host.m_synthetic = false;
  }
  std::vector<int32_t> Highlighted() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < m_window.m_choiceCount; ++i)
      if (m_window.m_choices[i].m_hover) out.push_back(i);
    return out;
  }
  uint8_t Ink(int32_t x, int32_t y) {
    const CDibSurface& s = *m_window.GetFrame().m_textLayer;
    return s.GetAlpha()[y * s.GetWidth() + x];
  }

  // Drawn at double size: one full pixel at the cell's corner.
  static inline const std::vector<CFakeGlyphRasterizer::Pixel> kDot = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  CFakeGlyphRasterizer m_glyphs;
  CFakeMessageWindowHost m_host;
  CMessageWindow m_window{&m_host};
};

TEST_F(MessageChoicesTest, AMousePickNeedsPressAndReleaseOnTheSameChoice) {
  struct Case {
    const char* what;
    int32_t press, release;  // choice indices; -1 a point outside every choice
    int32_t picked;          // -1 nothing picked
  } cases[] = {
      {"same choice", 1, 1, 1},
      {"first choice", 0, 0, 0},
      {"dragged to another choice", 0, 2, 2},  // the press follows the cursor
      {"dragged off the choices", 1, -1, -1},
      {"pressed beside the choices, dragged onto one", -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_host.m_calls.clear();
    m_host.m_variables.clear();
    OpenColumn(3);
    m_window.ChoiceInput(7, 0);
    SurfacePoint outside{150, 480};
    Click(c.press >= 0 ? Centre(c.press) : outside, c.release >= 0 ? Centre(c.release) : outside);
    if (c.picked < 0) {
      EXPECT_EQ(m_host.Count("EndInstruction"), 0u);
      EXPECT_EQ(m_window.m_choiceInputMode, 1);
      EXPECT_EQ(m_host.m_variables.count(7), 0u);
    } else {
      EXPECT_EQ(m_host.Calls("SetVariable"), (std::vector<std::string>{
                                                 "SetVariable 7 " + std::to_string(c.picked)}));
      EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
      EXPECT_EQ(m_window.m_choiceInputMode, 0);
      EXPECT_EQ(m_window.m_chosen, c.picked);
    }
    EXPECT_EQ(m_window.m_pressed, -1);
    m_window.CloseChoices();
  }
}

TEST_F(MessageChoicesTest, HoverHighlightsUnderTheCursorAndCapturesTheMouse) {
  OpenColumn(3);
  m_host.m_cursor = Centre(2);
  m_window.ChoiceInput(7, 0);  // the choice under the cursor lights up at once
  EXPECT_EQ(Highlighted(), (std::vector<int32_t>{2}));
  EXPECT_EQ(m_host.Count("Capture"), 1u);
  Move(Centre(0));
  EXPECT_EQ(Highlighted(), (std::vector<int32_t>{0}));
  // Leaving the window inside the client area lets the mouse go.
  Move({20, 20});
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_GE(m_host.Count("ReleaseCapture"), 1u);
  EXPECT_EQ(m_window.m_mouseCaptured, 0);

  // Without input nothing lights up, and a click advances as on text.
  m_window.ChoiceInput(7, 2);
  Move(Centre(1));
  EXPECT_TRUE(Highlighted().empty());
  m_host.m_calls.clear();
  Click(Centre(1), Centre(1));
  EXPECT_EQ(m_host.Count("OnAdvanceClick"), 1u);
  EXPECT_EQ(m_host.Count("SetVariable"), 0u);
}

TEST_F(MessageChoicesTest, ArrowsMoveTheHighlightAndEnterPicksIt) {
  OpenColumn(3);
  m_host.m_cursor = {20, 20};  // the cursor is not over the window
  m_window.ChoiceInput(9, 0);
  struct Step {
    uint32_t key;
    int32_t highlighted;
  } steps[] = {
      {VK_DOWN, 0},   // nothing highlighted: the topmost choice
      {VK_DOWN, 1},
      {VK_DOWN, 2},
      {VK_DOWN, 0},   // wraps to the top
      {VK_UP, 2},     // and from the top to the lowest
      {VK_LEFT, 2},   // nothing to the side: it stays
      {VK_UP, 1},
  };
  for (const Step& s : steps) {
    m_window.OnKeyDown(s.key);
    EXPECT_EQ(Highlighted(), (std::vector<int32_t>{s.highlighted})) << s.key;
  }
  m_host.m_calls.clear();
  PressEnter();
  EXPECT_EQ(m_host.Calls("SetVariable"), (std::vector<std::string>{"SetVariable 9 1"}));
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
}

TEST_F(MessageChoicesTest, EnterWithNothingHighlightedPicksNothing) {
  // The synthetic press at the client centre lies on a choice, but Enter picks only what is
  // highlighted.
  m_window.AddChoice(0, "aa", -16, -16, 368, 184);
  m_window.OpenChoices(1, 2);
  m_host.m_cursor = {20, 20};
  m_window.ChoiceInput(9, 0);
  PressEnter();
  EXPECT_EQ(m_host.Count("SetVariable"), 0u);
  EXPECT_EQ(m_host.Count("EndInstruction"), 0u);
}

TEST_F(MessageChoicesTest, DirectionSearchOverAGrid) {
  // A 3 x 2 grid in window coordinates: columns at x 40, 160, 280; rows at y 16, 56.
  //   0 1 2
  //   3 4 5
  for (int32_t i = 0; i < 6; ++i) m_window.AddChoice(i, "a", 24 + 120 * (i % 3), 40 * (i / 3), 100, 30);
  m_window.OpenChoices(6, 2);
  struct Case {
    int32_t current;
    uint32_t key;
    int32_t expected;
  } cases[] = {
      {-1, VK_RIGHT, 0}, {-1, VK_UP, 0},  // nothing highlighted: top left, whatever the key
      {0, VK_RIGHT, 1},  {1, VK_RIGHT, 2}, {2, VK_RIGHT, 0},  // wraps to the far left
      {0, VK_LEFT, 2},   {4, VK_LEFT, 3},  {3, VK_LEFT, 5},
      {0, VK_DOWN, 3},   {3, VK_DOWN, 0},  {4, VK_UP, 1},    {1, VK_UP, 4},
      {5, VK_UP, 2},     {2, VK_DOWN, 5},
      {7, VK_DOWN, 0},   // not an enabled choice: the first
      {0, VK_RETURN, 0}, // not a direction: stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_window.FindChoiceInDirection(c.current, c.key), c.expected)
        << c.current << " key " << c.key;
  }

  // A disabled choice is passed over; one beyond the count takes no part.
  m_window.m_choices[1].m_enabled = 0;
  EXPECT_EQ(m_window.FindChoiceInDirection(0, VK_RIGHT), 2);
  m_window.m_choiceCount = 3;
  EXPECT_EQ(m_window.FindChoiceInDirection(0, VK_DOWN), 0);
}

TEST_F(MessageChoicesTest, PollingReportsThePickTheCancelOrNone) {
  OpenColumn(3);
  m_window.ChoiceInput(4, 1);  // start polling
  m_window.ChoiceInput(4, 3);
  EXPECT_EQ(m_host.m_variables[4], -2);
  // The right button held over the window while input runs: -1.
  m_host.m_rightDown = true;
  m_host.m_cursor = Centre(0);
  m_window.ChoiceInput(4, 3);
  EXPECT_EQ(m_host.m_variables[4], -1);
  m_host.m_rightDown = false;
  // A pick does not end anything while polling; the next poll reads it.
  Click(Centre(2), Centre(2));
  EXPECT_EQ(m_host.Count("EndInstruction"), 0u);
  m_window.ChoiceInput(4, 3);
  EXPECT_EQ(m_host.m_variables[4], 2);
  // Stopped: nothing chosen, and a held right button no longer cancels.
  m_window.ChoiceInput(4, 2);
  m_host.m_rightDown = true;
  m_window.ChoiceInput(4, 3);
  EXPECT_EQ(m_host.m_variables[4], -2);
}

TEST_F(MessageChoicesTest, ACountOfZeroOffersNothing) {
  OpenColumn(3, 0);
  m_window.ChoiceInput(4, 0);
  Move(Centre(1));
  m_window.OnKeyDown(VK_DOWN);
  EXPECT_TRUE(Highlighted().empty());
  Click(Centre(1), Centre(1));
  EXPECT_EQ(m_host.Count("SetVariable"), 0u);
  m_window.ChoiceInput(4, 3);
  EXPECT_EQ(m_host.m_variables[4], -2);
}

TEST_F(MessageChoicesTest, TheCountIsHeldToTheChoicesThereAre) {
  for (int32_t i = 0; i < 34; ++i) m_window.AddChoice(i, "a", 0, 4 * i, 50, 4);
  EXPECT_EQ(m_window.m_choices[31].m_enabled, 1);
  m_window.OpenChoices(200, 2);
  EXPECT_EQ(m_window.m_choiceCount, 32);
  // The last choice still answers the mouse; a point below every choice hits none (the count).
  EXPECT_EQ(m_window.HitTestChoice({100 + 20, 300 + 16 + 4 * 31 + 1}), 31);
  EXPECT_EQ(m_window.HitTestChoice({100 + 20, 300 + 190}), 32);
  m_window.OpenChoices(-5, 2);
  EXPECT_EQ(m_window.m_choiceCount, 0);
}

TEST_F(MessageChoicesTest, ShuffleMovesEveryChoiceIntoAnotherRectangle) {
  for (int32_t n : {1, 2, 3, 5, 8}) {
    for (uint32_t seed : {1u, 7u, 12345u}) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      m_window.ClearChoices();
      // Enabled choices need not be contiguous: every other index.
      std::vector<SurfaceRect> before;
      for (int32_t i = 0; i < n; ++i) {
        m_window.AddChoice(2 * i, "a", 0, 10 * i, 50, 10);
        before.push_back(m_window.m_choices[2 * i].m_rect);
      }
      m_host.m_random.Seed(seed);
      m_window.ShuffleChoices();
      std::vector<SurfaceRect> after;
      for (int32_t i = 0; i < n; ++i) {
        const SurfaceRect& r = m_window.m_choices[2 * i].m_rect;
        after.push_back(r);
        if (n >= 2) {
          EXPECT_NE(r.top, before[i].top) << "choice " << 2 * i;
        }
      }
      auto byTop = [](const SurfaceRect& a, const SurfaceRect& b) { return a.top < b.top; };
      std::sort(after.begin(), after.end(), byTop);
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(after[i].top, before[i].top);
    }
  }
}

TEST_F(MessageChoicesTest, TextsAreDrawnAtTheirCornerOrCentred) {
  // Ten bytes in a rectangle from x 40 to 240 with 16-pixel text: centred at x 100.
  m_window.AddChoice(0, "aaaaaaaaaa", 24, 20, 200, 40);  // rectangle (40, 36)-(240, 76)
  m_window.OpenChoices(1, 2 | 4);
  EXPECT_EQ(Ink(100, (36 + 76 - 16) / 2), 255);
  EXPECT_EQ(Ink(40, 36), 0);
  m_window.OpenChoices(1, 2);
  EXPECT_EQ(Ink(40, 36), 255);
  EXPECT_EQ(Ink(100, 48), 0);
  // Without the texts flag nothing is drawn; text buttons sit in window coordinates.
  m_window.AddTextButton("a", 300, 150, 50, 20, 0xFFFFFF, 0);
  m_window.OpenChoices(1, 0);
  EXPECT_EQ(Ink(40, 36), 0);
  EXPECT_EQ(Ink(300, 150), 0);
  m_window.OpenChoices(1, 2);
  EXPECT_EQ(Ink(300, 150), 255);
}

TEST_F(MessageChoicesTest, ClosingChoicesGoesBackToTextOrClosesTheWindow) {
  OpenColumn(2);
  m_window.ChoiceInput(4, 0);
  m_window.CloseChoices();  // the text state stays open
  EXPECT_EQ(m_window.m_windowState, 1);
  EXPECT_EQ(m_window.m_choiceCount, 0);
  EXPECT_EQ(m_window.GetVisibility(), 1);
  OpenColumn(2);
  m_window.CloseText();  // the choices stay
  EXPECT_EQ(m_window.m_windowState, 2);
  EXPECT_EQ(m_window.m_choiceCount, 2);
  m_window.ChoiceInput(4, 0);
  m_window.CloseChoices();
  EXPECT_EQ(m_window.GetVisibility(), 0);
  EXPECT_EQ(m_window.m_choiceInputMode, 0);
}

}  // namespace
