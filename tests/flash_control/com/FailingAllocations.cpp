/*
 * Replaces the global operator new with one that throws on demand. The guard's factories set plain
 * globals that the allocator reads, and the guard's destructor disarms them.
 */
#include "tests/flash_control/com/FailingAllocations.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace flash_control_test {

namespace {

// One test thread: plain variables.
bool Armed = false;
size_t MinimumSize = SIZE_MAX;
long Countdown = -1;
bool Failed = false;

}  // namespace

TFailingAllocations TFailingAllocations::AtLeast(size_t size)
{
  Armed = true, MinimumSize = size, Countdown = -1, Failed = false;
  return {};
}

TFailingAllocations TFailingAllocations::After(long count)
{
  Armed = true, MinimumSize = SIZE_MAX, Countdown = count, Failed = false;
  return {};
}

TFailingAllocations::~TFailingAllocations()
{
  Armed = false;
}

bool TFailingAllocations::Struck() const
{
  return Failed;
}

}  // namespace flash_control_test

void* operator new(std::size_t size)
{
  using namespace flash_control_test;
  // The post-decrement fails exactly once: After(2) lets two allocations through (2 to 1, 1 to 0),
  // fails the third (0 to -1), then stops counting.
  if (Armed && (size >= MinimumSize || (Countdown >= 0 && Countdown-- == 0))) {
    Failed = true;
    throw std::bad_alloc();
  }
  // A zero-byte request still gets a distinct block.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}
