#include "text/MessageButtonLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScreenFakes.h"
#include "text/MessageLog.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxmWriter.h"

namespace {

class FakeButtonHost : public CMessageButtonHost {
 public:
  uint32_t GetGameTime() override { return m_time; }
  int32_t GetEngineState() override { return m_engineState; }
  bool IsSaveLoadPermitted() override { return m_permitted; }
  bool IsLoadAllowed() override { return m_loadAllowed; }
  bool IsSaveAllowed() override { return m_saveAllowed; }
  bool HasQuickSave() override { return m_quickSave; }
  int32_t GetSkipMode() override { return m_skipMode; }
  uint8_t GetModeBits() override { return m_modeBits; }
  bool IsSkipping(bool) override { return m_skipping; }
  bool IsAutoMode() override { return m_auto; }
  bool IsClickStopsSkip() override { return m_clickStopsSkip; }
  void PlaySystemSound(const char* name) override { m_calls.push_back(std::string("sound ") + name); }
  void SendCommand(uint32_t id) override { m_calls.push_back("command " + std::to_string(id)); }
  void OpenSaveScreen() override { m_calls.push_back("save screen"); }
  void OpenBacklogScreen() override { m_calls.push_back("backlog"); }
  void CaptureGameSoundState() override { m_calls.push_back("capture sound"); }
  bool OpenConfirmScreen(int32_t type, const char*, ConfirmCallback, void*) override {
    m_calls.push_back("confirm " + std::to_string(type));
    return false;
  }

  uint32_t m_time = 1000;
  int32_t m_engineState = 0;
  bool m_permitted = true, m_loadAllowed = true, m_saveAllowed = true, m_quickSave = false;
  int32_t m_skipMode = 0;
  uint8_t m_modeBits = 0;
  bool m_skipping = false, m_auto = false, m_clickStopsSkip = false;
  std::vector<std::string> m_calls;
};

// A 400x100 frame at the screen's top-left; button b is the 20x20 square at (10 + 30b, 10), its
// state s drawn in the colour 0x10 * (s + 1) + b in red. The indicator sits at (350, 70): part 1
// idle, parts 2-5 the animation, each 8x10 and coloured by its part number in blue.
class MessageButtonLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_frame.Create32Bit(400, 100));
    ASSERT_TRUE(m_frame.AllocAlpha(400, 100, true));
    m_display.m_frame = &m_frame;
    ASSERT_TRUE(m_buttons.Create32Bit(80, 220));
    ASSERT_TRUE(m_buttons.AllocAlpha(80, 220, false));
    m_buttons.Fill(0, 0, 0, 255);
    m_buttons.m_partCount = 51;
    for (int b = 0; b < 10; ++b) {
      for (int s = 0; s < 4; ++s) {
        m_buttons.FillRectRgb({s * 20, b * 20, s * 20 + 20, b * 20 + 20}, uint8_t(0x10 * (s + 1) + b), 0, 0);
        m_buttons.m_parts[1 + 4 * b + s] = {int16_t(10 + 30 * b), 10, int16_t(s * 20), int16_t(b * 20), 20, 20};
      }
      m_buttons.m_parts[41 + b] = {int16_t(10 + 30 * b), 10, 0, 200, 20, 20};
    }
    ASSERT_TRUE(m_indicator.Create32Bit(40, 10));
    ASSERT_TRUE(m_indicator.AllocAlpha(40, 10, false));
    m_indicator.m_partCount = 6;
    for (int k = 1; k <= 5; ++k) {
      m_indicator.FillRectRgb({(k - 1) * 8, 0, k * 8, 10}, 0, 0, uint8_t(k));
      m_indicator.m_parts[k] = {350, 70, int16_t((k - 1) * 8), 0, 8, 10};
    }
    std::vector<uint8_t> mask(800 * 600, 255), palette(1024, 0);
    for (int b = 0; b < 10; ++b)
      for (int y = 10; y < 30; ++y)
        for (int x = 10 + 30 * b; x < 30 + 30 * b; ++x) mask[y * 800 + x] = uint8_t(b);
    m_display.m_files["MASK"] = WritePxm(800, 600, palette.data(), mask.data());
    std::vector<uint8_t> plain(400 * 100 * 4, 0x40), png;
    ASSERT_TRUE(WritePng(400, 100, plain.data(), PngKind::kRgb, false, png));
    m_display.m_files["FRAME"] = png;
    m_layer.SetSurfaces("FRAME", &m_frame, 400, 100, &m_buttons, "MASK", &m_indicator);
  }
  void Open() {
    ASSERT_TRUE(m_layer.Start());
    m_layer.OnOpening();
  }
  void Run(uint32_t ms = 17) {
    m_host.m_time += ms;
    m_layer.RunFrame(m_host.m_time, {600, 500});
  }
  // The state drawn for button b (-1 when it shows none of its sprites).
  int State(int b) {
    uint32_t red = ScreenPixel(m_frame, 10 + 30 * b, 10) >> 16;
    for (int s = 0; s < 4; ++s)
      if (red == uint32_t(0x10 * (s + 1) + b)) return s;
    return -1;
  }
  uint32_t Indicator() { return ScreenPixel(m_frame, 350, 70) & 0xFF; }
  void AddPages(int n) {
    m_log.MarkNewPage();
    for (int i = 0; i < n; ++i) {
      m_log.AppendText("x\n", 16, 0, 0, 0, nullptr);
      m_log.MarkNewPage();
    }
  }

  CDibSurface m_frame, m_buttons, m_indicator;
  CScreenFakeSurfaces m_surfaces;
  CScreenFakeDisplay m_display;
  CScreenFakeWindow m_window{&m_surfaces};
  CScreenFakeSound m_sound;
  FakeButtonHost m_host;
  CMessageLog m_log;
  CMessageButtonLayer m_layer{ScreenServices::Make(&m_display, &m_window, &m_sound, &m_surfaces),
                              &m_host, &m_log};
};

TEST_F(MessageButtonLayerTest, OpeningDrawsEachButtonByTheGameState) {
  m_host.m_quickSave = false;
  m_host.m_auto = true;
  Open();
  EXPECT_EQ(m_layer.m_phase, CSystemScreen::kPhaseRunning);
  EXPECT_EQ(State(0), 0);
  EXPECT_EQ(State(3), 3);  // backlog: the log has no two pages
  EXPECT_EQ(State(5), 2);  // auto on
  EXPECT_EQ(State(6), 0);
  EXPECT_EQ(State(8), 3);  // no quick save
  // Without the script's permission nothing loads or saves.
  m_host.m_permitted = false;
  AddPages(3);
  Open();
  EXPECT_EQ(State(3), 0);
  for (int b : {6, 7, 8, 9}) EXPECT_EQ(State(b), 3) << b;
  // A missing mask resets the bar: no buttons to hit.
  m_layer.SetSurfaces("FRAME", &m_frame, 400, 100, &m_buttons, "NOMASK", &m_indicator);
  EXPECT_FALSE(m_layer.Start());
  EXPECT_EQ(m_layer.m_active, 0);
}

TEST_F(MessageButtonLayerTest, TheIndicatorAnimatesWhileWaitingOrSkipping) {
  Open();
  Run();
  EXPECT_EQ(Indicator(), 1u);  // idle
  m_host.m_engineState = -10;
  std::vector<uint32_t> seen;
  for (int i = 0; i < 4; ++i) {
    Run(201);
    seen.push_back(Indicator());
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{3, 4, 5, 2}));  // the bar starts at frame 1
  Run(100);  // not yet
  EXPECT_EQ(Indicator(), 2u);
  Run(101);
  EXPECT_EQ(Indicator(), 3u);
  // Skipping steps every 100 ms; auto mode shows the idle part.
  m_host.m_engineState = 0;
  m_host.m_skipping = true;
  Run(201);
  EXPECT_EQ(Indicator(), 4u);
  Run(101);
  EXPECT_EQ(Indicator(), 5u);
  m_host.m_auto = true;
  Run(101);
  EXPECT_EQ(Indicator(), 1u);
}

TEST_F(MessageButtonLayerTest, SkippingDisablesSavingUntilItIsAllowed) {
  Open();
  m_host.m_skipping = true;
  m_host.m_saveAllowed = false;
  Run();
  EXPECT_EQ(State(4), 2);  // skip drawn pressed
  EXPECT_EQ(State(7), 3);
  EXPECT_EQ(State(9), 3);
  m_host.m_saveAllowed = true;
  Run();
  EXPECT_EQ(State(7), 0);
  m_host.m_skipping = false;
  Run();
  EXPECT_EQ(State(4), 0);
}

TEST_F(MessageButtonLayerTest, PressesAskTheMainWindow) {
  Open();
  // Save only marks the request; the screen opens at the first step with saving allowed.
  m_host.m_saveAllowed = false;
  m_layer.OnLButtonDown(0, {10 + 30 * 7 + 5, 15});
  EXPECT_EQ(m_layer.m_savePending, 1);
  EXPECT_TRUE(m_host.m_calls.empty());
  Run();
  EXPECT_TRUE(m_host.m_calls.empty());
  m_host.m_saveAllowed = true;
  Run();
  EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"sound TITLE01", "capture sound", "save screen"}));
  // With the click-stops-skip switch a click outside the buttons ends the skip.
  m_host.m_calls.clear();
  m_host.m_clickStopsSkip = true;
  m_host.m_skipping = true;
  m_layer.OnLButtonDown(0, {390, 90});
  EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"command 32802"}));
  // The title button asks the confirm screen, which does not open yet: no sound.
  m_host.m_calls.clear();
  m_layer.OnActivate(CMessageButtonLayer::kTitle);
  EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"confirm 2"}));
  // The backlog button is no button while the log holds fewer than two pages.
  EXPECT_EQ(m_layer.ValidateButton(3), kNoButton);
  AddPages(3);
  EXPECT_EQ(m_layer.ValidateButton(3), 3);
}

}  // namespace
