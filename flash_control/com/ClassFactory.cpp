/*
 * Creates the control's class factory: CreateClassFactory allocates a factory without throwing and
 * returns it through QueryInterface. CreateInstance hands creation to TFlashControl::Create, and
 * LockServer moves the module's lock count up or down.
 */
#include "flash_control/com/ClassFactory.h"

#include <new>

#include "flash_control/com/ComObject.h"
#include "flash_control/com/FlashControl.h"
#include "flash_control/com/Module.h"

namespace flash_control {

namespace {

// A factory holds no state of its own. It either builds controls or changes the module lock count.
class TClassFactory final : public TComObject<TClassFactory, IClassFactory> {
public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
  {
    return TFlashControl::Create(outer, iid, object);
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
  {
    if (lock) {
      ModuleLock();
      return S_OK;
    }
    // An unlock without a lock would let the module unload under live objects.
    return ModuleUnlock() ? S_OK : E_UNEXPECTED;
  }
};

}  // namespace

HRESULT CreateClassFactory(REFIID iid, void** object)
{
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* factory = new (std::nothrow) TClassFactory();
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(iid, object);
  // Drops the reference taken at construction. On success, the caller's reference from
  // QueryInterface keeps the factory; if QueryInterface fails, this release is the factory's last.
  factory->Release();
  return hr;
}

}  // namespace flash_control
