// Drawing for the sample game's pictures: colours, rectangles, discs, gradients and labels in
// the engine's own font, on 32-bit pictures the sample packs as PXQ files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/SurfaceTypes.h"

struct Rgb {
  int r, g, b;
};

// num/den of the way from a to b.
Rgb Mix(Rgb a, Rgb b, int num, int den);

// A picture as B, G, R, A bytes, top row first.
struct SamplePicture {
  std::string name;  // the file name in the picture archive
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgra;
  bool withAlpha = false;  // stored with its alpha (frames and other see-through pictures)
  bool withParts = false;  // stored with its parts table
  std::vector<ImagePartEntry> parts;
};

// A w x h picture, opaque white.
SamplePicture MakePicture(const char* name, int32_t w, int32_t h);
void Put(SamplePicture& p, int32_t x, int32_t y, Rgb c, uint8_t alpha = 255);
// Blends the colour over the pixel by alpha/255 (the pixel's own alpha stays).
void Blend(SamplePicture& p, int32_t x, int32_t y, Rgb c, int alpha);
void FillRect(SamplePicture& p, int32_t x0, int32_t y0, int32_t w, int32_t h, Rgb c,
              uint8_t alpha = 255);
// A rectangle with a border of `border` pixels in another colour.
void FrameRect(SamplePicture& p, const SurfaceRect& r, Rgb fill, Rgb edge, int32_t border,
               uint8_t alpha = 255);
void FillDisc(SamplePicture& p, int32_t cx, int32_t cy, int32_t radius, Rgb c);
// A soft glow: the colour blended in up to `strength` at the centre, fading out at the radius.
void Glow(SamplePicture& p, int32_t cx, int32_t cy, int32_t radius, Rgb c, int strength);
// Rows y0..y1-1 from colour a to colour b.
void VerticalGradient(SamplePicture& p, int32_t y0, int32_t y1, Rgb a, Rgb b);
// Copies the rectangle of src to (x, y) of dst, pixels and alpha.
void CopyRect(SamplePicture& dst, int32_t x, int32_t y, const SamplePicture& src,
              const SurfaceRect& from);

// Text in the engine's default font (UTF-8 source), drawn with its top-left corner at (x, y)
// and a dark shadow one pixel down and right; `height` is the cell height. Returns the width.
int32_t DrawLabel(SamplePicture& p, int32_t x, int32_t y, const std::string& utf8, int32_t height,
                  Rgb colour, bool bold = false, bool shadow = true);
// The width DrawLabel would draw.
int32_t LabelWidth(const std::string& utf8, int32_t height, bool bold = false);
// The label centred in the rectangle.
void DrawLabelCentred(SamplePicture& p, const SurfaceRect& r, const std::string& utf8,
                      int32_t height, Rgb colour, bool bold = false);

// The picture as a PXQ file (PNG, with its alpha and parts table when it has them); empty when
// it cannot be encoded.
std::vector<uint8_t> EncodeSamplePicture(const SamplePicture& p);

// The picture's B, G, R with the alpha byte 0, as the engine's surfaces hold a shown picture.
std::vector<uint8_t> OpaqueBgrx(const SamplePicture& p);
