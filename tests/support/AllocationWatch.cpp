/*
 * Keeps the size of the largest heap request made while a watch is alive. The malloc hook, once
 * installed, stays for the life of the process, so a flag decides whether it records: the
 * constructor installs the hook, zeroes the maximum and then raises the flag, and the destructor
 * lowers it. Flag and maximum are process-wide, so watches must not overlap.
 */
#include "tests/support/AllocationWatch.h"

#include <atomic>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_HAVE_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_HAVE_ALLOCATION_HOOKS 1
#endif

#ifdef QV_HAVE_ALLOCATION_HOOKS
// The sanitizer runtime's hook interface (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

#ifdef QV_HAVE_ALLOCATION_HOOKS
void OnMalloc(const volatile void*, size_t size) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
  // has stored one at least as large.
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
  }
}
void OnFree(const volatile void*) {}

// The sanitizer keeps a handful of hook slots and cannot remove one: install once per process.
bool InstallHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}
#endif

}  // namespace

bool CAllocationWatch::IsAvailable() {
#ifdef QV_HAVE_ALLOCATION_HOOKS
  return InstallHooks();
#else
  return false;
#endif
}

CAllocationWatch::CAllocationWatch() {
  IsAvailable();
  g_largest = 0;
  g_watching = true;
}

CAllocationWatch::~CAllocationWatch() { g_watching = false; }

size_t CAllocationWatch::GetLargestBlock() const { return g_largest.load(); }
