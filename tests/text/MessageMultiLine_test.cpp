// Multi-line text: slots typed together one character per step, the countdown counted in frame
// ticks, the header's stops, click waits at the end of a page, the log and save texts, and the
// streams copied and dropped when the run ends or is stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ShiftJis.h"
#include "tests/support/GlyphFake.h"
#include "tests/support/MessageWindowFakeHost.h"
#include "text/MessageWindow.h"
#include "tools/lib/TextStreamWriter.h"

namespace {

// A 400 x 300 frame with the text area (10, 30)-(390, 290) and 16-pixel text. Slot s types on
// the line at pen y 30 + 23 (s - 1), so slot 0 lies one line above the area (pen y 7); every
// glyph inks the top-left pixel of its cell at (pen x, pen y + 2).
class MessageMultiLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* ch : {"あ", "い", "う", "え", "お", "か", "き"})
      m_glyphs.SetGlyph(Utf8ToSjis(ch), kDot, 32);
    m_host.AddPicture("FRAME", 400, 300, 10, 20, 30);
    m_host.AddPicture("FW000", 400, 300, 10, 20, 30);
    ASSERT_TRUE(m_window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
    m_window.SetTextArea(10, 30, 390, 290);
    m_window.OpenText();
  }

  void Slot(int32_t slot, const std::string& utf8) {
    std::vector<uint8_t> bytes = CompileTextUtf8(utf8).stream;
    m_window.SetMultiLineSlot(bytes.data(), static_cast<int32_t>(bytes.size()), slot);
  }
  void Header(const std::string& utf8) {
    std::vector<uint8_t> bytes = CompileTextUtf8(utf8).stream;
    ASSERT_FALSE(bytes.empty());
    m_host.m_calls.clear();
    m_window.StartMultiLine(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  // One frame tick; the time moves by odd amounts, which the countdown does not look at.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      m_host.m_time += (m_ticks++ % 2) ? 1 : 500;
      m_window.Update();
    }
  }
  bool Ended() { return m_host.Count("EndInstruction") > 0; }
  // Ticks until the instruction ended or limit ticks ran; the ticks, or -1.
  int RunToEnd(int limit = 500) {
    for (int i = 1; i <= limit; ++i) {
      Tick();
      if (Ended()) return i;
    }
    return -1;
  }
  uint8_t Ink(int32_t x, int32_t y) {
    const CDibSurface& s = *m_window.GetFrame().m_textLayer;
    if (x < 0 || y < 0 || x >= s.GetWidth() || y >= s.GetHeight()) return 0;
    return s.GetAlpha()[y * s.GetWidth() + x];
  }
  // Characters inked on slot s's line (cells 16 pixels apart from x 10).
  int32_t Typed(int32_t s) {
    int32_t n = 0;
    for (int32_t x = 10; x < 390; x += 16) n += Ink(x, 30 + 23 * (s - 1) + 2) == 255;
    return n;
  }

  static inline const std::vector<CFakeGlyphRasterizer::Pixel> kDot = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  CFakeGlyphRasterizer m_glyphs;
  CFakeMessageWindowHost m_host;
  CMessageWindow m_window{&m_host};
  int m_ticks = 0;
};

TEST_F(MessageMultiLineTest, SlotsTypeTogetherAtTheDelayInFrameTicks) {
  for (int32_t delay : {1, 2, 3}) {
    SCOPED_TRACE("delay " + std::to_string(delay));
    m_window.ClearTextLayer();
    m_window.m_textDelay = delay;
    Slot(1, "あいうえお");
    Slot(2, "かきかきか");
    Header("{bytes 12 0B}");  // start the slots; a byte after them keeps the header going
    // Step k runs at tick 1 + (k - 1)(delay + 1): the header's first, then one character per
    // slot per step, so two slots of five finish in five steps.
    int steps = 0;
    for (int tick = 1; tick <= 1 + 5 * (delay + 1); ++tick) {
      Tick();
      if ((tick - 1) % (delay + 1) == 0) ++steps;
      int expected = std::min(std::max(steps - 1, 0), 5);
      ASSERT_EQ(Typed(1), expected) << "tick " << tick;
      ASSERT_EQ(Typed(2), expected) << "tick " << tick;
    }
    EXPECT_FALSE(Ended());
    EXPECT_GT(RunToEnd(), 0);
    EXPECT_EQ(m_window.m_textState, CMessageWindow::kIdle);
  }
}

TEST_F(MessageMultiLineTest, AHeaderEndingAtTheSlotStartEndsBeforeAnySlotTypes) {
  m_window.m_textDelay = 0;
  Slot(1, "あい");
  Header("{bytes 12}");
  Tick();  // the header starts the slots and stops
  EXPECT_FALSE(Ended());
  Tick();  // nothing is left of the header
  EXPECT_TRUE(Ended());
  EXPECT_EQ(Typed(1), 0);
  // The run's streams are gone: a new header types nothing of them.
  EXPECT_TRUE(m_window.m_mlSlotBytes[1].empty());
  Header("{bytes 12 0B}");
  EXPECT_GT(RunToEnd(), 0);
  EXPECT_EQ(Typed(1), 0);
}

TEST_F(MessageMultiLineTest, AFullLineWaitsForTheClickThenANewPageGoesOn) {
  m_window.m_textDelay = 0;
  m_window.SetTextArea(10, 30, 10 + 16 * 3, 290);  // three characters a line
  Slot(1, "あいうえお");
  Slot(2, "か");
  Header("{bytes 12 0B}");
  Tick(6);
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kMultiLineWait);
  EXPECT_EQ(Typed(1), 3);
  EXPECT_EQ(Typed(2), 1);
  EXPECT_EQ(m_host.Count("SetCursorOverride 0"), 1u);
  Tick(5);  // it waits
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kMultiLineWait);

  // The click: the page is cleared and slot 1 types the rest of its line.
  m_window.OnLButtonDown(0, {100, 100});
  m_window.OnLButtonUp(0, {100, 100});
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kMultiLine);
  EXPECT_EQ(m_host.Count("OnAdvanceClick"), 1u);
  EXPECT_GT(RunToEnd(), 0);
  EXPECT_EQ(Typed(1), 2);
  EXPECT_EQ(Typed(2), 0);
}

TEST_F(MessageMultiLineTest, ALineTooNarrowForACharacterStillTypesOne) {
  m_window.m_textDelay = 0;
  m_window.SetTextArea(10, 30, 20, 290);  // narrower than one character
  Slot(1, "あいう");
  Header("{bytes 12 0B}");
  // Each page takes one character; the run ends after three pages instead of paging for ever.
  int clicks = 0;
  for (int i = 0; i < 200 && !Ended(); ++i) {
    Tick();
    if (m_window.m_textState == CMessageWindow::kMultiLineWait) {
      ++clicks;
      m_window.OnLButtonDown(0, {100, 100});
      m_window.OnLButtonUp(0, {100, 100});
    }
  }
  EXPECT_TRUE(Ended());
  EXPECT_EQ(clicks, 2);
}

TEST_F(MessageMultiLineTest, ClickWaitsInTheHeaderAndInASlotEndByClickOrCtrl) {
  struct Case {
    const char* what;
    const char* slot;
    const char* header;
  } cases[] = {
      {"header", "あい", "{wait}{bytes 12 0B}"},
      {"slot", "あ{wait}い", "{bytes 12 0B}"},
  };
  for (const Case& c : cases) {
    for (bool byCtrl : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (byCtrl ? " ctrl" : " click"));
      m_host.m_ctrl = false;
      m_host.m_calls.clear();
      m_window.ClearTextLayer();
      m_window.m_textDelay = 0;
      Slot(1, c.slot);
      Header(c.header);
      Tick(4);
      ASSERT_EQ(m_window.m_textState, CMessageWindow::kMultiLineWait);
      if (byCtrl) {
        m_host.m_ctrl = true;
        Tick();
      } else {
        m_window.OnLButtonDown(0, {100, 100});
        m_window.OnLButtonUp(0, {100, 100});
      }
      EXPECT_NE(m_window.m_textState, CMessageWindow::kMultiLineWait);
      EXPECT_GT(RunToEnd(), 0);
      EXPECT_EQ(Typed(1), 2);  // the line goes on: no slot waited, so no new page
    }
  }
  m_host.m_ctrl = false;
}

TEST_F(MessageMultiLineTest, PagesGoToTheLogAndTheSaveTextsWithoutSlotZero) {
  m_window.m_textDelay = 0;
  Slot(0, "え");
  Slot(1, "あいう");
  Slot(3, "かき");
  Header("{bytes 12 0B}");
  EXPECT_GT(RunToEnd(), 0);
  EXPECT_EQ(Ink(10, 7 + 2), 255);  // slot 0, one line above the area
  // Slots 1-31, each line followed by a newline.
  std::string expected = Utf8ToSjis("あいう\nかき\n");
  EXPECT_EQ(m_host.m_saveSubtitle, expected);
  std::string logged;
  for (int32_t i = 0; i < 4; ++i) logged += m_window.GetLog().GetEntry(i).m_text + "|";
  EXPECT_NE(logged.find(Utf8ToSjis("あいう")), std::string::npos) << logged;
  EXPECT_NE(logged.find(Utf8ToSjis("かき")), std::string::npos) << logged;
  EXPECT_EQ(logged.find(Utf8ToSjis("え")), std::string::npos) << logged;
}

TEST_F(MessageMultiLineTest, StreamsAreCopiedAndDroppedWhenTheTextStops) {
  m_window.m_textDelay = 0;
  std::vector<uint8_t> bytes = CompileTextUtf8("あい").stream;
  m_window.SetMultiLineSlot(bytes.data(), static_cast<int32_t>(bytes.size()), 1);
  std::fill(bytes.begin(), bytes.end(), uint8_t{0x06});  // the script's memory changes
  Slot(2, "か");
  Slot(40, "う");  // no such slot
  Header("{bytes 12 0B}");
  EXPECT_GT(RunToEnd(), 0);
  EXPECT_EQ(Typed(1), 2);
  EXPECT_EQ(Typed(2), 1);

  // A stop (a new scenario) drops the slots set for the next run.
  m_window.ClearTextLayer();
  Slot(1, "あい");
  Header("{wait}{bytes 12 0B}");
  m_window.StopText();
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kIdle);
  EXPECT_TRUE(m_window.m_mlSlotBytes[1].empty());
  Header("{bytes 12 0B}");
  EXPECT_GT(RunToEnd(), 0);
  EXPECT_EQ(Typed(1), 0);
}

TEST_F(MessageMultiLineTest, AHiddenWindowEndsAtOnce) {
  m_window.CloseText();
  Slot(1, "あ");
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
  Header("{bytes 12 0B}");
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kIdle);
}

}  // namespace
