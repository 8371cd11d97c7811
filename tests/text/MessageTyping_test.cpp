#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/TextStreamReader.h"
#include "platform/ShiftJis.h"
#include "tests/support/GlyphFake.h"
#include "tests/support/MessageWindowFakeHost.h"
#include "text/MessageWindow.h"
#include "tools/lib/TextStreamWriter.h"

namespace {

// A 200 x 100 frame with the text area (10, 10)-(190, 90) and 16-pixel text: 11 full-width
// cells a line, three lines a page (pen y 10, 33, 56). Every glyph inks the top-left pixel of
// its cell, so a character typed at pen x shows at (x, pen y + 2) of the text layer.
class MessageTypingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* ch : {"あ", "い", "う", "名", "　", "０", "１", "２", "３", "５", "－"})
      m_glyphs.SetGlyph(Utf8ToSjis(ch), kDot, 32);
    for (const char* ch : {"a", "b", "c", " ", "\\"}) m_glyphs.SetGlyph(ch, kDot, 16);
    m_host.AddPicture("FRAME", 200, 100, 10, 20, 30);
    m_host.AddPicture("FW000", 200, 100, 10, 20, 30);
    ASSERT_TRUE(m_window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
    m_window.SetTextArea(10, 10, 190, 90);
    m_window.OpenText();
  }

  // An empty layer; the next stream starts at the text area's top-left corner.
  void FreshPage() {
    m_window.ClearTextLayer();
    m_window.m_textRect = {0, 0, 0, 0};
  }
  void Start(const std::string& utf8) {
    m_text = CompileTextUtf8(utf8);
    ASSERT_FALSE(m_text.stream.empty()) << utf8;
    StartBytes(m_text.stream);
  }
  void StartBytes(const std::vector<uint8_t>& bytes) {
    m_host.m_calls.clear();
    m_window.StartText(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      m_host.m_time += 17;
      m_window.Update();
    }
  }
  // Ticks until the stream ended or waits; the number of ticks, or -1 after limit.
  int RunToRest(int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      Tick();
      if (m_window.m_textState != CMessageWindow::kTyping) return i;
    }
    return -1;
  }
  uint8_t Ink(int32_t x, int32_t y) {
    const CDibSurface& s = *m_window.GetFrame().m_textLayer;
    return s.GetAlpha()[y * s.GetWidth() + x];
  }
  // Pen x of each inked cell on the line drawn at pen y.
  std::vector<int32_t> InkedCells(int32_t penY) {
    std::vector<int32_t> xs;
    for (int32_t x = 0; x < 200; ++x)
      if (Ink(x, penY + 2) == 255) xs.push_back(x);
    return xs;
  }
  std::string LogText(int32_t entry) { return m_window.GetLog().GetEntry(entry).m_text; }

  static inline const std::vector<CFakeGlyphRasterizer::Pixel> kDot = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  CFakeGlyphRasterizer m_glyphs;
  CFakeMessageWindowHost m_host;
  CMessageWindow m_window{&m_host};
  CompiledText m_text;
};

TEST_F(MessageTypingTest, TypesOneCharacterPerStepAtTheTextDelay) {
  m_window.m_textDelay = 20;
  Start("あいう");
  Tick();
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10}));
  Tick();  // the countdown runs down
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10}));
  Tick();
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10, 26}));
  Tick(2);
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10, 26, 42}));
  EXPECT_EQ(m_host.Count("EndInstruction"), 0u);
  Tick(2);  // the step that consumes the final NUL ends the instruction
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kIdle);
  EXPECT_EQ(m_host.m_saveSubtitle, Utf8ToSjis("あいう"));
  // The text layer holds the ink in the text colour with its alpha; the frame is untouched.
  const CDibSurface& layer = *m_window.GetFrame().m_textLayer;
  EXPECT_EQ(layer.GetRow(12)[10 * 4 + 0], 0xFF);
  EXPECT_EQ(Ink(11, 13), 0);
}

TEST_F(MessageTypingTest, IdleTimeIsTheTimeToTheNextCharacterOrTheWholeLimitAtAWait) {
  m_window.m_textDelay = 40;
  Start("あい{wait}う");
  EXPECT_EQ(m_window.GetIdleTime(18), 0u);  // nothing typed yet: the next update types
  Tick(3);  // あ, the countdown's first tick, い: the delay runs from that tick, 17 ms ago
  ASSERT_EQ(InkedCells(10), (std::vector<int32_t>{10, 26}));
  EXPECT_EQ(m_window.GetIdleTime(18), 18u);  // due in 23 ms: no more than the limit
  EXPECT_EQ(m_window.GetIdleTime(100), 23u);
  m_host.m_time += 10;
  EXPECT_EQ(m_window.GetIdleTime(100), 13u);
  m_host.m_time += 20;  // overdue
  EXPECT_EQ(m_window.GetIdleTime(100), 0u);
  for (int i = 0; i < 10 && m_window.m_textState == CMessageWindow::kTyping; ++i) Tick();
  ASSERT_EQ(m_window.m_textState, CMessageWindow::kClickWait);
  EXPECT_EQ(m_window.GetIdleTime(18), 18u);  // only a click goes on
  m_host.m_ctrl = true;                      // Ctrl runs past the wait on the next update
  EXPECT_EQ(m_window.GetIdleTime(18), 0u);
  m_host.m_ctrl = false;
  m_host.m_screenOpen = true;
  EXPECT_EQ(m_window.GetIdleTime(18), 0u);
  m_host.m_screenOpen = false;
}

TEST_F(MessageTypingTest, InstantTextTypesTheWholePageInOneTick) {
  struct Case {
    const char* what;
    int32_t delay;
    bool ctrl, skipAll, typewriterOff;
  } cases[] = {
      {"delay 0", 0, false, false, false},
      {"ctrl", 50, true, false, false},
      {"skip all", 50, false, true, false},
      {"typewriter off", 50, false, false, true},
  };
  for (const Case& c : cases) {
    FreshPage();
    m_window.m_textDelay = c.delay;
    m_host.m_ctrl = c.ctrl;
    m_host.m_skipAll = c.skipAll;
    Start("あいうあいう");
    if (c.typewriterOff) m_window.m_typewriter = 0;
    Tick();
    EXPECT_EQ(InkedCells(10).size(), 6u) << c.what;
    EXPECT_EQ(m_host.Count("EndInstruction"), 1u) << c.what;
  }
}

TEST_F(MessageTypingTest, AFullPageWaitsForAClickUnlessFastForward) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "あ";
  m_window.m_textDelay = 0;
  m_host.m_hasSound = true;
  Start(text);
  Tick();
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kClickWait);
  EXPECT_EQ(InkedCells(10).size(), 11u);
  EXPECT_EQ(InkedCells(56).size(), 11u);
  EXPECT_EQ(m_host.Count("SetCursorOverride 0"), 1u);
  // The click: the page is cleared and the rest goes on the next page.
  m_window.OnLButtonDown(0, {100, 100});
  m_window.OnLButtonUp(0, {100, 100});
  EXPECT_EQ(m_host.Count("OnAdvanceClick"), 1u);
  EXPECT_EQ(m_host.Count("StopVoiceChannel"), 1u);
  Tick();
  EXPECT_EQ(InkedCells(10).size(), 7u);
  EXPECT_EQ(InkedCells(56).size(), 0u);
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);

  // With Ctrl held the full page is replaced at once and the voice stopped.
  m_host.m_ctrl = true;
  FreshPage();
  Start(text);
  EXPECT_EQ(RunToRest(), 2);  // the page replaced ends a step
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
  EXPECT_EQ(m_host.Count("StopVoiceChannel"), 1u);
  EXPECT_EQ(InkedCells(10).size(), 7u);
}

TEST_F(MessageTypingTest, HalfWidthCharactersTakeAFullCellOfThePen) {
  // Typed one by one each character stands in its own cell; instant text draws the run at the
  // font's own advances but the pen still moves a full cell per character.
  m_window.m_textDelay = 20;
  Start("ab");
  RunToRest();
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10, 26}));
  FreshPage();
  m_window.m_textDelay = 0;
  Start("abあ");
  Tick();
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10, 18, 26}));
  EXPECT_EQ(m_window.m_penX, 10 + 3 * 16);
}

TEST_F(MessageTypingTest, ASpeakerNameIndentsTheLinesAndTheLog) {
  m_window.GetFrame().SetStringRegister(1, Utf8ToSjis("名").c_str());
  Start("{speaker 1}{print 1}あいうあいうあいうあいう{reset}{wait}{page}い");
  Tick();
  // The name at the left edge, the text behind it, the second line under the text.
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10, 26, 42, 58, 74, 90, 106, 122, 138, 154, 170}));
  EXPECT_EQ(InkedCells(33), (std::vector<int32_t>{26, 42}));
  EXPECT_EQ(m_window.m_speaker, 1);
  EXPECT_EQ(m_host.Count("LoadSurface FW001"), 1u);
  // Log: the name's width in full-width spaces starts the continuation line.
  EXPECT_EQ(LogText(0), "\t160" + Utf8ToSjis("名あいうあいうあいうあ"));
  EXPECT_EQ(LogText(1), "\t160" + Utf8ToSjis("　いう"));
  EXPECT_EQ(m_window.GetLog().GetEntry(0).m_speaker, 1);
  // After the line start reset and the page, no indent.
  m_window.OnLButtonDown(0, {50, 50});
  m_window.OnLButtonUp(0, {50, 50});
  Tick();
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10}));
  EXPECT_EQ(LogText(2), "\t160" + Utf8ToSjis("い"));
}

TEST_F(MessageTypingTest, Numbers) {
  struct Case {
    int32_t value;
    uint8_t width, zeroPad;
    const char* text;
  } cases[] = {
      {123, 5, 1, "００１２３"},
      {0, 0, 0, "０"},
      {-5, 3, 0, "－　　５"},
      {-2147483647 - 1, 0, 0, "－２１４７４８３６４８"},
      {7, 40, 1, "０００００００００００００００７"},  // at most 16 positions
  };
  for (const Case& c : cases) {
    m_host.m_variables[9] = c.value;
    m_window.InsertNumber(9, c.width, c.zeroPad);
    EXPECT_EQ(std::string(m_window.m_registerText), Utf8ToSjis(c.text)) << c.value;
  }
}

TEST_F(MessageTypingTest, StreamEnds) {
  m_window.GetFrame().SetStringRegister(2, Utf8ToSjis("あい").c_str());
  m_host.m_variables[4] = 12;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t inked;  // cells on the first line when the stream ended
    int ticks;     // typing steps until the instruction ended (delay 20: a step every 2 ticks)
  } cases[] = {
      {"last byte a code", {0xFF, 0x02, 0x00, 0x07}, 1, 3},
      {"ends with text", {0xFF, 0x02, 0x04, 0x00}, 2, 5},
      {"text without its NUL", {0xFF, 0x02, 0x04}, 2, 5},
      {"register typed before the end", {0x09, 0x02}, 2, 5},
      {"number typed before the end", {0x0A, 0x04, 0x00, 0x00, 0x00}, 2, 5},
      {"short operand", {0xFF, 0x02, 0x00, 0x11, 0x01, 0x02}, 1, 3},
      {"short voice name", {0x13, 'a', 'b'}, 0, 1},
      {"lead byte before the NUL", {0xFF, 0x02, 0x88, 0x00}, 1, 3},
      {"empty stream", {}, 0, 1},
  };
  for (const Case& c : cases) {
    FreshPage();
    m_window.m_textDelay = 20;
    StartBytes(c.bytes);
    int ticks = RunToRest(100);
    EXPECT_EQ(ticks, c.ticks) << c.what;
    EXPECT_EQ(m_host.Count("EndInstruction"), 1u) << c.what;
    EXPECT_EQ(InkedCells(10).size(), c.inked) << c.what;
  }
}

TEST_F(MessageTypingTest, VoiceNamesAndCharacters) {
  // A 28-byte name without NUL: exactly 28 bytes are taken; the next byte is a control code.
  std::vector<uint8_t> bytes = {0x13};
  for (int i = 0; i < 28; ++i) bytes.push_back('A' + i % 26);
  bytes.insert(bytes.end(), {0xFF, 0x02, 0x00});
  m_host.m_voiceFlags[0] = 2;
  StartBytes(bytes);
  RunToRest();
  EXPECT_EQ(m_host.Calls("PlayVoice"),
            std::vector<std::string>{"PlayVoice ABCDEFGHIJKLMNOPQRSTUVWXYZAB"});
  EXPECT_EQ(InkedCells(10).size(), 1u);
  EXPECT_EQ(std::string(m_window.m_voiceName, 13), "ABCDEFGHIJKLM");

  m_window.AddVoicePrefix(3, "sak");
  m_window.AddVoicePrefix(5, "SAKURA_LONG_PREFIX");  // longer than the name: ends the list
  m_window.AddVoicePrefix(5, "sa");
  m_window.AddVoicePrefix(7, "s");
  struct Case {
    const char* name;
    uint8_t flags3, flags5, flags7, flagsDefault;
    bool enabled;
  } cases[] = {
      {"SAK001", 2, 0, 0, 0, true},
      {"SAK001", 0, 0, 2, 0, true},   // a later matching character has the switch on
      {"SAK001", 0, 2, 0, 0, false},  // 5's list ended at its long prefix
      {"SAK001", 0, 0, 0, 2, false},  // a match decides; the default does not
      {"X01", 0, 0, 0, 2, true},      // no match: the default character
      {"X01", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    m_host.m_voiceFlags[3] = c.flags3;
    m_host.m_voiceFlags[5] = c.flags5;
    m_host.m_voiceFlags[7] = c.flags7;
    m_host.m_voiceFlags[0] = c.flagsDefault;
    EXPECT_EQ(m_window.IsVoiceEnabled(c.name), c.enabled) << c.name << int(c.flags3) << int(c.flags7);
  }
  m_host.m_voiceFlags[3] = 2;
  m_host.m_ctrl = true;
  EXPECT_FALSE(m_window.IsVoiceEnabled("SAK001"));  // fast-forward plays no voice
  m_host.m_ctrl = false;
  m_host.m_voiceMode = 2;
  EXPECT_FALSE(m_window.IsVoiceEnabled("SAK001"));
  std::memcpy(m_window.m_voiceName, "sak12", 6);
  EXPECT_EQ(m_window.FindCharacter(), 3);
}

TEST_F(MessageTypingTest, SaveExcerptKeeps79BytesAndDropsLeadingSpaces) {
  struct Case {
    const char* source;
    std::string excerpt;
  } cases[] = {
      {"　　　あい{reset}", Utf8ToSjis("あい")},      // after a control code: all of them
      {"　　　あい", Utf8ToSjis("　　あい")},          // after text: one
      {"{type 1}", ""},                                  // registers do not join the excerpt
  };
  m_window.GetFrame().SetStringRegister(1, Utf8ToSjis("名").c_str());
  for (const Case& c : cases) {
    m_host.m_saveSubtitle = "unset";
    m_window.m_textDelay = 0;
    FreshPage();
    Start(c.source);
    RunToRest();
    if (c.excerpt.empty()) {
      EXPECT_EQ(m_host.m_saveSubtitle, "unset") << c.source;
    } else {
      EXPECT_EQ(m_host.m_saveSubtitle, c.excerpt) << c.source;
      EXPECT_EQ(m_text.excerpt, c.excerpt) << c.source;  // the writer's expectation agrees
    }
  }
  // 40 half-width letters twice: 80 bytes, cut to 79; the title only with capture on.
  m_host.m_ctrl = true;  // pages are replaced at once
  m_host.m_captureSaveText = true;
  Start(std::string(40, 'a') + "{reset}" + std::string(40, 'b'));
  RunToRest();
  EXPECT_EQ(m_host.m_saveSubtitle, std::string(40, 'a') + std::string(39, 'b'));
  EXPECT_EQ(m_host.m_saveTitle, m_host.m_saveSubtitle);
}

TEST_F(MessageTypingTest, AClickWaitWithoutAShownFrameResumesAtOnce) {
  m_window.CloseText();
  ASSERT_EQ(m_window.GetVisibility(), 0);
  m_window.m_textDelay = 0;
  Start("あ{wait}い{page}う");
  EXPECT_GT(RunToRest(), 0);
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kIdle);
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
  // Hidden text still reaches the log.
  EXPECT_EQ(LogText(0), "\t160" + Utf8ToSjis("あい"));
}

TEST_F(MessageTypingTest, NarrowAreasAndTinyFontsCannotStall) {
  // An area narrower than one character: one character a line, and the stream still ends.
  m_window.SetTextArea(10, 10, 12, 90);
  m_host.m_ctrl = true;
  Start("あいうあいうあいう");
  EXPECT_GT(RunToRest(50), 0);
  m_window.GetFrame().SetFontHeight(0);  // ignored
  EXPECT_EQ(m_window.GetFrame().m_fontHeight, 16);
}

TEST_F(MessageTypingTest, RandomStreamsEndWithCtrlHeld) {
  std::mt19937 random(1234);
  m_host.m_ctrl = true;
  m_window.GetFrame().SetStringRegister(5, Utf8ToSjis("あいう").c_str());
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes(random() % 64);
    for (uint8_t& b : bytes) {
      uint32_t r = random() % 8;
      b = r == 0 ? 0xFF : r == 1 ? uint8_t(random() % 0x14) : uint8_t(random());
    }
    StartBytes(bytes);
    ASSERT_GT(RunToRest(200), 0) << "round " << round;
    if (m_window.m_textState != CMessageWindow::kIdle) continue;  // code 05 or a wait
    EXPECT_EQ(m_host.Count("EndInstruction"), 1u) << "round " << round;
  }
}

TEST_F(MessageTypingTest, ReadMessagesAndFastForward) {
  m_host.m_hasReadSets = true;
  m_host.m_modeBits = 2;  // read-text skip requested
  m_window.m_textDelay = 20;
  Start("あい");  // unread: marked, the skip waits
  EXPECT_EQ(m_host.m_modeBits, 2);
  EXPECT_EQ(m_host.Count("SetMessageRead"), 1u);
  Start("あい");  // read now: skip on, typed at once
  EXPECT_EQ(m_host.m_modeBits, 3);
  Tick();
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
  EXPECT_EQ(m_host.Count("SetMessageRead"), 0u);
}

TEST_F(MessageTypingTest, AReleaseWhileTypingShowsTheRestOfThePage) {
  m_window.m_textDelay = 20;
  Start("あいうあいう");
  Tick();
  m_window.OnLButtonUp(0, {50, 50});
  EXPECT_EQ(m_window.m_typewriter, 0u);
  Tick(3);
  EXPECT_EQ(InkedCells(10).size(), 6u);
  // A press while the voice speaks lets the rest of the stream run past its click waits.
  m_host.m_voicePlaying = true;
  m_window.m_textDelay = 0;
  Start("あ{wait}い");
  m_window.OnLButtonDown(0, {50, 50});
  Tick();
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
}

TEST_F(MessageTypingTest, ColoursAndCodeFiveClose) {
  m_window.m_textDelay = 0;
  Start("{colour 0 255 0 0}{colour 1 0 0 255}{colour 9 1 1 1}あ{close}い");
  Tick();
  EXPECT_EQ(m_window.GetFrame().m_textColour, 0x0000FFu);
  EXPECT_EQ(m_window.GetFrame().m_shadowColour, 0xFF0000u);
  const CDibSurface& layer = *m_window.GetFrame().m_textLayer;
  EXPECT_EQ(layer.GetRow(12)[10 * 4 + 2], 0xFF);  // red ink
  EXPECT_EQ(m_window.GetVisibility(), 0);          // closed
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
  EXPECT_EQ(m_window.m_textState, CMessageWindow::kIdle);
}

}  // namespace

namespace {

TEST_F(MessageTypingTest, Layout1WrapsWholeWordsAtSpaces) {
  m_host.m_language = 1;
  m_window.m_textDelay = 0;
  m_window.SetTextArea(10, 10, 190, 100);  // four lines
  FreshPage();
  Start("aaaa aaaa aaaa aaaaaaaaaaa   b");
  Tick();
  // Each byte is drawn alone at its own advance; a word that does not fit starts the next
  // line, and the spaces where the line broke are dropped.
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10, 26, 42, 58, 74, 90, 106, 122, 138}));
  EXPECT_EQ(InkedCells(33), (std::vector<int32_t>{10, 26, 42, 58}));
  EXPECT_EQ(InkedCells(56).size(), 11u);
  EXPECT_EQ(InkedCells(79), (std::vector<int32_t>{10}));
  EXPECT_EQ(m_host.Count("EndInstruction"), 1u);
  // Units: letters 1 each, spaces none.
  EXPECT_EQ(m_window.CountCharUnits("ab c", 4), 3);
  m_host.m_language = 0;
  const std::string mixed = Utf8ToSjis("あ　") + "a ";
  EXPECT_EQ(m_window.CountCharUnits(mixed.c_str(), int32_t(mixed.size())), 3);
}

// The real font: each full-width character inks its own 16-pixel cell, in the text colour with
// partial coverage at its edges, and nothing lands past the last cell.
TEST(MessageTypingRealFontTest, CharactersFillTheirCells) {
  CFakeMessageWindowHost host;
  host.AddPicture("FRAME", 200, 60, 0, 0, 0);
  CMessageWindow window(&host);
  ASSERT_TRUE(window.CreateFrame("FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
  window.SetTextArea(10, 10, 190, 60);
  window.OpenText();
  window.GetFrame().m_shadow = 0;
  CompiledText text = CompileTextUtf8("漢字テ");
  window.StartText(text.stream.data(), int32_t(text.stream.size()));
  window.Update();
  ASSERT_EQ(window.m_textState, CMessageWindow::kIdle);
  const CDibSurface& layer = *window.GetFrame().m_textLayer;
  auto coverage = [&](int32_t x0, int32_t x1) {
    int32_t inked = 0, partial = 0;
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = x0; x < x1; ++x) {
        uint8_t a = layer.GetAlpha()[y * 200 + x];
        if (a) ++inked;
        if (a && a < 255) ++partial;
        if (a) {
          EXPECT_EQ(layer.GetRow(y)[x * 4 + 2], 0xFF) << x << "," << y;  // white ink
        }
      }
    return std::pair<int32_t, int32_t>{inked, partial};
  };
  for (int32_t cell = 0; cell < 3; ++cell) {
    auto [inked, partial] = coverage(10 + cell * 16, 26 + cell * 16);
    EXPECT_GT(inked, 20) << "cell " << cell;
    EXPECT_GT(partial, 0) << "cell " << cell;
  }
  EXPECT_EQ(coverage(58 + 2, 200).first, 0);
}

}  // namespace

namespace {

TEST_F(MessageTypingTest, APrintedNameIsRepaintedWhole) {
  // The name is drawn before the pen moves behind it; the repaint still covers all of it.
  m_window.GetFrame().SetStringRegister(1, Utf8ToSjis("名名名名").c_str());
  FreshPage();
  Start("{print 1}");
  m_host.m_repaints.clear();
  Tick();
  ASSERT_FALSE(m_host.m_repaints.empty());
  EXPECT_GE(m_host.m_repaints.back().right, 10 + 4 * 16);
  EXPECT_EQ(InkedCells(10), (std::vector<int32_t>{10, 26, 42, 58}));
  EXPECT_EQ(m_window.m_lineStart, 10 + 4 * 16);
}

}  // namespace
