// Writing frame movies (".Rvm"): the command table, key frames and delta frames over an earlier
// picture, for tests and the sample game. Pictures are 800x600 pixels as 0x00RRGGBB, rows from
// the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using RvmPicture = std::vector<uint32_t>;

// A count as the movie reads it: one byte below 0x80, two bytes (0x80 | high, low) below 0x7fff,
// else 0xff 0xff and the u32.
void AppendRvmCount(std::vector<uint8_t>& out, uint32_t count);
// The run-length pixel stream of n pixels: every pixel as B, G, R; a run of L >= 2 equal pixels
// as the pixel twice and the count L.
std::vector<uint8_t> EncodeRvmPixels(const uint32_t* pixels, size_t n);
// Delta frame data turning `base` into `picture`: the pixel stream's offset, the alternating
// copy and skip counts (copy first), then the pixel stream of the copied pixels.
std::vector<uint8_t> EncodeRvmDelta(const RvmPicture& picture, const RvmPicture& base);

class CRvmWriter {
 public:
  // Command i (0..1021); unset commands are 0 (passed over).
  void SetCommand(uint32_t index, uint32_t op, uint32_t argument);
  // Appends frames; each returns its number (the first is 1).
  uint32_t AddKeyFrame(const RvmPicture& picture);
  uint32_t AddDeltaFrame(const RvmPicture& picture, const RvmPicture& base);
  // A frame of hand-made data, for damaged-file cases.
  uint32_t AddRawFrame(bool delta, std::vector<uint8_t> data);

  std::vector<uint8_t> Build() const;
  // Where frame n's data starts in the built file.
  uint32_t FrameOffset(uint32_t frame) const;

 private:
  struct Frame {
    bool delta;
    std::vector<uint8_t> data;
  };
  uint32_t m_commands[1022][2] = {};
  std::vector<Frame> m_frames;
};

// A picture of one colour, and one of a pattern that changes with `seed` (runs and literals).
RvmPicture RvmSolidPicture(uint32_t colour);
RvmPicture RvmPatternPicture(uint32_t seed);
