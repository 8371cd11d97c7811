// File source over the older pack format without signature: a u16 directory length, then
// 16-byte records of name and offset; a file ends where the next one starts.
#pragma once

#include "files/PackSourceBase.h"

class COldPackSource : public CPackSourceBase {
 public:
  bool Open(const char* path, uint8_t sequential) override;

 protected:
  bool FindEntry(const char* name) override;
};
