/*
 * Builds a frame movie in memory as one block of bytes: header and command slots, a table of
 * 16-byte frame entries, then the frame data end to end. Key frames hold a whole picture as a
 * run-length pixel stream, delta frames hold counts and a stream of just the changed pixels.
 * Adding a frame stores its encoded data; Build lays everything out and asks FrameOffset where
 * each frame begins.
 */
#include "tools/lib/RvmWriter.h"

#include <algorithm>

#include "platform/ByteOrder.h"

namespace {

constexpr size_t kPixels = 800 * 600;
// The 16 header bytes and 1022 commands of 8 bytes end exactly here: 16 + 8176 = 8192.
constexpr uint32_t kFrameTable = 8192;

void AppendPixel(std::vector<uint8_t>& out, uint32_t p) {
  out.push_back(uint8_t(p));
  out.push_back(uint8_t(p >> 8));
  out.push_back(uint8_t(p >> 16));
}

// Appends the pixels [i, i + n) to a pixel stream, continuing the stream's last pixel.
void EncodeInto(std::vector<uint8_t>& out, const uint32_t* pixels, size_t n) {
  size_t i = 0;
  while (i < n) {
    // Pixels A A A B come out as A, A, count 3, B: the count covers the whole run, including the
    // two pixels written. Runs are taken as long as possible because a repeated pixel is the only
    // sign that a count follows.
    size_t run = 1;
    while (i + run < n && pixels[i + run] == pixels[i]) ++run;
    AppendPixel(out, pixels[i]);
    if (run >= 2) {
      AppendPixel(out, pixels[i]);
      AppendRvmCount(out, uint32_t(run));
    }
    i += run;
  }
}

}  // namespace

void AppendRvmCount(std::vector<uint8_t>& out, uint32_t count) {
  if (count < 0x80) {
    out.push_back(uint8_t(count));
  } else if (count < 0x7fff) {
    // High part first: 300 (0x12C) gives 0x81 0x2C. 0x7fff is kept out of this form because it
    // would give 0xff 0xff, the mark of the long form.
    out.push_back(uint8_t(0x80 | (count >> 8)));
    out.push_back(uint8_t(count));
  } else {
    out.push_back(0xff);
    out.push_back(0xff);
    uint8_t b[4];
    WriteLe32(b, count);
    out.insert(out.end(), b, b + 4);
  }
}

std::vector<uint8_t> EncodeRvmPixels(const uint32_t* pixels, size_t n) {
  std::vector<uint8_t> out;
  EncodeInto(out, pixels, n);
  return out;
}

// Both pictures must hold 800 x 600 pixels, since the loops index them up to kPixels without
// looking at their sizes.
std::vector<uint8_t> EncodeRvmDelta(const RvmPicture& picture, const RvmPicture& base) {
  std::vector<uint8_t> control;
  std::vector<uint32_t> copied;
  size_t i = 0;
  bool copy = true;
  while (i < kPixels) {
    size_t n = 0;
    if (copy) {
      while (i + n < kPixels && picture[i + n] != base[i + n]) ++n;
      copied.insert(copied.end(), picture.begin() + i, picture.begin() + i + n);
    } else {
      while (i + n < kPixels && picture[i + n] == base[i + n]) ++n;
    }
    // Copy and skip simply alternate, so a first pixel that is unchanged needs a copy count of 0
    // to keep the order. Later counts are at least 1, and together they add up to 480000. Two
    // equal pictures give the counts 0 and 480000, 7 bytes in all, so the stored offset is 11 and
    // the pixel stream is empty.
    AppendRvmCount(control, uint32_t(n));
    i += n;
    copy = !copy;
  }
  std::vector<uint8_t> out(4);
  WriteLe32(out.data(), uint32_t(4 + control.size()));
  out.insert(out.end(), control.begin(), control.end());
  EncodeInto(out, copied.data(), copied.size());
  return out;
}

void CRvmWriter::SetCommand(uint32_t index, uint32_t op, uint32_t argument) {
  if (index >= 1022) return;
  m_commands[index][0] = op;
  m_commands[index][1] = argument;
}

uint32_t CRvmWriter::AddKeyFrame(const RvmPicture& picture) {
  return AddRawFrame(false, EncodeRvmPixels(picture.data(), picture.size()));
}

uint32_t CRvmWriter::AddDeltaFrame(const RvmPicture& picture, const RvmPicture& base) {
  return AddRawFrame(true, EncodeRvmDelta(picture, base));
}

uint32_t CRvmWriter::AddRawFrame(bool delta, std::vector<uint8_t> data) {
  m_frames.push_back({delta, std::move(data)});
  return uint32_t(m_frames.size());
}

// Offsets hold only once all frames are added, because the table grows with them: frame 1 starts
// at 8240 with two frames (three entries) but at 8256 with three.
uint32_t CRvmWriter::FrameOffset(uint32_t frame) const {
  // The frame table holds entries 0..count (and at least 0..2), then the frames in order.
  size_t entries = std::max<size_t>(m_frames.size() + 1, 3);
  size_t offset = kFrameTable + 16 * entries;
  for (uint32_t n = 1; n < frame && n <= m_frames.size(); ++n)
    offset += m_frames[n - 1].data.size();
  return uint32_t(offset);
}

std::vector<uint8_t> CRvmWriter::Build() const {
  size_t entries = std::max<size_t>(m_frames.size() + 1, 3);
  std::vector<uint8_t> out(kFrameTable + 16 * entries, 0);
  const char header[] = "Rvm frame movie";
  std::copy(header, header + 15, out.begin());
  for (uint32_t i = 0; i < 1022; ++i) {
    WriteLe32(&out[16 + 8 * i], m_commands[i][0]);
    WriteLe32(&out[16 + 8 * i + 4], m_commands[i][1]);
  }
  // Frame n uses entry n, so entry 0 stays zero, as do the fields not written here.
  for (uint32_t n = 1; n <= m_frames.size(); ++n) {
    uint8_t* e = &out[kFrameTable + 16 * n];
    WriteLe32(e + 4, m_frames[n - 1].delta ? 1 : 0);
    WriteLe32(e + 8, FrameOffset(n));
  }
  for (const Frame& f : m_frames) out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

RvmPicture RvmSolidPicture(uint32_t colour) { return RvmPicture(kPixels, colour & 0xffffff); }

RvmPicture RvmPatternPicture(uint32_t seed) {
  RvmPicture p(kPixels);
  for (size_t y = 0; y < 600; ++y)
    for (size_t x = 0; x < 800; ++x) {
      // Bands of flat colour (runs) beside a noisy strip (literals), moving with the seed.
      uint32_t v;
      // The pattern repeats every 200 pixels, 120 flat and 80 noisy. With seed 0 the first noisy
      // strip starts at x = 120, with seed 1 at x = 104.
      if ((x + seed * 16) % 200 < 120)
        v = uint32_t(((y / 40 + seed) * 0x203040u) & 0xffffff);
      else
        v = uint32_t((x * 2654435761u + y * 40503u + seed * 977u) & 0xffffff);
      p[y * 800 + x] = v;
    }
  return p;
}
