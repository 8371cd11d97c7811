// Our ADPCM decoders against sox's decoding of files sox encoded.
#include <gtest/gtest.h>

#include "platform/AcmConverter.h"
#include "sound/WaveParser.h"
#include "tests/support/SoundFixtures.h"

namespace {

// Runs the ADPCM decoders over files that sox encodes and compares each 16-bit sample with sox's
// own decoding of the same file. A case passes through the fixture maker, the WAVE parser, the PCM
// format suggestion and the conversion in that order, because each step works on what the one
// before it produced. A separate test feeds hand-made bytes straight to the IMA decoder to pin
// down its block arithmetic and its handling of short or impossible input.
struct AdpcmCase {
  const char* name;
  // Serves twice: as sox's -e argument and to pick the format tag the parsed file must carry.
  const char* encoding;
  const char* rate;
  const char* channels;
  const char* seconds;
};

class AdpcmAgainstSox : public ::testing::TestWithParam<AdpcmCase> {};

TEST_P(AdpcmAgainstSox, DecodesSampleForSample) {
  const AdpcmCase& c = GetParam();
  std::string base = c.name;
  std::vector<uint8_t> ima = MakeSoundFixture(
      base + ".wav", {"sox", "-n", "-r", c.rate, "-c", c.channels, "-e", c.encoding, "%out",
                      "synth", c.seconds, "sine", "300-3000", "sine", "440", "vol", "0.7"});
  ASSERT_FALSE(ima.empty()) << "sox could not make the fixture";
  // The second sox run reads the encoded file back from disk, so this path must name the fixture
  // made just above.
  std::string imaPath = SoundFixtureDir() + "/" + base + ".wav";
  std::vector<uint8_t> ref = MakeSoundFixture(
      base + "-sox16.wav", {"sox", imaPath, "-e", "signed-integer", "-b", "16", "%out"});
  std::vector<int16_t> expected = WavePcm16(ref);
  ASSERT_FALSE(expected.empty());

  WaveInfo info;
  ASSERT_TRUE(ParseWaveImage(ima.data(), ima.size(), info));
  ASSERT_EQ(info.format.formatTag,
            std::string(c.encoding) == "ima-adpcm" ? kWaveFormatImaAdpcm : kWaveFormatMsAdpcm);
  WaveFormat pcm;
  ASSERT_TRUE(AcmSuggestPcmFormat(info.format, pcm));
  EXPECT_EQ(pcm.samplesPerSec, info.format.samplesPerSec);
  EXPECT_EQ(pcm.channels, info.format.channels);
  EXPECT_EQ(pcm.bitsPerSample, 16);
  std::vector<uint8_t> out;
  ASSERT_TRUE(AcmConvertToPcm(info.format, ima.data() + info.dataOffset, info.dataSize, out));
  std::vector<int16_t> ours(out.size() / 2);
  for (size_t i = 0; i < ours.size(); ++i) ours[i] = static_cast<int16_t>(ReadLe16(&out[2 * i]));
  // Both decode whole blocks: the last one's padding too, beyond the "fact" count.
  ASSERT_EQ(ours.size(), expected.size());
  // sampleCount is per channel while expected holds interleaved samples, hence the multiplication.
  EXPECT_LE(info.sampleCount * pcm.channels, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(ours[i], expected[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Files, AdpcmAgainstSox,
    ::testing::Values(AdpcmCase{"ima-mono-22050", "ima-adpcm", "22050", "1", "0.7"},
                      AdpcmCase{"ima-stereo-44100", "ima-adpcm", "44100", "2", "0.45"},
                      AdpcmCase{"ima-stereo-11025", "ima-adpcm", "11025", "2", "1.3"},
                      AdpcmCase{"ms-mono-22050", "ms-adpcm", "22050", "1", "0.7"},
                      AdpcmCase{"ms-stereo-44100", "ms-adpcm", "44100", "2", "0.45"}),
    [](const auto& info) {
      std::string n = info.param.name;
      // gtest allows only letters, digits and underscores in a parameter name, so ima-mono-22050
      // becomes ima_mono_22050.
      for (char& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

TEST(ImaAdpcm, CutOffAndDamagedBlocksStayInBounds) {
  // A block of 36 bytes per channel pair: header 8, then 28 bytes -> 3 whole groups of 8.
  EXPECT_EQ(ImaAdpcmSamplesPerBlock(2, 36), 25u);
  // Mono: a 4-byte header that carries one sample, then 252 bytes of two samples each, so 1 + 504
  // = 505.
  EXPECT_EQ(ImaAdpcmSamplesPerBlock(1, 256), 505u);
  // One byte short of the 8-byte stereo header, so the block holds no samples.
  EXPECT_EQ(ImaAdpcmSamplesPerBlock(2, 7), 0u);
  EXPECT_EQ(ImaAdpcmSamplesPerBlock(0, 256), 0u);
  std::vector<uint8_t> junk(1000, 0xFF);
  junk[2] = 200;  // a step index beyond the table is held at its end
  std::vector<int16_t> out;
  // Three whole blocks, then 232 bytes: the header and 57 whole groups of eight.
  EXPECT_EQ(DecodeImaAdpcm(junk.data(), junk.size(), 1, 256, 0, out), 3u * 505 + 1 + 57 * 8);
  EXPECT_EQ(out.size(), 3u * 505 + 1 + 57 * 8);
  out.clear();
  EXPECT_EQ(DecodeImaAdpcm(junk.data(), 3, 1, 256, 0, out), 0u);  // less than a header
  // A block size of zero, like the three channels below, must yield a count of 0.
  EXPECT_EQ(DecodeImaAdpcm(junk.data(), junk.size(), 1, 0, 0, out), 0u);
  EXPECT_EQ(DecodeImaAdpcm(junk.data(), junk.size(), 3, 256, 0, out), 0u);
  // samplesPerBlock from the format limits each block.
  EXPECT_EQ(DecodeImaAdpcm(junk.data(), 512, 1, 256, 100, out), 200u);
  WaveFormat zeroAlign = MakePcmFormat(22050, 1, 4);
  zeroAlign.formatTag = kWaveFormatImaAdpcm;
  zeroAlign.blockAlign = 0;
  WaveFormat pcm;
  EXPECT_FALSE(AcmSuggestPcmFormat(zeroAlign, pcm));
  // The block size is non-zero again here, so this refusal cannot come from the zero size tested
  // above.
  WaveFormat msAdpcm = zeroAlign;
  msAdpcm.formatTag = 0x55;
  msAdpcm.blockAlign = 256;
  EXPECT_FALSE(AcmSuggestPcmFormat(msAdpcm, pcm));
}

}  // namespace
