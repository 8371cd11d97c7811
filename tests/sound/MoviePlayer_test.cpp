// Frame movies from the writer: the count scheme and both frame codings against the source
// pictures, every command on the virtual clock, sounds through the sound manager, damaged files,
// and the frames reaching the window.
#include "sound/MoviePlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/ArchiveSet.h"
#include "graphics/DibSurface.h"
#include "graphics/Display.h"
#include "platform/ByteOrder.h"
#include "sound/SoundManager.h"
#include "tests/support/DisplayFakeHost.h"
#include "tests/support/FilesTestDir.h"
#include "tests/support/SoundFixtures.h"
#include "tools/lib/RvmWriter.h"

namespace {

class CTestMovieHost : public CMovieHost {
 public:
  CArchiveSetBase* GetImageArchive() override { return archive; }
  CSoundManager* GetSoundManager() override { return sound; }
  bool AreEffectsEnabled() override { return effectsEnabled; }
  uint8_t GetEffectLevel() override { return effectLevel; }
  void SetScriptChannelState(int channel, uint8_t state) override { states[channel] = state; }
  void ClearAwaitedChannel() override { ++awaitedCleared; }
  uint32_t GetGameTime() override { return gameTime; }
  // Each reading moves the clock on, as a decode takes time.
  uint32_t GetDecodeClock() override { return decodeClock += decodeStep; }

  CArchiveSetBase* archive = nullptr;
  CSoundManager* sound = nullptr;
  bool effectsEnabled = true;
  uint8_t effectLevel = 200;
  std::map<int, uint8_t> states;
  int awaitedCleared = 0;
  uint32_t gameTime = 0;
  uint32_t decodeClock = 0;
  uint32_t decodeStep = 0;
};

// The first pixel where the surface differs from the picture, or -1.
int64_t FirstDifference(const CDibSurface* s, const RvmPicture& picture) {
  if (!s) return 0;
  for (int32_t y = 0; y < 600; ++y) {
    const uint8_t* row = s->GetRow(y);
    for (int32_t x = 0; x < 800; ++x)
      if (ReadLe32(row + 4 * x) != picture[size_t(y) * 800 + x]) return int64_t{y} * 800 + x;
  }
  return -1;
}

int64_t CanvasDifference(const CDisplayFakeHost& window, const RvmPicture& picture) {
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x)
      if (window.CanvasPixel(x, y) != picture[size_t(y) * 800 + x]) return int64_t{y} * 800 + x;
  return -1;
}

std::vector<uint8_t> Bgr(uint32_t p) { return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)}; }

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window.m_display = &m_display;
    ASSERT_EQ(m_display.Init(), 1);
    m_display.SetMoviePlayer(&m_player);
    m_display.ShowVram(0, 0, 0);
  }
  void TearDown() override { m_display.SetMoviePlayer(nullptr); }

  // A movie of the pictures: frames 1 and 2 key frames, later ones delta frames over the frame
  // two numbers earlier; the commands select and show each in turn every `ticks` + 1 ticks, then
  // end with `endArg`.
  std::vector<uint8_t> StraightMovie(const std::vector<RvmPicture>& pictures, uint32_t ticks,
                                     uint32_t endArg = 0) {
    CRvmWriter w;
    for (size_t i = 0; i < pictures.size(); ++i) {
      if (i < 2) w.AddKeyFrame(pictures[i]);
      else w.AddDeltaFrame(pictures[i], pictures[i - 2]);
    }
    uint32_t c = 1;
    for (size_t i = 0; i < pictures.size(); ++i) {
      w.SetCommand(c++, rvm::kOpSelect, uint32_t(i + 1));
      w.SetCommand(c++, rvm::kOpFlip, ticks);
    }
    w.SetCommand(c, rvm::kOpEnd, endArg);
    return w.Build();
  }

  CDisplayFakeHost m_window;
  CDisplay m_display{&m_window, &m_window};
  CTestMovieHost m_host;
  CMoviePlayer m_player{&m_display, &m_host};
};

TEST(MovieDecoders, CountFormsAndRunsGiveTheirPixelCounts) {
  CDibSurface s;
  ASSERT_TRUE(s.Create32Bit(800, 600));
  const uint32_t a = 0x102030, b = 0x405060, c = 0x708090, d = 0xa0b0c0;
  // a a 0x81 0x00 (256), b b 0x7f (127), c alone, c c 0 and c c 1 (two each, the count gives
  // nothing more), then d d 0xff 0xff + u32 for the rest (a run cut at the end).
  std::vector<uint8_t> data;
  Append(data, Bgr(a));
  Append(data, Bgr(a));
  Append(data, {0x81, 0x00});
  Append(data, Bgr(b));
  Append(data, Bgr(b));
  data.push_back(0x7f);
  Append(data, Bgr(c));
  Append(data, Bgr(d));  // d differs from c: a literal
  Append(data, Bgr(c));
  Append(data, Bgr(c));
  data.push_back(0);
  Append(data, Bgr(d));
  Append(data, Bgr(d));
  Append(data, {0xff, 0xff});
  Append(data, {0xff, 0xff, 0xff, 0x7f});  // far more than is left
  ASSERT_TRUE(DecodeRleFrame(s, data.data(), data.data() + data.size(), 800, 600));
  RvmPicture want;
  want.insert(want.end(), 256, a);
  want.insert(want.end(), 127, b);
  want.push_back(c);
  want.push_back(d);
  want.insert(want.end(), 2, c);
  want.resize(480000, d);
  EXPECT_EQ(FirstDifference(&s, want), -1);

  // One colour: the pixel, the same pixel again, then 480000 as 0xff 0xff and the u32.
  std::vector<uint8_t> solid = Bgr(0x00ff8000);
  Append(solid, Bgr(0x00ff8000));
  AppendRvmCount(solid, 480000);
  ASSERT_EQ(solid.size(), 12u);
  EXPECT_EQ(solid[6], 0xff);
  EXPECT_EQ(solid[7], 0xff);
  ASSERT_TRUE(DecodeRleFrame(s, solid.data(), solid.data() + solid.size(), 800, 600));
  EXPECT_EQ(FirstDifference(&s, RvmSolidPicture(0xff8000)), -1);

  // The writer's count forms.
  struct {
    uint32_t count;
    std::vector<uint8_t> bytes;
  } forms[] = {{127, {0x7f}}, {128, {0x80, 0x80}}, {256, {0x81, 0x00}},
               {0x7ffe, {0xff, 0xfe}}, {0x7fff, {0xff, 0xff, 0xff, 0x7f, 0, 0}}};
  for (const auto& f : forms) {
    std::vector<uint8_t> out;
    AppendRvmCount(out, f.count);
    EXPECT_EQ(out, f.bytes) << f.count;
  }
}

TEST(MovieDecoders, TruncatedStreamsFailWithinTheirBytes) {
  CDibSurface s;
  ASSERT_TRUE(s.Create32Bit(800, 600));
  RvmPicture picture = RvmPatternPicture(3);
  std::vector<uint8_t> key = EncodeRvmPixels(picture.data(), picture.size());
  std::vector<uint8_t> delta = EncodeRvmDelta(RvmPatternPicture(4), picture);
  // Every cut of a few kinds: inside a pixel, inside a count, before the u32 of a long count.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, size_t{5}, key.size() / 2, key.size() - 1}) {
    std::vector<uint8_t> part(key.begin(), key.begin() + cut);  // exact size: ASan sees overreads
    EXPECT_FALSE(DecodeRleFrame(s, part.data(), part.data() + part.size(), 800, 600)) << cut;
  }
  std::vector<uint8_t> longRun = Bgr(1);
  Append(longRun, Bgr(1));
  Append(longRun, {0xff, 0xff, 0x00, 0x53});
  EXPECT_FALSE(DecodeRleFrame(s, longRun.data(), longRun.data() + longRun.size(), 800, 600));
  for (size_t cut : {size_t{3}, size_t{4}, size_t{9}, delta.size() - 1}) {
    std::vector<uint8_t> part(delta.begin(), delta.begin() + cut);
    EXPECT_FALSE(DecodeDeltaFrame(s, part.data(), part.data() + part.size(), 800, 600)) << cut;
  }
  // A pixel stream offset past the data.
  std::vector<uint8_t> far = delta;
  WriteLe32(far.data(), uint32_t(far.size() + 1));
  EXPECT_FALSE(DecodeDeltaFrame(s, far.data(), far.data() + far.size(), 800, 600));
  EXPECT_TRUE(DecodeDeltaFrame(s, delta.data(), delta.data() + delta.size(), 800, 600));
}

TEST(MovieDecoders, DeltaCopiesCarryARunOverSkipsAndCountsStopAtTheEnd) {
  CDibSurface s;
  ASSERT_TRUE(s.Create32Bit(800, 600));
  s.Fill(0, 0, 0x11, 0);  // the earlier picture: 0x000011 everywhere
  const uint32_t p = 0xabcdef, q = 0x123456;
  // Pixel stream: p p count 10, q. Control: copy 3, skip 5, copy 8 (7 left of the run, then q),
  // skip far past the end.
  std::vector<uint8_t> control;
  AppendRvmCount(control, 3);
  AppendRvmCount(control, 5);
  AppendRvmCount(control, 8);
  AppendRvmCount(control, 0x7fffffff);
  std::vector<uint8_t> data(4);
  WriteLe32(data.data(), uint32_t(4 + control.size()));
  Append(data, control);
  Append(data, Bgr(p));
  Append(data, Bgr(p));
  AppendRvmCount(data, 10);
  Append(data, Bgr(q));
  ASSERT_TRUE(DecodeDeltaFrame(s, data.data(), data.data() + data.size(), 800, 600));
  RvmPicture want(480000, 0x11);
  for (int i = 0; i < 3; ++i) want[i] = p;
  for (int i = 8; i < 15; ++i) want[i] = p;
  want[15] = q;
  EXPECT_EQ(FirstDifference(&s, want), -1);
}

TEST_F(MoviePlayerTest, KeyAndDeltaFramesShowTheWritersPicturesInTheWindow) {
  std::vector<RvmPicture> pictures;
  for (uint32_t i = 0; i < 6; ++i) pictures.push_back(RvmPatternPicture(i));
  pictures[3] = RvmSolidPicture(0x336699);  // a delta frame that changes everything
  pictures[4] = pictures[2];                // one that changes nothing
  ASSERT_TRUE(m_player.LoadImage(StraightMovie(pictures, 1)));
  EXPECT_FALSE(m_player.IsPlaying());
  EXPECT_EQ(FirstDifference(m_player.GetSlotSurface(0), pictures[0]), -1);
  EXPECT_EQ(FirstDifference(m_player.GetSlotSurface(1), pictures[1]), -1);
  m_player.Start(0);
  ASSERT_TRUE(m_display.IsMoviePlaying());
  uint32_t now = 1000;
  for (size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_TRUE(m_player.Step(now)) << i;
    SurfacePoint at{-1, -1};
    const CDibSurface* shown = m_player.GetShownFrame(at);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(FirstDifference(shown, pictures[i]), -1) << "frame " << i + 1;
    // The repaint of the flip brought it to the window, though slot 0 is black.
    EXPECT_EQ(CanvasDifference(m_window, pictures[i]), -1) << "frame " << i + 1;
    now += 83;
  }
  // The end command leaves the last frame in the shown slot; the window keeps it.
  EXPECT_FALSE(m_player.Step(now));
  EXPECT_TRUE(m_player.IsFinished());
  EXPECT_FALSE(m_display.IsMoviePlaying());
  EXPECT_EQ(FirstDifference(m_display.GetShownSurface(), pictures.back()), -1);
  EXPECT_EQ(CanvasDifference(m_window, pictures.back()), -1);
}

TEST_F(MoviePlayerTest, FramesStay83msLessTheDecodeTime) {
  CRvmWriter w;
  w.AddKeyFrame(RvmSolidPicture(1));
  w.AddKeyFrame(RvmSolidPicture(2));
  w.AddKeyFrame(RvmSolidPicture(3));
  w.SetCommand(1, rvm::kOpSelect, 3);
  w.SetCommand(2, rvm::kOpFlip, 1);
  w.SetCommand(3, rvm::kOpJump, 1);
  ASSERT_TRUE(m_player.LoadImage(w.Build()));
  m_host.gameTime = 5000;
  m_host.decodeStep = 10;  // each decode seems to take 10 ms
  m_player.Start(0);
  // The first flip comes at once; each later one 2 x 1000 / 24 = 83 ms less the decode time.
  // Only the first select into each slot decodes; later ones find frame 3 there.
  std::vector<uint32_t> flips;
  for (uint32_t t = 5000; t < 5400; ++t)
    if (m_player.Step(t)) flips.push_back(t);
  ASSERT_GE(flips.size(), 4u);
  EXPECT_EQ(flips[0], 5000u);
  EXPECT_EQ(flips[1], 5000u + 73);
  EXPECT_EQ(flips[2], flips[1] + 73);
  EXPECT_EQ(flips[3], flips[2] + 83);  // both slots hold frame 3: nothing more to decode
  EXPECT_EQ(m_player.GetWaitMs(), 83u);
}

TEST_F(MoviePlayerTest, WaitsAreCountedIn64Bits) {
  CRvmWriter w;
  w.AddKeyFrame(RvmSolidPicture(1));
  w.AddKeyFrame(RvmSolidPicture(2));
  w.SetCommand(1, rvm::kOpFlip, 0xffffffffu);
  w.SetCommand(2, rvm::kOpFlip, 0);
  ASSERT_TRUE(m_player.LoadImage(w.Build()));
  m_player.Start(0);
  ASSERT_TRUE(m_player.Step(100));
  EXPECT_EQ(m_player.GetWaitMs(), (uint64_t{0xffffffffu} + 1) * 1000 / 24);
  // In 32 bits that wait would have been 0 ms long; the next frame must not come.
  for (uint32_t t : {101u, 100000u, 0x7fffffffu, 0xfffffff0u}) EXPECT_FALSE(m_player.Step(t)) << t;
}

TEST_F(MoviePlayerTest, SelectorJumpsEndsAndRestarts) {
  CRvmWriter w;
  w.AddKeyFrame(RvmSolidPicture(0x10));
  w.AddKeyFrame(RvmSolidPicture(0x20));
  w.SetCommand(0, rvm::kOpEnd, 7);  // reached only by a jump
  w.SetCommand(1, 7, 10);           // jump to 10 when the selector is at least 2
  w.SetCommand(2, rvm::kOpFlip, 0);
  w.SetCommand(3, rvm::kOpEnd, 5);
  w.SetCommand(4, 99, 0);  // not an opcode: passed over
  w.SetCommand(5, rvm::kOpSelect, 2);
  w.SetCommand(6, rvm::kOpFlip, 0);
  w.SetCommand(7, rvm::kOpJump, 0);
  w.SetCommand(10, 14, 2);  // selector 9 or more
  w.SetCommand(11, rvm::kOpEnd, 0);
  std::vector<uint8_t> file = w.Build();

  // Selector 1: op 7 does not jump; the movie shows frame 1 and stops at the end(5).
  ASSERT_TRUE(m_player.LoadImage(file));
  m_player.Start(1);
  EXPECT_TRUE(m_player.Step(10));
  EXPECT_FALSE(m_player.Step(200));
  EXPECT_FALSE(m_player.IsRunning());
  EXPECT_FALSE(m_player.IsFinished());
  EXPECT_EQ(m_player.GetCommandIndex(), 4u);
  EXPECT_EQ(DisplayPixel(*m_display.GetShownSurface(), 5, 5), 0x10u);
  // Started again it goes on after the end: frame 2, then the jump to command 0's end(7).
  m_player.Start(1);
  EXPECT_TRUE(m_player.IsRunning());
  EXPECT_TRUE(m_player.Step(300));
  EXPECT_FALSE(m_player.Step(400));
  EXPECT_EQ(m_player.GetCommandIndex(), 1u);
  EXPECT_EQ(DisplayPixel(*m_display.GetShownSurface(), 5, 5), 0x20u);

  // Selector 2 jumps to 10, where op 14 wants 9: no jump, end(0) finishes the movie.
  ASSERT_TRUE(m_player.LoadImage(file));
  m_player.Start(2);
  EXPECT_FALSE(m_player.Step(10));
  EXPECT_TRUE(m_player.IsFinished());
  m_player.Start(2);  // a finished movie does not start again
  EXPECT_FALSE(m_player.IsRunning());
  // Selector 9: op 14 jumps to 2 and shows frame 1.
  ASSERT_TRUE(m_player.LoadImage(file));
  m_player.Start(9);
  EXPECT_TRUE(m_player.Step(10));
  EXPECT_EQ(m_player.GetCommandIndex(), 3u);
}

TEST_F(MoviePlayerTest, CommandsOutsideTheTableEndAndLoopsYieldEachStep) {
  struct Case {
    uint32_t jumpTo;
    bool finished;
  } cases[] = {{1021, false}, {1022, true}, {0xffffffffu, true}};
  for (const Case& c : cases) {
    CRvmWriter w;
    w.AddKeyFrame(RvmSolidPicture(0x44));
    w.AddKeyFrame(RvmSolidPicture(0x55));
    w.SetCommand(1, rvm::kOpFlip, 0);
    w.SetCommand(2, rvm::kOpJump, c.jumpTo);
    w.SetCommand(1021, rvm::kOpJump, 1021);  // a loop without a wait
    ASSERT_TRUE(m_player.LoadImage(w.Build()));
    m_display.FillVram(0, 0, 0, 0);
    m_player.Start(0);
    ASSERT_TRUE(m_player.Step(10));
    EXPECT_FALSE(m_player.Step(20)) << c.jumpTo;  // returns: bounded either way
    EXPECT_EQ(m_player.IsFinished(), c.finished) << c.jumpTo;
    EXPECT_EQ(m_player.IsRunning(), !c.finished) << c.jumpTo;
    // An end, as by end(0): the shown frame went to the shown slot.
    EXPECT_EQ(DisplayPixel(*m_display.GetShownSurface(), 1, 1), c.finished ? 0x44u : 0u);
  }
}

TEST_F(MoviePlayerTest, SoundCommandsPlayEffectChannels) {
  CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
  CTestSoundHost soundHost;
  CSoundManager manager(&soundHost);
  ASSERT_EQ(manager.Init(44100), 0);
  std::vector<uint8_t> pcm(44100 * 2, 0x40);
  std::vector<uint8_t> wave =
      BuildWaveImage({{"fmt ", PcmFormatBody(1, 44100, 16)}, {"data", pcm}});
  for (int channel : {1, 3})
    ASSERT_TRUE(manager.LoadChannel(wave.data(), uint32_t(wave.size()), channel, "fx"));
  m_host.sound = &manager;
  CRvmWriter w;
  w.AddKeyFrame(RvmSolidPicture(1));
  w.AddKeyFrame(RvmSolidPicture(2));
  w.SetCommand(1, rvm::kOpSound, 65);  // channel 1, looping
  w.SetCommand(2, rvm::kOpSound, 3);   // channel 3, once
  w.SetCommand(3, rvm::kOpFlip, 0);
  w.SetCommand(4, rvm::kOpSound, 35);  // channel 3 again (35 mod 32), effects now off
  w.SetCommand(5, rvm::kOpFlip, 0);
  ASSERT_TRUE(m_player.LoadImage(w.Build()));
  m_player.Start(0);
  ASSERT_TRUE(m_player.Step(10));
  EXPECT_EQ(m_host.states[1], 2);
  EXPECT_EQ(m_host.states[3], 4);
  EXPECT_TRUE(manager.IsPlaying(1));
  EXPECT_TRUE(manager.IsPlaying(3));
  EXPECT_EQ(manager.GetLoopFlag(1), 1);
  EXPECT_EQ(manager.GetLoopFlag(3), 0);
  EXPECT_EQ(m_host.awaitedCleared, 2);
  // With effects off the state is still kept, but nothing is played.
  manager.StopChannel(3, 0);
  m_host.effectsEnabled = false;
  m_host.states.clear();
  ASSERT_TRUE(m_player.Step(100));
  EXPECT_EQ(m_host.states[3], 4);
  EXPECT_FALSE(manager.IsPlaying(3));
  EXPECT_EQ(m_host.awaitedCleared, 2);
  m_player.Release();
  m_host.sound = nullptr;
}

TEST_F(MoviePlayerTest, DamagedFramesLeaveTheSlotAsItWas) {
  RvmPicture one = RvmPatternPicture(1), two = RvmPatternPicture(2), three = RvmPatternPicture(3);
  std::vector<uint8_t> goodKey = EncodeRvmPixels(three.data(), three.size());
  std::vector<uint8_t> goodDelta = EncodeRvmDelta(three, one);
  std::vector<uint8_t> farOffset = goodDelta;
  WriteLe32(farOffset.data(), 0x7fffffff);
  struct Case {
    const char* what;
    bool delta;
    std::vector<uint8_t> data;
    uint32_t select;  // the frame the command asks for
  } cases[] = {
      {"a key frame cut short", false, {goodKey.begin(), goodKey.end() - 4}, 3},
      {"a delta frame cut short", true, {goodDelta.begin(), goodDelta.end() - 2}, 3},
      {"a delta frame's stream offset outside", true, farOffset, 3},
      {"a delta frame of three bytes", true, {1, 2, 3}, 3},
      {"a frame past the frame table", false, goodKey, 4000},
  };
  for (const Case& c : cases) {
    CRvmWriter w;
    w.AddKeyFrame(one);
    w.AddKeyFrame(two);
    uint32_t n = w.AddRawFrame(c.delta, c.data);  // the last frame: its data ends the file
    w.SetCommand(1, rvm::kOpSelect, c.select == 3 ? n : c.select);
    w.SetCommand(2, rvm::kOpFlip, 0);
    w.SetCommand(3, rvm::kOpEnd, 0);
    ASSERT_TRUE(m_player.LoadImage(w.Build())) << c.what;
    m_player.Start(0);
    // The back slot (slot 0) keeps frame 1 and shows it.
    EXPECT_TRUE(m_player.Step(10)) << c.what;
    EXPECT_EQ(m_player.GetSlotFrame(0), 1u) << c.what;
    EXPECT_EQ(FirstDifference(m_player.GetSlotSurface(0), one), -1) << c.what;
  }
  // A frame entry whose offset lies past the end of the file.
  CRvmWriter w;
  w.AddKeyFrame(one);
  w.AddKeyFrame(two);
  w.AddKeyFrame(three);
  std::vector<uint8_t> file = w.Build();
  WriteLe32(&file[8192 + 16 * 3 + 8], uint32_t(file.size()));
  ASSERT_TRUE(m_player.LoadImage(file));
  EXPECT_FALSE(m_player.SelectFrame(3));
  EXPECT_EQ(FirstDifference(m_player.GetSlotSurface(0), one), -1);
}

TEST_F(MoviePlayerTest, ShortOrMissingFilesDoNotLoad) {
  CRvmWriter w;
  std::vector<uint8_t> smallest = w.Build();
  ASSERT_EQ(smallest.size(), rvm::kMinFileSize);
  // The smallest file loads: both first frames are damaged (no data), the slots stay black.
  ASSERT_TRUE(m_player.LoadImage(smallest));
  EXPECT_EQ(DisplayPixel(*m_player.GetSlotSurface(1), 0, 0), 0u);
  smallest.pop_back();
  EXPECT_FALSE(m_player.LoadImage(smallest));
  EXPECT_FALSE(m_player.IsLoaded());
  EXPECT_FALSE(m_player.LoadImage({}));

  // Through the image archive: the name as given, found case-insensitively in the folder.
  CTestDir dir;
  dir.MakeFolder("PXM");
  CRvmWriter good;
  good.AddKeyFrame(RvmSolidPicture(0x0a0b0c));
  good.AddKeyFrame(RvmSolidPicture(0x0d0e0f));
  dir.WriteBytes("PXM/OP.rvm", good.Build());
  dir.WriteBytes("PXM/SHORT.Rvm", std::vector<uint8_t>(8239, 0));
  dir.WriteBytes("PXM/EMPTY.Rvm", {});
  CArchiveSet archive;
  ASSERT_TRUE(archive.Open((dir.Root() + "\\PXM").c_str(), 4, 0));
  EXPECT_FALSE(m_player.Load("OP.Rvm"));  // no archive yet
  m_host.archive = &archive;
  for (const char* bad : {"SHORT.Rvm", "EMPTY.Rvm", "NONE.Rvm"}) {
    EXPECT_FALSE(m_player.Load(bad)) << bad;
    EXPECT_FALSE(m_player.IsLoaded()) << bad;
  }
  ASSERT_TRUE(m_player.Load("OP.Rvm"));
  EXPECT_EQ(DisplayPixel(*m_player.GetSlotSurface(1), 799, 599), 0x0d0e0fu);
  // Loading again replaces the movie; Close and Stop free it.
  m_player.Start(0);
  ASSERT_TRUE(m_player.Load("op.RVM"));
  EXPECT_FALSE(m_player.IsRunning());
  m_player.Close();
  EXPECT_FALSE(m_player.IsLoaded());
  m_host.archive = nullptr;
}

TEST_F(MoviePlayerTest, DrawFinalFrameAndStopLeaveTheShownFrameInTheShownSlot) {
  CRvmWriter w;
  w.AddKeyFrame(RvmSolidPicture(0x111111));
  w.AddKeyFrame(RvmSolidPicture(0x222222));
  w.SetCommand(1, rvm::kOpFlip, 0);
  w.SetCommand(2, rvm::kOpFlip, 100);
  w.SetCommand(3, rvm::kOpFlip, 0);
  std::vector<uint8_t> file = w.Build();
  ASSERT_TRUE(m_player.LoadImage(file));
  m_player.Start(0);
  ASSERT_TRUE(m_player.Step(10));
  ASSERT_TRUE(m_player.Step(60));
  m_window.m_repaints.clear();
  m_player.DrawFinalFrame();
  EXPECT_FALSE(m_player.IsRunning());
  EXPECT_TRUE(m_player.IsLoaded());
  EXPECT_EQ(DisplayPixel(*m_display.GetShownSurface(), 400, 300), 0x222222u);
  ASSERT_EQ(m_window.m_repaints.size(), 1u);
  EXPECT_EQ(m_window.m_repaints[0], (SurfaceRect{0, 0, 800, 600}));
  EXPECT_EQ(m_window.CanvasPixel(400, 300), 0x222222u);
  // Stop draws only while running, then frees.
  m_display.FillVram(0, 0, 0, 0);
  m_player.Stop();
  EXPECT_FALSE(m_player.IsLoaded());
  EXPECT_EQ(DisplayPixel(*m_display.GetShownSurface(), 400, 300), 0u);
  ASSERT_TRUE(m_player.LoadImage(file));
  m_player.Start(0);
  ASSERT_TRUE(m_player.Step(10));
  m_player.Stop();
  EXPECT_EQ(DisplayPixel(*m_display.GetShownSurface(), 400, 300), 0x111111u);
}

}  // namespace
