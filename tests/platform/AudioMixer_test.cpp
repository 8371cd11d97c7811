// The software mixer through its capture sink: volumes, mutes, looping, positions,
// notifications, duplicates, resampling and window focus.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/AudioDevice.h"
#include "platform/SyncEvent.h"
#include "tests/support/SoundFixtures.h"

namespace {

constexpr uint32_t kRate = 44100;

struct MixerTest : ::testing::Test {
  void SetUp() override {
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    device.reset(CAudioDevice::Create(kRate));
    ASSERT_TRUE(device);
  }

  // A 16-bit buffer holding a full-scale-ish square wave of period `period` frames.
  CAudioBuffer* MakeSquare(uint32_t rate, uint16_t channels, uint32_t frames, uint32_t period,
                           int16_t amplitude = 16384) {
    WaveFormat f = MakePcmFormat(rate, channels, 16);
    CAudioBuffer* b = device->CreateBuffer(f, frames * f.blockAlign, 0);
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    EXPECT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2));
    for (uint32_t i = 0; i < frames; ++i)
      for (uint16_t c = 0; c < channels; ++c)
        WriteLe16(p1 + (i * channels + c) * 2,
                  static_cast<uint16_t>((i % period) < period / 2 ? amplitude : -amplitude));
    b->Unlock();
    return b;
  }

  std::unique_ptr<CAudioDevice> device;
};

TEST_F(MixerTest, VolumeInMillibelsScalesByTenToTheMbOver2000) {
  std::unique_ptr<CAudioBuffer> b(MakeSquare(kRate, 2, kRate, 100));
  struct Case {
    int32_t mB;
    double gain;
  } cases[] = {
      {0, 1.0}, {-600, std::pow(10.0, -0.3)}, {-2000, 0.1}, {-992, std::pow(10.0, -0.496)}};
  for (const Case& c : cases) {
    ASSERT_TRUE(b->SetVolume(c.mB));
    ASSERT_TRUE(b->SetCurrentPosition(0));
    ASSERT_TRUE(b->Play(false));
    std::vector<int16_t> out = device->Capture(4410);
    b->Stop();
    EXPECT_NEAR(SoundRms(out.data(), out.size()), 0.5 * c.gain, 0.002) << c.mB;
  }
  EXPECT_FALSE(b->SetVolume(1));
  EXPECT_FALSE(b->SetVolume(-10001));
  EXPECT_EQ(b->GetVolume(), -992);
}

TEST_F(MixerTest, SilentVolumeGivesExactZerosButKeepsPlaying) {
  std::unique_ptr<CAudioBuffer> b(MakeSquare(kRate, 1, 1000, 10));
  b->SetVolume(kVolumeSilent);
  b->Play(true);
  std::vector<int16_t> out = device->Capture(3000);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  EXPECT_EQ(b->GetStatus(), kAudioStatusPlaying | kAudioStatusLooping);
  uint32_t play;
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);  // 3000 frames into a 1000-frame loop: back at the start
}

TEST_F(MixerTest, PlayOnceStopsAtTheEndAndStopKeepsThePosition) {
  std::unique_ptr<CAudioBuffer> b(MakeSquare(kRate, 1, 1000, 10));
  b->Play(false);
  device->Capture(300);
  b->Stop();
  uint32_t play, write;
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 600u);  // 300 frames of 2 bytes
  EXPECT_EQ(b->GetStatus(), 0u);
  device->Capture(100);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 600u);
  b->Play(false);
  std::vector<int16_t> out = device->Capture(1000);
  EXPECT_EQ(b->GetStatus(), 0u);
  // 700 frames were left; after them the mix is silent.
  EXPECT_NE(out[2 * 699], 0);
  EXPECT_EQ(out[2 * 700], 0);
  EXPECT_EQ(out[2 * 999 + 1], 0);
}

TEST_F(MixerTest, LoopingHasNoJumpAtTheWrap) {
  // A ramp that rises over the buffer and steps back to its start: with the buffer's own rate
  // the mix must repeat the ramp exactly, frame for frame, across the wrap.
  WaveFormat f = MakePcmFormat(kRate, 1, 16);
  std::unique_ptr<CAudioBuffer> b(device->CreateBuffer(f, 2 * 441, 0));
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  ASSERT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2));
  for (uint32_t i = 0; i < 441; ++i) WriteLe16(p1 + 2 * i, static_cast<uint16_t>(i * 40));
  b->Play(true);
  std::vector<int16_t> out = device->Capture(441 * 3 + 17);
  for (uint32_t i = 0; i < 441 * 3 + 17; ++i) ASSERT_EQ(out[2 * i], int16_t((i % 441) * 40)) << i;
}

TEST_F(MixerTest, LoopingBufferShorterThanOneStepWrapsWithinIt) {
  // Two frames at five times the output rate: each output frame moves five frames on, past
  // the end of the buffer more than once, and must land back inside it.
  WaveFormat f = MakePcmFormat(kRate * 5, 1, 16);
  std::unique_ptr<CAudioBuffer> b(device->CreateBuffer(f, 4, 0));
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  ASSERT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2));
  WriteLe16(p1, 8000);
  WriteLe16(p1 + 2, static_cast<uint16_t>(-8000));
  b->Play(true);
  std::vector<int16_t> out = device->Capture(64);
  for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(out[2 * i], i % 2 ? -8000 : 8000) << i;
  uint32_t play;
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);
}

TEST_F(MixerTest, ResamplingKeepsPitchAndLength) {
  // 22050 Hz mono with a 50-frame period (441 Hz) lasts 2 x longer in output frames.
  std::unique_ptr<CAudioBuffer> b(MakeSquare(22050, 1, 22050 / 2, 50));
  b->Play(false);
  std::vector<int16_t> out = device->Capture(kRate);
  int crossings = 0;
  for (size_t i = 2; i < out.size(); i += 2)
    if ((out[i - 2] < 0) != (out[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings, 441, 2);  // two per period over half a second
  EXPECT_NE(out[2 * (kRate / 2 - 4)], 0);
  EXPECT_EQ(out[2 * (kRate / 2 + 4)], 0);
}

TEST_F(MixerTest, EightBitAndStereoChannelsLandWhereTheyBelong) {
  WaveFormat f = MakePcmFormat(kRate, 2, 8);
  std::unique_ptr<CAudioBuffer> b(device->CreateBuffer(f, 200, 0));
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  ASSERT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2));
  for (int i = 0; i < 100; ++i) {
    p1[2 * i] = 192;      // left +0.5
    p1[2 * i + 1] = 128;  // right silent
  }
  b->Play(false);
  std::vector<int16_t> out = device->Capture(50);
  EXPECT_EQ(out[20], 16384);
  EXPECT_EQ(out[21], 0);
}

TEST_F(MixerTest, NotificationsFireAtTheirPositionsIncludingTheWrap) {
  WaveFormat f = MakePcmFormat(kRate, 2, 16);
  const uint32_t quarter = 1000 * 4;  // 1000 frames
  std::unique_ptr<CAudioBuffer> b(device->CreateBuffer(f, 4 * quarter, kAudioBufferGlobalFocus));
  CSyncEvent events[4];
  std::vector<AudioNotifyPosition> positions;
  for (uint32_t k = 0; k < 4; ++k) positions.push_back({quarter * (k + 1) - 4, &events[k]});
  ASSERT_TRUE(b->SetNotificationPositions(positions));
  CSyncEvent* list[4] = {&events[0], &events[1], &events[2], &events[3]};
  b->Play(true);
  device->Capture(998);
  EXPECT_EQ(WaitForAnyEvent(list, 4, 0), kWaitTimedOut);
  device->Capture(2);  // frame 999 is played
  EXPECT_EQ(WaitForAnyEvent(list, 4, 0), 0);
  events[0].Reset();
  device->Capture(1999);  // frames 1000-2998
  EXPECT_TRUE(events[1].IsSet());
  EXPECT_FALSE(events[2].IsSet());
  device->Capture(1001);  // up to the end: the last quarter's event, before the wrap
  EXPECT_TRUE(events[2].IsSet());
  EXPECT_TRUE(events[3].IsSet());
  events[1].Reset();
  events[3].Reset();
  events[2].Reset();
  device->Capture(1000);  // through the wrap into quarter 0 again
  EXPECT_TRUE(events[0].IsSet());
  EXPECT_FALSE(events[3].IsSet());
  // A period longer than the buffer crosses every position.
  for (CSyncEvent& e : events) e.Reset();
  device->Capture(4500);
  EXPECT_EQ(WaitForAnyEvent(list + 1, 3, 0), 0);
  for (CSyncEvent& e : events) EXPECT_TRUE(e.IsSet());
  // Positions cannot change while playing, nor lie outside.
  EXPECT_FALSE(b->SetNotificationPositions(positions));
  b->Stop();
  EXPECT_FALSE(b->SetNotificationPositions({{4 * quarter, &events[0]}}));
}

TEST_F(MixerTest, DuplicatesShareSamplesButNotState) {
  std::unique_ptr<CAudioBuffer> a(MakeSquare(kRate, 1, 1000, 10));
  a->SetVolume(-2000);
  std::unique_ptr<CAudioBuffer> d(a->Duplicate());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetVolume(), -2000);
  EXPECT_EQ(d->GetStatus(), 0u);
  // Writing through the original is heard through the duplicate.
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  a->Lock(0, 2, &p1, &n1, &p2, &n2);
  WriteLe16(p1, 32767);
  d->SetVolume(0);
  d->Play(false);
  std::vector<int16_t> out = device->Capture(10);
  EXPECT_EQ(out[0], 32767);
  uint32_t pa, pd;
  a->GetCurrentPosition(&pa, nullptr);
  d->GetCurrentPosition(&pd, nullptr);
  EXPECT_EQ(pa, 0u);
  EXPECT_EQ(pd, 20u);
  EXPECT_EQ(a->GetVolume(), -2000);
  // The duplicate outlives the original.
  a.reset();
  device->Capture(10);
  EXPECT_EQ(d->GetStatus(), kAudioStatusPlaying);
}

TEST_F(MixerTest, OnlyGlobalFocusBuffersSoundWhileInactive) {
  WaveFormat f = MakePcmFormat(kRate, 1, 16);
  std::unique_ptr<CAudioBuffer> local(MakeSquare(kRate, 1, 1000, 10, 1000));
  std::unique_ptr<CAudioBuffer> global(device->CreateBuffer(f, 2000, kAudioBufferGlobalFocus));
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  global->Lock(0, 0, &p1, &n1, &p2, &n2);
  for (int i = 0; i < 1000; ++i) WriteLe16(p1 + 2 * i, 3000);
  local->Play(true);
  global->Play(true);
  device->SetAppActive(false);
  std::vector<int16_t> out = device->Capture(100);
  EXPECT_EQ(out[10], 3000);
  uint32_t play;
  local->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 200u);  // silent, but still moving
  device->SetAppActive(true);
  out = device->Capture(1);
  EXPECT_EQ(out[0], 4000);
}

TEST_F(MixerTest, RefusesUnplayableFormatsAndBadRanges) {
  WaveFormat bad[] = {MakePcmFormat(kRate, 3, 16), MakePcmFormat(kRate, 1, 24),
                      MakePcmFormat(0, 1, 16)};
  for (const WaveFormat& f : bad) EXPECT_EQ(device->CreateBuffer(f, 4000, 0), nullptr);
  WaveFormat adpcm = MakePcmFormat(kRate, 1, 16);
  adpcm.formatTag = kWaveFormatImaAdpcm;
  EXPECT_EQ(device->CreateBuffer(adpcm, 4000, 0), nullptr);
  EXPECT_EQ(device->CreateBuffer(MakePcmFormat(kRate, 2, 16), 3, 0), nullptr);
  std::unique_ptr<CAudioBuffer> b(device->CreateBuffer(MakePcmFormat(kRate, 2, 16), 4002, 0));
  EXPECT_EQ(b->GetSize(), 4000u);  // whole blocks only
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  EXPECT_FALSE(b->Lock(4000, 4, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(b->Lock(0, 4004, &p1, &n1, &p2, &n2));
  ASSERT_TRUE(b->Lock(3000, 2000, &p1, &n1, &p2, &n2));
  EXPECT_EQ(n1, 1000u);
  EXPECT_EQ(n2, 1000u);
  EXPECT_FALSE(b->SetCurrentPosition(4000));
}

TEST(AudioSinks, NullSinkLetsTimePassAndDeviceOutlivesNoBuffer) {
  CAudioDevice::SetSinkKind(AudioSinkKind::Null);
  std::unique_ptr<CAudioDevice> device(CAudioDevice::Create(22050));
  ASSERT_TRUE(device);
  std::unique_ptr<CAudioBuffer> b(device->CreateBuffer(MakePcmFormat(22050, 1, 16), 22050 * 2, 0));
  b->Play(false);
  device->Advance(500);
  uint32_t play;
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 22050u);
  device->Advance(600);
  EXPECT_EQ(b->GetStatus(), 0u);
  // A buffer left over when the device closes goes quiet instead of dangling.
  device.reset();
  EXPECT_EQ(b->GetStatus(), 0u);
  EXPECT_FALSE(b->Play(false));
}

TEST(AudioSinks, MissingSdlDeviceFailsCleanly) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CAudioDevice::SetSinkKind(AudioSinkKind::Sdl);
  CAudioDevice* device = CAudioDevice::Create(44100);
  EXPECT_EQ(device, nullptr);
  delete device;
  unsetenv("SDL_AUDIODRIVER");
  CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
}

}  // namespace
