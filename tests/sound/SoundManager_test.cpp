// The 41 channels through the capture sink: levels and master percentages as heard, mutes,
// linear fades on the host's clock, the rotation over a channel's rows, and the saved state.
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "sound/SoundTables.h"
#include "tests/support/SoundFixtures.h"

namespace {

// Checks the millibel and fade tables by themselves, then drives a sound manager whose output goes
// to a capture sink, so the samples can be read back and measured. The fixture loads a square wave
// of half full scale, and a volume of v millibels must then be heard as an RMS of 0.5 x 10^(v /
// 2000). Two things move separately: capturing frames advances the play positions, while a fade
// advances by the times handed to UpdateFades, counted from host.now when it was requested.
TEST(SoundTables, LevelTableFollowsItsAnchorsAndInterpolation) {
  struct {
    int level;
    int32_t mB;
  } fixed[] = {{0, -10000}, {1, -7000},  {3, -6000},  {7, -5000},   {15, -4000},
               {16, -3938}, {31, -3000}, {63, -2000}, {127, -1000}, {128, -992},
               {147, -843}, {218, -290}, {255, 0}};
  for (const auto& f : fixed) EXPECT_EQ(MillibelVolumeTable[f.level], f.mB) << f.level;
  // Anchors sit at 2^k - 1, and a level between two of them lies on the straight line joining
  // their values. Levels 147 and 218 are skipped because the table holds -843 and -290 there,
  // while the line rounds to -844 and -289.
  for (int l = 2; l < 255; ++l) {
    if (l == 147 || l == 218) continue;
    int k = 0;
    while ((1 << (k + 1)) - 1 < l) ++k;
    int lo = (1 << k) - 1, hi = (1 << (k + 1)) - 1;
    double exact = MillibelVolumeTable[lo] +
                   double(MillibelVolumeTable[hi] - MillibelVolumeTable[lo]) * (l - lo) / (hi - lo);
    // Rounds to nearest, with halves going away from zero for these negative values: level 16 lies
    // at -3937.5 and the table holds -3938.
    EXPECT_EQ(MillibelVolumeTable[l], static_cast<int32_t>(std::ceil(exact - 0.5))) << l;
  }
  CVolumeTable table;
  EXPECT_EQ(table.Lookup(128), -992);
  EXPECT_EQ(table.Lookup(256 + 255), 0);
}

// The curve is 1000 x ln(i / 500) cut toward zero, so entry 250 is -693. Entry 0 has no logarithm
// and is pinned to silence; at 1, 2, 498 and 499 the formula would give -6214, -5521, -4 and -2.
TEST(SoundTables, FadeCurveIsLogarithmicWithItsFourExceptions) {
  EXPECT_EQ(SoundFadeCurve[0], -10000);
  for (int i = 3; i < 498; ++i)
    EXPECT_EQ(SoundFadeCurve[i], static_cast<int32_t>(std::trunc(1000 * std::log(i / 500.0)))) << i;
  EXPECT_EQ(SoundFadeCurve[1], -6224);
  EXPECT_EQ(SoundFadeCurve[2], -5526);
  EXPECT_EQ(SoundFadeCurve[498], -3);
  EXPECT_EQ(SoundFadeCurve[499], 0);
  EXPECT_EQ(CurveFadeVolume(499, -1500), -1500);
  EXPECT_EQ(CurveFadeVolume(0, 0), -10000);
  // (-693 + 10000) x (-1000 + 10000) / 10000 - 10000, truncated toward zero
  EXPECT_EQ(CurveFadeVolume(250, -1000), (SoundFadeCurve[250] + 10000) * 9000 / 10000 - 10000);
}

struct SoundManagerTest : ::testing::Test {
  void SetUp() override {
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    manager = std::make_unique<CSoundManager>(&host);
    ASSERT_EQ(manager->Init(44100), 0);
    device = manager->GetDevice();
  }

  // A constant-amplitude square wave, 44100 Hz mono, `seconds` long, into `channel`.
  void LoadSquare(int channel, double seconds = 1.0) {
    uint32_t frames = static_cast<uint32_t>(44100 * seconds);
    std::vector<uint8_t> pcm(frames * 2);
    // The sign flips after 50 samples, a 441 Hz wave. The magnitude stays 16384, so the RMS is 0.5
    // over any stretch captured, whole periods or not.
    for (uint32_t i = 0; i < frames; ++i)
      WriteLe16(&pcm[2 * i], static_cast<uint16_t>((i / 50) % 2 ? 16384 : -16384));
    std::vector<uint8_t> file =
        BuildWaveImage({{"fmt ", PcmFormatBody(1, 44100, 16)}, {"data", pcm}});
    ASSERT_TRUE(
        manager->LoadChannel(file.data(), static_cast<uint32_t>(file.size()), channel, "square"));
  }

  double HeardRms(uint32_t frames = 4410) {
    std::vector<int16_t> out = device->Capture(frames);
    return SoundRms(out.data(), out.size());
  }

  int32_t RowVolume(int channel, int row) {
    return manager->GetRowBuffer(channel, row)->GetVolume();
  }

  CTestSoundHost host;
  std::unique_ptr<CSoundManager> manager;
  // Borrowed from the manager and not valid after Shutdown; a test that runs Init again has to
  // fetch it anew.
  CAudioDevice* device = nullptr;
};

// An effect master of 50 turns level 255 into 127, cut from 127.5, and the table gives -1000 for
// that; rounding up to 128 would give -992.
TEST_F(SoundManagerTest, LevelsAndMasterPercentagesAreHeardAsTheTableSays) {
  LoadSquare(0);
  LoadSquare(35);
  struct Case {
    int channel;
    uint32_t master;
    uint8_t level;
    int32_t mB;
  } cases[] = {{0, 100, 255, 0},
               {0, 100, 128, -992},
               {0, 50, 255, -1000},
               {0, 100, 0, -10000},
               {35, 50, 128, -992}};  // 34-40 take no master
  for (const Case& c : cases) {
    host.effectMaster = c.master;
    manager->SetChannelVolume(c.channel, c.level);
    EXPECT_EQ(RowVolume(c.channel, 2), c.mB);
    manager->Play(c.channel, 1, 0);
    // 2000 millibels are a factor of ten in amplitude, so -1000 is a gain of 0.316 and an RMS of
    // 0.158. -10000 counts as full silence.
    double gain = c.mB == -10000 ? 0 : std::pow(10.0, c.mB / 2000.0);
    EXPECT_NEAR(HeardRms(), 0.5 * gain, 0.002) << c.channel << " " << int(c.level);
    // Ends the looping row, or the next case would hear both mixed.
    manager->StopChannel(c.channel, 0);
  }
}

TEST_F(SoundManagerTest, EffectMuteSilencesOnlyEffectChannelsAndKeepsTheLevel) {
  LoadSquare(3);
  LoadSquare(36);
  manager->SetEffectMute(1);
  manager->SetChannelVolume(3, 200);
  manager->SetChannelVolume(36, 200);
  manager->Play(3, 1, 0);
  std::vector<int16_t> out = device->Capture(2000);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  manager->Play(36, 1, 0);
  EXPECT_GT(HeardRms(), 0.1);
  manager->StopChannel(36, 0);
  manager->SetEffectMute(0);
  // Channel 3 gets no new Play: it ran on silently under the mute and is heard again at level 200,
  // which is -430 mB or an RMS of about 0.305.
  manager->SetChannelVolume(3, 200);
  EXPECT_NEAR(HeardRms(), 0.5 * std::pow(10.0, MillibelVolumeTable[200] / 2000.0), 0.002);
}

// The row counter moves on before each play, so the first play after a load uses row 1 and the
// fourth wraps to row 0.
TEST_F(SoundManagerTest, QuickPlaysRotateOverTheFourRows) {
  LoadSquare(4);
  int expected[] = {1, 2, 3, 0, 1};
  for (int n = 0; n < 5; ++n) {
    manager->Play(4, 0, 0);
    EXPECT_EQ(manager->GetCurrentRow(4), uint32_t(expected[n])) << n;
    device->Capture(441);
  }
  // Four rows sound at once; the fifth play restarted row 1 from its start.
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(manager->GetRowBuffer(4, row)->GetStatus(), kAudioStatusPlaying) << row;
  uint32_t play1, play2;
  manager->GetRowBuffer(4, 1)->GetCurrentPosition(&play1, nullptr);
  manager->GetRowBuffer(4, 2)->GetCurrentPosition(&play2, nullptr);
  // Positions are byte offsets, two to a mono frame. Row 2 began with the second play and has run
  // through four captures, 3528 bytes; row 1 has run through one since its restart, 882.
  EXPECT_EQ(play1, 441u * 2);
  EXPECT_EQ(play2, 441u * 2 * 4);
  EXPECT_EQ(manager->GetPlayPosition(4), 10u);  // row 1: 441 frames = 10 ms
  // A channel without rows plays nothing.
  manager->Play(9, 0, 0);
  EXPECT_FALSE(manager->IsPlaying(9));
}

// The level falls in a straight line, not the millibel value: from 200 over 1000 ms it is 100
// after 500 ms and 50 after 750 ms, each then looked up in the table.
TEST_F(SoundManagerTest, FadeOutIsLinearAndEndsStoppedAtTheClassLevel) {
  LoadSquare(6, 3.0);
  host.effectLevel = 180;
  manager->SetChannelVolume(6, 200);
  manager->Play(6, 1, 0);
  host.now = 5000;
  ASSERT_TRUE(manager->FadeOutChannel(6, 1000));
  EXPECT_TRUE(manager->GetFadeOutFlag(6));
  manager->UpdateFades(5500);
  EXPECT_EQ(RowVolume(6, 1), MillibelVolumeTable[100]);
  EXPECT_NEAR(HeardRms(441), 0.5 * std::pow(10.0, MillibelVolumeTable[100] / 2000.0), 0.002);
  manager->UpdateFades(5750);
  EXPECT_EQ(RowVolume(6, 1), MillibelVolumeTable[50]);
  EXPECT_TRUE(manager->IsPlaying(6));
  manager->UpdateFades(6000);
  EXPECT_FALSE(manager->IsPlaying(6));
  EXPECT_FALSE(manager->GetFadeOutFlag(6));
  EXPECT_EQ(RowVolume(6, 1), MillibelVolumeTable[180]);
  EXPECT_EQ(host.states.at(6), 0);
  // Nothing playing: no fade, and the script hears the channel is idle.
  host.states.clear();
  EXPECT_FALSE(manager->FadeOutChannel(7, 1000));
  EXPECT_EQ(host.states.at(7), 0);
}

// Level 240 over 400 ms from time 100: at 200 the level is 240 x 100 / 400 = 60, and at 400 it is
// 180.
TEST_F(SoundManagerTest, FadeInRisesLinearlyToTheTargetThenTakesTheClassLevel) {
  LoadSquare(36, 3.0);
  manager->SetChannelVolume(36, 240);
  host.now = 100;
  ASSERT_TRUE(manager->FadeInChannel(36, 400));
  EXPECT_EQ(RowVolume(36, 0), -10000);
  manager->Play(36, 0, 0);
  // A fade-in on a channel that plays changes nothing.
  EXPECT_FALSE(manager->FadeInChannel(36, 100));
  EXPECT_TRUE(manager->GetFadeInFlag(36));
  manager->UpdateFades(50);  // before the start counts as 0
  EXPECT_EQ(RowVolume(36, 1), -10000);
  manager->UpdateFades(200);
  EXPECT_EQ(RowVolume(36, 1), MillibelVolumeTable[60]);
  manager->UpdateFades(400);
  EXPECT_EQ(RowVolume(36, 1), MillibelVolumeTable[180]);
  manager->UpdateFades(500);
  EXPECT_FALSE(manager->GetFadeInFlag(36));
  EXPECT_EQ(RowVolume(36, 1), -10000);  // channel 36's class level is 0
  // 0 ms only clears the flags.
  ASSERT_TRUE(manager->FadeOutChannel(36, 1000));
  // A length of 0 is accepted although the channel plays, unlike the 100 ms fade-in above; it
  // cancels the fade-out and leaves the channel running.
  EXPECT_TRUE(manager->FadeInChannel(36, 0));
  EXPECT_FALSE(manager->GetFadeOutFlag(36));
  EXPECT_TRUE(manager->IsPlaying(36));
}

TEST_F(SoundManagerTest, WaitSoundsLoopsAndReleases) {
  LoadSquare(10, 0.5);
  LoadSquare(34, 0.5);
  manager->Play(34, 0, 1);
  EXPECT_FALSE(manager->IsWaitSoundPlaying());  // 34 never counts
  manager->Play(10, 0, 0);
  EXPECT_FALSE(manager->IsWaitSoundPlaying());
  manager->Play(10, 0, 1);
  EXPECT_TRUE(manager->IsWaitSoundPlaying());
  EXPECT_TRUE(manager->IsAnyPlaying());
  device->Capture(44100);
  EXPECT_FALSE(manager->IsAnyPlaying());
  manager->Play(10, 1, 0);
  EXPECT_EQ(manager->GetLoopFlag(10), 1);
  // Suspending stops the sound but keeps the loop flag, so resuming can start it again;
  // StopChannel with 1 clears the flag and drops the rows.
  manager->SuspendLoopingChannel(10);
  EXPECT_FALSE(manager->IsPlaying(10));
  EXPECT_EQ(manager->GetLoopFlag(10), 1);
  manager->ResumeLoopingChannel(10);
  EXPECT_TRUE(manager->IsPlaying(10));
  manager->StopChannel(10, 1);
  EXPECT_EQ(manager->GetRowBuffer(10, 0), nullptr);
  EXPECT_EQ(manager->GetLoopFlag(10), 0);
  // Channel numbers outside 0-40 are ignored.
  manager->Play(41, 0, 0);
  manager->SetChannelVolume(-1, 10);
  EXPECT_FALSE(manager->IsPlaying(99));
  EXPECT_FALSE(manager->FadeOutChannel(41, 10));
}

TEST_F(SoundManagerTest, SavedStateRoundTripsIn641BytesWithNamesTerminated) {
  EXPECT_EQ(CSoundManager::GetSoundStateSize(), 641u);
  manager->CaptureSoundState();
  std::vector<uint8_t> out(641, 0xAA);
  ASSERT_TRUE(manager->WriteSoundState(out.data(), 641));
  EXPECT_EQ(out, std::vector<uint8_t>(641, 0));  // nothing plays: empty names, loop flag 0
  EXPECT_FALSE(manager->WriteSoundState(out.data(), 640));

  std::vector<uint8_t> saved(641, 0);
  std::memcpy(&saved[0], "BGM01_A", 7);
  std::memcpy(&saved[64], "BGM01_B", 7);
  saved[128] = 1;
  // Two names with their zeros take 16 bytes; the 17th is the literal's own terminator, the empty
  // name that ends the list.
  std::memcpy(&saved[129], "SE_RAIN\0SE_WIND\0", 17);
  ASSERT_TRUE(manager->ReadSoundState(saved.data(), 641));
  ASSERT_TRUE(manager->WriteSoundState(out.data(), 641));
  EXPECT_EQ(out, saved);
  EXPECT_STREQ(manager->GetSoundState().musicLoop, "BGM01_B");

  // With no zero byte in the input, reading has to end the names itself. A 64-byte name keeps 63
  // characters, and the 512-byte list gives up two bytes, one to end its last name and one for the
  // empty name. Surplus input is accepted, one byte too few is not.
  std::vector<uint8_t> damaged(700, 'X');
  ASSERT_TRUE(manager->ReadSoundState(damaged.data(), 700));
  const SoundSaveState& s = manager->GetSoundState();
  EXPECT_EQ(std::strlen(s.musicIntro), 63u);
  EXPECT_EQ(std::strlen(s.musicLoop), 63u);
  EXPECT_EQ(std::strlen(s.loopingEffects), 510u);
  EXPECT_EQ(s.loopingEffects[511], 0);  // the list ends with an empty name
  EXPECT_FALSE(manager->ReadSoundState(damaged.data(), 640));
}

TEST_F(SoundManagerTest, ShutdownReleasesEverythingAndInitRunsAgain) {
  LoadSquare(0);
  manager->Play(0, 1, 0);
  manager->Shutdown();
  EXPECT_EQ(manager->GetDevice(), nullptr);
  EXPECT_EQ(manager->GetRowBuffer(0, 0), nullptr);
  manager->Play(0, 1, 0);
  EXPECT_FALSE(manager->IsPlaying(0));
  ASSERT_EQ(manager->Init(22050), 0);
  device = manager->GetDevice();
  EXPECT_EQ(device->GetRate(), 22050u);
  LoadSquare(0);
  manager->Play(0, 0, 0);
  // No level is set after the second Init, so the reloaded channel has to start near full volume.
  EXPECT_GT(HeardRms(), 0.4);
}

}  // namespace
