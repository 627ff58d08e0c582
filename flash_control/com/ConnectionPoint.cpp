/*
 * A connection point that shares its container's lifetime: AddRef and Release go to the container,
 * so holding a point keeps the whole control alive. Advise stores each sink as the interface named
 * by the point's IID, with a cookie taken from FNextCookie, which counts upwards. Unadvise removes
 * a sink by that cookie. EnumConnections hands out a counted snapshot that also keeps the
 * container alive. DisconnectAll and Unadvise both take a sink out of FConnections before its last
 * reference goes, so a release that calls back finds the list already changed.
 */
#include "flash_control/com/ConnectionPoint.h"

#include <olectl.h>

#include <algorithm>

#include "flash_control/com/Enumerator.h"

namespace flash_control {

TConnectionPoint::TConnectionPoint(IConnectionPointContainer& container, const IID& iid)
  : FContainer(container), FIid(iid)
{
}

TConnectionPoint::~TConnectionPoint() = default;

void TConnectionPoint::DisconnectAll()
{
  // Releasing a sink may call back into the control; the list is already empty by then.
  std::vector<TConnection> connections;
  // The released sinks die with the local vector when this method returns.
  connections.swap(FConnections);
}

HRESULT STDMETHODCALLTYPE TConnectionPoint::QueryInterface(REFIID iid, void** object)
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

ULONG STDMETHODCALLTYPE TConnectionPoint::AddRef()
{
  return FContainer.AddRef();
}

ULONG STDMETHODCALLTYPE TConnectionPoint::Release()
{
  return FContainer.Release();
}

HRESULT STDMETHODCALLTYPE TConnectionPoint::GetConnectionInterface(IID* iid)
{
  if (!iid) return E_POINTER;
  *iid = FIid;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE
TConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
  if (!container) return E_POINTER;
  *container = &FContainer;
  FContainer.AddRef();
  return S_OK;
}

// The sink's QueryInterface and Release are call-outs: the container stays alive across them.
HRESULT STDMETHODCALLTYPE TConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
  return Barrier([&]() -> HRESULT {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    const Microsoft::WRL::ComPtr<IConnectionPointContainer> container(&FContainer);
    Microsoft::WRL::ComPtr<IUnknown> served;
    // Only a sink that answers the point's IID is accepted. Which pointer is stored is decided by
    // that interface, not by the IUnknown passed in.
    if (FAILED(sink->QueryInterface(FIid, reinterpret_cast<void**>(served.GetAddressOf()))))
      return CONNECT_E_CANNOTCONNECT;
    // If push_back throws, Barrier answers E_OUTOFMEMORY, the cookie stays 0 and FNextCookie is
    // not advanced.
    FConnections.push_back({FNextCookie, std::move(served)});
    *cookie = FNextCookie++;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TConnectionPoint::Unadvise(DWORD cookie)
{
  const Microsoft::WRL::ComPtr<IConnectionPointContainer> container(&FContainer);
  const auto it = std::find_if(FConnections.begin(), FConnections.end(),
                               [cookie](const TConnection& c) { return c.Cookie == cookie; });
  // An unknown cookie, or one already unadvised, fails here and changes nothing.
  if (it == FConnections.end()) return CONNECT_E_NOCONNECTION;
  // Take the sink out first: its release may reach back into this point.
  Microsoft::WRL::ComPtr<IUnknown> sink = std::move(it->Sink);
  FConnections.erase(it);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TConnectionPoint::EnumConnections(IEnumConnections** connections)
{
  return Barrier([&]() -> HRESULT {
    std::vector<TConnectionItem> items;
    // Each sink is copied as a counted pointer, so the snapshot stays valid even if sinks are
    // unadvised while it is enumerated.
    for (const TConnection& connection : FConnections) items.push_back({connection.Sink, connection.Cookie});
    return TEnumerator<IEnumConnections, CONNECTDATA, TConnectionItem>::Create(std::move(items), &FContainer,
                                                                               connections);
  });
}

}  // namespace flash_control
