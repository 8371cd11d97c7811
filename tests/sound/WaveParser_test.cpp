// WAVE parsing of damaged and unusual files: every walk stays inside the file.
#include "sound/WaveParser.h"

#include <gtest/gtest.h>

#include "tests/support/SoundFixtures.h"

namespace {

std::vector<uint8_t> Bytes(size_t n, uint8_t v = 7) { return std::vector<uint8_t>(n, v); }

// The base body is 16 bytes, with the format tag at offset 0 and the block alignment at 12; the
// four bytes added make it 20. The 505 (0x01F9, low byte first) fits a mono block of 256 bytes:
// its 4-byte header holds one sample and the other 252 bytes hold two each, 504 + 1.
std::vector<uint8_t> ImaFormatBody() {
  std::vector<uint8_t> b = PcmFormatBody(1, 22050, 4);
  WriteLe16(&b[0], kWaveFormatImaAdpcm);
  WriteLe16(&b[12], 256);
  b.insert(b.end(), {2, 0, 0xF9, 0x01});  // cbSize 2, 505 samples per block
  return b;
}

TEST(ParseWaveImage, ReadsFormatDataAndSampleCount) {
  std::vector<uint8_t> image = BuildWaveImage(
      {{"LIST", Bytes(5)}, {"fmt ", PcmFormatBody(2, 44100, 16)}, {"data", Bytes(400)}});
  WaveInfo info;
  ASSERT_TRUE(ParseWaveImage(image.data(), image.size(), info));
  EXPECT_EQ(info.format.channels, 2);
  EXPECT_EQ(info.format.samplesPerSec, 44100u);
  EXPECT_EQ(info.formatSize, 16u);
  EXPECT_EQ(info.dataSize, 400u);
  EXPECT_EQ(info.dataOffset, 12u + 8 + 6 + 8 + 16 + 8);  // the odd LIST chunk is padded
  // One block is 2 channels of 2 bytes, so 400 / 4 = 100 samples.
  EXPECT_EQ(info.sampleCount, 100u);

  std::vector<uint8_t> fact(4);
  WriteLe32(fact.data(), 777);
  // Two 256-byte blocks would come to 1010 samples by the format's own figure, so 777 can only
  // have come from the fact chunk. The same info is passed again, so its earlier count of 100 must
  // be replaced.
  image = BuildWaveImage({{"fmt ", ImaFormatBody()}, {"fact", fact}, {"data", Bytes(512)}});
  ASSERT_TRUE(ParseWaveImage(image.data(), image.size(), info));
  EXPECT_EQ(info.sampleCount, 777u);
  EXPECT_EQ(info.formatSize, 20u);
  ASSERT_EQ(info.format.extra.size(), 2u);
}

TEST(ParseWaveImage, MendsTruncationAndRefusesDamage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    bool ok;
    uint32_t dataSize;
  };
  std::vector<uint8_t> shortFmt = PcmFormatBody(1, 22050, 16);
  shortFmt.resize(10);  // ends before the block alignment
  std::vector<uint8_t> fourteen = PcmFormatBody(1, 22050, 16);
  // Bytes 12 and 13, the block alignment, survive; the bit depth at 14 does not.
  fourteen.resize(14);
  std::vector<uint8_t> zeroAlign = PcmFormatBody(1, 22050, 16);
  WriteLe16(&zeroAlign[12], 0);
  std::vector<uint8_t> truncated =
      BuildWaveImage({{"fmt ", PcmFormatBody(1, 22050, 16)}, {"data", Bytes(1000)}});
  // The data chunk is last, so the 300 bytes come off its end and leave 700.
  truncated.resize(truncated.size() - 300);
  Case cases[] = {
      {"data chunk cut short is clamped", truncated, true, 700},
      {"data size field beyond the file",
       BuildWaveImage({{"fmt ", PcmFormatBody(1, 22050, 16)}, {"data", Bytes(10), 0x7FFFFFF0}}),
       true, 10},
      {"RIFF size beyond the file",
       BuildWaveImage({{"fmt ", PcmFormatBody(1, 22050, 16)}, {"data", Bytes(10)}}, 0xFFFFFFF0),
       true, 10},
      {"fmt ending beyond the RIFF chunk",
       BuildWaveImage({{"fmt ", PcmFormatBody(1, 22050, 16), 0x1000}, {"data", Bytes(10)}}), false,
       0},
      {"fmt of 14 bytes (no bit depth) reads as zero bits",
       BuildWaveImage({{"fmt ", fourteen}, {"data", Bytes(10)}}), true, 10},
      {"fmt too short to hold a block alignment",
       BuildWaveImage({{"fmt ", shortFmt}, {"data", Bytes(10)}}), false, 0},
      {"zero block alignment", BuildWaveImage({{"fmt ", zeroAlign}, {"data", Bytes(10)}}), false,
       0},
      {"no fmt", BuildWaveImage({{"data", Bytes(10)}}), false, 0},
      {"compressed without fact", BuildWaveImage({{"fmt ", ImaFormatBody()}, {"data", Bytes(256)}}),
       false, 0},
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
      {"RIFF but not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, false, 0},
      {"shorter than a RIFF header", {'R', 'I', 'F', 'F'}, false, 0},
  };
  for (const Case& c : cases) {
    // A new info for each case keeps one result from hiding a field the next parse failed to set.
    WaveInfo info;
    EXPECT_EQ(ParseWaveImage(c.image.data(), c.image.size(), info), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(info.dataSize, c.dataSize) << c.what;
      // Added in 64 bits because a 32-bit sum could wrap: offset 44 plus size 0xFFFFFFF0 would
      // give 28 and pass.
      EXPECT_LE(uint64_t{info.dataOffset} + info.dataSize, c.image.size()) << c.what;
    }
  }
}

TEST(ReadRiffWave, TakesTheFirstFmtAndDataWithinTheFile) {
  std::vector<uint8_t> image = BuildWaveImage(
      {{"fmt ", PcmFormatBody(1, 8000, 8)}, {"junk", Bytes(3)}, {"data", Bytes(50, 0x80)}});
  WaveFormat f;
  const uint8_t* pcm = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(ReadRiffWave(image.data(), image.size(), f, &pcm, &size));
  EXPECT_EQ(f.samplesPerSec, 8000u);
  EXPECT_EQ(size, 50u);
  // The 50 data bytes are last and even in number, so no pad byte follows them. The pointer goes
  // into image itself and must not be used once image is given new contents.
  EXPECT_EQ(pcm, image.data() + image.size() - 50);
  image.resize(image.size() - 20);
  ASSERT_TRUE(ReadRiffWave(image.data(), image.size(), f, &pcm, &size));
  EXPECT_EQ(size, 30u);
  std::vector<uint8_t> thirteen = PcmFormatBody(1, 8000, 8);
  // Thirteen bytes end halfway through the two-byte block alignment at offset 12.
  thirteen.resize(13);
  image = BuildWaveImage({{"fmt ", thirteen}, {"data", Bytes(10)}});
  EXPECT_FALSE(ReadRiffWave(image.data(), image.size(), f, &pcm, &size));
  image = BuildWaveImage({{"fmt ", PcmFormatBody(1, 8000, 8)}});
  EXPECT_FALSE(ReadRiffWave(image.data(), image.size(), f, &pcm, &size));
}

}  // namespace
