#include "platform/Font.h"

#include "platform/FontFreeType.h"

bool CFont::CreateFont(const FontSpec& spec) {
  m_spec = spec;
  // Drawing doubles sizes; keep them far from overflow.
  m_created = !spec.face.empty() && spec.height > 0 && spec.height <= kMaxFontSize &&
              spec.width >= 0 && spec.width <= kMaxFontSize;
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

CGlyphRasterizer* SetGlyphRasterizer(CGlyphRasterizer* rasterizer) {
  CGlyphRasterizer* previous = GetGlyphRasterizer();
  g_installedRasterizer = rasterizer;
  return previous;
}
