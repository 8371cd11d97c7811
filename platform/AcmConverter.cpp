/*
 * Turns IMA and MS ADPCM wave data into 16-bit PCM and passes playable PCM through in whole
 * frames. AcmConvertToPcm first asks AcmSuggestPcmFormat whether the format can be handled, then
 * runs the matching decoder and writes the samples out as little-endian bytes. An ADPCM block
 * carries its own starting state, so channel state is rebuilt at every block and damage does not
 * spread to the next. Decoders and converter append to the caller's vector and leave what it
 * already holds.
 */
#include "platform/AcmConverter.h"

#include <algorithm>

namespace {

constexpr int16_t kImaStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Codes with a small magnitude move the step index down by one, large ones move it up by as much
// as 8. The second half repeats the first because bit 3 is only the sign.
constexpr int8_t kImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The index must lie between 0 and 88 before Decode is called, since it is used on the step table
// unchecked.
struct ImaChannel {
  int predictor = 0;
  int index = 0;

  // Each code bit adds a separately truncated share of the step. From predictor 0 and index 0 the
  // step is 7, so code 7 adds 0 + 7 + 3 + 1 = 11 and moves the index to 8; code 15 gives -11. The
  // index changes last, so it affects the next code.
  int16_t Decode(uint8_t code) {
    int step = kImaStepTable[index];
    int diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    predictor += (code & 8) ? -diff : diff;
    predictor = std::clamp(predictor, -32768, 32767);
    index = std::clamp(index + kImaIndexTable[code & 15], 0, 88);
    return static_cast<int16_t>(predictor);
  }
};

// Factors in 256ths, looked up by the unsigned nibble: 230 shrinks delta to about nine tenths,
// while 768, for code 8 (meaning -8), triples it.
constexpr int kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                   768, 614, 512, 409, 307, 230, 230, 230};

struct MsChannel {
  int coef1 = 0, coef2 = 0, delta = 0, sample1 = 0, sample2 = 0;

  // The prediction weighs the last two samples in 256ths. With coef1 256, coef2 0, sample1 100 and
  // delta 16, code 15 means -1 and gives 100 - 16 = 84. Delta would then fall to 14 and is held at
  // 16, so the step never dies out.
  int16_t Decode(uint8_t code) {
    // 64 bits: coefficients from a file may be any 16-bit values.
    int64_t predict = (int64_t{sample1} * coef1 + int64_t{sample2} * coef2) >> 8;
    int signedCode = code >= 8 ? code - 16 : code;
    int sample = static_cast<int>(std::clamp<int64_t>(predict + signedCode * delta, -32768, 32767));
    sample2 = sample1;
    sample1 = sample;
    // Held far above anything an encoder writes, so damaged data cannot overflow it.
    delta = std::clamp(kMsAdaptation[code] * delta / 256, 16, 1 << 20);
    return static_cast<int16_t>(sample);
  }
};

// The coefficient pairs of an MS ADPCM format's extra bytes (after samples per block and the
// pair count), as far as the extra bytes hold them.
std::vector<int> MsCoefficients(const WaveFormat& f) {
  std::vector<int> coef;
  if (f.extra.size() < 4) return coef;
  size_t count = ReadLe16(f.extra.data() + 2);
  // Both the stated count and the bytes present limit the loop: a count of 7 with 20 extra bytes
  // yields 4 pairs.
  for (size_t i = 0; i < count && 4 + 4 * i + 4 <= f.extra.size(); ++i) {
    coef.push_back(static_cast<int16_t>(ReadLe16(f.extra.data() + 4 + 4 * i)));
    coef.push_back(static_cast<int16_t>(ReadLe16(f.extra.data() + 6 + 4 * i)));
  }
  return coef;
}

// The header takes seven bytes per channel and holds two samples; each later byte holds two codes.
// A mono block of 256 bytes has 2 + 249 * 2 = 500 samples, a stereo one 244 per channel.
uint32_t MsSamplesPerBlock(uint16_t channels, uint16_t blockAlign) {
  uint32_t header = 7u * channels;
  if (channels == 0 || blockAlign < header) return 0;
  return 2 + (blockAlign - header) * 2 / channels;
}

// At least one coefficient pair is required, because the decoder replaces a bad pair index with
// the last pair.
bool IsUsableMs(const WaveFormat& f) {
  return (f.channels == 1 || f.channels == 2) && f.samplesPerSec > 0 &&
         MsSamplesPerBlock(f.channels, f.blockAlign) > 0 && !MsCoefficients(f).empty();
}

// Zero means the format does not say, and the decoders then use the full block.
uint32_t SamplesPerBlockOf(const WaveFormat& f) {
  return f.extra.size() >= 2 ? ReadLe16(f.extra.data()) : 0;
}

bool IsUsableIma(const WaveFormat& f) {
  return (f.channels == 1 || f.channels == 2) && f.samplesPerSec > 0 &&
         ImaAdpcmSamplesPerBlock(f.channels, f.blockAlign) > 0;
}

}  // namespace

bool AcmHasImaAdpcmCodec() { return true; }

// Four header bytes per channel hold the first sample, then each four bytes per channel hold eight
// more. A mono block of 256 bytes gives 1 + 63 * 8 = 505. Bytes short of a whole group are not
// counted.
uint32_t ImaAdpcmSamplesPerBlock(uint16_t channels, uint16_t blockAlign) {
  if (channels == 0) return 0;
  uint32_t header = 4u * channels;
  if (blockAlign < header) return 0;
  return 1 + (blockAlign - header) / header * 8;
}

// Returns the samples per channel appended, or 0 for an unusable layout. A stated samplesPerBlock
// can shorten a block but not stretch it past what its bytes hold.
size_t DecodeImaAdpcm(const uint8_t* data, size_t size, uint16_t channels, uint16_t blockAlign,
                      uint32_t samplesPerBlock, std::vector<int16_t>& out) {
  uint32_t full = ImaAdpcmSamplesPerBlock(channels, blockAlign);
  if (full == 0 || channels > 2) return 0;
  uint32_t perBlock = samplesPerBlock == 0 ? full : std::min(samplesPerBlock, full);
  const size_t header = 4u * channels;
  size_t frames = 0;
  // A nonzero full count guarantees that blockAlign is at least the header size, so the loop
  // advances and the subtraction of the header below cannot wrap. A tail too short for a header is
  // ignored.
  for (size_t at = 0; at + header <= size; at += blockAlign) {
    const uint8_t* block = data + at;
    size_t blockBytes = std::min<size_t>(blockAlign, size - at);
    // A cut-off last block yields the samples of its whole groups.
    uint32_t count =
        std::min<uint32_t>(perBlock, static_cast<uint32_t>(1 + (blockBytes - header) / header * 8));
    ImaChannel ch[2];
    size_t first = out.size();
    out.resize(first + static_cast<size_t>(count) * channels);
    // Taken anew for each block because the resize may move the vector's storage.
    int16_t* dst = out.data() + first;
    for (uint16_t c = 0; c < channels; ++c) {
      ch[c].predictor = static_cast<int16_t>(ReadLe16(block + 4 * c));
      // The stored index is a whole byte, so it is limited to the last step before Decode uses it.
      ch[c].index = std::min<int>(block[4 * c + 2], 88);
      dst[c] = static_cast<int16_t>(ch[c].predictor);
    }
    // Codes follow in groups of four bytes (eight samples) per channel, channels in turn.
    const uint8_t* codes = block + header;
    // Sample 0 came from the header, so counting starts at 1 and sample 9 opens group 1. In
    // stereo, that group's second channel starts at byte (1 * 2 + 1) * 4 = 12.
    for (uint32_t s = 1; s < count; s += 8) {
      uint32_t group = (s - 1) / 8;
      for (uint16_t c = 0; c < channels; ++c) {
        const uint8_t* g = codes + (static_cast<size_t>(group) * channels + c) * 4;
        for (uint32_t k = 0; k < 8 && s + k < count; ++k) {
          // The low nibble comes first: byte 0x3A gives code 10, then 3. MS ADPCM uses the
          // opposite order.
          uint8_t code = (k & 1) ? (g[k / 2] >> 4) : (g[k / 2] & 15);
          dst[static_cast<size_t>(s + k) * channels + c] = ch[c].Decode(code);
        }
      }
    }
    frames += count;
    if (blockBytes < blockAlign) break;
  }
  return frames;
}

size_t DecodeMsAdpcm(const uint8_t* data, size_t size, const WaveFormat& f,
                     std::vector<int16_t>& out) {
  const uint16_t channels = f.channels;
  uint32_t full = MsSamplesPerBlock(channels, f.blockAlign);
  std::vector<int> coef = MsCoefficients(f);
  if (full == 0 || channels > 2 || coef.empty()) return 0;
  uint32_t given = SamplesPerBlockOf(f);
  uint32_t perBlock = given == 0 ? full : std::min(given, full);
  const size_t header = 7u * channels;
  const size_t pairs = coef.size() / 2;
  size_t frames = 0;
  for (size_t at = 0; at + header <= size; at += f.blockAlign) {
    const uint8_t* block = data + at;
    size_t blockBytes = std::min<size_t>(f.blockAlign, size - at);
    // A cut-off last block yields the samples its whole code bytes hold.
    uint32_t count = std::min<uint32_t>(
        perBlock, static_cast<uint32_t>(2 + (blockBytes - header) * 2 / channels));
    MsChannel ch[2];
    for (uint16_t c = 0; c < channels; ++c) {
      size_t pair = std::min<size_t>(block[c], pairs - 1);  // a bad index takes the last pair
      ch[c].coef1 = coef[2 * pair];
      ch[c].coef2 = coef[2 * pair + 1];
      // Header fields are grouped by kind, not by channel. In stereo the pair indexes are bytes 0
      // and 1, the deltas start at 2, the newer samples at 6, the older at 10 and the codes at 14.
      ch[c].delta = static_cast<int16_t>(ReadLe16(block + channels + 2 * c));
      ch[c].sample1 = static_cast<int16_t>(ReadLe16(block + 3 * channels + 2 * c));
      ch[c].sample2 = static_cast<int16_t>(ReadLe16(block + 5 * channels + 2 * c));
    }
    size_t first = out.size();
    out.resize(first + static_cast<size_t>(count) * channels);
    int16_t* dst = out.data() + first;
    // The header's two samples come first, the older one first.
    for (uint16_t c = 0; c < channels; ++c) {
      dst[c] = static_cast<int16_t>(ch[c].sample2);
      if (count > 1) dst[channels + c] = static_cast<int16_t>(ch[c].sample1);
    }
    // Then one code per nibble, high nibble first, channels in turn.
    const uint8_t* codes = block + header;
    // The bound is written as a sum so that a count of 1 ends the loop instead of wrapping below
    // zero. In stereo, n alternates between the channels, so each byte holds one code for both.
    for (size_t n = 0; n + 2 * size_t{channels} < size_t{count} * channels; ++n) {
      uint8_t code = (n & 1) ? (codes[n / 2] & 15) : (codes[n / 2] >> 4);
      dst[2 * channels + n] = ch[n % channels].Decode(code);
    }
    frames += count;
    if (blockBytes < f.blockAlign) break;
  }
  return frames;
}

// PCM keeps its own bit depth, while both ADPCM kinds become 16-bit. On false, pcm is left
// untouched.
bool AcmSuggestPcmFormat(const WaveFormat& source, WaveFormat& pcm) {
  if (source.formatTag == kWaveFormatPcm) {
    if (!source.IsPlayablePcm()) return false;
    pcm = MakePcmFormat(source.samplesPerSec, source.channels, source.bitsPerSample);
    return true;
  }
  if ((source.formatTag == kWaveFormatImaAdpcm && IsUsableIma(source)) ||
      (source.formatTag == kWaveFormatMsAdpcm && IsUsableMs(source))) {
    pcm = MakePcmFormat(source.samplesPerSec, source.channels, 16);
    return true;
  }
  return false;
}

// False means the format is not handled. Data too short for a single block header still returns
// true and appends nothing.
bool AcmConvertToPcm(const WaveFormat& source, const uint8_t* data, size_t size,
                     std::vector<uint8_t>& out) {
  WaveFormat pcm;
  if (!AcmSuggestPcmFormat(source, pcm)) return false;
  if (source.formatTag == kWaveFormatPcm) {
    // A partial frame at the end is dropped: 10 bytes at a blockAlign of 4 leave 8.
    size_t whole = size - size % source.blockAlign;
    out.insert(out.end(), data, data + whole);
    return true;
  }
  std::vector<int16_t> samples;
  if (source.formatTag == kWaveFormatMsAdpcm)
    DecodeMsAdpcm(data, size, source, samples);
  else
    DecodeImaAdpcm(data, size, source.channels, source.blockAlign, SamplesPerBlockOf(source),
                   samples);
  size_t first = out.size();
  out.resize(first + samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    WriteLe16(&out[first + 2 * i], static_cast<uint16_t>(samples[i]));
  return true;
}
