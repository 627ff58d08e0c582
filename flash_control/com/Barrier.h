// The barrier at every way into the control from outside: its COM methods, the entry points of
// its DLL and its window procedures. No exception unwinds into the caller: running out of memory
// answers E_OUTOFMEMORY, anything else E_FAIL.
#pragma once

#include <windows.h>

#include <new>

namespace flash_control {

template <class Body>
HRESULT Barrier(Body&& body) noexcept
{
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace flash_control
