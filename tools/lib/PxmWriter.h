// Writing PXM 8-bit pictures, with the LZSS encoder their bodies use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// LZSS as the PXM body holds it: 4096-byte ring starting zeroed at 0xFEE, flag bytes whose set
// bits mark literals, pairs of 12-bit ring position and length 3-18. With compress false every
// byte is a literal.
std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t length, bool compress = true);

// A whole PXM file. pixels are stride x |height| bytes, stride = width rounded up to 4. The
// height is stored as given (a negative one decodes the same); tag is the 4-character kind.
std::vector<uint8_t> WritePxm(int32_t width, int32_t height, const uint8_t* palette1024,
                              const uint8_t* pixels, bool compress = true, const char* tag = "256G");
