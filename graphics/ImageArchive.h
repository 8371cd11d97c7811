// The archive set of pictures, with the two loads the rest of the program calls: colour
// pictures (PXQ, else plain PNG) and PXM 8-bit images.
#pragma once

#include <memory>
#include <string>

#include "files/ArchiveSet.h"
#include "graphics/ImageDecoder.h"

class CImageArchive : public CArchiveSet, public CImageDecoder {
 public:
  ~CImageArchive() override;

  // The entry as a 32-bit surface: PXQ first, then plain PNG on the same bytes. A missing entry
  // gives null and, unless quiet, the message "<name> がオープンできません。"; an entry that
  // decodes as neither gives null without a message.
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet);

  // The entry as an 8-bit surface (a "256G" PXM), or null; no message for a missing entry.
  std::unique_ptr<CDibSurface> LoadPxm(const char* name);
};
