/*
 * Turns a PNG held in memory into a 32-bit surface with a separate alpha plane. DecodePng checks
 * the signature and gives the result an owner, while DecodePngRaw drives libpng, which pulls its
 * bytes through PngMemoryRead. Errors raised by libpng and refusals made here meet at one setjmp
 * point that frees everything and yields null. The limits and the format conversions have to be
 * set before the calls that read the header and the pixels.
 */
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/ImageDecoder.h"
#include "graphics/PngLimits.h"

namespace {

// A cursor over the caller's block, which is not copied and has to outlive the decoding. current
// stays between start and end, so end - current is the number of bytes left.
struct PngReadState {
  const uint8_t* start;
  const uint8_t* current;
  const uint8_t* end;
};

// The library's read callback over the memory block; reading past its end is an error.
void PngMemoryRead(png_structp png, png_bytep out, size_t count) {
  auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (!state || count > static_cast<size_t>(state->end - state->current))
    png_error(png, "picture data ends early");
  std::memcpy(out, state->current, count);
  state->current += count;
}

// libpng requires its error handler not to return; this one jumps back to the setjmp in
// DecodePngRaw and drops the message.
[[noreturn]] void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngIgnoreWarning(png_structp, png_const_charp) {}

// The library leaves by longjmp on errors, so this frame holds only plain pointers: the surface
// and the row table are freed by hand on the error path.
CDibSurface* DecodePngRaw(const uint8_t* data, size_t length) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  PngReadState state{data, data, data + length};
  // Both are assigned after setjmp, and without volatile their values would be indeterminate after
  // the longjmp. Starting as null lets the error path free them however early the failure comes.
  CDibSurface* volatile surface = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    delete surface;
    return nullptr;
  }
  png_set_read_fn(png, &state, PngMemoryRead);
  SetPngReadLimits(png);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0, compression = 0, filter = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, &compression, &filter);
  // Palette pictures are refused, and so are sizes a surface cannot take. The jump reuses the
  // cleanup above.
  if (colorType == PNG_COLOR_TYPE_PALETTE || width < 1 || height < 1 ||
      width > static_cast<png_uint_32>(CDibSurface::kMaxSide) ||
      height > static_cast<png_uint_32>(CDibSurface::kMaxSide))
    png_longjmp(png, 1);
  bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  // The conversions bring each accepted format to four 8-bit samples in the order blue, green,
  // red, alpha: 16-bit samples are scaled down, grey is widened to three channels, and a picture
  // without alpha gets 0xFF as its fourth byte.
  if (bitDepth == 16) png_set_scale_16(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) {
    if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The rows are written straight into the surface, so the converted row has to be exactly four
  // bytes per pixel; 100 pixels must give 400 bytes.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_longjmp(png, 1);

  surface = new (std::nothrow) CDibSurface;
  if (!surface || !surface->Create32Bit(static_cast<int32_t>(width), static_cast<int32_t>(height)) ||
      !surface->AllocAlpha(static_cast<int32_t>(width), static_cast<int32_t>(height), false))
    png_longjmp(png, 1);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!rows) png_longjmp(png, 1);
  // libpng needs the whole row table, since an interlaced picture goes over the same rows in
  // several passes.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = surface->GetRow(static_cast<int32_t>(y));
  png_read_image(png, rows);

  uint8_t* alpha = surface->GetAlpha();
  size_t pixels = static_cast<size_t>(width) * height;
  // The alpha plane repeats the fourth byte of each pixel, so pixel 2 takes byte 11 of the bits. A
  // colour type without alpha gives a fully opaque plane.
  if (hasAlpha) {
    const uint8_t* bits = surface->GetBits();
    for (size_t n = 0; n < pixels; ++n) alpha[n] = bits[n * 4 + 3];
  } else {
    std::memset(alpha, 0xFF, pixels);
  }
  // The rest of the file is read too; an error there still discards the finished picture.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  return surface;
}

}  // namespace

std::unique_ptr<CDibSurface> DecodePng(const uint8_t* data, size_t length) {
  if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
  return std::unique_ptr<CDibSurface>(DecodePngRaw(data, length));
}
