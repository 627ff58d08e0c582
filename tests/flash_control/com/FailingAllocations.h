// Allocations that fail on demand, to drive the control's out-of-memory paths. The test program
// replaces operator new, so every allocation of the control's code, which it links, can be made to
// throw std::bad_alloc. Allocations of system code do not go through it.
#pragma once

#include <cstddef>

namespace flash_control_test {

class TFailingAllocations {
public:
  // While the object lives, allocations of `size` bytes or more fail.
  static TFailingAllocations AtLeast(size_t size);
  // While the object lives, the allocation after `count` successful ones fails, once.
  static TFailingAllocations After(long count);
  ~TFailingAllocations();
  TFailingAllocations(const TFailingAllocations&) = delete;
  TFailingAllocations& operator=(const TFailingAllocations&) = delete;

  // Whether an allocation was made to fail.
  bool Struck() const;

private:
  TFailingAllocations() = default;
};

}  // namespace flash_control_test
