// The largest single heap block asked for while a watch is alive, through the sanitizer's
// allocation hooks: tests use it to show that hostile input cannot make a reader ask for a huge
// block, whether or not the block would be granted. Only sanitizer builds can watch.
#pragma once

#include <cstddef>

class CAllocationWatch {
 public:
  CAllocationWatch();
  ~CAllocationWatch();
  CAllocationWatch(const CAllocationWatch&) = delete;
  CAllocationWatch& operator=(const CAllocationWatch&) = delete;

  // False in a build without the sanitizer hooks; a test then skips.
  static bool IsAvailable();
  size_t GetLargestBlock() const;
};
