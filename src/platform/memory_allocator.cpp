#include "platform/memory_allocator.h"

#include <cstdlib>  // says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lv::platform {

void KeepLargeBlocksMapped() {
#if defined(__GLIBC__)
  // The allocator's own starting threshold; setting it also stops it from moving.
  constexpr int kLargeBlockBytes = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

}  // namespace lv::platform
