// Loading whole sound files into channels: PCM WAVE in its usual forms, IMA ADPCM and Ogg
// Vorbis, made by sox and oggenc; and what happens to refused files.
#include "sound/AudioSystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/SoundFixtures.h"

namespace {

// Loads complete sound files through the audio system, then reads the PCM back from the channel's
// row buffers and compares it with bytes taken from the file or with a reference decoding. The
// fixture initialises a CAudioSystem over the capture sink before each test and keeps the sound
// manager it hands out, so tests load through one and inspect through the other. Each test picks
// its own channels. The last test works without the fixture, because it needs Init to find no
// device.
struct AudioSystemTest : ::testing::Test {
  void SetUp() override {
    // The sink kind belongs to the class, not to one device, so it has to be chosen before Init
    // and stays in force for later tests.
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    audio = std::make_unique<CAudioSystem>(&host);
    // The 99 shows that Init writes the code itself; an untouched variable would fail the check
    // for 0.
    uint32_t code = 99;
    ASSERT_EQ(audio->Init(&code), kAudioStateOk);
    EXPECT_EQ(code, 0u);
    manager = audio->GetSoundManager();
    ASSERT_NE(manager, nullptr);
  }

  // The bytes row `row` of `channel` holds.
  std::vector<uint8_t> RowBytes(int channel, int row = 0) {
    // A channel without a buffer gives an empty vector, so the caller's comparison fails instead
    // of the test crashing.
    CAudioBuffer* b = manager->GetRowBuffer(channel, row);
    if (!b) return {};
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    // Offset 0 with size 0 has to give the whole buffer in the first part, since callers compare
    // the result with complete sounds; the second part is not copied.
    EXPECT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2));
    return std::vector<uint8_t>(p1, p1 + n1);
  }

  // Declared before the audio system that holds its address, so it is destroyed after it.
  CTestSoundHost host;
  std::unique_ptr<CAudioSystem> audio;
  CSoundManager* manager = nullptr;
};

TEST_F(AudioSystemTest, PcmWaveFilesLoadTheirDataChunkExactly) {
  struct Form {
    const char* rate;
    const char* bits;
    const char* channels;
  } forms[] = {
      {"22050", "8", "1"}, {"22050", "16", "2"}, {"44100", "8", "2"}, {"44100", "16", "1"}};
  int channel = 0;
  for (const Form& f : forms) {
    std::string name = std::string("pcm-") + f.rate + "-" + f.bits + "-" + f.channels + ".wav";
    // 0.2 s at 22050 Hz is 4410 frames, so the 16-bit stereo form carries 17640 data bytes and the
    // 8-bit mono form 4410.
    std::vector<uint8_t> file =
        MakeSoundFixture(name, {"sox", "-n", "-r", f.rate, "-b", f.bits, "-c", f.channels, "%out",
                                "synth", "0.2", "sine", "1000", "vol", "0.5"});
    ASSERT_FALSE(file.empty()) << name;
    WaveInfo info;
    ASSERT_TRUE(ParseWaveImage(file.data(), file.size(), info));
    ASSERT_EQ(audio->LoadSound(file.data(), static_cast<uint32_t>(file.size()), channel), 1)
        << name;
    // Only the data chunk is expected, so a header or trailing chunk copied into the buffer shows
    // up as a difference.
    std::vector<uint8_t> expected(file.begin() + info.dataOffset,
                                  file.begin() + info.dataOffset + info.dataSize);
    EXPECT_EQ(RowBytes(channel), expected) << name;
    const WaveFormat& format = manager->GetRowBuffer(channel, 0)->GetFormat();
    EXPECT_EQ(format.samplesPerSec, static_cast<uint32_t>(std::stoi(f.rate)));
    EXPECT_EQ(format.bitsPerSample, std::stoi(f.bits));
    // One load has to fill all four rows of the channel, not just the row compared above.
    for (int row = 1; row < 4; ++row) EXPECT_NE(manager->GetRowBuffer(channel, row), nullptr);
    ++channel;
  }
}

TEST_F(AudioSystemTest, ImaAdpcmFilesLoadAsSoxDecodesThem) {
  std::vector<uint8_t> file =
      MakeSoundFixture("ima-load-22050.wav", {"sox", "-n", "-r", "22050", "-c", "2", "-e",
                                              "ima-adpcm", "%out", "synth", "0.3", "sine", "700"});
  ASSERT_FALSE(file.empty());
  // sox decodes the file written just above, found by its path, so the two fixtures must be made
  // in this order.
  std::vector<int16_t> expected = WavePcm16(MakeSoundFixture(
      "ima-load-22050-sox16.wav", {"sox", SoundFixtureDir() + "/ima-load-22050.wav", "-e",
                                   "signed-integer", "-b", "16", "%out"}));
  ASSERT_EQ(audio->LoadSound(file.data(), static_cast<uint32_t>(file.size()), 40), 1);
  std::vector<uint8_t> bytes = RowBytes(40);
  // This has to stop the test on a mismatch, because the loop reads two bytes for each expected
  // sample.
  ASSERT_EQ(bytes.size(), expected.size() * 2);
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(static_cast<int16_t>(ReadLe16(&bytes[2 * i])), expected[i]) << i;
  // The buffer describes the decoded sound, so the tag is plain PCM although the file was ADPCM.
  const WaveFormat& format = manager->GetRowBuffer(40, 0)->GetFormat();
  EXPECT_EQ(format.formatTag, kWaveFormatPcm);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.samplesPerSec, 22050u);
}

TEST_F(AudioSystemTest, OggVorbisFilesDecodeWholeIntoTheChannel) {
  std::string dir = SoundFixtureDir();
  ASSERT_FALSE(MakeSoundFixture("ogg-src.wav", {"sox", "-n", "-r", "44100", "-b", "16", "-c", "2",
                                                "%out", "synth", "1.5", "sine", "440"})
                   .empty());
  std::vector<uint8_t> ogg =
      MakeSoundFixture("tone.ogg", {"oggenc", "-Q", "-q", "2", "-o", "%out", dir + "/ogg-src.wav"});
  ASSERT_FALSE(ogg.empty());
  std::vector<int16_t> expected = WavePcm16(
      MakeSoundFixture("tone-oggdec.wav", {"oggdec", "-Q", "-o", "%out", dir + "/tone.ogg"}));
  // 1.5 s at 44100 Hz is 66150 frames of two samples, 132300 in all.
  ASSERT_EQ(expected.size(), 44100u * 3);  // oggdec keeps the exact length
  ASSERT_EQ(audio->LoadSound(ogg.data(), static_cast<uint32_t>(ogg.size()), 5), 1);
  std::vector<uint8_t> bytes = RowBytes(5);
  ASSERT_EQ(bytes.size(), expected.size() * 2);
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(static_cast<int16_t>(ReadLe16(&bytes[2 * i])), expected[i]) << i;
  EXPECT_NE(manager->GetRowBuffer(5, 3), nullptr);
}

TEST_F(AudioSystemTest, RefusedFilesLeaveTheChannelEmpty) {
  std::vector<uint8_t> good = BuildWaveImage(
      {{"fmt ", PcmFormatBody(1, 22050, 16)}, {"data", std::vector<uint8_t>(100, 1)}});
  std::vector<uint8_t> ms = PcmFormatBody(1, 22050, 4);
  WriteLe16(&ms[0], 3);  // IEEE float: a converter format without a decoder here
  // Offset 12 of a format chunk is the block size; 256 makes the 256 data bytes exactly one block.
  WriteLe16(&ms[12], 256);
  std::vector<uint8_t> fact = {10, 0, 0, 0};
  std::vector<uint8_t> badTag = PcmFormatBody(1, 22050, 16);
  WriteLe16(&badTag[0], 0x1234);
  // Three 16-bit channels make 6-byte frames, so the 60 data bytes below are 10 whole frames and
  // only the channel count is unusual.
  std::vector<uint8_t> threeChannels = PcmFormatBody(3, 22050, 16);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"converter format without a decoder",
       BuildWaveImage({{"fmt ", ms}, {"fact", fact}, {"data", std::vector<uint8_t>(256)}})},
      {"unknown format tag",
       BuildWaveImage({{"fmt ", badTag}, {"fact", fact}, {"data", std::vector<uint8_t>(8)}})},
      {"PCM the mixer cannot play",
       BuildWaveImage({{"fmt ", threeChannels}, {"data", std::vector<uint8_t>(60)}})},
      {"PCM with an empty data chunk",
       BuildWaveImage({{"fmt ", PcmFormatBody(1, 22050, 16)}, {"data", {}}})},
  };
  for (const Case& c : cases) {
    // Filling the channel first gives the null check below its meaning: the refused load must have
    // released this sound, not merely added none.
    ASSERT_EQ(audio->LoadSound(good.data(), static_cast<uint32_t>(good.size()), 7), 1);
    ASSERT_NE(manager->GetRowBuffer(7, 0), nullptr);
    EXPECT_EQ(audio->LoadSound(c.file.data(), static_cast<uint32_t>(c.file.size()), 7), 0)
        << c.what;
    EXPECT_EQ(manager->GetRowBuffer(7, 0), nullptr) << c.what;
  }
  // Neither Ogg nor WAVE: refused before anything is released.
  ASSERT_EQ(audio->LoadSound(good.data(), static_cast<uint32_t>(good.size()), 7), 1);
  std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
  EXPECT_EQ(audio->LoadSound(text.data(), static_cast<uint32_t>(text.size()), 7), 0);
  // The Ogg page mark alone is not enough; nothing after it can be decoded.
  std::vector<uint8_t> fakeOgg = {'O', 'g', 'g', 'S', 0, 0, 0, 0};
  EXPECT_EQ(audio->LoadSound(fakeOgg.data(), static_cast<uint32_t>(fakeOgg.size()), 7), 0);
  EXPECT_NE(manager->GetRowBuffer(7, 0), nullptr);
  // Channels 0 and 40 take sounds in other tests, so 41 and -1 lie just outside the range at
  // either end.
  EXPECT_EQ(audio->LoadSound(good.data(), static_cast<uint32_t>(good.size()), 41), 0);
  EXPECT_EQ(audio->LoadSound(good.data(), static_cast<uint32_t>(good.size()), -1), 0);
}

TEST_F(AudioSystemTest, FileLoadsReadFromTheCurrentPositionAndNoFurtherThanTheFile) {
  std::vector<uint8_t> wave = BuildWaveImage(
      {{"fmt ", PcmFormatBody(2, 22050, 16)}, {"data", std::vector<uint8_t>(400, 9)}});
  // Filler in front of the wave, so a load that ignored the file position would meet 0xEE bytes
  // instead of a RIFF header.
  std::vector<uint8_t> pack(100, 0xEE);
  pack.insert(pack.end(), wave.begin(), wave.end());
  CMemFile file;
  file.Attach(pack.data(), static_cast<uint32_t>(pack.size()));
  ASSERT_EQ(file.Seek(100, CFile::begin), 100);
  // A size beyond the file is cut to what the file holds.
  EXPECT_EQ(audio->LoadSound(&file, 0x7FFFFFFF, 12), 1);
  EXPECT_EQ(RowBytes(12), std::vector<uint8_t>(400, 9));
  // The load above moved the position, so it is set again.
  file.Seek(100, CFile::begin);
  EXPECT_TRUE(manager->LoadChannel(&file, static_cast<uint32_t>(wave.size()), 13, "x"));
  EXPECT_EQ(RowBytes(13, 3), std::vector<uint8_t>(400, 9));
  file.Seek(0, CFile::begin);
  EXPECT_EQ(audio->LoadSound(&file, static_cast<uint32_t>(wave.size()), 12), 0);
  EXPECT_FALSE(manager->LoadChannel(&file, 50, 13, "x"));
  // Channel 13 held a sound until now; a failed LoadChannel empties it.
  EXPECT_EQ(manager->GetRowBuffer(13, 0), nullptr);
  // The cast picks the CFile overload; a bare nullptr would fit the memory overload as well.
  EXPECT_EQ(audio->LoadSound(static_cast<CFile*>(nullptr), 10, 12), 0);
}

TEST(AudioSystemInit, WithoutAnAudioDeviceThereIsNoSound) {
  // SDL takes its audio driver from this variable, and an unknown name makes opening the device
  // fail. It must be set before Init.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CAudioDevice::SetSinkKind(AudioSinkKind::Sdl);
  CTestSoundHost host;
  CAudioSystem audio(&host);
  uint32_t code = 5;
  // The result packs two values, a 1 in the sixteens place and the state below it.
  EXPECT_EQ(audio.Init(&code), 1 * 16 + kAudioStateNoSound);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(audio.GetSoundManager(), nullptr);
  EXPECT_EQ(audio.GetAcmState(), kAudioStateNoSound);
  std::vector<uint8_t> good = BuildWaveImage(
      {{"fmt ", PcmFormatBody(1, 22050, 16)}, {"data", std::vector<uint8_t>(100, 1)}});
  EXPECT_EQ(audio.LoadSound(good.data(), static_cast<uint32_t>(good.size()), 0), 0);
  // Both settings outlive this test. The checks above are all EXPECTs, which carry on after a
  // failure, so these lines are still reached.
  unsetenv("SDL_AUDIODRIVER");
  CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
}

}  // namespace
