// PNG decoding held against ImageMagick's own reading of the same files, for every colour type,
// bit depth and interlacing the engine converts; palette and damaged files are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "graphics/ImageDecoder.h"
#include "tests/support/AllocationWatch.h"
#include "tools/lib/PngWriter.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HaveImageMagick() { return std::system("convert -version >/dev/null 2>&1") == 0; }

struct PngCase {
  int colorType;
  int bitDepth;
  bool interlaced;
  bool kept = false;  // the ancillary chunks ImageMagick writes by default are kept
};

TEST(PngDecoder, MatchesImageMagickPixelForPixel) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  std::string dir = ::testing::TempDir() + "qv_png_cases";
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  const PngCase cases[] = {
      {0, 1, false}, {0, 2, false}, {0, 4, true}, {0, 8, false}, {0, 16, true}, {2, 8, false},
      {2, 8, true},  {2, 16, false}, {4, 8, false}, {4, 16, true}, {6, 8, false}, {6, 8, true},
      {6, 16, false},
      // As ImageMagick writes them unasked: gamma, chromaticities, background, time and text
      // chunks, none of which may change a pixel.
      {2, 16, false, true}, {6, 16, true, true}, {0, 8, false, true}, {4, 8, true, true},
  };
  for (const PngCase& c : cases) {
    std::string name = dir + "/t" + std::to_string(c.colorType) + "_" + std::to_string(c.bitDepth) +
                       (c.interlaced ? "i" : "") + (c.kept ? "k" : "") + ".png";
    bool alpha = c.colorType & 4;
    bool gray = !(c.colorType & 2);
    // A picture with colour (or grey) gradients, and an alpha ramp where the type has alpha.
    std::string make = "convert -size 37x23 -seed 4 plasma:fractal " +
                       std::string(gray ? "-colorspace Gray -normalize " : "") +
                       (c.bitDepth == 1 ? "-threshold 50% " : "") +
                       (alpha ? "\\( -size 37x23 gradient:white-black -rotate 0 \\) -alpha off "
                                "-compose CopyOpacity -composite "
                              : "-alpha off ") +
                       std::string(c.kept ? "" : "-strip ") + "-define png:color-type=" + std::to_string(c.colorType) +
                       " -define png:bit-depth=" + std::to_string(c.bitDepth) +
                       (c.interlaced ? " -interlace PNG " : " -interlace none ") + name;
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    std::string kind = RunCommand("identify -format '%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' " + name);
    EXPECT_EQ(kind, std::to_string(c.colorType) + " " + std::to_string(c.bitDepth)) << name;
    // 16-bit channels are read at 16 bits and rounded to 8 (ImageMagick's own reduction
    // truncates; the engine rounds).
    std::string raw = RunCommand("convert " + name + " -depth " + (c.bitDepth == 16 ? "16" : "8") +
                                 " rgba:-");
    std::string reference = raw;
    if (c.bitDepth == 16) {
      reference.resize(raw.size() / 2);
      for (size_t i = 0; i < reference.size(); ++i) {
        unsigned v = static_cast<uint8_t>(raw[i * 2]) | static_cast<uint8_t>(raw[i * 2 + 1]) << 8;
        reference[i] = static_cast<char>((v + 128) / 257);
      }
    }
    ASSERT_EQ(reference.size(), 37u * 23 * 4) << name;
    std::set<char> levels;
    for (size_t i = 0; i < reference.size(); i += 4) levels.insert(reference[i]);
    EXPECT_GE(levels.size(), 2u) << name << " should not be one flat colour";

    std::vector<uint8_t> file = ReadFile(name);
    auto s = DecodePng(file.data(), file.size());
    ASSERT_TRUE(s) << name;
    ASSERT_EQ(s->GetWidth(), 37);
    ASSERT_EQ(s->GetHeight(), 23);
    ASSERT_TRUE(s->HasAlpha());
    int mismatches = 0;
    for (int32_t i = 0; i < 37 * 23; ++i) {
      const uint8_t* p = s->GetBits() + i * 4;
      const auto* r = reinterpret_cast<const uint8_t*>(reference.data()) + i * 4;
      bool same = p[0] == r[2] && p[1] == r[1] && p[2] == r[0] && s->GetAlpha()[i] == r[3] && p[3] == r[3];
      if (!same && mismatches++ < 3)
        ADD_FAILURE() << name << " pixel " << i << ": B,G,R,A " << int(p[0]) << "," << int(p[1]) << ","
                      << int(p[2]) << "," << int(s->GetAlpha()[i]) << " want " << int(r[2]) << ","
                      << int(r[1]) << "," << int(r[0]) << "," << int(r[3]);
    }
  }
}

std::vector<uint8_t> SmallPng(PngKind kind, int32_t w = 6, int32_t h = 5) {
  std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * 37 % 7 * 40);
  std::vector<uint8_t> png;
  EXPECT_TRUE(WritePng(w, h, bgra.data(), kind, false, png));
  return png;
}

TEST(PngDecoder, PictureWithoutAlphaIsOpaque) {
  auto png = SmallPng(PngKind::kRgb);
  auto s = DecodePng(png.data(), png.size());
  ASSERT_TRUE(s);
  for (int32_t i = 0; i < 30; ++i) {
    EXPECT_EQ(s->GetAlpha()[i], 255);
    EXPECT_EQ(s->GetBits()[i * 4 + 3], 0xFF);
  }
}

TEST(PngDecoder, RefusesPaletteDamagedAndOversizePictures) {
  auto palette = SmallPng(PngKind::kPalette);
  EXPECT_FALSE(DecodePng(palette.data(), palette.size()));

  auto png = SmallPng(PngKind::kRgba, 40, 30);
  for (size_t cut = 0; cut < png.size(); ++cut)
    EXPECT_FALSE(DecodePng(png.data(), cut)) << "cut at " << cut;
  for (size_t i = 8; i < png.size(); i += 7) {  // every seventh byte damaged in turn
    auto damaged = png;
    damaged[i] ^= 0x5A;
    DecodePng(damaged.data(), damaged.size());  // must not crash; CRCs catch most
  }
  EXPECT_FALSE(DecodePng(nullptr, 0));

  // Width 20000 in the header (CRC made valid): refused before any row is touched.
  auto wide = SmallPng(PngKind::kRgb);
  wide[16] = 0;
  wide[17] = 0;
  wide[18] = 0x4E;
  wide[19] = 0x20;
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 12; i < 29; ++i) {
    crc ^= wide[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  EXPECT_FALSE(DecodePng(wide.data(), wide.size()));
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}

// A chunk with a valid CRC; `claimed` is the length written in front of it when it is to lie.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& body, int64_t claimed = -1) {
  std::vector<uint8_t> out;
  PutBe32(out, claimed < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(claimed));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, Crc32(out.data() + 4, out.size() - 4));
  return out;
}

// The picture's own chunks with `extra` put right after its header chunk (signature 8 bytes,
// header chunk 25 bytes).
std::vector<uint8_t> WithChunkAfterHeader(const std::vector<uint8_t>& png, const std::vector<uint8_t>& extra) {
  std::vector<uint8_t> out(png.begin(), png.begin() + 33);
  out.insert(out.end(), extra.begin(), extra.end());
  out.insert(out.end(), png.begin() + 33, png.end());
  return out;
}

// A chunk that claims almost 2 GB and then ends: the library must refuse it without first
// allocating what it claims.
TEST(PngDecoder, OversizeChunkClaimsAllocateNothingLarge) {
  if (!CAllocationWatch::IsAvailable()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
  const auto picture = SmallPng(PngKind::kRgba);
  const char* types[] = {"sPLT", "tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "quKx", "PLTE"};
  for (const char* type : types) {
    std::vector<uint8_t> file(picture.begin(), picture.begin() + 33);
    PutBe32(file, 0x73737373u);
    file.insert(file.end(), type, type + 4);
    CAllocationWatch watch;
    EXPECT_FALSE(DecodePng(file.data(), file.size())) << type;
    EXPECT_LT(watch.GetLargestBlock(), size_t{1} << 20) << type;
  }
  // The same 41-byte file in the test writer's palette reader.
  auto palette = SmallPng(PngKind::kPalette);
  std::vector<uint8_t> file(palette.begin(), palette.begin() + 33);
  PutBe32(file, 0x73737373u);
  file.insert(file.end(), {'s', 'P', 'L', 'T'});
  ASSERT_EQ(file.size(), 41u);
  CAllocationWatch watch;
  IndexedImage image;
  EXPECT_FALSE(ReadIndexedPng(file.data(), file.size(), image));
  EXPECT_LT(watch.GetLargestBlock(), size_t{1} << 20);
}

// Ancillary chunks the engine does not use are skipped, many or large, without changing a pixel.
TEST(PngDecoder, SkippedAncillaryChunksLeaveThePictureAlone) {
  const auto plain = SmallPng(PngKind::kRgba);
  auto expected = DecodePng(plain.data(), plain.size());
  ASSERT_TRUE(expected);
  std::vector<uint8_t> chunks;
  for (int i = 0; i < 200; ++i) {  // more text chunks than the library keeps
    auto c = Chunk("tEXt", {'K', 0, 'v', static_cast<uint8_t>(i)});
    chunks.insert(chunks.end(), c.begin(), c.end());
  }
  auto big = Chunk("sPLT", std::vector<uint8_t>(200 * 1024, 7));  // larger than any chunk limit
  chunks.insert(chunks.end(), big.begin(), big.end());
  auto gamma = Chunk("gAMA", {0, 0, 0x27, 0x10});  // 0.1: would change pixels if applied
  chunks.insert(chunks.end(), gamma.begin(), gamma.end());
  auto file = WithChunkAfterHeader(plain, chunks);
  auto s = DecodePng(file.data(), file.size());
  ASSERT_TRUE(s);
  ASSERT_EQ(s->GetWidth(), expected->GetWidth());
  EXPECT_EQ(std::vector<uint8_t>(s->GetBits(), s->GetBits() + 6 * 5 * 4),
            std::vector<uint8_t>(expected->GetBits(), expected->GetBits() + 6 * 5 * 4));
}

}  // namespace
