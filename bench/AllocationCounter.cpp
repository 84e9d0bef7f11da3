/*
 * Replaces the program's global operator new and delete, so that each allocation made through them
 * adds one to a shared atomic count before malloc serves it; a caller takes two readings and
 * subtracts.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The one counter that the replaced operator new must reach from anywhere.
std::atomic<std::uint64_t> allocationCount{0};

void* Allocate(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory here, so 0 bytes become 1.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

}  // namespace

namespace dialsort::bench {

std::uint64_t AllocationsSoFar() {
  return allocationCount.load(std::memory_order_relaxed);
}

}  // namespace dialsort::bench

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
