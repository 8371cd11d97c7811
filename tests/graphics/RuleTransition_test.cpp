// Rule masks and rule transitions: the mask reader and its scaling, the thresholds of the
// three modes, the frames on the virtual clock with the 200 ms cap, and the fallback copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/RuleTransition.h"
#include "tests/support/EffectFakeScreen.h"

namespace {

// An 8-bit bitmap as the rule reader sees it; pixel(x, y) with y counted from the top.
std::vector<uint8_t> MaskFile(int32_t w, int32_t h, uint8_t (*pixel)(int32_t, int32_t)) {
  // Apart from the two magic bytes and the sizes, the header and palette stay zero. Rows follow
  // each other with no padding, the top row last: with h = 3, y = 0 goes to stored row 2.
  std::vector<uint8_t> f(kRuleMaskPixelOffset + size_t(w) * h, 0);
  f[0] = 'B';
  f[1] = 'M';
  for (int i = 0; i < 4; ++i) {
    f[18 + i] = static_cast<uint8_t>(uint32_t(w) >> (8 * i));
    f[22 + i] = static_cast<uint8_t>(uint32_t(h) >> (8 * i));
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) f[kRuleMaskPixelOffset + size_t(h - 1 - y) * w + x] = pixel(x, y);
  return f;
}

class RuleTest : public EffectTest {
 protected:
  // Both pictures are made anew for each run, because a transition leaves the new picture in
  // m_old. Hooks on the screen must be set before this call, which returns only when the
  // transition has ended. A null mask is allowed.
  void Run(int32_t mode, int32_t d, uint8_t reverse, int32_t s, const std::vector<uint8_t>* mask) {
    m_new = MakePattern(800, 600, 1);
    m_old = MakePattern(800, 600, 2);
    m_screen.SetShown(m_old.get());
    RunRuleTransition(m_screen, {m_old.get(), m_new.get(), mode, d, reverse, s, mask});
  }
  std::unique_ptr<CDibSurface> m_new, m_old;
};

}  // namespace

TEST_F(RuleTest, MaskIsReadBottomUpAndScaledToTheScreen) {
  // Doubling 400 x 300 to 800 x 600 makes pixel (x, y) read source (x / 2, y / 2). For (123, 456)
  // that is 61 + 3 * 228 = 745, which is 233 as a byte.
  auto file = MaskFile(400, 300, [](int32_t x, int32_t y) { return static_cast<uint8_t>(x + 3 * y); });
  std::vector<uint8_t> mask;
  ASSERT_TRUE(LoadRuleMask(file.data(), file.size(), mask));
  ASSERT_EQ(mask.size(), 480000u);
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {799, 599}, {123, 456}})
    EXPECT_EQ(mask[size_t(y) * 800 + x], static_cast<uint8_t>(x / 2 + 3 * (y / 2))) << x << "," << y;
  // Rows of exactly the width, no padding to four bytes.
  file = MaskFile(5, 3, [](int32_t x, int32_t y) { return static_cast<uint8_t>(10 * y + x); });
  ASSERT_TRUE(LoadRuleMask(file.data(), file.size(), mask));
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[799], 4);
  // Each source pixel covers 160 x 200 screen pixels, so column 160 of row 599 reads source (1,
  // 2), value 21. A reader that padded rows to 8 bytes would miss it.
  EXPECT_EQ(mask[599 * 800 + 160], 21);
}

// A grey mask as another program writes it: ffmpeg's 8-bit bitmap with its grey palette and its
// rows bottom first (a width of 40 needs no row padding).
TEST_F(RuleTest, ReadsTheGreyBitmapFfmpegWrites) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string dir = ::testing::TempDir();
  const std::string raw = dir + "qv_rule_grey.raw", bmp = dir + "qv_rule_grey.bmp";
  auto value = [](int32_t x, int32_t y) { return static_cast<uint8_t>(x * 5 + y * 3 + 1); };
  {
    // The inner scope closes the stream, so the whole raw picture is on disk before ffmpeg opens
    // it.
    std::ofstream out(raw, std::ios::binary);
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x) out.put(static_cast<char>(value(x, y)));
  }
  const std::string cmd = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt gray -s 40x30 -i " + raw +
                          " -frames:v 1 -pix_fmt gray " + bmp;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(bmp, std::ios::binary);
  std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<uint8_t> mask;
  ASSERT_TRUE(LoadRuleMask(file.data(), file.size(), mask));
  // 800 / 40 and 600 / 30 are both 20. Point (410, 333) reads source (20, 16): 100 + 48 + 1 = 149.
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {410, 333}})
    EXPECT_EQ(mask[size_t(y) * 800 + x], value(x / 20, y / 20)) << x << "," << y;
}

TEST_F(RuleTest, MasksThatDoNotCoverTheirSizeAreRefused) {
  auto good = MaskFile(8, 6, [](int32_t, int32_t) -> uint8_t { return 7; });
  std::vector<uint8_t> mask;
  EXPECT_FALSE(LoadRuleMask(good.data(), good.size() - 1, mask));
  // 1000 bytes end before the pixel data begins.
  EXPECT_FALSE(LoadRuleMask(good.data(), 1000, mask));
  auto bad = good;
  bad[25] = 0x80;  // negative height (top-down bitmap)
  EXPECT_FALSE(LoadRuleMask(bad.data(), bad.size(), mask));
  bad = good;
  // The width becomes 0x7FFFFFFF. Times the height of 6 this would wrap to -6 in 32 bits and pass
  // a plain size comparison, so the check needs a wider product.
  bad[18] = bad[19] = bad[20] = 0xFF;
  bad[21] = 0x7F;  // width x height far beyond the file
  EXPECT_FALSE(LoadRuleMask(bad.data(), bad.size(), mask));
  bad = good;
  std::memset(&bad[18], 0, 4);
  EXPECT_FALSE(LoadRuleMask(bad.data(), bad.size(), mask));
  // The unchanged file still loads, so the refusals above come from the edited bytes.
  EXPECT_TRUE(LoadRuleMask(good.data(), good.size(), mask));
}

TEST_F(RuleTest, Thresholds) {
  // With a duration of 1024 the soft threshold climbs by one per ms from -512 and is held at 255
  // from 767 on.
  EXPECT_EQ(RuleSoftThreshold(0, 1024), -512);
  EXPECT_EQ(RuleSoftThreshold(512, 1024), 0);
  EXPECT_EQ(RuleSoftThreshold(766, 1024), 254);
  EXPECT_EQ(RuleSoftThreshold(767, 1024), 255);
  EXPECT_EQ(RuleSoftThreshold(1024, 1024), 255);
  EXPECT_EQ(RuleHardThreshold(0, 1000), 0);
  // The hard threshold is 256 * 500 / 1000 = 128 halfway; time past the duration stays at 255.
  EXPECT_EQ(RuleHardThreshold(500, 1000), 128);
  EXPECT_EQ(RuleHardThreshold(2000, 1000), 255);
}

TEST_F(RuleTest, SoftModeFramesAndTheFinalCopy) {
  std::vector<uint8_t> mask(480000, 200);
  // Mask 0 is a special case: its pixel keeps the old picture in every frame, even at threshold
  // 255, where adding the mask would give full weight to the new one. Only the final copy changes
  // it.
  mask[0] = 0;
  int frames = 0;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind != 'B') return;
    ++frames;
    const CDibSurface& f = *m_screen.m_overlay;
    int32_t t = RuleSoftThreshold(frames - 1, 100);  // one ms of effective time per frame
    // At threshold -512 the weight is 0, at 0 it is 200, and from 55 on it is 255. The weights add
    // up to 255 but the sum is shifted by 8, so even full weight gives 254 for a 255. The exact
    // new pixels therefore come from the copy after the last frame.
    uint32_t w = static_cast<uint32_t>(std::clamp(200 + t, 0, 255));
    uint8_t n = m_new->GetRow(0)[4], o = m_old->GetRow(0)[4];
    ASSERT_EQ(f.GetRow(0)[4], static_cast<uint8_t>((n * w + o * (255 - w)) >> 8)) << frames;
    ASSERT_EQ(f.GetRow(0)[0], static_cast<uint8_t>(m_old->GetRow(0)[0] * 255 >> 8));  // mask 0
  };
  m_new = MakePattern(800, 600, 1);
  m_old = MakePattern(800, 600, 2);
  auto oldCopy = MakePattern(800, 600, 2);
  m_screen.SetShown(m_old.get());
  RunRuleTransition(m_screen, {m_old.get(), m_new.get(), 0, 100, 0, 0, &mask});
  // Effective times 0 to 100 ms, both ends included.
  EXPECT_EQ(frames, 101);
  EXPECT_EQ(Pixel(*m_old, 0, 0), Pattern(0, 0, 1));
  EXPECT_EQ(Pixel(*m_old, 799, 599), Pattern(799, 599, 1));
  EXPECT_EQ(m_screen.m_calls.back().kind, 'R');
  EXPECT_EQ(m_screen.m_inTransition, 0);
}

TEST_F(RuleTest, APauseOfFiveSecondsAdvancesTheRuleBy200Ms) {
  std::vector<uint8_t> mask(480000, 128);
  uint32_t start = Now();
  bool paused = false;
  m_onPump = [&] {
    // The clock jumps once only, so later pumps leave the usual steps of one ms.
    if (!paused) {
      paused = true;
      m_backend.AdvanceTime(5000);
    }
  };
  uint32_t firstNew = 0;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind == 'B' && !firstNew && m_screen.WindowPixel(9, 9) == Pattern(9, 9, 1)) firstNew = call.time;
  };
  // In whole numbers 256 * 503 / 1000 is still 128, while 504 gives 129.
  Run(1, 1000, 1, 0, &mask);  // mask 128 switches once 256 * acc / 1000 passes 128: acc 504
  ASSERT_NE(firstNew, 0u);
  // 5001 ms of clock count as 200; the remaining 304 ms come one by one.
  EXPECT_EQ(firstNew - start, 5001u + 304u);
}

TEST_F(RuleTest, TimedModeRunsItsTotalTime) {
  std::vector<uint8_t> mask(480000, 1);
  mask[5] = 255;
  uint32_t start = Now(), last = 0;
  m_screen.m_onCall = [&](const CEffectFakeScreen::Call& call) {
    if (call.kind == 'B') last = call.time;
  };
  Run(2, 200, 0, 4, &mask);
  // 255 mask levels at 4 ms each plus the duration of 200 ms make 1220. The mask holds both 1 and
  // 255, the two ends of its non-zero range.
  EXPECT_EQ(last - start, 1220u);
  EXPECT_EQ(Pixel(*m_old, 5, 0), Pattern(5, 0, 1));
}

TEST_F(RuleTest, WithoutFramesTheNewPictureIsCopiedAtOnce) {
  std::vector<uint8_t> mask(480000, 9);
  struct {
    int32_t mode, d, s;
    // The cases are a zero duration in each mode, modes outside 0 to 2, no mask, and a negative
    // step that makes the timed total negative. Each must give one copy and no frames.
    bool withMask;
  } cases[] = {{0, 0, 0, true}, {1, 0, 0, true}, {2, 0, 0, true}, {3, 500, 0, true},
               {-1, 500, 0, true}, {0, 500, 0, false}, {2, 0, -3, true}};
  for (auto c : cases) {
    m_screen.m_calls.clear();
    Run(c.mode, c.d, 0, c.s, c.withMask ? &mask : nullptr);
    EXPECT_EQ(m_screen.Count('B'), 0u) << c.mode;
    EXPECT_EQ(Pixel(*m_old, 400, 300), Pattern(400, 300, 1));
    EXPECT_EQ(m_screen.Count('R'), 1u);
  }
}

TEST_F(RuleTest, SkipStopsBeforeTheFrameIsShown) {
  std::vector<uint8_t> mask(480000, 9);
  // The skip is set before the run, so it is already there at the first frame; the new picture
  // must still arrive. INT32_MIN has no positive counterpart in 32 signed bits, so its magnitude,
  // 2147483648, needs an unsigned or wider type.
  SkipFrom(0);
  // Mode 1 takes a negative duration by its magnitude, also for the most negative one.
  for (auto [mode, d] : {std::pair{0, 1000}, {1, INT32_MIN}}) {
    m_screen.m_calls.clear();
    Run(mode, d, 0, 0, &mask);
    EXPECT_EQ(m_screen.Count('B'), 0u) << mode;
    EXPECT_EQ(Pixel(*m_old, 1, 2), Pattern(1, 2, 1)) << mode;
  }
}
