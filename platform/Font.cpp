/*
 * Checks font descriptions and holds the process-wide glyph service pointer, in which null stands
 * for the FreeType service created on first use.
 */
#include "platform/Font.h"

#include "platform/FontFreeType.h"

bool CFont::CreateFont(const FontRequest& req) {
  m_request = req;
  // Drawing doubles sizes; keep them far from overflow.
  m_created = !req.face.empty() && req.height > 0 && req.height <= kMaxFontSize &&
              req.width >= 0 && req.width <= kMaxFontSize;
  return m_created;
}

namespace {
CGlyphRasterizer* g_installedRasterizer = nullptr;
}

CGlyphRasterizer* GetGlyphRasterizer() {
  if (g_installedRasterizer) return g_installedRasterizer;
  static CFreeTypeRasterizer freeType;
  return &freeType;
}

// The previous service is read before the change, and is never null.
CGlyphRasterizer* SetGlyphRasterizer(CGlyphRasterizer* rasterizer) {
  CGlyphRasterizer* previous = GetGlyphRasterizer();
  g_installedRasterizer = rasterizer;
  return previous;
}
