// Named effects and voices through the capture sink with their fade threads stepped: eight
// overlapping plays and the ninth, curve fades, mutes, the names saved with a game, case-free
// names that leave Shift-JIS alone, and the voice's 150 ms fade-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/HeadlessBackend.h"
#include "sound/AcmMemoryDecoder.h"
#include "sound/EffectPlayer.h"
#include "sound/SoundTables.h"
#include "sound/VoicePlayer.h"
#include "tests/support/SoundFilesFake.h"
#include "tests/support/SoundFixtures.h"

namespace {

// Exercises the effect player, the voice player and the memory decoder under a clock the tests
// control. The fixture gives both players a headless platform, a capture device and an in-memory
// file table, which a test fills before it loads a name. All but one of the player tests run
// without a fade thread: they pass chosen times to StepFades or StepFade, then read buffer
// volumes, play positions or captured samples. The decoder tests at the end need no fixture and
// open wave images directly.
constexpr uint32_t kRate = 44100;

// A mono 16-bit PCM WAVE of `frames` frames at a constant level.
std::vector<uint8_t> ToneWave(uint32_t frames, int16_t level = 8000) {
  std::vector<uint8_t> pcm(frames * 2);
  // A square wave, 20 frames up and 20 down, about 1100 Hz. The default level of 8000 is roughly
  // 0.24 of full scale, well above the loudness limit used below.
  for (uint32_t i = 0; i < frames; ++i)
    WriteLe16(&pcm[2 * i], static_cast<uint16_t>(i % 40 < 20 ? level : -level));
  return BuildWaveImage({{"fmt ", PcmFormatBody(1, kRate, 16)}, {"data", pcm}});
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous platform is kept so TearDown can put it back before this backend is destroyed.
    m_old = SetPlatform(&backend);
    backend.SetTime(10000);
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    device.reset(CAudioDevice::Create(kRate));
    ASSERT_TRUE(device);
  }
  void TearDown() override {
    // The players were given the device's address, so they go first, and the platform is restored
    // last.
    effects.reset();
    voice.reset();
    device.reset();
    SetPlatform(m_old);
  }
  void MakeEffects() {
    effects = std::make_unique<CEffectPlayer>();
    // The final false leaves out the fade thread, so a fade moves only when the test steps it.
    ASSERT_TRUE(effects->Create(device.get(), &files, SoundFadeCurve, kFadeCurveLength, false));
  }
  void MakeVoice() {
    voice = std::make_unique<CVoicePlayer>();
    ASSERT_TRUE(voice->Create(device.get(), &files, SoundFadeCurve, kFadeCurveLength, false));
  }
  int32_t SlotVolume(int index, int buffer = 0) {
    // No volume the tests expect is 1, so a callback that never ran shows up as a failure.
    int32_t v = 1;
    effects->WithSlot(index, [&](CEffectSlot& s) { v = s.GetBuffer(buffer)->GetVolume(); });
    return v;
  }

  CHeadlessBackend backend;
  CPlatformBackend* m_old = nullptr;
  std::unique_ptr<CAudioDevice> device;
  CMemorySoundFiles files;
  std::unique_ptr<CEffectPlayer> effects;
  std::unique_ptr<CVoicePlayer> voice;
};

TEST_F(PlayerTest, NinePlaysOfOneEffectSoundEightTimesAndRestartTheOldest) {
  // The table is keyed by the upper-case name, while the test asks for it in lower case.
  files.effects["BELL.WAV"] = ToneWave(kRate);
  MakeEffects();
  int slot = effects->Load("bell.wav", 0);
  ASSERT_EQ(slot, 0);
  for (int n = 0; n < 8; ++n) {
    effects->Play(slot, 0, 0);
    // 441 frames at 44100 Hz are 10 ms. The bell lasts a second, so the first play is still
    // sounding after the eighth.
    device->Capture(441);  // 10 ms apart
  }
  effects->WithSlot(slot, [](CEffectSlot& s) {
    for (int i = 0; i < 8; ++i) ASSERT_NE(s.GetBuffer(i)->GetStatus(), 0u) << i;
  });
  effects->Play(slot, 0, 0);
  effects->WithSlot(slot, [](CEffectSlot& s) {
    uint32_t first = 1, second = 0;
    s.GetBuffer(0)->GetCurrentPosition(&first, nullptr);
    s.GetBuffer(1)->GetCurrentPosition(&second, nullptr);
    EXPECT_EQ(first, 0u);  // the ninth play restarted buffer 0
    // Buffer 1 started after the first capture and has played through the other seven: 441 frames
    // of 2 bytes, 7 times, is 6174.
    EXPECT_EQ(second, 441u * 2 * 7);
  });
  // One decode for all of them.
  EXPECT_EQ(files.effectLoads["BELL.WAV"], 1);
  // The same name in another case finds its slot again, even with a different second argument, and
  // loads nothing.
  EXPECT_EQ(effects->Load("BELL.wav", 1), slot);
  EXPECT_EQ(files.effectLoads["BELL.WAV"], 1);
}

TEST_F(PlayerTest, EffectFadesFollowTheCurve) {
  files.effects["RAIN.WAV"] = ToneWave(kRate * 3);
  MakeEffects();
  effects->SetVolume(-600);
  int slot = effects->Load("rain.wav", 0);
  uint32_t start = backend.GetTimeMs();
  effects->Play(slot, 1, 1000);
  EXPECT_EQ(SlotVolume(slot), kVolumeSilent);
  for (uint32_t t = 40; t < 1000; t += 40) {
    ASSERT_EQ(effects->StepFades(start + t), CEffectPlayer::kFadeStepMs);
    // The curve index grows with the elapsed time: 40 ms gives 40 x 499 / 1000 = 19, and 960 ms
    // gives 479.
    ASSERT_EQ(SlotVolume(slot), CurveFadeVolume(static_cast<int>(t * 499 / 1000), -600)) << t;
  }
  // An infinite wait means that no fade is left to step.
  EXPECT_EQ(effects->StepFades(start + 1000), kWaitInfinite);
  EXPECT_EQ(SlotVolume(slot), -600);
  EXPECT_EQ(effects->StepFades(start + 5000), kWaitInfinite);
  EXPECT_EQ(SlotVolume(slot), -600);  // and stays there

  // Stop gets no time argument and starts its fade at the platform clock, so the clock is moved
  // first.
  backend.SetTime(start + 2000);
  effects->Stop(slot, 500);
  EXPECT_FALSE(effects->IsSlotPlaying(slot));  // a stopping effect no longer counts
  effects->StepFades(start + 2250);
  // Half way through, the index is 249. The curve value is scaled into the range from silence to
  // the set volume: with -600, a curve value of -2000 becomes 8000 x 9400 / 10000 - 10000 = -2480.
  EXPECT_EQ(SlotVolume(slot), (SoundFadeCurve[250 * 499 / 500] + 10000) * 9400 / 10000 - 10000);
  effects->StepFades(start + 2500);
  effects->WithSlot(slot, [](CEffectSlot& s) { EXPECT_EQ(s.GetBuffer(0)->GetStatus(), 0u); });
}

TEST_F(PlayerTest, MutedEffectsStaySilentAndComeBackAtTheirVolume) {
  files.effects["A.WAV"] = ToneWave(kRate);
  files.effects["B.WAV"] = ToneWave(kRate);
  MakeEffects();
  effects->SetVolume(-300);
  effects->SetMute(1);
  int a = effects->Load("a.wav", 0);
  effects->Play(a, 1, 0);
  int b = effects->Load("b.wav", 0);
  uint32_t start = backend.GetTimeMs();
  effects->Play(b, 1, 400);
  // The steps run past the end of the 400 ms fade, so it finishes while muted and must not make
  // itself heard.
  for (uint32_t t = 0; t <= 440; t += 40) {
    effects->StepFades(start + t);
    std::vector<int16_t> heard = device->Capture(441);
    ASSERT_EQ(SoundRms(heard.data(), heard.size()), 0.0) << t;
  }
  effects->SetMute(0);
  EXPECT_EQ(SlotVolume(a), -300);
  // The fade of this effect ended under the mute, yet unmuting brings it to the full set volume.
  EXPECT_EQ(SlotVolume(b), -300);
  // A fade running at unmute keeps its own course: muting it mid-fade silences it at once.
  effects->Stop(a, 400);
  effects->SetMute(1);
  effects->StepFades(start + 1000);
  EXPECT_EQ(SlotVolume(a), kVolumeSilent);
}

TEST_F(PlayerTest, SavedLoopingNamesLeaveOutFadingAndOversizedOnes) {
  std::string longName(300, 'L');
  for (const std::string& n : std::vector<std::string>{"RAIN.WAV", "WIND.WAV", "FIRE.WAV",
                                                       "ONCE.WAV", longName, longName + "2"})
    files.effects[n] = ToneWave(kRate);
  MakeEffects();
  for (const char* n : {"rain.wav", "wind.wav", "fire.wav"})
    effects->Play(effects->Load(n, 0), 1, 0);
  effects->Play(effects->Load("once.wav", 0), 0, 0);
  // WIND still sounds during its fade-out but is already on its way to stopping, so it is not
  // saved.
  effects->Stop(effects->FindSlot("WIND.wav"), 1000);
  SoundSaveState state;
  effects->CaptureLoopingNames(state);
  // The names are stored as the caller spelled them, in slot order. Two names of 8 letters with a
  // NUL each, and one closing NUL, make the 19 bytes.
  EXPECT_EQ(std::memcmp(state.loopingEffects, "rain.wav\0fire.wav\0\0", 19), 0);
  // Names are kept whole; one that would not fit with its NULs is left out.
  effects->Play(effects->Load(longName.c_str(), 0), 1, 0);
  effects->Play(effects->Load((longName + "2").c_str(), 0), 1, 0);
  effects->CaptureLoopingNames(state);
  size_t at = 0;
  std::vector<std::string> names;
  // An empty name ends the list. Here rain.wav starts at 0, the 300-letter name at 9 and fire.wav
  // at 310.
  while (state.loopingEffects[at]) {
    names.emplace_back(state.loopingEffects + at);
    at += names.back().size() + 1;
  }
  // The first long name took the slot WIND left; the second would not fit.
  EXPECT_EQ(names, (std::vector<std::string>{"rain.wav", longName, "fire.wav"}));
  EXPECT_EQ(state.loopingEffects[at], 0);
  EXPECT_GE(effects->FindSlot(longName.c_str()), 0);

  // A game loaded later plays them again, looping.
  effects->StopAll(0);
  EXPECT_FALSE(effects->IsSlotPlaying(effects->FindSlot("rain.wav")));
  effects->ReplayLoopingNames(state, 0);
  effects->WithSlot(effects->FindSlot("FIRE.WAV"),
                    [](CEffectSlot& s) { EXPECT_TRUE(s.IsLoopingPlaying()); });
  EXPECT_TRUE(effects->IsSlotPlaying(effects->FindSlot(longName.c_str())));
}

TEST_F(PlayerTest, EffectNamesFoldAsciiLettersOnly) {
  // Two Shift-JIS names that differ only in a trail byte an ASCII fold would merge.
  const char* upper = "\x83\x41.wav";  // trail byte 'A'
  const char* lower = "\x83\x61.wav";  // trail byte 'a'
  // Only the extension is in upper case here; the trail byte stays as the caller wrote it.
  files.effects["\x83\x41.WAV"] = ToneWave(100);
  files.effects["\x83\x61.WAV"] = ToneWave(100);
  MakeEffects();
  int a = effects->Load(upper, 0);
  // Keeps the first slot busy. An idle slot would be reused for the second name, and the two
  // indices would then be equal even with the names kept apart.
  effects->Play(a, 1, 0);
  int b = effects->Load(lower, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(effects->FindSlot("\x83\x41.WAV"), a);
  EXPECT_TRUE(SameSoundName("Se01.Wav", "SE01.WAV"));
  EXPECT_FALSE(SameSoundName("SE01.WAV", "SE01.WA"));
}

TEST_F(PlayerTest, SlotsAreReusedButResidentOnesKeepTheirSound) {
  for (const char* n : {"A.WAV", "B.WAV", "C.WAV", "UI.WAV"}) files.effects[n] = ToneWave(4410);
  MakeEffects();
  // The 1 marks the sound as resident, so its slot is not given to another name even while idle.
  int ui = effects->Load("ui.wav", 1);
  int a = effects->Load("a.wav", 0);
  effects->Play(a, 1, 0);
  // The first slot that is neither resident nor playing takes a new name.
  int b = effects->Load("b.wav", 0);
  EXPECT_EQ(effects->GetSlotCount(), 3u);
  int c = effects->Load("c.wav", 0);
  // b.wav was loaded but never played, so its slot is free for the next name and the old name is
  // forgotten.
  EXPECT_EQ(c, b);
  EXPECT_EQ(effects->FindSlot("b.wav"), -1);
  EXPECT_EQ(effects->FindSlot("ui.wav"), ui);
  // StopAll leaves the interface sound alone.
  effects->Play(ui, 1, 0);
  effects->StopAll(0);
  EXPECT_TRUE(effects->IsSlotPlaying(ui));
  EXPECT_FALSE(effects->IsSlotPlaying(a));
  // A slot reused while fading out does not carry that fade into its new sound.
  effects->Play(a, 1, 0);
  uint32_t start = backend.GetTimeMs();
  // From here the slot counts as not playing, so the next load may take it although its fade has
  // not finished.
  effects->Stop(a, 1000);
  int d = effects->Load("b.wav", 0);
  ASSERT_EQ(d, a);
  effects->Play(d, 1, 0);
  // This time is past the end of the old 1000 ms fade; if that fade were still attached, it would
  // stop the new sound here.
  effects->StepFades(start + 2000);
  EXPECT_TRUE(effects->IsSlotPlaying(d));
  // Missing or undecodable files give -1, and -1 plays nothing.
  files.effects["JUNK.WAV"] = std::vector<uint8_t>(100, 7);
  EXPECT_EQ(effects->Load("junk.wav", 0), -1);
  EXPECT_EQ(effects->Load("none.wav", 0), -1);
  effects->Play(-1, 0, 0);
  effects->Stop(-1, 0);
}

TEST_F(PlayerTest, TheEffectFadeThreadAndTheGameThreadShareTheSlotList) {
  files.effects["X.WAV"] = ToneWave(441);
  MakeEffects();
  effects.reset(new CEffectPlayer);
  // The true starts the real fade thread, which now runs beside the loads and plays below.
  ASSERT_TRUE(effects->Create(device.get(), &files, SoundFadeCurve, kFadeCurveLength, true));
  // The list grows while the fade thread walks it; each new slot starts a fade.
  for (int i = 0; i < 200; ++i) {
    std::string name = "N" + std::to_string(i) + ".WAV";
    files.effects[name] = files.effects["X.WAV"];
    int slot = effects->Load(name.c_str(), 0);
    effects->Play(slot, 1, 50);
    // Every third slot, 67 of the 200, is stopped and may be reused once for each stop. The others
    // loop on, so at least 133 slots must exist at the end.
    if (i % 3 == 0) effects->Stop(slot, 30);
  }
  EXPECT_GT(effects->GetSlotCount(), 100u);  // slots fading out were reused
  effects.reset();                           // ends the thread
}

TEST_F(PlayerTest, AVoiceStopFadesOutOver150MsAndEndsAtOnce) {
  // The bytes are a WAVE image in spite of the name, so the extension does not decide how a voice
  // is decoded.
  files.voices["V001.OGG"] = ToneWave(kRate * 2);
  MakeVoice();
  voice->SetVolume(-400);
  voice->Play("v001.ogg");
  ASSERT_TRUE(voice->IsPlaying());
  CAudioBuffer* buffer = voice->GetBuffer();
  EXPECT_EQ(buffer->GetVolume(), -400);
  uint32_t start = backend.GetTimeMs();
  voice->Stop();
  // The voice counts as ended at once, though its buffer sounds until the fade is over.
  EXPECT_FALSE(voice->IsPlaying());
  for (uint32_t t = 0; t < 150; t += 5) {
    ASSERT_EQ(voice->StepFade(start + t), CVoicePlayer::kFadeStepMs);
    // The curve is walked backwards: index 499 at 0 ms, 249 at 75 ms and 16 at 145 ms, scaled to
    // the set volume of -400.
    int32_t expected = (SoundFadeCurve[499 * (150 - t) / 150] + 10000) * 9600 / 10000 - 10000;
    ASSERT_EQ(buffer->GetVolume(), expected) << t;
  }
  EXPECT_EQ(voice->StepFade(start + 150), kWaitInfinite);
  EXPECT_EQ(buffer->GetStatus(), 0u);
  // The next voice replaces it; a missing one plays nothing.
  voice->Play("v001.ogg");
  EXPECT_TRUE(voice->IsPlaying());
  voice->Play("none.ogg");
  EXPECT_FALSE(voice->IsPlaying());
  // A failed Play drops the old buffer too, so a pointer from GetBuffer must not be kept across a
  // Play.
  EXPECT_EQ(voice->GetBuffer(), nullptr);
}

TEST_F(PlayerTest, AMutedVoiceIsSilentAndAVoicePlaysOnce) {
  files.voices["V.WAV"] = ToneWave(4410);
  MakeVoice();
  voice->SetMute(1);
  voice->Play("v.wav");
  // The muted voice keeps running: 2000 of its 4410 frames pass here, and the next 1000 are heard
  // after unmuting.
  std::vector<int16_t> heard = device->Capture(2000);
  EXPECT_EQ(SoundRms(heard.data(), heard.size()), 0.0);
  voice->SetMute(0);
  heard = device->Capture(1000);
  EXPECT_GT(SoundRms(heard.data(), heard.size()), 0.1);
  device->Capture(4410);
  EXPECT_FALSE(voice->IsPlaying());  // played once, to its end
}

TEST(WaveDecoder, TheLastFormatAndDataChunksAreTakenWithinTheBlock) {
  std::vector<uint8_t> pcm = {1, 0, 2, 0, 3, 0, 4, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool opens;
    // The size counts only what the block holds: the chunk that claims 1 << 30 bytes but carries 8
    // gives 8.
    uint32_t bytes;
  } cases[] = {
      {"plain PCM", BuildWaveImage({{"fmt ", PcmFormatBody(1, 8000, 16)}, {"data", pcm}}), true, 8},
      {"the last data chunk wins",
       BuildWaveImage({{"fmt ", PcmFormatBody(1, 8000, 16)}, {"data", {9, 9}}, {"data", pcm}}),
       true, 8},
      {"a data chunk cut by the end of the block",
       BuildWaveImage({{"fmt ", PcmFormatBody(1, 8000, 16)}, {"data", pcm, 1 << 30}}), true, 8},
      {"no data", BuildWaveImage({{"fmt ", PcmFormatBody(1, 8000, 16)}}), false, 0},
      {"no fmt", BuildWaveImage({{"data", pcm}}), false, 0},
      {"not RIFF", std::vector<uint8_t>(40, 0), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAcmMemoryDecoder decoder;
    ASSERT_EQ(decoder.Open(c.file.data(), static_cast<uint32_t>(c.file.size())), c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(decoder.GetPcmSize(), c.bytes);
    // Four spare bytes filled with 0xEE, so the zero checked after the sound can only have been
    // written by Decode.
    std::vector<uint8_t> out(c.bytes + 4, 0xEE);
    EXPECT_TRUE(decoder.Decode(out.data(), static_cast<uint32_t>(out.size())));
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin()));
    EXPECT_EQ(out[c.bytes], 0);  // what the file lacks is silent
  }
}

TEST(WaveDecoder, ImaAdpcmEffectsDecodeAsTheConverterDoes) {
  std::vector<uint8_t> ima =
      MakeSoundFixture("effect-ima.wav", {"sox", "-n", "-r", "22050", "-c", "1", "-e", "ima-adpcm",
                                          "%out", "synth", "0.3", "sine", "900"});
  ASSERT_FALSE(ima.empty());
  std::vector<int16_t> expected = WavePcm16(MakeSoundFixture(
      "effect-ima-sox16.wav",
      {"sox", SoundFixtureDir() + "/effect-ima.wav", "-e", "signed-integer", "-b", "16", "%out"}));
  CAcmMemoryDecoder decoder;
  ASSERT_TRUE(decoder.Open(ima.data(), static_cast<uint32_t>(ima.size())));
  EXPECT_EQ(decoder.GetFormat()->bitsPerSample, 16);
  std::vector<uint8_t> out(decoder.GetPcmSize());
  ASSERT_TRUE(decoder.Decode(out.data(), static_cast<uint32_t>(out.size())));
  // The decoder may come out up to 1024 samples short of the reference; the comparison then covers
  // the part both have.
  ASSERT_GE(out.size() / 2, expected.size() - 1024);
  size_t n = std::min(out.size() / 2, expected.size());
  int worst = 0;
  for (size_t i = 0; i < n; ++i)
    worst = std::max(worst, std::abs(static_cast<int16_t>(ReadLe16(&out[2 * i])) - expected[i]));
  // A difference of up to 2 is accepted here, while the channel load of an ADPCM file has to match
  // sox exactly.
  EXPECT_LE(worst, 2);
}

}  // namespace
