/*
 * Two process-wide atomic counters, one for live objects and one for server locks, decide together
 * whether the module is in use. ControlModule finds the module handle from the address of its own
 * code.
 */
#include "flash_control/com/Module.h"

#include <atomic>

namespace flash_control {

namespace {

std::atomic<long> UseCount{0};
std::atomic<long> Locks{0};

}  // namespace

HMODULE ControlModule()
{
  HMODULE module = nullptr;
  GetModuleHandleExW(
    GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
    reinterpret_cast<LPCWSTR>(&ControlModule), &module);
  return module;
}

void ModuleAddRef()
{
  ++UseCount;
}

void ModuleRelease()
{
  --UseCount;
}

void ModuleLock()
{
  ++Locks;
}

bool ModuleUnlock()
{
  long locks = Locks.load();
  while (locks > 0) {
    // The count is decremented only while it is positive; a lost race reloads it and checks again.
    if (Locks.compare_exchange_weak(locks, locks - 1)) return true;
  }
  return false;
}

bool ModuleInUse()
{
  return UseCount.load() != 0 || Locks.load() != 0;
}

}  // namespace flash_control
