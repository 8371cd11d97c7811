/*
 * Loads archive entries and turns them into surfaces. The archive set supplies the bytes or an
 * open file, the inherited decoders build a separate surface from it, and the entry is released
 * before the surface is returned.
 */
#include "graphics/ImageArchive.h"

#include <cstdio>
#include <new>

#include "platform/PlatformBackend.h"
#include "platform/ShiftJis.h"

void CPlatformMessageBoxes::ShowMessageBox(const char* textSjis, const char* captionSjis,
                                           uint32_t flags) {
  if (CPlatformBackend* platform = GetPlatform()) platform->ShowMessageBox(textSjis, captionSjis, flags);
}

CImageArchive::~CImageArchive() = default;

std::unique_ptr<CDibSurface> CImageArchive::LoadSurface(const char* name, bool quiet) {
  uint32_t size = 0;
  const uint8_t* data = name ? LoadWhole(name, size) : nullptr;
  if (!data) {
    if (!quiet) {
      const char* format = SjisText("%s がオープンできません。");
      // The first call only measures; one extra byte holds the terminator, which pop_back removes
      // again.
      std::string text(std::snprintf(nullptr, 0, format, name ? name : "") + 1, '\0');
      std::snprintf(text.data(), text.size(), format, name ? name : "");
      text.pop_back();
      // Empty caption and only OK.
      m_boxes->ShowMessageBox(text.c_str(), "", kMbOk);
    }
    return nullptr;
  }
  std::unique_ptr<CDibSurface> surface = DecodePxq(data, size);
  if (!surface) surface = DecodePng(data, size);
  // Must follow both decoding attempts, which read the loaded bytes.
  FreeLoaded();
  return surface;
}

std::unique_ptr<CDibSurface> CImageArchive::LoadPxm(const char* name) {
  CFile* file = name ? OpenFileObject(name) : nullptr;
  if (!file) return nullptr;
  std::unique_ptr<CDibSurface> surface = LoadTaggedImage(*file);
  // Reached on decoding failure too, so the file does not stay open.
  CloseFile();
  return surface;
}
