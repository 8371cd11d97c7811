// Limits every PNG reader of outside files sets on libpng, so that no chunk can make the library
// ask for more memory than a picture of the largest allowed size needs.
#pragma once

#include <png.h>

#include "graphics/DibSurface.h"

// Largest block libpng may allocate for one chunk other than image data. The chunks a reader
// keeps (palette, transparency) need at most 1 KiB; image data is read in small pieces and its
// chunks are limited by the library from the picture's size.
constexpr png_alloc_size_t kPngChunkMallocMax = 64 * 1024;
// Ancillary chunks the library may keep in memory (text, suggested palettes, unknown chunks).
constexpr png_uint_32 kPngChunkCacheMax = 32;

// Sides up to the surface limit, the chunk limits above, and every ancillary chunk other than
// the transparency chunk skipped unread: libpng only warns about an oversized ancillary chunk
// and would still allocate it, and none of them changes the decoded pixels.
inline void SetPngReadLimits(png_structp png) {
  png_set_user_limits(png, CDibSurface::kMaxSide, CDibSurface::kMaxSide);
  png_set_chunk_malloc_max(png, kPngChunkMallocMax);
  png_set_chunk_cache_max(png, kPngChunkCacheMax);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}
