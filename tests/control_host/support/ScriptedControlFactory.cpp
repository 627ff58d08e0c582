/*
 * Registers a class factory for the scripted control with COM for the factory's lifetime, so code
 * creating the control by class id gets new instances built from NextScript. It keeps the last
 * instance made and counts instances and server locks for the tests to read.
 */
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tests/control_host/support/ScriptedControl.h"

namespace control_host_test {

TScriptedControlFactory::TScriptedControlFactory()
{
  // A failed registration throws, so no factory exists without a live registration that the
  // destructor revokes.
  const HRESULT registered =
    CoRegisterClassObject(CLSID_ScriptedControl, static_cast<IClassFactory*>(this),
                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &FCookie);
  if (FAILED(registered)) {
    char text[80];
    std::snprintf(text, sizeof text, "registering the scripted control failed: 0x%08lx",
                  static_cast<unsigned long>(registered));
    throw std::runtime_error(text);
  }
}

TScriptedControlFactory::~TScriptedControlFactory()
{
  CoRevokeClassObject(FCookie);
}

void TScriptedControlFactory::ReleaseLast()
{
  FLast.Reset();
}

HRESULT STDMETHODCALLTYPE TScriptedControlFactory::QueryInterface(REFIID iid, void** object)
{
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE TScriptedControlFactory::CreateInstance(IUnknown* outer, REFIID iid,
                                                                  void** object)
{
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  // A scripted creation failure is answered before any control is made.
  if (FAILED(CreateResult)) return CreateResult;
  return ComBarrier([&] {
    const Microsoft::WRL::ComPtr<TScriptedControl> made(new TScriptedControl(NextScript));
    const HRESULT answered = made->QueryInterface(iid, object);
    if (FAILED(answered)) return answered;
    // FLast holds a reference until ReleaseLast or the next successful creation.
    FLast = made;
    ++FInstances;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControlFactory::LockServer(BOOL lock)
{
  // A lock adds one and an unlock subtracts one.
  FLocks += lock ? 1 : -1;
  return S_OK;
}

}  // namespace control_host_test
