// The slot drawing log: what each drawing records, covering and pruning, the stored block, and a
// replay that rebuilds the slots of the original drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Display.h"
#include "graphics/VramLog.h"
#include "tests/support/DisplayFakeHost.h"

namespace {

class VramLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host.m_display = &m_display;
    ASSERT_EQ(m_display.Init(), 1);
  }
  std::vector<VramLogRecord> SlotRecords(uint32_t slot) {
    std::vector<VramLogRecord> out;
    for (const VramLogRecord& r : m_display.GetVramLog().GetRecords())
      if (r.slot == slot) out.push_back(r);
    return out;
  }
  std::vector<uint8_t> Block() {
    uint32_t size = 0;
    auto block = m_display.SerializeVramLog(size);
    return block ? std::vector<uint8_t>(block.get(), block.get() + size) : std::vector<uint8_t>{};
  }
  CDisplayFakeHost m_host;
  CDisplay m_display{&m_host, &m_host};
};

TEST_F(VramLogTest, LaterFillsSupersedeEarlierOnes) {
  ASSERT_EQ(m_display.SetupVram(1, 800, 600), 1);
  m_display.FillVram(1, 255, 0, 0);
  m_display.FillVram(1, 0, 0, 255);
  auto recs = SlotRecords(1);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].type, kVramLogCreated);
  EXPECT_EQ(recs[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(recs[1].type, kVramLogFill);
  EXPECT_EQ(recs[1].colour, 0xFFFF0000u);  // blue in the COLORREF's third byte
  EXPECT_EQ(recs[1].dest, (SurfaceRect{0, 0, 800, 600}));
}

TEST_F(VramLogTest, FillRectanglesCoverWhatTheyContain) {
  ASSERT_EQ(m_display.SetupVram(2, 100, 100), 1);
  m_display.FillRectVram(2, 1, 1, 1, 12, 12, 6, 6, 0);
  m_display.FillRectVram(2, 2, 2, 2, 10, 10, 10, 10, 0);
  auto recs = SlotRecords(2);
  ASSERT_EQ(recs.size(), 3u);  // created, black fill, the larger rectangle
  EXPECT_EQ(recs[2].type, kVramLogFillRect);
  EXPECT_EQ(recs[2].dest, (SurfaceRect{10, 10, 20, 20}));
  // Clipped to the slot; a rectangle wholly outside records nothing; inverting never records.
  m_display.FillRectVram(2, 3, 3, 3, 90, 90, 50, 50, 0);
  m_display.FillRectVram(2, 3, 3, 3, 200, 0, 5, 5, 0);
  m_display.FillRectVram(2, 3, 3, 3, 0, 0, 5, 5, 1);
  recs = SlotRecords(2);
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[3].dest, (SurfaceRect{90, 90, 100, 100}));
}

TEST_F(VramLogTest, PicturesAreSupersededOnlyByOpaqueCover) {
  m_host.AddPicture("bg.pxq", 100, 100, [](int32_t, int32_t) { return 0x112233u; });
  ASSERT_EQ(m_display.SetupVram(3, 100, 100), 1);
  ASSERT_EQ(m_display.SetupVram(4, 100, 100), 1);
  m_display.FillVram(4, 9, 9, 9);
  ASSERT_EQ(m_display.LoadImageToVram(3, "bg"), 1);
  ASSERT_EQ(SlotRecords(3).size(), 2u);  // created and the picture
  m_display.CopyVramTransparent(4, 0, 0, 100, 100, 3, 0, 0);
  EXPECT_EQ(SlotRecords(3).size(), 3u);  // a transparent copy keeps what is beneath
  m_display.FillRectVram(3, 5, 5, 5, 0, 0, 100, 50, 0);
  EXPECT_EQ(SlotRecords(3)[1].type, kVramLogPicture);  // not wholly covered
  m_display.CopyVram(4, 0, 0, 100, 100, 3, 0, 0);
  auto recs = SlotRecords(3);
  ASSERT_EQ(recs.size(), 2u);  // created and the opaque copy's fill
  EXPECT_EQ(recs[1].type, kVramLogFill);
  EXPECT_EQ(recs[1].operation, kVramOpCopy);
}

TEST_F(VramLogTest, CopiesCarryThePictureRecordsOver) {
  m_host.AddPicture("bg.pxq", 800, 600, [](int32_t x, int32_t) { return static_cast<uint32_t>(x); });
  ASSERT_EQ(m_display.LoadImageToVram(5, "bg"), 1);
  ASSERT_EQ(m_display.SetupVram(6, 800, 600), 1);
  m_display.CopyVram(5, 0, 0, 100, 100, 6, 50, 50);
  auto recs = SlotRecords(6);
  ASSERT_EQ(recs.size(), 3u);  // created, black fill, the picture part
  const VramLogRecord& r = recs[2];
  EXPECT_EQ(r.type, kVramLogPicture);
  EXPECT_EQ(r.dest, (SurfaceRect{50, 50, 150, 150}));
  EXPECT_EQ(r.src, (SurfaceRect{0, 0, 100, 100}));
  EXPECT_EQ(r.operation, kVramOpCopy);
  EXPECT_EQ(r.groupCount, 1u);
  EXPECT_STREQ(r.name, "bg.pxq");
  // Copied from an offset, and clipped at the destination's edge.
  m_display.CopyVram(5, 300, 200, 100, 100, 6, 750, 0);
  recs = SlotRecords(6);
  EXPECT_EQ(recs.back().dest, (SurfaceRect{750, 0, 800, 100}));
  EXPECT_EQ(recs.back().src, (SurfaceRect{300, 200, 350, 300}));
}

TEST_F(VramLogTest, BlendsScaleTheRecordAlpha) {
  ASSERT_EQ(m_display.SetupVram(7, 50, 50), 1);
  ASSERT_EQ(m_display.SetupVram(8, 50, 50), 1);
  m_display.FillVram(7, 10, 20, 30);
  CVramLog& log = m_display.GetVramLog();
  struct Case {
    int32_t alpha;
    bool blend;  // constant blend, else alpha-plane blend
    uint32_t operation;
    uint32_t top;
  } cases[] = {
      {128, true, kVramOpConstantBlend, 128},  {255, true, kVramOpBlend, 255},
      {300, true, kVramOpBlend, 255},          {0, true, 0, 0},
      {77, false, kVramOpAlphaBlend, 77},      {255, false, kVramOpTransparentCopy, 255},
      {-5, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    size_t before = log.GetRecords().size();
    if (c.blend)
      log.OnBlend(8, 0, 0, 50, 50, 7, 0, 0, c.alpha);
    else
      log.OnAlphaBlend(8, 0, 0, 50, 50, 7, 0, 0, c.alpha);
    if (c.operation == 0) {
      EXPECT_EQ(log.GetRecords().size(), before);
      continue;
    }
    const VramLogRecord& r = log.GetRecords().back();
    EXPECT_EQ(r.operation, c.operation);
    EXPECT_EQ(r.colour >> 24, c.top);
    EXPECT_EQ(r.colour & 0xFFFFFF, 0x1E140Au);
  }
  // Slot 8 now ends with a record at alpha 77 (op 10). Blended on at 200, it carries bits 24-31
  // of floor(77 * 2^24 / 255) * 200 in unsigned 32-bit arithmetic: 60.
  uint32_t expected = ((77u << 24) / 255u * 200u) >> 24;
  EXPECT_EQ(expected, 60u);
  ASSERT_EQ(m_display.SetupVram(9, 50, 50), 1);
  log.OnBlend(9, 0, 0, 50, 50, 8, 0, 0, 200);
  bool found = false;
  for (const VramLogRecord& r : log.GetRecords())
    if (r.slot == 9 && r.type == kVramLogFill && r.operation == kVramOpAlphaBlend) {
      EXPECT_EQ(r.colour >> 24, expected);
      found = true;
    }
  EXPECT_TRUE(found);

  // Slots out of range record nothing.
  size_t before = log.GetRecords().size();
  log.OnCopy(128, 0, 0, 5, 5, 7, 0, 0);
  log.OnCopy(8, 0, 0, 5, 5, 200, 0, 0);
  log.OnFillRect(128, 0, 0, 5, 5, 1, 1, 1);
  EXPECT_EQ(log.GetRecords().size(), before);
}

TEST_F(VramLogTest, LongPictureNamesAreCut) {
  const char* name = "abcdefghijklmnop.pxq";  // 20 characters
  m_host.AddPicture(name, 10, 10, [](int32_t, int32_t) { return 1u; });
  ASSERT_EQ(m_display.LoadImageToVram(10, name), 1);
  auto recs = SlotRecords(10);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_STREQ(recs[1].name, "abcdefghijklmn");
  for (int i = 14; i < 16; ++i) EXPECT_EQ(recs[1].name[i], 0);
}

TEST_F(VramLogTest, SerializedBlockLayout) {
  uint32_t size = 99;
  EXPECT_EQ(m_display.SerializeVramLog(size), nullptr);
  EXPECT_EQ(size, 0u);
  // Slot 9 drawn before slot 2: the block lists slot 2 first.
  ASSERT_EQ(m_display.SetupVram(9, 4, 4), 1);
  m_display.FillVram(9, 0, 0, 0);  // supersedes the first black fill: 2 records
  ASSERT_EQ(m_display.SetupVram(2, 3, 3), 1);
  m_display.SetupVram(2, 0, 0);
  m_display.FillRectVram(9, 1, 2, 3, 1, 1, 2, 2, 0);
  std::vector<uint8_t> b = Block();
  ASSERT_EQ(b.size(), 220u);  // 16 + 3 x 68
  const uint8_t header[16] = {220, 0, 0, 0, 16, 0, 0, 0, 3, 0, 0, 0, 68, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b.data(), header, 16), 0);
  const uint8_t* last = b.data() + 16 + 2 * 68;
  const uint8_t want[52] = {9, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 0xFF, 1, 0,
                            0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(last, want, 52), 0);
}

// Draws a scene over several slots; slot 20 is shown.
void DrawScene(CDisplay& d) {
  d.SetupVram(20, 200, 100);
  d.LoadImageToVram(20, "bg");
  d.SetupVram(21, 200, 100);
  d.FillVram(21, 40, 50, 60);
  d.FillRectVram(21, 0, 0, 0, 10, 10, 30, 20, 0);
  d.FillRectVram(21, 200, 100, 0, 50, 5, 40, 40, 0);
  d.CopyVram(20, 20, 10, 80, 60, 22, 5, 5);  // a part of the shown picture into a later slot
  d.SetupVram(23, 120, 80);
  d.FillVram(23, 1, 2, 3);
  d.CopyVram(21, 0, 0, 100, 50, 23, 10, 10);
  d.CopyVramTransparent(21, 0, 0, 60, 40, 24, 0, 0);  // slot 24 empty: nothing
  d.SetupVram(24, 64, 64);
  d.FillRectVram(24, 9, 9, 9, 0, 0, 64, 32, 0);
  d.CopyVramTransparent(21, 0, 0, 60, 40, 24, 2, 2);
  d.ShowVram(20, 0, 0);
}

TEST_F(VramLogTest, ReplayRebuildsTheSlotsOfTheOriginalDrawing) {
  auto pattern = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 3 + y * 700) & 0xFFFFFF; };
  m_host.AddPicture("bg.pxq", 200, 100, pattern);
  // Slot 22 starts as a set-up slot in the original too.
  m_display.SetupVram(22, 120, 90);
  DrawScene(m_display);
  std::vector<uint8_t> block = Block();
  ASSERT_FALSE(block.empty());

  CDisplayFakeHost host2;
  host2.AddPicture("bg.pxq", 200, 100, pattern);
  CDisplay replay(&host2, &host2);
  host2.m_display = &replay;
  ASSERT_EQ(replay.Init(), 1);
  replay.ShowVram(20, 0, 0);  // nothing there yet: still nothing shown
  replay.m_shownSlot = 20;    // the loading scenario restores with slot 20 as the shown one
  ASSERT_TRUE(replay.RestoreVramLog(block.data(), block.size()));
  // The shown slot's picture was loaded once, for the copies into slot 22.
  EXPECT_EQ(host2.m_loads, std::vector<std::string>{"bg.pxq"});
  // Fills, rectangles and opaque copies come back exactly. An opaque copy replays with the
  // picture's alpha plane (the drawing left the slot's own), and a transparent copy of opaque
  // pixels replays as a plain copy: colours within 1, alpha not compared there.
  struct Expect {
    int32_t slot, tolerance;
    bool alpha;
  } expects[] = {{21, 0, true}, {22, 0, false}, {23, 0, true}, {24, 1, false}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.slot);
    const CDibSurface* a = m_display.GetVram(e.slot);
    const CDibSurface* b = replay.GetVram(e.slot);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->GetWidth(), b->GetWidth());
    ASSERT_EQ(a->GetHeight(), b->GetHeight());
    int32_t differing = 0;
    for (int32_t y = 0; y < a->GetHeight(); ++y)
      for (int32_t x = 0; x < a->GetWidth(); ++x) {
        uint32_t pa = DisplayPixel(*a, x, y), pb = DisplayPixel(*b, x, y);
        for (int c = 0; c < 24; c += 8)
          if (std::abs(static_cast<int32_t>(pa >> c & 0xFF) - static_cast<int32_t>(pb >> c & 0xFF)) >
              e.tolerance)
            ++differing;
        if (e.alpha && DisplayAlpha(*a, x, y) != DisplayAlpha(*b, x, y)) ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
  // The copied part of the shown picture really is there.
  EXPECT_EQ(DisplayPixel(*replay.GetVram(22), 5, 5), pattern(20, 10));
  // The shown slot is set up at its size but its picture is left for the scenario to show.
  ASSERT_NE(replay.GetVram(20), nullptr);
  EXPECT_EQ(replay.GetVram(20)->GetWidth(), 200);
  // Nothing was recorded while replaying: the log is the block again.
  uint32_t size = 0;
  auto again = replay.SerializeVramLog(size);
  ASSERT_EQ(size, block.size());
  EXPECT_EQ(std::memcmp(again.get(), block.data(), size), 0);
}

TEST_F(VramLogTest, RestoreKeepsSlotsOfTheRightSize) {
  ASSERT_EQ(m_display.SetupVram(30, 10, 10), 1);
  m_display.FillVram(30, 5, 5, 5);
  std::vector<uint8_t> block = Block();
  // Pixels drawn without logging stay when the slot already has the stored size.
  m_display.GetVram(30)->GetRow(0)[0] = 77;
  ASSERT_TRUE(m_display.RestoreVramLog(block.data(), block.size()));
  EXPECT_EQ(m_display.GetVram(30)->GetRow(0)[0], 5);  // the fill replays over it
  ASSERT_EQ(m_display.SetupVram(30, 20, 20), 1);
  ASSERT_TRUE(m_display.RestoreVramLog(block.data(), block.size()));
  EXPECT_EQ(m_display.GetVram(30)->GetWidth(), 10);
}

TEST_F(VramLogTest, DamagedBlocksAreCheckedRecordByRecord) {
  ASSERT_EQ(m_display.SetupVram(31, 10, 10), 1);
  m_display.FillVram(31, 5, 5, 5);
  std::vector<uint8_t> good = Block();
  ASSERT_EQ(good.size(), 16u + 2 * 68);
  auto withRecord = [&](size_t index, size_t offset, uint32_t value) {
    std::vector<uint8_t> b = good;
    uint8_t* p = b.data() + 16 + index * 68 + offset;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    bool accepted;
    size_t kept;
  } cases[] = {
      {"good", good, true, 2},
      {"too short for the header", std::vector<uint8_t>(good.begin(), good.begin() + 15), false, 0},
      {"count beyond the block", std::vector<uint8_t>(good.begin(), good.end() - 1), true, 1},
      {"slot 128", withRecord(1, 0, 128), true, 1},
      {"type 7", withRecord(1, 4, 7), true, 1},
      {"operation 3", withRecord(1, 44, 3), true, 1},
      {"reversed rectangle", withRecord(1, 8, 50), true, 1},
      {"huge set-up", withRecord(0, 16, 0x7FFFFFFF), true, 1},
      {"huge fill", withRecord(1, 16, 0x7FFFFFFF), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(m_display.RestoreVramLog(c.block.data(), c.block.size()), c.accepted);
    EXPECT_EQ(m_display.GetVramLog().GetRecords().size(), c.kept);
  }
  // A count in the header far beyond the block reads only what is there.
  std::vector<uint8_t> b = good;
  b[8] = b[9] = b[10] = b[11] = 0xFF;
  EXPECT_TRUE(m_display.RestoreVramLog(b.data(), b.size()));
  EXPECT_EQ(m_display.GetVramLog().GetRecords().size(), 2u);
}

TEST_F(VramLogTest, PruningKeepsGroupsThatStillShow) {
  // A stored group of two: its first record covered alone stays (superseded) while the second
  // still shows; once both are covered the group goes.
  VramLogRecord created, first, second;
  created.slot = first.slot = second.slot = 50;
  created.type = kVramLogCreated;
  created.dest = {0, 0, 40, 40};
  created.colour = 0xFFFFFFFF;
  first.type = kVramLogFill;
  first.dest = {0, 0, 10, 10};
  first.colour = 0xFF0000FF;
  first.operation = kVramOpTransparentCopy;
  first.groupCount = 2;
  second.type = kVramLogFillRect;
  second.dest = {20, 20, 40, 40};
  second.colour = 0xFF00FF00;
  std::vector<uint8_t> block(16 + 3 * 68, 0);
  block[8] = 3;
  CVramLog::EncodeRecord(created, block.data() + 16);
  CVramLog::EncodeRecord(first, block.data() + 16 + 68);
  CVramLog::EncodeRecord(second, block.data() + 16 + 136);
  ASSERT_TRUE(m_display.RestoreVramLog(block.data(), block.size()));
  ASSERT_EQ(SlotRecords(50).size(), 3u);

  m_display.FillRectVram(50, 1, 1, 1, 0, 0, 10, 10, 0);
  auto recs = SlotRecords(50);
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[1].type, kVramLogSuperseded);
  EXPECT_EQ(recs[2].type, kVramLogFillRect);
  m_display.FillRectVram(50, 1, 1, 1, 20, 20, 20, 20, 0);
  recs = SlotRecords(50);
  ASSERT_EQ(recs.size(), 3u);  // created and the two new rectangles
  EXPECT_EQ(recs[1].dest, (SurfaceRect{0, 0, 10, 10}));
  EXPECT_EQ(recs[1].operation, kVramOpDirect);
  EXPECT_EQ(recs[2].dest, (SurfaceRect{20, 20, 40, 40}));
}

// Blends and transparent copies of filled slots replay to the picture that was drawn: the live
// slot's fill set its alpha plane (none where black), which the alpha-plane operations follow.
TEST_F(VramLogTest, ReplayedBlendsOfFillsMatchTheLiveBlends) {
  ASSERT_EQ(m_display.SetupVram(30, 40, 40), 1);
  m_display.FillVram(30, 200, 100, 50);
  ASSERT_EQ(m_display.SetupVram(31, 40, 40), 1);
  m_display.FillVram(31, 0, 0, 0);
  ASSERT_EQ(m_display.SetupVram(32, 40, 40), 1);
  m_display.FillVram(32, 10, 20, 30);
  m_display.AlphaBlendVram(30, 0, 0, 20, 20, 32, 0, 0, 200);
  m_display.AlphaBlendVram(31, 0, 0, 20, 20, 32, 20, 20, 200);  // black: nothing shows
  m_display.CopyVramTransparent(31, 0, 0, 10, 10, 32, 25, 0);    // black: nothing shows
  m_display.CopyVramTransparent(30, 0, 0, 10, 10, 32, 0, 25);
  m_display.BlendVram(30, 0, 0, 10, 10, 32, 30, 30, 128);
  m_display.CopyVram(31, 0, 0, 5, 5, 32, 35, 35);  // opaque: black, the alpha plane kept
  const CDibSurface* live = m_display.GetVram(32);
  ASSERT_NE(live, nullptr);
  EXPECT_NE(DisplayPixel(*live, 5, 5), DisplayPixel(*live, 35, 5));  // the first blend showed
  EXPECT_EQ(DisplayPixel(*live, 25, 25), DisplayPixel(*live, 35, 5));
  std::vector<uint8_t> block = Block();
  ASSERT_FALSE(block.empty());

  CDisplayFakeHost host2;
  CDisplay replay(&host2, &host2);
  host2.m_display = &replay;
  ASSERT_EQ(replay.Init(), 1);
  ASSERT_TRUE(replay.RestoreVramLog(block.data(), block.size()));
  const CDibSurface* back = replay.GetVram(32);
  ASSERT_NE(back, nullptr);
  int32_t differing = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      if (DisplayPixel(*live, x, y) != DisplayPixel(*back, x, y) ||
          DisplayAlpha(*live, x, y) != DisplayAlpha(*back, x, y))
        ++differing;
  EXPECT_EQ(differing, 0);
}

// A copy of the shown picture into a slot numbered below the shown one comes back too, though
// that slot's records come first in the block.
TEST_F(VramLogTest, CopiesOfTheShownPictureIntoLowerSlotsReplay) {
  auto pattern = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 5 + y * 300) & 0xFFFFFF; };
  m_host.AddPicture("bg.pxq", 100, 80, pattern);
  ASSERT_EQ(m_display.LoadImageToVram(40, "bg"), 1);
  ASSERT_EQ(m_display.SetupVram(6, 60, 60), 1);
  m_display.CopyVram(40, 10, 20, 50, 40, 6, 5, 5);
  m_display.ShowVram(40, 0, 0);
  std::vector<uint8_t> block = Block();
  ASSERT_FALSE(block.empty());

  CDisplayFakeHost host2;
  host2.AddPicture("bg.pxq", 100, 80, pattern);
  CDisplay replay(&host2, &host2);
  host2.m_display = &replay;
  ASSERT_EQ(replay.Init(), 1);
  replay.m_shownSlot = 40;
  ASSERT_TRUE(replay.RestoreVramLog(block.data(), block.size()));
  EXPECT_EQ(host2.m_loads, std::vector<std::string>{"bg.pxq"});
  const CDibSurface* a = m_display.GetVram(6);
  const CDibSurface* b = replay.GetVram(6);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(DisplayPixel(*b, 5, 5), pattern(10, 20));
  int32_t differing = 0;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 60; ++x)
      if (DisplayPixel(*a, x, y) != DisplayPixel(*b, x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace
