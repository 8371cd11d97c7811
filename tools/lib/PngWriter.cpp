/*
 * Turns B, G, R, A pixels into a PNG in memory, and reads a palette PNG back into one index per
 * pixel, both through libpng. Each direction is split in two: an inner function that holds the
 * setjmp and works on plain pointers and malloc'd blocks, and an outer one that owns the vectors,
 * copies the result out and frees the block. A libpng error in either direction goes through Fail,
 * which jumps back to the inner function's setjmp, where the structs are destroyed and false is
 * returned.
 */
#include "tools/lib/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "graphics/PngLimits.h"

namespace {

// Output of the writer as a plain malloc'd block: nothing with a destructor lives across setjmp.
struct PngSink {
  // Grown by SinkWrite and freed by WritePng, whether or not the writing succeeded.
  uint8_t* data;
  size_t size;
  size_t capacity;
  bool failed;
};

// Capacity starts at 4096 and doubles until the new bytes fit: with 4000 bytes held and 5000 more
// coming, it goes from 4096 to 16384.
void SinkWrite(png_structp png, png_bytep bytes, size_t count) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (sink->size + count > sink->capacity) {
    size_t cap = sink->capacity ? sink->capacity : 4096;
    while (cap < sink->size + count) cap *= 2;
    // Kept apart from sink->data, because a failed realloc leaves the old block alive and WritePng
    // still has to free it.
    auto* grown = static_cast<uint8_t*>(std::realloc(sink->data, cap));
    if (!grown) {
      sink->failed = true;
      png_error(png, "out of memory");
    }
    sink->data = grown;
    sink->capacity = cap;
  }
  std::memcpy(sink->data + sink->size, bytes, count);
  sink->size += count;
}

void SinkFlush(png_structp) {}
// libpng requires that an error handler does not return, so this jumps to the setjmp of the
// running call. The message is dropped.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warn(png_structp, png_const_charp) {}

bool WriteRows(int32_t width, int32_t height, int colorType, bool interlaced, png_bytep* rows,
               const png_color* palette, int paletteSize, PngSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Must come before the first call that can raise an error, since Fail needs a jump target. A
  // failed info struct shares this cleanup.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, SinkWrite, SinkFlush);
  png_set_IHDR(png, info, width, height, 8, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, which writes the chunks that precede the
  // pixels.
  if (palette) png_set_PLTE(png, info, palette, paletteSize);
  png_write_info(png, info);
  // Takes the whole image at once, and so handles the seven Adam7 passes itself when interlacing
  // is on.
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// out is replaced only on success. Rows are expected without padding, width * 4 bytes each.
bool WritePng(int32_t width, int32_t height, const uint8_t* bgra, PngKind kind, bool interlaced,
              std::vector<uint8_t>& out) {
  if (width < 1 || height < 1 || !bgra) return false;
  int channels = kind == PngKind::kRgba ? 4 : kind == PngKind::kRgb ? 3 : 1;
  size_t rowBytes = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> pixels(rowBytes * height);
  std::vector<png_color> palette;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* s = bgra + (static_cast<size_t>(y) * width + x) * 4;
      uint8_t* d = &pixels[y * rowBytes + static_cast<size_t>(x) * channels];
      if (kind == PngKind::kPalette) {
        // Colours are numbered in order of first appearance, found by linear search: red, blue,
        // red gives 0, 1, 0. Alpha takes no part in the comparison.
        size_t i = 0;
        while (i < palette.size() &&
               !(palette[i].red == s[2] && palette[i].green == s[1] && palette[i].blue == s[0]))
          ++i;
        if (i == palette.size()) {
          // An index is one byte, so the 257th distinct colour makes the call fail.
          if (palette.size() == 256) return false;
          palette.push_back({s[2], s[1], s[0]});
        }
        d[0] = static_cast<uint8_t>(i);
        continue;
      }
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      if (channels == 4) d[3] = s[3];
    }
  }
  std::vector<png_bytep> rows(height);
  // These point into pixels, which must not be resized from here until WriteRows returns.
  for (int32_t y = 0; y < height; ++y) rows[y] = &pixels[y * rowBytes];
  int colorType = kind == PngKind::kRgba  ? PNG_COLOR_TYPE_RGB_ALPHA
                  : kind == PngKind::kRgb ? PNG_COLOR_TYPE_RGB
                                          : PNG_COLOR_TYPE_PALETTE;
  PngSink sink{nullptr, 0, 0, false};
  bool ok = WriteRows(width, height, colorType, interlaced, rows.data(),
                      palette.empty() ? nullptr : palette.data(), static_cast<int>(palette.size()), &sink);
  if (ok) out.assign(sink.data, sink.data + sink.size);
  std::free(sink.data);
  return ok;
}

namespace {

struct Source {
  const uint8_t* current;
  const uint8_t* end;
};

void SourceRead(png_structp png, png_bytep out, size_t count) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  // Compared with what is left instead of advancing the pointer first, so a huge count cannot
  // carry it past the end.
  if (count > static_cast<size_t>(src->end - src->current)) png_error(png, "truncated");
  std::memcpy(out, src->current, count);
  src->current += count;
}

// Reads into malloc'd blocks; the caller copies them out.
bool ReadIndexedRaw(const uint8_t* data, size_t length, int32_t* width, int32_t* height,
                    uint8_t** indices, uint8_t* palette) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  Source src{data, data + length};
  // The pointer itself is volatile because it changes after setjmp; a plain local would have an
  // indeterminate value after the jump, and the cleanup frees it.
  png_bytep* volatile rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    // Both pointers may still be null if the error came before the allocations, which free
    // accepts. The caller must therefore pass *indices as null.
    std::free(*indices);
    *indices = nullptr;
    return false;
  }
  png_set_read_fn(png, &src, SourceRead);
  SetPngReadLimits(png);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) png_longjmp(png, 1);
  // Spreads 1, 2 and 4-bit indices to a byte each, so that a row takes exactly w bytes, as the
  // buffer below assumes. It has to be requested before png_read_update_info.
  png_set_packing(png);
  png_read_update_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  // The fourth byte of each entry, and entries past the file's count, keep the zeros the caller
  // filled in.
  for (int i = 0; i < count && i < 256; ++i) {
    palette[i * 4] = colours[i].blue;
    palette[i * 4 + 1] = colours[i].green;
    palette[i * 4 + 2] = colours[i].red;
  }
  *indices = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * h));
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
  if (!*indices || !rows) png_longjmp(png, 1);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = *indices + static_cast<size_t>(y) * w;
  // Needs the row pointers of the full image, because an interlaced file visits the rows several
  // times.
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return true;
}

}  // namespace

bool ReadIndexedPng(const uint8_t* data, size_t length, IndexedImage& image) {
  // The signature is only looked at here, not consumed; libpng reads it again from the first byte.
  if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  uint8_t* indices = nullptr;
  int32_t w = 0, h = 0;
  std::vector<uint8_t> palette(1024, 0);
  if (!ReadIndexedRaw(data, length, &w, &h, &indices, palette.data())) return false;
  image.width = w;
  image.height = h;
  image.indices.assign(indices, indices + static_cast<size_t>(w) * h);
  image.palette = palette;
  std::free(indices);
  return true;
}
