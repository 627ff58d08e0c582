// A connection point of the scripted control. It lives inside the control: references taken on it
// count on the control (so the control's reference count is exact), and its calls are logged in
// the control's record like the control's own.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace control_host_test {

class TScriptedControl;

class TScriptedConnectionPoint final : public IConnectionPoint {
public:
  // `name` is how the log calls this point ("events", "notify"); cookies start at `firstCookie`,
  // different for each point, so a host that mixes its cookies up fails to disconnect.
  TScriptedConnectionPoint(TScriptedControl& control, const IID& iid, std::string name,
                           DWORD firstCookie);
  TScriptedConnectionPoint(const TScriptedConnectionPoint&) = delete;
  TScriptedConnectionPoint& operator=(const TScriptedConnectionPoint&) = delete;

  const IID& Iid() const { return FIid; }
  const std::string& Name() const { return FName; }
  // Live connections and their cookies, in the order they were made.
  size_t AdviseCount() const { return FConnections.size(); }
  std::vector<DWORD> Cookies() const;

  // The connected sinks as `I` (the interface this point serves), each counted, so that a call
  // survives a sink that disconnects meanwhile.
  template <class I>
  std::vector<Microsoft::WRL::ComPtr<I>> Sinks() const
  {
    std::vector<Microsoft::WRL::ComPtr<I>> sinks;
    for (const TConnection& connection : FConnections)
      sinks.emplace_back(static_cast<I*>(connection.Sink.Get()));
    return sinks;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IConnectionPoint
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE
  GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

private:
  struct TConnection {
    DWORD Cookie;
    Microsoft::WRL::ComPtr<IUnknown> Sink;  // as the interface FIid
  };

  TScriptedControl& FControl;
  const IID FIid;
  const std::string FName;
  DWORD FNextCookie;
  std::vector<TConnection> FConnections;
};

}  // namespace control_host_test
