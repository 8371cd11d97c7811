// PXQ pictures through the writer and back: scrambled and plain, parts tables, damaged headers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/ImageDecoder.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"

namespace {

// Holds the expected pixels and the same picture as a PNG, so a test can wrap png in a PXQ and
// compare the decoded surface with bgra.
struct Picture {
  int32_t w = 33, h = 17;
  std::vector<uint8_t> bgra;
  std::vector<uint8_t> png;
};

// The fixed seed gives every test the same picture. Byte values are multiples of 60 from 0 to 240,
// alpha included. EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function that
// returns a value.
Picture MakePicture() {
  Picture p;
  std::mt19937 rng(21);
  p.bgra.resize(static_cast<size_t>(p.w) * p.h * 4);
  for (auto& b : p.bgra) b = static_cast<uint8_t>(rng() % 5 * 60);
  EXPECT_TRUE(WritePng(p.w, p.h, p.bgra.data(), PngKind::kRgba, false, p.png));
  return p;
}

// Alpha is checked twice, as the fourth byte of each pixel and in the separate alpha plane. Both
// are indexed straight across rows, so the surface must hold them without row padding. A failed
// ASSERT leaves only this helper; the calling test goes on.
void ExpectPicture(const CDibSurface& s, const Picture& p) {
  ASSERT_EQ(s.GetWidth(), p.w);
  ASSERT_EQ(s.GetHeight(), p.h);
  for (int32_t i = 0; i < p.w * p.h; ++i) {
    for (int k = 0; k < 4; ++k) ASSERT_EQ(s.GetBits()[i * 4 + k], p.bgra[i * 4 + k]) << i;
    ASSERT_EQ(s.GetAlpha()[i], p.bgra[i * 4 + 3]);
  }
}

// Overwrites four bytes, low byte first; the vector must already reach at + 4.
void PutU32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(PxqDecoder, ScrambledAndPlainRoundTripWithoutTouchingTheBytes) {
  Picture pic = MakePicture();
  CImageDecoder decoder;
  // Two zero words are the plain case; {0, 1} shows that one non-zero word is enough to scramble.
  for (auto [w0, w1] : {std::pair{0u, 0u}, {0x12345678u, 0x9ABCDEF0u}, {0u, 1u}}) {
    PxqWriteOptions options;
    options.scramble0 = w0;
    options.scramble1 = w1;
    options.withParts = true;
    // -7 needs its sign kept, and 800 needs both bytes of its 16-bit field.
    options.parts = {{1, 2, 3, 4, 5, 6}, {-7, 800, 0, 0, 33, 17}};
    std::vector<uint8_t> file = WritePxq(pic.png, options);
    if (w0 || w1) {
      EXPECT_NE(std::vector<uint8_t>(file.begin() + 36, file.begin() + 44),
                std::vector<uint8_t>(pic.png.begin(), pic.png.begin() + 8));
    }
    const std::vector<uint8_t> stored = file;
    for (int pass = 0; pass < 2; ++pass) {  // a cached file decodes the same every time
      auto s = decoder.DecodePxq(file.data(), file.size());
      ASSERT_TRUE(s) << w0 << " pass " << pass;
      ExpectPicture(*s, pic);
      ASSERT_EQ(s->m_partCount, 2u);
      EXPECT_EQ(s->m_parts[1].x, -7);
      EXPECT_EQ(s->m_parts[1].y, 800);
      EXPECT_EQ(s->m_parts[1].width, 33);
      EXPECT_EQ(s->m_parts[0].height, 6);
      EXPECT_EQ(file, stored) << "the file's bytes are never changed";
    }
    // Without the parts flag the table is not read.
    file[8] = 0;
    auto s = decoder.DecodePxq(file.data(), file.size());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->m_partCount, 0u);
  }
}

TEST(PxqDecoder, UnscrambleTwiceRestores) {
  uint8_t header[8] = {'P', 'X', 'Q', 'T', 'R', 'A', 'V', 'E'};
  std::vector<uint8_t> data(29);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
  auto copy = data;
  UnscramblePxq(0xA1B2C3D4u, 0x01020304u, header, copy.data(), copy.size());
  // The key repeats every 8 bytes: the two words, low byte first, each byte XORed with the header
  // byte at the same place. So byte 0 uses 0xD4 and 'P', byte 7 uses 0x01 and 'E', and byte 8
  // starts again. XOR undoes itself, which is why the second call restores the data; the length of
  // 29 leaves a tail of 5 bytes.
  EXPECT_EQ(copy[0], data[0] ^ 0xD4 ^ 'P');
  EXPECT_EQ(copy[7], data[7] ^ 0x01 ^ 'E');
  EXPECT_EQ(copy[8], data[8] ^ 0xD4 ^ 'P');
  UnscramblePxq(0xA1B2C3D4u, 0x01020304u, header, copy.data(), copy.size());
  EXPECT_EQ(copy, data);
}

TEST(PxqDecoder, PartsTableIsCutAt512AndTo12ByteEntries) {
  Picture pic = MakePicture();
  CImageDecoder decoder;
  PxqWriteOptions options;
  options.withParts = true;
  for (int i = 0; i < 600; ++i) options.parts.push_back({static_cast<int16_t>(i), 0, 0, 0, 1, 1});
  std::vector<uint8_t> file = WritePxq(pic.png, options);
  auto s = decoder.DecodePxq(file.data(), file.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->m_partCount, 512u);
  // Each x holds its own index, so 511 here shows that the first 512 of the 600 entries are kept,
  // in order.
  EXPECT_EQ(s->m_parts[511].x, 511);

  PutU32(file, 32, 100);  // 8 whole entries and 4 bytes
  s = decoder.DecodePxq(file.data(), file.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->m_partCount, 8u);
}

TEST(PxqDecoder, DamagedFilesGiveNull) {
  Picture pic = MakePicture();
  CImageDecoder decoder;
  PxqWriteOptions options;
  options.scramble0 = 0x55AA55AAu;
  options.withParts = true;
  options.parts = {{1, 2, 3, 4, 5, 6}};
  const std::vector<uint8_t> good = WritePxq(pic.png, options);
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(decoder.DecodePxq(good.data(), cut)) << "cut at " << cut;

  // Each row changes one 32-bit word of a good file. The huge values would wrap in a 32-bit sum of
  // offset and length: parts at 0xFFFFFFF8 plus 12 bytes gives 4, which looks in range. The 12 in
  // the third row is the single parts entry behind the PNG, so only the extra 1 passes the end of
  // the file. The wrong key differs in its lowest bit, which already spoils the first byte of the
  // PNG signature.
  struct Field {
    const char* what;
    size_t at;
    uint32_t value;
  } fields[] = {
      {"PNG beyond the end", 20, 0xFFFFFFF0u},
      {"PNG length wrapping around", 24, 0xFFFFFFFFu},
      {"PNG length one too long", 24, static_cast<uint32_t>(pic.png.size() + 1 + 12)},
      {"parts beyond the end", 28, 0xFFFFFFF8u},
      {"parts size beyond the end", 32, 0xFFFFFFF0u},
      {"wrong key", 12, 0x55AA55ABu},
  };
  for (const Field& f : fields) {
    auto file = good;
    PutU32(file, f.at, f.value);
    EXPECT_FALSE(decoder.DecodePxq(file.data(), file.size())) << f.what;
  }
  auto wrongSignature = good;
  wrongSignature[7] = 'X';
  EXPECT_FALSE(decoder.DecodePxq(wrongSignature.data(), wrongSignature.size()));
  EXPECT_FALSE(decoder.DecodePxq(pic.png.data(), pic.png.size())) << "a plain PNG is not a PXQ";
  EXPECT_FALSE(DecodePng(good.data(), good.size())) << "a PXQ is not a plain PNG";
}

// A file laid out the way other writers may lay it out: the parts table before the PNG, padding
// between them, bytes after the PNG, flag bits besides 0x20 and reserved bytes set. The key is
// made here from the header alone, so the writer's own scrambling is not what is checked.
TEST(PxqDecoder, ReadsFilesLaidOutByOtherWriters) {
  Picture pic = MakePicture();
  const int16_t parts[2][6] = {{10, -20, 3, 4, 30, 13}, {-1, 2, 0, 9, 33, 8}};
  std::vector<uint8_t> file(36, 0);
  std::memcpy(file.data(), "PXQTRAVE", 8);
  file[9] = 0xDE;
  file[10] = 0xAD;
  file[11] = 0xBE;
  PutU32(file, 12, 0x0BADF00Du);
  PutU32(file, 16, 0xCAFEBABEu);
  for (const auto& part : parts)
    for (int16_t v : part) {
      // The low byte goes first, in two's complement: -20 is 0xFFEC and is stored as EC, FF.
      file.push_back(static_cast<uint8_t>(v));
      file.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
  file.insert(file.end(), {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE});  // 5 bytes of a third entry, padding
  const size_t pngAt = file.size();
  // The key is read from bytes 0 to 7 and 12 to 19, so those must be final before this loop. The
  // offsets and sizes at 20 to 35 are no part of it and can be filled in afterwards. The PNG
  // starts at 36 + 24 + 8 = 68.
  for (size_t i = 0; i < pic.png.size(); ++i)
    file.push_back(static_cast<uint8_t>(pic.png[i] ^ file[12 + i % 8] ^ file[i % 8]));
  file.insert(file.end(), 17, 0x99);
  PutU32(file, 20, static_cast<uint32_t>(pngAt));
  PutU32(file, 24, static_cast<uint32_t>(pic.png.size()));
  PutU32(file, 28, 36);
  // 29 bytes are two entries of 12 and 5 bytes over, so two parts are expected.
  PutU32(file, 32, 29);

  CImageDecoder decoder;
  // 0xE5 has bit 0x20 set and 0xDF has every bit but that one. Byte 8 is not in the key, so it can
  // change without scrambling the PNG again.
  for (uint8_t flags : {uint8_t{0xE5}, uint8_t{0xDF}}) {
    file[8] = flags;
    const std::vector<uint8_t> stored = file;
    auto s = decoder.DecodePxq(file.data(), file.size());
    ASSERT_TRUE(s) << int(flags);
    ExpectPicture(*s, pic);
    EXPECT_EQ(file, stored);
    if (!(flags & 0x20)) {
      EXPECT_EQ(s->m_partCount, 0u);
      continue;
    }
    ASSERT_EQ(s->m_partCount, 2u);
    for (int i = 0; i < 2; ++i) {
      const ImagePartEntry& e = s->m_parts[i];
      EXPECT_EQ((std::vector<int16_t>{e.x, e.y, e.srcX, e.srcY, e.width, e.height}),
                std::vector<int16_t>(parts[i], parts[i] + 6));
    }
  }
}

}  // namespace
