// The one barrier at every COM entry of the scripted control and its factory: script callbacks
// and hooks are test code and may throw; nothing unwinds into the caller.
#pragma once

#include <windows.h>

#include <new>

namespace control_host_test {

template <class Body>
HRESULT ComBarrier(Body&& body) noexcept
{
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace control_host_test
