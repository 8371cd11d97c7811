// The players behind the sound manager's channels: the voice channel's own rows, the music
// channel's end, volumes and mutes through the master percentages, the saved state of music
// and looping effects, and volumes reapplied after the window was activated again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/HeadlessBackend.h"
#include "sound/AudioSystem.h"
#include "sound/SoundManager.h"
#include "sound/SoundTables.h"
#include "tests/support/SoundFilesFake.h"
#include "tests/support/SoundFixtures.h"

namespace {

// Runs the whole audio system on a headless platform, a capture sink and sound files held in
// memory, and checks how channel numbers reach the players behind them: 32 the voice, 33 the
// music, and an effect channel's volume the named effects. The sounds are square waves with an RMS
// of 0.5, so a measured level shows the volume directly. The tests step the players by hand: Heard
// plays frames and At moves the time, and both finish with StepPlayers, where the players catch
// up.
std::vector<uint8_t> SquareWave(uint32_t frames, uint16_t channels = 1) {
  std::vector<uint8_t> pcm(frames * 2 * channels);
  // Counts samples, not frames: in stereo the sign flips after 25 frames, but the magnitude and so
  // the RMS stay the same.
  for (uint32_t i = 0; i < frames * channels; ++i)
    WriteLe16(&pcm[2 * i], static_cast<uint16_t>((i / 50) % 2 ? 16384 : -16384));
  return BuildWaveImage({{"fmt ", PcmFormatBody(channels, 44100, 16)}, {"data", pcm}});
}

class SoundPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = SetPlatform(&backend);
    backend.SetTime(host.now);
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    audio = std::make_unique<CAudioSystem>(&host, &files, false);
    ASSERT_EQ(audio->Init(nullptr), 0);
    sound = audio->GetSoundManager();
    ASSERT_NE(sound->GetStreamPlayer(), nullptr);
    device = sound->GetDevice();
  }
  void TearDown() override {
    // The audio system has to go while the test's platform is still set, so its shutdown does not
    // run against the restored one.
    audio.reset();
    SetPlatform(m_old);
  }
  void At(uint32_t ms) {
    // The host and the platform each keep a clock; both are set before the step, so the players
    // see one time wherever they ask.
    host.now = ms;
    backend.SetTime(ms);
    sound->StepPlayers(ms);
  }
  double Heard(uint32_t frames = 4410) {
    // Capturing moves the play positions but not the clocks. The step after it uses the unchanged
    // time, so long captures do not advance a fade.
    std::vector<int16_t> out = device->Capture(frames);
    sound->StepPlayers(host.now);
    return SoundRms(out.data(), out.size());
  }

  CHeadlessBackend backend;
  CPlatformBackend* m_old = nullptr;
  CTestSoundHost host;
  CMemorySoundFiles files;
  std::unique_ptr<CAudioSystem> audio;
  CSoundManager* sound = nullptr;
  CAudioDevice* device = nullptr;
};

TEST_F(SoundPlayersTest, TheVoiceChannelsOwnRowsPlayAtTheVoiceVolumeAndFade) {
  std::vector<uint8_t> file = SquareWave(44100 * 3);
  ASSERT_EQ(audio->LoadSound(file.data(), static_cast<uint32_t>(file.size()), 32), 1);
  host.voiceMaster = 50;
  sound->SetChannelVolume(32, 255);
  sound->Play(32, 0, 0);
  EXPECT_TRUE(sound->IsPlaying(32));
  // Play was given no wait flag, yet a playing voice channel counts as a sound to wait for.
  EXPECT_TRUE(sound->IsWaitSoundPlaying());
  // Level 255 at a voice master of 50 becomes 127, which the table puts at -1000.
  EXPECT_EQ(sound->GetRowBuffer(32, 1)->GetVolume(), -1000);
  EXPECT_NEAR(Heard(), 0.5 * std::pow(10.0, -0.5), 0.002);
  sound->SetVoiceMute(1);
  EXPECT_EQ(Heard(), 0.0);
  sound->SetVoiceMute(0);
  // A fade of the voice channel starts from its level instead of cutting it off.
  host.voiceMaster = 100;
  sound->SetChannelVolume(32, 200);
  ASSERT_TRUE(sound->FadeOutChannel(32, 1000));
  // The host's clock stands still here, and the fade is carried on by the time passed in: half of
  // 1000 ms takes level 200 down to 100.
  sound->UpdateFades(host.now + 500);
  EXPECT_EQ(sound->GetRowBuffer(32, 1)->GetVolume(), MillibelVolumeTable[100]);
  EXPECT_TRUE(sound->IsPlaying(32));
  sound->UpdateFades(host.now + 1000);
  EXPECT_FALSE(sound->IsPlaying(32));
  EXPECT_EQ(host.states[32], 0);
  // Released, the rows are gone and nothing plays.
  sound->Play(32, 0, 0);
  sound->ReleaseChannel(32);
  EXPECT_FALSE(sound->IsPlaying(32));
  EXPECT_EQ(sound->GetRowBuffer(32, 0), nullptr);
}

TEST_F(SoundPlayersTest, NamedVoicesAndEffectsFollowTheirChannelsVolumes) {
  files.voices["V1.WAV"] = SquareWave(44100);
  files.effects["SE.WAV"] = SquareWave(44100);
  host.effectMaster = 50;
  sound->SetChannelVolume(0, 255);  // effect channels set the effect player's volume
  sound->PlayEffect("se.wav", 1, 0);
  EXPECT_NEAR(Heard(), 0.5 * std::pow(10.0, -0.5), 0.002);
  sound->SetEffectMute(1);
  EXPECT_EQ(Heard(), 0.0);
  sound->SetEffectMute(0);
  // The effect was started as "se.wav"; names match without regard to case.
  sound->StopEffect("SE.WAV", 0);
  EXPECT_EQ(Heard(), 0.0);
  sound->SetChannelVolume(32, 128);
  sound->PlayVoice("v1.wav");
  EXPECT_TRUE(sound->IsPlaying(32));
  EXPECT_NEAR(Heard(), 0.5 * std::pow(10.0, -992 / 2000.0), 0.002);
  sound->StopChannel(32, 0);
  EXPECT_FALSE(sound->IsPlaying(32));  // at once, while it fades out
  // The channel already reports idle, but the voice's short fade still has to be stepped to its
  // end before the output is silent.
  At(host.now + 200);
  EXPECT_EQ(Heard(), 0.0);
}

TEST_F(SoundPlayersTest, MusicPlaysThroughChannel33AndItsEndIsSeen) {
  files.music["BGM.WAV"] = SquareWave(44100 * 2, 2);
  // Music is loaded by name, with no data passed. The cast picks the CFile overload, since a bare
  // nullptr would fit the byte pointer as well.
  ASSERT_TRUE(sound->LoadChannel(static_cast<CFile*>(nullptr), 0, 33, "bgm.wav"));
  host.musicMaster = 50;
  sound->SetChannelVolume(33, 255);
  sound->Play(33, 0, 0);
  EXPECT_EQ(sound->GetLoopFlag(33), 0);
  EXPECT_TRUE(sound->IsPlaying(33));
  EXPECT_FALSE(sound->IsWaitSoundPlaying());  // music never holds the click-wait cursor
  EXPECT_NEAR(Heard(), 0.5 * std::pow(10.0, -0.5), 0.002);
  // With the capture above this makes 26 x 4410 = 114660 frames, past the 88200 of the two-second
  // piece, so the stream has played out and a step has seen it.
  for (int i = 0; i < 25; ++i) Heard();
  EXPECT_FALSE(sound->IsPlaying(33));
  // The pending fade-in of channel 33 applies to the next play only.
  ASSERT_TRUE(sound->LoadChannel(static_cast<CFile*>(nullptr), 0, 33, "bgm.wav"));
  ASSERT_TRUE(sound->FadeInChannel(33, 1000));
  sound->Play(33, 1, 0);
  EXPECT_TRUE(sound->GetStreamPlayer()->IsFading());
  // A name that cannot be opened makes the load itself fail, before any play.
  EXPECT_FALSE(sound->LoadChannel(static_cast<CFile*>(nullptr), 0, 33, "missing.wav"));
  sound->StopChannel(33, 0);
  EXPECT_FALSE(sound->IsPlaying(33));
}

TEST_F(SoundPlayersTest, TheSavedStateHoldsTheMusicAndLoopingEffects) {
  files.music["BGM.WAV"] = SquareWave(44100 * 2, 2);
  files.effects["RAIN.WAV"] = SquareWave(4410);
  files.effects["BELL.WAV"] = SquareWave(4410);
  ASSERT_TRUE(sound->LoadChannel(static_cast<CFile*>(nullptr), 0, 33, "bgm.wav"));
  sound->Play(33, 1, 0);
  sound->PlayEffect("rain.wav", 1, 0);
  sound->PlayEffect("bell.wav", 0, 0);
  sound->CaptureSoundState();
  uint8_t bytes[641];
  ASSERT_TRUE(sound->WriteSoundState(bytes, sizeof bytes));
  EXPECT_STREQ(reinterpret_cast<char*>(bytes + 64), "bgm.wav");
  EXPECT_EQ(bytes[128], 1);
  // Comparing ten bytes covers the name, its terminator and the empty name that ends the list.
  // This shows that the bell, which does not loop, was left out.
  EXPECT_EQ(std::memcmp(bytes + 129, "rain.wav\0\0", 10), 0);

  // The state was written out before this point; stopping everything first means that what plays
  // after the restore can come only from the saved bytes.
  sound->StopAllChannels(0);
  sound->StopAllEffects(0);
  EXPECT_FALSE(sound->IsPlaying(33));
  ASSERT_TRUE(sound->ReadSoundState(bytes, sizeof bytes));
  sound->RestoreSoundState(0);
  EXPECT_TRUE(sound->IsPlaying(33));
  // FindSlot gives a negative number for a name without a slot, so the slot is checked before it
  // is used as an index below.
  EXPECT_EQ(sound->GetEffectPlayer()->FindSlot("rain.wav") >= 0, true);
  EXPECT_TRUE(
      sound->GetEffectPlayer()->IsSlotPlaying(sound->GetEffectPlayer()->FindSlot("RAIN.WAV")));
}

TEST_F(SoundPlayersTest, ReapplyingVolumesPutsBackWhatTheWindowSet) {
  files.music["BGM.WAV"] = SquareWave(44100 * 2, 2);
  files.voices["V.WAV"] = SquareWave(44100);
  files.effects["SE.WAV"] = SquareWave(44100);
  ASSERT_TRUE(sound->LoadChannel(static_cast<CFile*>(nullptr), 0, 33, "bgm.wav"));
  sound->SetChannelVolume(33, 128);
  sound->Play(33, 1, 0);
  sound->SetChannelVolume(32, 64);
  sound->PlayVoice("v.wav");
  sound->SetChannelVolume(0, 200);
  sound->PlayEffect("se.wav", 1, 0);
  // Something outside changed the buffers' volumes (as a system would on deactivation).
  CStreamPlayer* stream = sound->GetStreamPlayer();
  CAudioBuffer* music = stream->GetChannelBuffer(stream->GetCurrentIndex());
  music->SetVolume(-9000);
  sound->GetVoicePlayer()->GetBuffer()->SetVolume(-9000);
  sound->GetEffectPlayer()->WithSlot(0, [](CEffectSlot& s) { s.SetVolume(-9000); });
  // Each player must return to the level its own channel was given: 128 is -992 for music, 64 is
  // -1984 for the voice and 200 is -430 for effects.
  sound->ReapplyVolumes();
  EXPECT_EQ(music->GetVolume(), MillibelVolumeTable[128]);
  EXPECT_EQ(sound->GetVoicePlayer()->GetBuffer()->GetVolume(), MillibelVolumeTable[64]);
  // The slot is reached only inside the callback, so its volume is copied out to be compared
  // afterwards.
  int32_t effect = 0;
  sound->GetEffectPlayer()->WithSlot(0,
                                     [&](CEffectSlot& s) { effect = s.GetBuffer(0)->GetVolume(); });
  EXPECT_EQ(effect, MillibelVolumeTable[200]);
}

TEST_F(SoundPlayersTest, TheSilentBufferPlaysForAsLongAsThePlayersLive) {
  std::vector<int16_t> out = device->Capture(44100);
  EXPECT_EQ(SoundRms(out.data(), out.size()), 0.0);
  sound->Shutdown();
  EXPECT_EQ(sound->GetStreamPlayer(), nullptr);
  EXPECT_EQ(sound->GetDevice(), nullptr);
  // Requests after a shutdown do nothing.
  sound->PlayVoice("v.wav");
  sound->PlayEffect("se.wav", 0, 0);
  sound->Play(33, 1, 0);
  EXPECT_FALSE(sound->IsAnyPlaying());
  EXPECT_EQ(sound->Init(22050), 0);
  EXPECT_EQ(sound->GetSampleRate(), 22050u);
  EXPECT_NE(sound->GetStreamPlayer(), nullptr);
}

}  // namespace
