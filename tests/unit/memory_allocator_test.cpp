// The allocator keeps large blocks as mappings of their own after a larger one has been freed.
#include <cstddef>
#include <cstdlib>  // says which C library this is

#include "support/sanitizers.h"

// Only glibc's allocator has the moving threshold; a sanitizer's allocator replaces it.
#if defined(__GLIBC__) && !defined(LV_SANITIZED)

#include <gtest/gtest.h>
#include <malloc.h>

#include "platform/memory_allocator.h"

namespace {

void* Touched(std::size_t bytes) {
  auto* block = static_cast<volatile char*>(std::malloc(bytes));
  block[0] = 1;  // used, so the allocation stays
  return const_cast<char*>(block);
}

TEST(MemoryAllocator, AFrameSizedBlockAfterALargerOneIsFreedIsItsOwnMapping) {
  lv::platform::KeepLargeBlocksMapped();
  // The launcher's buffer, then the game window's, as at the hand-off.
  std::free(Touched(std::size_t{7} << 20));
  const std::size_t mapped_before = mallinfo2().hblkhd;
  void* frame = Touched(std::size_t{6} << 20);
  EXPECT_GE(mallinfo2().hblkhd - mapped_before, std::size_t{6} << 20)
      << "the block came from the heap, which would keep its room after it is freed";
  std::free(frame);
  EXPECT_EQ(mallinfo2().hblkhd, mapped_before) << "freeing it returned the mapping";
}

}  // namespace

#endif
