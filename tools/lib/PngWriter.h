// Writing (and, for the PXM packer, reading) PNG files with libpng, for tests and sample data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class PngKind { kRgb, kRgba, kPalette };

// Writes width x height pixels given as B, G, R, A bytes. kRgb drops alpha; kPalette needs at most
// 256 distinct colours (alpha dropped). False on any failure.
bool WritePng(int32_t width, int32_t height, const uint8_t* bgra, PngKind kind, bool interlaced,
              std::vector<uint8_t>& out);

// An 8-bit palette PNG: width, height, one index per pixel (rows of width bytes) and the palette
// as 256 entries B, G, R, 0.
struct IndexedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> palette = std::vector<uint8_t>(1024, 0);
};

// Reads a palette PNG of 8 bits or fewer per pixel. False for other kinds or damaged files.
bool ReadIndexedPng(const uint8_t* data, size_t length, IndexedImage& image);
