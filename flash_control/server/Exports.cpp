// The four entry points of the in-process server.
#include <windows.h>
#include <unknwn.h>

#include "flash_control/ShockwaveFlash.h"
#include "flash_control/com/Barrier.h"
#include "flash_control/com/ClassFactory.h"
#include "flash_control/com/Module.h"
#include "flash_control/server/Registration.h"

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
  // The out pointer is cleared before any failure can be returned.
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_ShockwaveFlash) return CLASS_E_CLASSNOTAVAILABLE;
  // Only the one class is served; its factory is asked for the requested interface.
  return flash_control::CreateClassFactory(iid, object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
  // S_OK allows unloading only when there are no live objects and no locks.
  return flash_control::ModuleInUse() ? S_FALSE : S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
  // Registration uses this module's handle and runs inside Barrier, whose HRESULT is returned.
  return flash_control::Barrier([] { return flash_control::RegisterServer(flash_control::ControlModule()); });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
  return flash_control::Barrier([] { return flash_control::UnregisterServer(); });
}
