// Stands in for the system's compressed-audio converter: reports which codecs are present and
// turns compressed WAVE data (IMA ADPCM, MS ADPCM) into 16-bit PCM with our own decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/AudioFormat.h"

// True: the IMA ADPCM decoder is built in.
bool AcmHasImaAdpcmCodec();

// The PCM form of `source` (same rate and channels, 16 bits; PCM stays as it is). False for a
// format no decoder here takes, or one whose parameters cannot describe a valid stream.
bool AcmSuggestPcmFormat(const WaveFormat& source, WaveFormat& pcm);

// Converts `size` bytes of data in `source` format into PCM in the suggested format, appended to
// `out`. Whole blocks are decoded, and the samples a cut-off last block still holds. False for a
// format AcmSuggestPcmFormat refuses.
bool AcmConvertToPcm(const WaveFormat& source, const uint8_t* data, size_t size,
                     std::vector<uint8_t>& out);

// IMA ADPCM as WAVE files hold it: blocks of `blockAlign` bytes, each opening with a 4-byte
// header per channel, then 4-byte groups of eight 4-bit codes per channel in turn. Appends
// interleaved 16-bit samples to `out`; returns the frames decoded. `channels` 1 or 2;
// `samplesPerBlock` as the format's extra bytes give it (0, or more than a block holds: all the
// block holds).
size_t DecodeImaAdpcm(const uint8_t* data, size_t size, uint16_t channels, uint16_t blockAlign,
                      uint32_t samplesPerBlock, std::vector<int16_t>& out);

// MS ADPCM: blocks of `format.blockAlign` bytes, each opening with a 7-byte header per channel
// (coefficient pair index, delta, two samples), then 4-bit codes, high nibble first, channels
// in turn. The coefficient pairs come from the format's extra bytes. Appends interleaved
// 16-bit samples to `out`; returns the frames decoded.
size_t DecodeMsAdpcm(const uint8_t* data, size_t size, const WaveFormat& format,
                     std::vector<int16_t>& out);

// Sample frames one IMA ADPCM block of `blockAlign` bytes holds; 0 when it holds none.
uint32_t ImaAdpcmSamplesPerBlock(uint16_t channels, uint16_t blockAlign);
