// The archive set of pictures, with the two loads the rest of the program calls: colour
// pictures (PXQ, else plain PNG) and PXM 8-bit images.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/ArchiveSet.h"
#include "graphics/ImageDecoder.h"

// Who shows the archive's message boxes: the main window, so that it knows a box is open.
// (Seam style: see graphics/DisplayWindow.h.)
class CArchiveMessageBoxes {
 public:
  virtual ~CArchiveMessageBoxes() = default;
  virtual void ShowMessageBox(const char* textSjis, const char* captionSjis, uint32_t flags) = 0;
};

// Without a main window the platform shows the box itself (nothing without a platform).
class CPlatformMessageBoxes : public CArchiveMessageBoxes {
 public:
  void ShowMessageBox(const char* textSjis, const char* captionSjis, uint32_t flags) override;
};

class CImageArchive : public CArchiveSet, public CImageDecoder {
 public:
  ~CImageArchive() override;

  // Where the missing-picture message goes (null: the platform's own box).
  void SetMessageBoxes(CArchiveMessageBoxes* boxes) { m_boxes = boxes ? boxes : &m_platformBoxes; }

  // The entry as a 32-bit surface: PXQ first, then plain PNG on the same bytes. A missing entry
  // gives null and, unless quiet, the message "<name> がオープンできません。"; an entry that
  // decodes as neither gives null without a message.
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet);

  // The entry as an 8-bit surface (a "256G" PXM), or null; no message for a missing entry.
  std::unique_ptr<CDibSurface> LoadPxm(const char* name);

 private:
  CPlatformMessageBoxes m_platformBoxes;
  CArchiveMessageBoxes* m_boxes = &m_platformBoxes;
};
