// CD audio and the mixer: on this platform both are absent devices (play requests forgotten, no
// lines, no writes, no waits); through in-memory fakes their track ranges, raw values and levels,
// loops and fades behave as the engine expects.
#include <gtest/gtest.h>

#include "platform/HeadlessBackend.h"
#include "sound/CdAudio.h"
#include "sound/Mixer.h"
#include "tests/support/CdMixerFakes.h"
#include "tests/support/SoundFixtures.h"

namespace {

class CdMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = SetPlatform(&backend);
    backend.SetTime(1000);
  }
  void TearDown() override { SetPlatform(m_old); }

  // A mixer with every line, raw values 0-65535, the CD group at `cdRaw`.
  void AddAllLines(CFakeMixerDevice& d, uint32_t cdRaw) {
    d.AddLine(MixerComponent::WaveOut, 0, 65535, 40000);
    d.AddLine(MixerComponent::Synthesizer, 0, 65535, 30000);
    d.AddLine(MixerComponent::CompactDisc, 0, 65535, cdRaw);
    d.AddLine(MixerComponent::Auxiliary, 100, 1100, 600);
    d.AddLine(MixerComponent::Digital, 0, 65535, 1000);
  }

  CHeadlessBackend backend;
  CPlatformBackend* m_old = nullptr;
  CTestSoundHost host;
};

TEST_F(CdMixerTest, TheAbsentDevicesForgetPlaysAndWriteNothing) {
  CMixer mixer(&host, nullptr);
  CCdAudio cd(nullptr, -1, 2, 17, nullptr, &mixer);
  for (int line = 0; line < 5; ++line) {
    EXPECT_FALSE(mixer.HasLine(line));
    EXPECT_EQ(mixer.GetLevel(line), 0);
  }
  uint32_t before = backend.GetTimeMs();
  EXPECT_FALSE(mixer.SetLevel(2, 200));
  EXPECT_FALSE(mixer.SetLevel(1, 200));
  EXPECT_TRUE(mixer.SetLevel(0, 200));     // the wave line is never written
  EXPECT_EQ(backend.GetTimeMs(), before);  // and no settling waits are made

  cd.SetTrack(3, 1);
  EXPECT_TRUE(cd.FadeIn(1000));  // no CD group: plays at the current level
  cd.Play();
  EXPECT_FALSE(cd.IsPlaying());
  EXPECT_EQ(cd.GetTrack(), 0);  // forgotten
  cd.SetPaused(0);
  EXPECT_FALSE(cd.IsPlaying());
  uint32_t ms = 7, f1 = 7;
  EXPECT_FALSE(cd.GetPosition(0, &ms, &f1, nullptr, nullptr, nullptr));
  EXPECT_EQ(ms, 0u);
  EXPECT_EQ(f1, 0u);
  EXPECT_FALSE(cd.FadeOut(500));
  cd.UpdateFade(2000);
  cd.StopAndClose();
}

TEST_F(CdMixerTest, TrackRangesEndTwoSecondsEarly) {
  CFakeCdDevice device;
  CCdAudio cd(nullptr, 3, 2, 17, &device, nullptr);
  struct Case {
    const char* length;
    uint32_t m, s, f;
  } cases[] = {{"03:01:40", 2, 59, 40},
               {"00:01:10", 0, 1, 10},
               {"01:00:05", 0, 58, 5},
               {"00:02:00", 0, 0, 0}};
  for (const Case& c : cases) {
    device.trackLengths[5] = c.length;
    device.open = true;
    uint32_t from = 1, to = 1;
    ASSERT_TRUE(cd.GetTrackRange(&from, &to, 5)) << c.length;
    EXPECT_EQ(from, MakeTmsf(5, 0, 0, 0));
    EXPECT_EQ(to, MakeTmsf(5, c.m, c.s, c.f)) << c.length;
  }
  device.open = false;
  cd.SetTrack(5, 0);
  cd.Play();
  EXPECT_EQ(device.lastDrive, "D:");
  EXPECT_EQ(device.lastAlias.rfind("CD", 0), 0u);
  ASSERT_EQ(device.plays.size(), 1u);
  EXPECT_EQ(device.plays[0].to, MakeTmsf(5, 0, 0, 0));
}

TEST_F(CdMixerTest, ALoopingTrackReplaysAtEachNotification) {
  CFakeCdDevice device;
  device.trackLengths[2] = "04:10:00";
  device.positionMs = 5000;
  CCdAudio cd(nullptr, -1, 2, 17, &device, nullptr);
  cd.SetTrack(2, 1);
  cd.Play();
  ASSERT_TRUE(cd.IsPlaying());
  EXPECT_EQ(device.lastDrive, "");
  device.positionMs = 7500;
  uint32_t ms = 0;
  EXPECT_TRUE(cd.GetPosition(0, &ms, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ms, 2500u);
  device.positionTmsf = MakeTmsf(2, 1, 30, 12);
  uint32_t f[4] = {};
  EXPECT_TRUE(cd.GetPosition(2, nullptr, &f[0], &f[1], &f[2], &f[3]));
  EXPECT_EQ(f[0], 2u);
  EXPECT_EQ(f[2], 30u);
  cd.OnNotify();
  cd.OnNotify();
  ASSERT_EQ(device.plays.size(), 3u);
  EXPECT_EQ(device.plays[2].from, MakeTmsf(2, 0, 0, 0));
  EXPECT_TRUE(cd.IsPlaying());
  // Not looping: the end closes the device.
  cd.SetTrack(2, 0);
  cd.OnNotify();
  EXPECT_FALSE(cd.IsPlaying());
  EXPECT_FALSE(device.open);
  // No disc: the request is forgotten.
  device.disc = false;
  cd.SetTrack(2, 1);
  cd.Play();
  EXPECT_EQ(cd.GetTrack(), 0);
}

TEST_F(CdMixerTest, PauseAndResumePlayOnFromWhereTheDiscIs) {
  CFakeCdDevice device;
  device.trackLengths[4] = "02:00:00";
  CCdAudio cd(nullptr, -1, 2, 17, &device, nullptr);
  cd.SetTrack(4, 1);
  cd.Play();
  cd.SetPaused(1);
  EXPECT_FALSE(cd.IsPlaying());
  EXPECT_TRUE(cd.IsPaused());
  EXPECT_EQ(device.pauses, 1);
  device.currentTrack = 4;
  cd.SetPaused(0);
  EXPECT_TRUE(cd.IsPlaying());
  EXPECT_FALSE(device.plays.back().hasFrom);  // the same track: on from the current position
  cd.SetPaused(1);
  device.currentTrack = 9;
  cd.SetPaused(0);
  EXPECT_TRUE(device.plays.back().hasFrom);  // another track: from the set track's start
  EXPECT_EQ(device.plays.back().from, MakeTmsf(4, 0, 0, 0));
}

TEST_F(CdMixerTest, ACdFadeOutFallsLinearlyThenAsksForTheStop) {
  CFakeMixerDevice mixerDevice;
  AddAllLines(mixerDevice, 65535 * 200 / 255);
  CMixer mixer(&host, &mixerDevice);
  CFakeCdDevice device;
  device.trackLengths[1] = "03:00:00";
  CRecordingCdHost cdHost;
  CCdAudio cd(&cdHost, -1, 2, 17, &device, &mixer);
  cd.SetTrack(1, 0);
  cd.Play();
  ASSERT_EQ(mixer.GetLevel(2), 200);
  ASSERT_TRUE(cd.FadeOut(3000));
  cd.UpdateFade(10000);  // the first tick starts the clock
  EXPECT_EQ(mixer.GetLevel(2), 200);
  cd.UpdateFade(11500);
  EXPECT_EQ(mixer.GetLevel(2), 100);  // (3000 - 1500) x 200 / 3000
  cd.UpdateFade(13000);
  EXPECT_EQ(mixer.GetLevel(2), 0);
  EXPECT_EQ(cdHost.stopRequests, 0);
  cd.UpdateFade(13017);
  EXPECT_EQ(cdHost.stopRequests, 1);
  EXPECT_FALSE(cd.IsFading());
  uint32_t before = backend.GetTimeMs();
  cd.StopAndClose();
  EXPECT_EQ(backend.GetTimeMs() - before, 1000u);  // the drive is given a second after a fade
  EXPECT_FALSE(cd.IsPlaying());
}

TEST_F(CdMixerTest, AFadeInRisesToTheLevelFoundAndEndsThere) {
  CFakeMixerDevice mixerDevice;
  AddAllLines(mixerDevice, 65535);
  CMixer mixer(&host, &mixerDevice);
  CFakeCdDevice device;
  device.trackLengths[1] = "03:00:00";
  CCdAudio cd(nullptr, -1, 2, 17, &device, &mixer);
  cd.SetTrack(1, 0);
  ASSERT_TRUE(cd.FadeIn(1000));
  mixer.SetLevel(2, 0);
  cd.Play();
  EXPECT_FALSE(cd.FadeIn(1000));  // only before a play
  cd.UpdateFade(500);
  cd.UpdateFade(1000);
  EXPECT_EQ(mixer.GetLevel(2), 127);
  cd.UpdateFade(1500);
  cd.UpdateFade(1517);
  EXPECT_EQ(mixer.GetLevel(2), 255);
  EXPECT_FALSE(cd.IsFading());
}

TEST_F(CdMixerTest, MixerLevelsScaleByTheMusicMasterAndRestoreAtTheEnd) {
  CFakeMixerDevice device;
  AddAllLines(device, 20000);
  {
    CMixer mixer(&host, &device);
    for (int line = 0; line < 5; ++line) EXPECT_TRUE(mixer.HasLine(line)) << line;
    EXPECT_EQ(mixer.GetSavedLevel(2), 20000 * 255 / 65535);
    host.musicMaster = 50;
    EXPECT_TRUE(mixer.SetLevel(2, 128));
    // Level 64 on every line of the CD group, each in its own raw range.
    EXPECT_EQ(device.ValueOf(MixerComponent::CompactDisc), 65535u * 64 / 255);
    EXPECT_EQ(device.ValueOf(MixerComponent::Auxiliary), 100u + 1000 * 64 / 255);
    EXPECT_EQ(device.ValueOf(MixerComponent::Digital), 65535u * 64 / 255);
    mixer.SetCdMute(1);
    EXPECT_EQ(device.ValueOf(MixerComponent::CompactDisc), 0u);
    EXPECT_EQ(mixer.GetCdLevel(), 128);  // remembered while muted
    mixer.SetCdMute(0);
    EXPECT_EQ(device.ValueOf(MixerComponent::CompactDisc), 65535u * 64 / 255);
    EXPECT_TRUE(mixer.SetSavedLevel(1, 255));
    EXPECT_EQ(mixer.RereadLevel(1), 255);
    // The wave line is never written.
    EXPECT_TRUE(mixer.SetLevel(0, 10));
    EXPECT_EQ(device.ValueOf(MixerComponent::WaveOut), 40000u);
  }
  // Lines 1-4 go back to what they were at construction (line 1's saved value was changed).
  EXPECT_EQ(device.ValueOf(MixerComponent::Synthesizer), 65535u);
  EXPECT_EQ(device.ValueOf(MixerComponent::CompactDisc), 20000u);
  EXPECT_EQ(device.ValueOf(MixerComponent::Auxiliary), 600u);
  EXPECT_EQ(device.ValueOf(MixerComponent::Digital), 1000u);
  EXPECT_EQ(device.ValueOf(MixerComponent::WaveOut), 40000u);
  EXPECT_TRUE(device.closed);
}

TEST_F(CdMixerTest, RawValuesAndLevelsConvertWithinTheLineRange) {
  MixerLine line;
  struct Case {
    uint32_t lo, hi, raw;
    uint8_t level;
  } toLevel[] = {{0, 65535, 65535, 255}, {0, 65535, 0, 0}, {100, 1100, 600, 127}, {5, 5, 5, 0}};
  for (const Case& c : toLevel) {
    line.minimum = c.lo;
    line.maximum = c.hi;
    EXPECT_EQ(CMixer::RawToLevel(line, c.raw), c.level) << c.lo << "-" << c.hi << " " << c.raw;
  }
  line.minimum = 100;
  line.maximum = 1100;
  EXPECT_EQ(CMixer::LevelToRaw(line, 255), 1100u);
  EXPECT_EQ(CMixer::LevelToRaw(line, 0), 100u);
  EXPECT_EQ(CMixer::LevelToRaw(line, 128), 100u + 1000 * 128 / 255);
  // Lines without a volume capability are not used.
  CFakeMixerDevice device;
  AddAllLines(device, 100);
  device.waveVolume = false;
  device.synthVolume = false;
  device.controls.erase(MixerComponent::CompactDisc);
  CMixer mixer(&host, &device);
  EXPECT_FALSE(mixer.HasLine(0));
  EXPECT_FALSE(mixer.HasLine(1));
  EXPECT_TRUE(mixer.HasLine(2));  // the group still has its auxiliary and digital lines
}

}  // namespace
