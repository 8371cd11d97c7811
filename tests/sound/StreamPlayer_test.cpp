// The music stream heard through the capture sink with its thread bodies stepped: seamless loops
// of whole periods, intro then loop, the reported end of a piece that does not loop, refills over
// a minute of music, the fade-in and cross-fade curves, mutes, and damaged or odd sources.
#include "sound/StreamPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/HeadlessBackend.h"
#include "sound/OggMemoryDecoder.h"
#include "sound/SoundTables.h"
#include "tests/support/SoundFilesFake.h"
#include "tests/support/SoundFixtures.h"

namespace {

constexpr uint32_t kRate = 44100;

// `frames` stereo frames of a sine with a whole number of samples per period; the right channel
// is the left one inverted, so channel mix-ups show.
std::vector<int16_t> Sine(uint32_t frames, uint32_t period, int amplitude, int phase = 0) {
  std::vector<int16_t> out(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    double v = amplitude * std::sin(2 * M_PI * ((i + phase) % period) / period);
    out[2 * i] = static_cast<int16_t>(std::lrint(v));
    out[2 * i + 1] = static_cast<int16_t>(-std::lrint(v));
  }
  return out;
}

std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    WriteLe16(&out[2 * i], static_cast<uint16_t>(samples[i]));
  return out;
}

std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples) {
  return BuildWaveImage({{"fmt ", PcmFormatBody(2, kRate, 16)}, {"data", Bytes(samples)}});
}

// An Ogg Vorbis file made by sox and oggenc, and its samples as the memory decoder gives them.
struct OggFixture {
  std::vector<uint8_t> file;
  std::vector<int16_t> pcm;
};

OggFixture MakeOgg(const std::string& name, const char* seconds, const char* tone) {
  OggFixture f;
  std::string wav = name + ".wav";
  if (MakeSoundFixture(wav, {"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", "%out", "synth",
                             seconds, "sine", tone, "vol", "0.5"})
          .empty())
    return f;
  f.file = MakeSoundFixture(
      name + ".ogg", {"oggenc", "-Q", "-q", "2", "-o", "%out", SoundFixtureDir() + "/" + wav});
  COggMemoryDecoder decoder;
  if (f.file.empty() || !decoder.Open(f.file.data(), static_cast<uint32_t>(f.file.size())))
    return f;
  std::vector<uint8_t> bytes(decoder.GetPcmSize());
  decoder.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()));
  f.pcm.resize(bytes.size() / 2);
  for (size_t i = 0; i < f.pcm.size(); ++i)
    f.pcm[i] = static_cast<int16_t>(ReadLe16(&bytes[2 * i]));
  return f;
}

// The same file cut after its header pages: it opens as Ogg Vorbis but holds no sound.
std::vector<uint8_t> HeadersOnly(const std::vector<uint8_t>& ogg) {
  size_t at = 0;
  while (at + 27 <= ogg.size() && std::memcmp(&ogg[at], "OggS", 4) == 0) {
    uint64_t granule = 0;
    for (int i = 0; i < 8; ++i) granule |= uint64_t{ogg[at + 6 + i]} << (8 * i);
    if (granule != 0) break;
    size_t segments = ogg[at + 26], body = 0;
    for (size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
    at += 27 + segments + body;
  }
  return std::vector<uint8_t>(ogg.begin(), ogg.begin() + static_cast<long>(at));
}

class StreamPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = SetPlatform(&backend);
    backend.SetTime(5000);
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    device.reset(CAudioDevice::Create(kRate));
    ASSERT_TRUE(device);
    player = std::make_unique<CStreamPlayer>();
    ASSERT_TRUE(player->Create(device.get(), kRate, 2, 16, &files, 1, false));
  }
  void TearDown() override {
    player.reset();
    device.reset();
    SetPlatform(m_old);
  }

  // Plays on for `frames` frames in chunks of `chunk`, refilling after each as the refill
  // thread would, and returns what was heard.
  std::vector<int16_t> Hear(uint32_t frames, uint32_t chunk = kRate / 4) {
    std::vector<int16_t> heard;
    heard.reserve(size_t{frames} * 2);
    while (frames > 0) {
      uint32_t n = std::min(frames, chunk);
      std::vector<int16_t> part = device->Capture(n);
      heard.insert(heard.end(), part.begin(), part.end());
      player->ServiceRefills();
      frames -= n;
    }
    return heard;
  }

  // Advances the clock to `ms` after the fade began and steps the fade thread there.
  void FadeTo(uint32_t startMs, uint32_t ms) {
    backend.SetTime(startMs + ms);
    player->StepFade(startMs + ms);
  }

  CHeadlessBackend backend;
  CPlatformBackend* m_old = nullptr;
  std::unique_ptr<CAudioDevice> device;
  CMemorySoundFiles files;
  std::unique_ptr<CStreamPlayer> player;
};

// The expected output: the intro once, then the loop part over and over.
std::vector<int16_t> Expected(const std::vector<int16_t>& intro, const std::vector<int16_t>& loop,
                              size_t samples) {
  std::vector<int16_t> out(intro.begin(),
                           intro.begin() + static_cast<long>(std::min(samples, intro.size())));
  while (out.size() < samples && !loop.empty())
    out.insert(out.end(), loop.begin(),
               loop.begin() + static_cast<long>(std::min(loop.size(), samples - out.size())));
  return out;
}

TEST_F(StreamPlayerTest, PcmPiecesLoopSeamlesslyAfterTheirIntro) {
  struct Case {
    const char* what;
    uint32_t introFrames, loopFrames;
  } cases[] = {
      {"a loop part of whole periods", 0, kRate},
      {"an intro, then the loop part", kRate * 2 + 37, kRate},
      {"a loop part shorter than a quarter wraps many times", 0, 4410},
      {"an intro longer than the buffer", kRate * 14, 3 * kRate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int16_t> intro = Sine(c.introFrames, 300, 9000, 17);
    std::vector<int16_t> loop = Sine(c.loopFrames, 100, 12000);
    files.music["INTRO.WAV"] = PcmWave(intro);
    files.music["LOOP.WAV"] = PcmWave(loop);
    ASSERT_TRUE(player->Open(c.introFrames ? "intro.wav" : nullptr, "loop.wav"));
    player->Play(0, 1);
    std::vector<int16_t> heard = Hear(kRate * 20);
    EXPECT_TRUE(Expected(intro, loop, heard.size()) == heard);
    EXPECT_TRUE(player->IsPlaying());
    player->Stop(0);
    EXPECT_FALSE(player->IsPlaying());
  }
}

TEST_F(StreamPlayerTest, OggPiecesLoopSeamlesslyAndKeepUpForAMinute) {
  OggFixture intro = MakeOgg("stream-intro", "1.3", "660");
  OggFixture loop = MakeOgg("stream-loop", "5", "440");
  ASSERT_FALSE(intro.pcm.empty());
  ASSERT_FALSE(loop.pcm.empty());
  files.music["INTRO.OGG"] = intro.file;
  files.music["LOOP.OGG"] = loop.file;
  ASSERT_TRUE(player->Open("intro.ogg", "loop.ogg"));
  player->Play(0, 1);
  // Small chunks, as the device's periods come: a refill never runs late.
  std::vector<int16_t> heard = Hear(kRate * 60, 1024);
  std::vector<int16_t> expected = Expected(intro.pcm, loop.pcm, heard.size());
  size_t firstDiff = 0;
  while (firstDiff < heard.size() && heard[firstDiff] == expected[firstDiff]) ++firstDiff;
  EXPECT_EQ(firstDiff, heard.size()) << "differs from frame " << firstDiff / 2;
}

TEST_F(StreamPlayerTest, AnOggPartIsReadInItsArchiveEntryWithoutAPackOffset) {
  OggFixture loop = MakeOgg("stream-entry", "1", "500");
  ASSERT_FALSE(loop.pcm.empty());
  // The entry lies 1000 bytes into a pack; the handle's position 0 is its first byte.
  std::string pack = SoundFixtureDir() + "/stream-entry.pack";
  {
    std::ofstream out(pack, std::ios::binary);
    std::string junk(1000, 'J');
    out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    out.write(reinterpret_cast<const char*>(loop.file.data()),
              static_cast<std::streamsize>(loop.file.size()));
    out.write(junk.data(), 64);
  }
  files.musicOnDisk["BGM.OGG"] = {pack, 1000, loop.file.size()};
  ASSERT_TRUE(player->Open(nullptr, "bgm.ogg"));
  player->Play(0, 1);
  std::vector<int16_t> heard = Hear(kRate * 3);
  EXPECT_TRUE(Expected({}, loop.pcm, heard.size()) == heard);
}

TEST_F(StreamPlayerTest, APieceThatDoesNotLoopReportsItsEndOnceHeard) {
  std::vector<int16_t> piece = Sine(kRate * 2, 100, 10000);
  files.music["ONCE.WAV"] = PcmWave(piece);
  OggFixture ogg = MakeOgg("stream-once", "2", "300");
  ASSERT_FALSE(ogg.pcm.empty());
  files.music["ONCE.OGG"] = ogg.file;
  for (const char* name : {"once.wav", "once.ogg"}) {
    SCOPED_TRACE(name);
    size_t frames = std::string(name) == "once.wav" ? piece.size() / 2 : ogg.pcm.size() / 2;
    ASSERT_TRUE(player->Open(nullptr, name));
    player->Play(0, 0);
    Hear(static_cast<uint32_t>(frames) - 64, 512);
    EXPECT_TRUE(player->IsPlaying());
    Hear(128, 128);
    EXPECT_FALSE(player->IsPlaying());
    // After its end the piece is silent, and a capture now finds no music.
    std::vector<int16_t> after = device->Capture(1000);
    EXPECT_EQ(SoundRms(after.data(), after.size()), 0.0);
    SoundSaveState state;
    player->CaptureState(state);
    EXPECT_STREQ(state.musicLoop, "");
    player->Stop(0);
  }
}

TEST_F(StreamPlayerTest, An8BitPieceEndsInSilenceNotAtTheBottomOfItsRange) {
  // Half a second of 8-bit sound around its midpoint 128; what follows it must be silence too.
  std::vector<uint8_t> samples(kRate / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = i % 50 < 25 ? 168 : 88;
  files.music["EIGHT.WAV"] =
      BuildWaveImage({{"fmt ", PcmFormatBody(1, kRate, 8)}, {"data", samples}});
  ASSERT_TRUE(player->Open(nullptr, "eight.wav"));
  player->Play(0, 0);
  std::vector<int16_t> heard = Hear(kRate * 2, 1024);
  EXPECT_NEAR(SoundRms(heard.data(), kRate), 40 / 128.0, 0.01);  // a square wave of +-40
  EXPECT_EQ(SoundRms(heard.data() + kRate + 2048, heard.size() - kRate - 2048), 0.0);
}

TEST_F(StreamPlayerTest, AnOggLoopPartThatYieldsNothingEndsInSilence) {
  OggFixture intro = MakeOgg("stream-empty-intro", "0.5", "800");
  ASSERT_FALSE(intro.pcm.empty());
  files.music["EMPTY.OGG"] = HeadersOnly(intro.file);
  files.music["INTRO.OGG"] = intro.file;
  // A loop part that holds no sound would have the refill go round for ever under the lock.
  ASSERT_TRUE(player->Open(nullptr, "empty.ogg"));
  player->Play(0, 1);
  std::vector<int16_t> heard = Hear(kRate);
  EXPECT_EQ(SoundRms(heard.data(), heard.size()), 0.0);
  EXPECT_FALSE(player->IsPlaying());
  // The intro still plays before it.
  ASSERT_TRUE(player->Open("intro.ogg", "empty.ogg"));
  player->Play(0, 1);
  heard = Hear(kRate);
  EXPECT_TRUE(
      Expected(intro.pcm, {}, intro.pcm.size()) ==
      std::vector<int16_t>(heard.begin(), heard.begin() + static_cast<long>(intro.pcm.size())));
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(StreamPlayerTest, WaveSourcesStayInsideTheirEntryAndHeader) {
  std::vector<int16_t> pcm = Sine(kRate, 100, 8000);
  std::vector<uint8_t> data = Bytes(pcm);
  // A "data" chunk that claims more than the entry holds plays what is there, then loops.
  files.music["LONG.WAV"] =
      BuildWaveImage({{"fmt ", PcmFormatBody(2, kRate, 16)}, {"data", data, 0x7FFFFFF0}});
  // So does one whose header starts late in the first 48 bytes, its size field beyond them.
  std::vector<uint8_t> longFormat = PcmFormatBody(2, kRate, 16);
  longFormat.resize(24, 0xCC);
  files.music["LATE.WAV"] = BuildWaveImage({{"fmt ", longFormat}, {"data", data}});
  for (const char* name : {"long.wav", "late.wav"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(player->Open(nullptr, name));
    player->Play(0, 1);
    std::vector<int16_t> heard = Hear(kRate * 3);
    EXPECT_TRUE(Expected({}, pcm, heard.size()) == heard);
    player->Stop(0);
  }

  struct Refused {
    const char* what;
    std::vector<uint8_t> file;
  } refused[] = {
      {"a LIST chunk pushes data past the first 48 bytes",
       BuildWaveImage({{"fmt ", PcmFormatBody(2, kRate, 16)},
                       {"LIST", std::vector<uint8_t>(20)},
                       {"data", data}})},
      {"a data chunk that starts at byte 48",
       BuildWaveImage({{"fmt ", PcmFormatBody(2, kRate, 16)},
                       {"fact", std::vector<uint8_t>(4)},
                       {"data", data}})},
      {"no fmt before data",
       BuildWaveImage({{"data", data}, {"fmt ", PcmFormatBody(2, kRate, 16)}})},
      {"shorter than a RIFF header", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A'}},
      {"neither Ogg nor WAVE", std::vector<uint8_t>(4000, 0x55)},
      {"a rate no music has (a buffer of gigabytes)",
       BuildWaveImage({{"fmt ", PcmFormatBody(2, 50000000, 16)}, {"data", data}})},
      {"an intro of another format", {}},
  };
  files.music["OTHER.WAV"] =
      BuildWaveImage({{"fmt ", PcmFormatBody(1, 22050, 16)}, {"data", data}});
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    bool intro = r.file.empty();
    if (!intro) files.music["BAD.WAV"] = r.file;
    int closes = files.musicCloses;
    EXPECT_FALSE(player->Open(intro ? "other.wav" : nullptr, intro ? "long.wav" : "bad.wav"));
    EXPECT_GT(files.musicCloses, closes);  // what was opened is closed again
    player->Play(0, 1);
    EXPECT_FALSE(player->IsPlaying());
  }
  EXPECT_FALSE(player->Open(nullptr, ""));
  EXPECT_FALSE(player->Open(nullptr, "missing.wav"));
}

TEST_F(StreamPlayerTest, FadeInRisesAlongTheCurveWhileTheOldPieceFalls) {
  files.music["A.WAV"] = PcmWave(Sine(kRate * 4, 100, 8000));
  files.music["B.WAV"] = PcmWave(Sine(kRate * 4, 50, 8000));
  player->SetVolume(-1000);
  ASSERT_TRUE(player->Open(nullptr, "a.wav"));
  player->Play(0, 1);
  CAudioBuffer* oldBuffer = player->GetChannelBuffer(player->GetCurrentIndex());
  EXPECT_EQ(oldBuffer->GetVolume(), -1000);
  ASSERT_TRUE(player->Open(nullptr, "b.wav"));
  uint32_t start = backend.GetTimeMs();
  player->Play(2000, 1);
  CAudioBuffer* newBuffer = player->GetChannelBuffer(player->GetCurrentIndex());
  ASSERT_NE(newBuffer, oldBuffer);
  EXPECT_EQ(newBuffer->GetVolume(), kVolumeSilent);
  for (uint32_t t = 40; t < 2000; t += 40) {
    FadeTo(start, t);
    ASSERT_EQ(newBuffer->GetVolume(), CurveFadeVolume(static_cast<int>(t * 499 / 2000), -1000))
        << t;
    int32_t falling = (SoundFadeCurve[(2000 - t) * 499 / 2000] + 10000) * 9000 / 10000 - 10000;
    ASSERT_EQ(oldBuffer->GetVolume(), falling) << t;
    ASSERT_TRUE(oldBuffer->GetStatus() != 0);
  }
  FadeTo(start, 2000);
  EXPECT_EQ(newBuffer->GetVolume(), -1000);
  EXPECT_EQ(oldBuffer->GetStatus(), 0u);  // closed at the end
  EXPECT_FALSE(player->IsFading());
  // Heard: only the new piece, at -1000 mB.
  std::vector<int16_t> heard = Hear(kRate / 2);
  EXPECT_NEAR(SoundRms(heard.data(), heard.size()),
              8000 / 32768.0 / std::sqrt(2) * std::pow(10, -0.5), 0.002);
}

TEST_F(StreamPlayerTest, StopFadesOutAndClosesAndForgetsTheNames) {
  files.music["A.WAV"] = PcmWave(Sine(kRate * 4, 100, 8000));
  ASSERT_TRUE(player->Open(nullptr, "a.wav"));
  player->Play(0, 1);
  SoundSaveState state;
  player->CaptureState(state);
  EXPECT_STREQ(state.musicLoop, "a.wav");
  EXPECT_EQ(state.musicLooping, 1);
  CAudioBuffer* buffer = player->GetChannelBuffer(player->GetCurrentIndex());
  uint32_t start = backend.GetTimeMs();
  player->Stop(1000);
  EXPECT_TRUE(player->IsFadeSignalled());
  FadeTo(start, 500);
  EXPECT_EQ(buffer->GetVolume(), SoundFadeCurve[500 * 499 / 1000]);
  EXPECT_TRUE(player->IsPlaying());
  player->CaptureState(state);
  EXPECT_STREQ(state.musicLoop, "");  // a stopping piece is not saved
  FadeTo(start, 1000);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(files.musicCloses, files.musicOpens);
}

TEST_F(StreamPlayerTest, OpenDuringACrossFadeKeepsTheNewPiece) {
  std::vector<int16_t> c = Sine(kRate * 4, 50, 9000);
  files.music["A.WAV"] = PcmWave(Sine(kRate * 4, 100, 8000));
  files.music["B.WAV"] = PcmWave(Sine(kRate * 4, 100, 8000));
  files.music["C.WAV"] = PcmWave(c);
  ASSERT_TRUE(player->Open(nullptr, "a.wav"));
  player->Play(0, 1);
  ASSERT_TRUE(player->Open(nullptr, "b.wav"));
  uint32_t start = backend.GetTimeMs();
  player->Play(2000, 1);
  FadeTo(start, 1000);
  // C takes the channel A was fading out on; the running fade must not close it.
  ASSERT_TRUE(player->Open(nullptr, "c.wav"));
  FadeTo(start, 2400);
  player->Play(0, 1);
  EXPECT_EQ(player->GetLoopName(), "c.wav");
  std::vector<int16_t> heard = Hear(kRate / 4);
  EXPECT_TRUE(Expected({}, c, heard.size()) == heard);
}

TEST_F(StreamPlayerTest, MutedMusicStaysSilentThroughPlaysAndFades) {
  files.music["A.WAV"] = PcmWave(Sine(kRate * 4, 100, 8000));
  player->SetMute(1);
  ASSERT_TRUE(player->Open(nullptr, "a.wav"));
  player->Play(0, 1);
  std::vector<int16_t> heard = Hear(kRate / 2);
  EXPECT_EQ(SoundRms(heard.data(), heard.size()), 0.0);
  ASSERT_TRUE(player->Open(nullptr, "a.wav"));
  uint32_t start = backend.GetTimeMs();
  player->Play(400, 1);
  for (uint32_t t = 40; t <= 480; t += 40) {
    FadeTo(start, t);
    heard = Hear(kRate / 25);
    ASSERT_EQ(SoundRms(heard.data(), heard.size()), 0.0) << t;
  }
  // Unmuted after the fade: the music volume again.
  player->SetVolume(-500);
  player->SetMute(0);
  EXPECT_EQ(player->GetChannelBuffer(player->GetCurrentIndex())->GetVolume(), -500);
}

TEST_F(StreamPlayerTest, RestoreOpensAndPlaysTheSavedPiece) {
  files.music["A.WAV"] = PcmWave(Sine(kRate * 4, 100, 8000));
  files.music["I.WAV"] = PcmWave(Sine(kRate, 100, 8000));
  SoundSaveState state;
  std::strcpy(state.musicIntro, "i.wav");
  std::strcpy(state.musicLoop, "a.wav");
  state.musicLooping = 1;
  player->RestoreState(state, 0);
  EXPECT_TRUE(player->IsPlaying());
  SoundSaveState again;
  player->CaptureState(again);
  EXPECT_STREQ(again.musicIntro, "i.wav");
  EXPECT_STREQ(again.musicLoop, "a.wav");
  EXPECT_EQ(again.musicLooping, 1);
}

TEST(StreamPlayerThreads, TheRefillThreadKeepsTheMusicGoingAndEndsWithThePlayer) {
  CHeadlessBackend backend;
  CPlatformBackend* old = SetPlatform(&backend);
  CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
  std::unique_ptr<CAudioDevice> device(CAudioDevice::Create(kRate));
  CMemorySoundFiles files;
  std::vector<int16_t> loop = Sine(kRate, 100, 12000);
  files.music["LOOP.WAV"] = PcmWave(loop);
  {
    CStreamPlayer player;
    ASSERT_TRUE(player.Create(device.get(), kRate, 2, 16, &files, 1, true));
    ASSERT_TRUE(player.Open(nullptr, "loop.wav"));
    player.Play(0, 1);
    std::vector<int16_t> heard;
    for (int i = 0; i < 40; ++i) {
      std::vector<int16_t> part = device->Capture(kRate / 2);
      heard.insert(heard.end(), part.begin(), part.end());
      // As the device would, give the refill thread its turn before playing on.
      while (player.IsRefillPending()) std::this_thread::yield();
    }
    EXPECT_TRUE(Expected({}, loop, heard.size()) == heard);
  }  // the threads end with the player
  SetPlatform(old);
}

}  // namespace
