// PXM pictures: writer round trips, row padding, the LZSS edge cases and damaged files.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "graphics/ImageDecoder.h"
#include "tools/lib/PxmWriter.h"

namespace {

std::vector<uint8_t> Palette() {
  std::vector<uint8_t> p(1024);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 3 + 1);
  return p;
}

// Pixels with runs and repeats, so the encoder makes pairs of every length.
std::vector<uint8_t> Pixels(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v;
  while (v.size() < n) {
    if (rng() % 3 == 0 && v.size() > 20) {
      size_t from = v.size() - 1 - rng() % std::min<size_t>(v.size() - 1, 5000);
      size_t len = rng() % 40;
      for (size_t k = 0; k < len && v.size() < n; ++k) v.push_back(v[from + k]);
    } else {
      v.push_back(static_cast<uint8_t>(rng() % 7));
    }
  }
  return v;
}

void PutU32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(PxmDecoder, RoundTripsWithPaddedRows) {
  CImageDecoder decoder;
  auto palette = Palette();
  struct Case {
    int32_t width, height;
    bool compress;
  } cases[] = {{13, 7, true}, {13, -7, true}, {1, 1, true}, {200, 90, true}, {64, 3, false}};
  for (const Case& c : cases) {
    int32_t rows = c.height < 0 ? -c.height : c.height;
    int32_t stride = (c.width + 3) / 4 * 4;
    auto pixels = Pixels(static_cast<size_t>(stride) * rows, c.width);
    auto file = WritePxm(c.width, c.height, palette.data(), pixels.data(), c.compress);
    auto s = decoder.LoadTaggedImage(file.data(), file.size());
    ASSERT_TRUE(s) << c.width << "x" << c.height;
    EXPECT_EQ(s->GetDepth(), 8);
    EXPECT_EQ(s->GetWidth(), c.width);
    EXPECT_EQ(s->GetHeight(), rows);
    EXPECT_EQ(s->GetStride(), stride);
    EXPECT_EQ(std::vector<uint8_t>(s->GetBits(), s->GetBits() + pixels.size()), pixels);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(s->GetPalette()[i * 4], palette[i * 4]);
      EXPECT_EQ(s->GetPalette()[i * 4 + 2], palette[i * 4 + 2]);
    }
  }
  EXPECT_EQ(decoder.LoadTaggedImage(nullptr, 0), nullptr);
}

// A file of width x 1 whose LZSS body is given.
std::vector<uint8_t> WithBody(int32_t width, std::vector<uint8_t> body) {
  auto file = WritePxm(width, 1, nullptr, nullptr);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(PxmDecoder, LzssPairsAreCutAtTheEndAndReadZerosFromTheUnwrittenRing) {
  CImageDecoder decoder;
  // Three literals, then a pair of length 18 from the ring start: only the last 5 bytes of the
  // 8-byte image are written (the copy overlaps its own output).
  auto cut = WithBody(8, {0x07, 1, 2, 3, 0xEE, 0xFF});
  auto s = decoder.LoadTaggedImage(cut.data(), cut.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(std::vector<uint8_t>(s->GetBits(), s->GetBits() + 8),
            (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1, 2}));

  // A pair from ring position 0, never written: zeros, then a literal.
  auto zeros = WithBody(4, {0x02, 0x00, 0x00, 9});
  s = decoder.LoadTaggedImage(zeros.data(), zeros.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(std::vector<uint8_t>(s->GetBits(), s->GetBits() + 4), (std::vector<uint8_t>{0, 0, 0, 9}));
}

TEST(PxmDecoder, RefusesOtherKindsAndDamagedFiles) {
  CImageDecoder decoder;
  auto palette = Palette();
  auto pixels = Pixels(16 * 9, 3);
  for (const char* tag : {"HIGH", "FULL", "256g", "PXM "}) {
    auto file = WritePxm(16, 9, palette.data(), pixels.data(), true, tag);
    EXPECT_FALSE(decoder.LoadTaggedImage(file.data(), file.size())) << tag;
  }
  EXPECT_EQ(ReadImageTypeTag(WritePxm(1, 1, nullptr, nullptr, true, "HIGH").data(), 4), kImageHighColour);
  EXPECT_EQ(ReadImageTypeTag(WritePxm(1, 1, nullptr, nullptr, true, "FULL").data(), 4), kImageFullColour);
  EXPECT_EQ(ReadImageTypeTag(nullptr, 0), kImageUnknown);

  const auto good = WritePxm(16, 9, palette.data(), pixels.data());
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(decoder.LoadTaggedImage(good.data(), cut)) << "cut at " << cut;

  struct Field {
    const char* what;
    size_t at;
    uint32_t value;
  } fields[] = {
      {"width 0", 8, 0},
      {"negative width", 8, 0xFFFFFFF0u},
      {"width 16385", 8, 16385},
      {"height 16385", 12, 16385},
      {"height INT_MIN", 12, 0x80000000u},
      {"height 0", 12, 0},
  };
  for (const Field& f : fields) {
    auto file = good;
    PutU32(file, f.at, f.value);
    EXPECT_FALSE(decoder.LoadTaggedImage(file.data(), file.size())) << f.what;
  }
  auto big = good;
  PutU32(big, 12, 10);  // one row more than the body holds
  EXPECT_FALSE(decoder.LoadTaggedImage(big.data(), big.size()));
}

// A file made byte by byte as the layout gives it, with every field the decoder does not read
// filled with noise and a body of plain literals: only tag, sizes, palette colours and body count.
TEST(PxmDecoder, ReadsOnlyTheFieldsTheLayoutGives) {
  const int32_t width = 5, height = -3, stride = 8;
  std::vector<uint8_t> file;
  for (char c : {'2', '5', '6', 'G'}) file.push_back(static_cast<uint8_t>(~c));
  file.resize(1072, 0xCC);  // header size, other header fields, palette, the unread word
  PutU32(file, 8, static_cast<uint32_t>(width));
  PutU32(file, 12, static_cast<uint32_t>(height));
  for (int i = 0; i < 256; ++i) {
    file[44 + i * 4] = static_cast<uint8_t>(i);
    file[44 + i * 4 + 1] = static_cast<uint8_t>(255 - i);
    file[44 + i * 4 + 2] = static_cast<uint8_t>(i * 7);
    file[44 + i * 4 + 3] = 0x77;
  }
  std::vector<uint8_t> pixels(stride * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 11 + 1);
  for (size_t i = 0; i < pixels.size(); i += 8) {  // a flag byte of eight literals, then them
    file.push_back(0xFF);
    file.insert(file.end(), pixels.begin() + i, pixels.begin() + i + 8);
  }
  file.insert(file.end(), {0x00, 0x12, 0x34});  // bytes after the picture are not read

  CImageDecoder decoder;
  auto s = decoder.LoadTaggedImage(file.data(), file.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetWidth(), width);
  EXPECT_EQ(s->GetHeight(), 3);
  EXPECT_EQ(std::vector<uint8_t>(s->GetBits(), s->GetBits() + pixels.size()), pixels);
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = s->GetPalette() + i * 4;
    EXPECT_EQ((std::vector<uint8_t>{c[0], c[1], c[2]}),
              (std::vector<uint8_t>{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                    static_cast<uint8_t>(i * 7)}));
  }
}

}  // namespace
