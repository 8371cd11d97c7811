// File source over a "ZKPACK10" pack: a 32-byte header, then 20-byte directory records sorted by
// name, searched by binary search.
#pragma once

#include "files/PackSourceBase.h"

class CPackSource : public CPackSourceBase {
 public:
  // Reads the directory; false (with everything released) for a pack that cannot be opened or
  // whose directory does not fit the file.
  bool Open(const char* path, uint8_t sequential) override;

 protected:
  bool FindEntry(const char* name) override;
};
