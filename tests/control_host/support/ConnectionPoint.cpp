/*
 * Implements one connection point of the scripted control. It holds the advised sinks with their
 * cookies, and its reference counting is forwarded to the owning control, so references to the
 * point keep the control alive and show in its count. Every IConnectionPoint method runs through
 * the control's Guarded call and logs its name together with the point's name before checking
 * arguments. Advise stores each sink as the served interface and hands out increasing cookies;
 * Unadvise removes a sink by cookie.
 */
#include "tests/control_host/support/ConnectionPoint.h"

#include <olectl.h>

#include <algorithm>
#include <utility>

#include "tests/control_host/support/ScriptedControl.h"

namespace control_host_test {

TScriptedConnectionPoint::TScriptedConnectionPoint(TScriptedControl& control, const IID& iid,
                                                   std::string name, DWORD firstCookie)
  : FControl(control), FIid(iid), FName(std::move(name)), FNextCookie(firstCookie)
{
}

std::vector<DWORD> TScriptedConnectionPoint::Cookies() const
{
  std::vector<DWORD> cookies;
  for (const TConnection& connection : FConnections) cookies.push_back(connection.Cookie);
  return cookies;
}

// Only IUnknown and IConnectionPoint are answered, and a null out pointer gets E_POINTER.
HRESULT STDMETHODCALLTYPE TScriptedConnectionPoint::QueryInterface(REFIID iid, void** object)
{
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TScriptedConnectionPoint::AddRef()
{
  // The returned count is the control's, not a count of its own.
  return FControl.AddRef();
}

ULONG STDMETHODCALLTYPE TScriptedConnectionPoint::Release()
{
  return FControl.Release();
}

HRESULT STDMETHODCALLTYPE TScriptedConnectionPoint::GetConnectionInterface(IID* iid)
{
  return FControl.Guarded([&] {
    FControl.Log(CallText("IConnectionPoint::GetConnectionInterface", FName));
    // The call is logged before the argument check, so even a call with a null pointer appears in
    // the record.
    if (!iid) return E_POINTER;
    *iid = FIid;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE
TScriptedConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
  return FControl.Guarded([&] {
    FControl.Log(CallText("IConnectionPoint::GetConnectionPointContainer", FName));
    if (!container) return E_POINTER;
    *container = &FControl;
    // The reference is for the caller's container pointer, and it counts on the control.
    FControl.AddRef();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
  return FControl.Guarded([&] {
    FControl.Log(CallText("IConnectionPoint::Advise", FName));
    if (!cookie) return E_POINTER;
    *cookie = 0;
    // The cookie is cleared first, so every failure leaves 0 behind.
    if (!sink) return E_POINTER;
    Microsoft::WRL::ComPtr<IUnknown> served;
    // The sink is kept as the point's interface. A sink that does not serve it is refused, and no
    // cookie is used up.
    if (FAILED(sink->QueryInterface(FIid, reinterpret_cast<void**>(served.GetAddressOf()))))
      return CONNECT_E_CANNOTCONNECT;
    FConnections.push_back({FNextCookie, std::move(served)});
    *cookie = FNextCookie++;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedConnectionPoint::Unadvise(DWORD cookie)
{
  return FControl.Guarded([&] {
    FControl.Log(CallText("IConnectionPoint::Unadvise", FName));
    const auto connection =
      std::find_if(FConnections.begin(), FConnections.end(),
                   [cookie](const TConnection& c) { return c.Cookie == cookie; });
    // An unknown cookie, or one already removed, leaves the list unchanged.
    if (connection == FConnections.end()) return CONNECT_E_NOCONNECTION;
    // Releasing the sink may call back into the control: take it off the list first.
    const Microsoft::WRL::ComPtr<IUnknown> sink = std::move(connection->Sink);
    // `sink` still holds the reference and releases it when the lambda returns, after the entry is
    // gone.
    FConnections.erase(connection);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedConnectionPoint::EnumConnections(IEnumConnections** connections)
{
  return FControl.Guarded([&] {
    FControl.Log(CallText("IConnectionPoint::EnumConnections", FName));
    // Enumeration is not offered; the out pointer is nulled when one is given.
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
  });
}

}  // namespace control_host_test
