// The scripted control: identity, lifetime, the call log, IOleObject and IOleControl. In-place
// activation and drawing are in ScriptedControlInPlace.cpp; automation, persistence, events and
// property browsing in ScriptedControlAutomation.cpp.
#include "tests/control_host/support/ScriptedControl.h"

#include <functional>
#include <utility>

namespace control_host_test {

const CLSID CLSID_ScriptedControl = {
  0xE3E829A1, 0x44DC, 0x466C, {0xB8, 0xAF, 0x41, 0x1E, 0xCC, 0x64, 0xCF, 0x43}};
// FEventPoint advertises this identifier, and IidName logs it as "events".
const IID DIID_ScriptedControlEvents = {
  0x3F19FD5C, 0x6C47, 0x4252, {0xAE, 0x5C, 0xE0, 0x97, 0xF2, 0xD6, 0xF7, 0xAB}};

namespace {

// The constructor raises it and the destructor lowers it. LiveObjects answers it, so a test can
// check that every control it made is gone.
LONG LiveControls = 0;

// Answers null when the script's switch is off, so QueryInterface refuses that interface with
// E_NOINTERFACE.
template <class I>
void* Offer(bool answered, I* view)
{
  return answered ? view : nullptr;
}

}  // namespace

// Lifetime

TScriptedControl::TScriptedControl(TControlScript script)
  : Script(std::move(script)),
    FEventPoint(*this, DIID_ScriptedControlEvents, "events", 0x100),
    FNotifyPoint(*this, IID_IPropertyNotifySink, "notify", 0x200)
{
  ++LiveControls;
}

TScriptedControl::~TScriptedControl()
{
  --LiveControls;
}

LONG TScriptedControl::LiveObjects()
{
  return LiveControls;
}

ULONG STDMETHODCALLTYPE TScriptedControl::AddRef()
{
  // FRefs starts at 0, so the creator's first AddRef makes it 1.
  return ULONG(++FRefs);
}

ULONG STDMETHODCALLTYPE TScriptedControl::Release()
{
  // The count is read into a local before the delete, because members cannot be read after the
  // object is gone.
  const LONG refs = --FRefs;
  if (refs == 0) delete this;
  return ULONG(refs);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::QueryInterface(REFIID iid, void** object)
{
  // A null out pointer is refused before anything is recorded. Otherwise *object is cleared first,
  // so a failure or an exception in the barrier leaves it null.
  if (!object) return E_POINTER;
  *object = nullptr;
  return ComBarrier([&] {
    // The query is recorded before it is answered, so Queries also lists refused interfaces. The
    // query goes through Log nowhere, so no hook runs from QueryInterface.
    Record.Queries.push_back(IidName(iid));
    *object = Find(iid);
    if (!*object) return E_NOINTERFACE;
    // Every view shares the one count in FRefs.
    AddRef();
    return S_OK;
  });
}

// Where two interfaces share a base (IOleWindow under both in-place interfaces, IUnknown under
// all), the view is chosen explicitly. Interfaces added later (class information, a type
// library) join this chain, each behind a switch of its own.
void* TScriptedControl::Find(REFIID iid)
{
  // The switches are read on every query, so a test that changes them affects all later queries.
  const TInterfaceSwitches& on = Script.Interfaces;
  // IOleInPlaceActiveObject and IOleInPlaceObject both derive from IOleWindow, so a direct cast to
  // IOleWindow would be ambiguous. Going through this pointer picks the in-place object's view.
  IOleInPlaceObjectWindowless* const inPlace = this;
  // These two have no switch. IUnknown is always answered with the IOleObject view, so identity
  // comparisons get the same pointer every time.
  if (iid == IID_IUnknown || iid == IID_IOleObject) return static_cast<IOleObject*>(this);
  if (iid == IID_IOleControl) return Offer(on.OleControl, static_cast<IOleControl*>(this));
  if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
    return Offer(on.PersistStreamInit, static_cast<IPersistStreamInit*>(this));
  if (iid == IID_IDispatch) return Offer(on.Dispatch, static_cast<IDispatch*>(this));
  if (iid == IID_IConnectionPointContainer)
    return Offer(on.ConnectionPointContainer, static_cast<IConnectionPointContainer*>(this));
  // IOleWindow and IOleInPlaceObject share one switch. The windowless interface has its own, so a
  // test can offer a windowed-only control.
  if (iid == IID_IOleWindow)
    return Offer(on.InPlaceObject,
                 static_cast<IOleWindow*>(static_cast<IOleInPlaceObject*>(inPlace)));
  if (iid == IID_IOleInPlaceObject)
    return Offer(on.InPlaceObject, static_cast<IOleInPlaceObject*>(inPlace));
  if (iid == IID_IOleInPlaceObjectWindowless) return Offer(on.InPlaceObjectWindowless, inPlace);
  if (iid == IID_IOleInPlaceActiveObject)
    return Offer(on.InPlaceActiveObject, static_cast<IOleInPlaceActiveObject*>(this));
  if (iid == IID_IViewObject || iid == IID_IViewObject2)
    return Offer(on.ViewObject, static_cast<IViewObject2*>(this));
  if (iid == IID_IPerPropertyBrowsing)
    return Offer(on.PerPropertyBrowsing, static_cast<IPerPropertyBrowsing*>(this));
  // Any identifier not tested above is refused.
  return nullptr;
}

// Call log

void TScriptedControl::Log(std::string entry)
{
  // The entry is appended before its hooks run, so the log shows the call ahead of anything its
  // hooks cause.
  Record.Calls.push_back(entry);
  // While this entry's hooks run, a repeat of the same call is logged but runs no hooks, which
  // stops a hook from recursing through its own call.
  if (FRunningHooks.count(entry)) return;
  // Take the hooks out before running any: an action may change the script's hook list.
  std::vector<std::function<void()>> actions;
  // Collects every hook waiting for this entry. Non-repeating hooks are removed as they are taken;
  // repeating ones stay. With two hooks on "IOleObject::Close", one of them Repeat, both run and
  // only the repeating one is left for the next Close.
  for (auto hook = Script.Hooks.begin(); hook != Script.Hooks.end();) {
    if (hook->Call != entry) {
      ++hook;
      continue;
    }
    actions.push_back(hook->Action);
    // erase returns the next element, which keeps the loop valid.
    hook = hook->Repeat ? hook + 1 : Script.Hooks.erase(hook);
  }
  if (actions.empty()) return;
  FRunningHooks.insert(entry);
  // If an action throws, the mark is removed before the exception goes on to the COM barrier, so
  // later calls of this entry run their hooks again.
  try {
    for (const auto& action : actions)
      if (action) action();
  } catch (...) {
    FRunningHooks.erase(entry);
    throw;
  }
  FRunningHooks.erase(entry);
}

void TScriptedControl::LogOut(const std::string& call)
{
  // For example, "IAdviseSink::OnClose" is logged as "-> IAdviseSink::OnClose", and hooks can wait
  // on that exact text.
  Log(OutCall + call);
}

// IOleObject

HRESULT STDMETHODCALLTYPE TScriptedControl::SetClientSite(IOleClientSite* site)
{
  return Guarded([&] {
    Log(CallText("IOleObject::SetClientSite", site ? "site" : "null"));
    // A scripted failure is logged, and the site held before stays unchanged.
    if (FAILED(Script.SetClientSiteResult)) return Script.SetClientSiteResult;
    // Assigning to the ComPtr releases the previous site, and a null argument releases the site
    // held.
    FClientSite = site;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetClientSite(IOleClientSite** site)
{
  return Guarded([&] {
    Log("IOleObject::GetClientSite");
    if (!site) return E_POINTER;
    *site = nullptr;
    // Failure answers the scripted result with null. Stored hands out the held site with a
    // reference for the caller. Any other answer, or a Stored answer with no site held, succeeds
    // with null.
    if (Script.ClientSite == TClientSiteAnswer::Failure) return Script.ClientSiteResult;
    if (Script.ClientSite == TClientSiteAnswer::Stored && FClientSite) {
      *site = FClientSite.Get();
      FClientSite->AddRef();
    }
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::SetHostNames(LPCOLESTR, LPCOLESTR)
{
  return Answer("IOleObject::SetHostNames", S_OK);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::Close(DWORD saveOption)
{
  return Guarded([&] {
    Log(CallText("IOleObject::Close", long(saveOption)));
    // In-place activation ends before the advise sinks hear OnClose. OnClose goes out only if an
    // earlier Advise created the holder.
    Deactivate();
    if (FAdviseHolder) {
      LogOut("IAdviseSink::OnClose");
      FAdviseHolder->SendOnClose();
    }
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::SetMoniker(DWORD, IMoniker*)
{
  return Answer("IOleObject::SetMoniker", E_NOTIMPL);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
  return Guarded([&] {
    Log("IOleObject::GetMoniker");
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::InitFromData(IDataObject*, BOOL, DWORD)
{
  return Answer("IOleObject::InitFromData", E_NOTIMPL);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetClipboardData(DWORD, IDataObject** data)
{
  return Guarded([&] {
    Log("IOleObject::GetClipboardData");
    if (data) *data = nullptr;
    return E_NOTIMPL;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::EnumVerbs(IEnumOLEVERB** verbs)
{
  return Guarded([&] {
    Log("IOleObject::EnumVerbs");
    if (!verbs) return E_POINTER;
    *verbs = nullptr;
    return Script.EnumVerbsResult;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::Update()
{
  return Answer("IOleObject::Update", S_OK);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::IsUpToDate()
{
  return Answer("IOleObject::IsUpToDate", S_OK);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetUserClassID(CLSID* clsid)
{
  return Guarded([&] {
    Log("IOleObject::GetUserClassID");
    if (!clsid) return E_POINTER;
    *clsid = CLSID_ScriptedControl;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetUserType(DWORD, LPOLESTR* type)
{
  return Guarded([&] {
    Log("IOleObject::GetUserType");
    if (!type) return E_POINTER;
    *type = nullptr;
    // OLE_S_USEREG tells the caller to read the user type from the registry, and *type stays null.
    return OLE_S_USEREG;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::SetExtent(DWORD, SIZEL* size)
{
  return Guarded([&] {
    Log("IOleObject::SetExtent");
    if (!size) return E_INVALIDARG;
    // A later GetExtent answers this size, but only while Script.ExtentResult succeeds.
    Script.Extent = *size;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetExtent(DWORD, SIZEL* size)
{
  return Guarded([&] {
    Log("IOleObject::GetExtent");
    return AnswerExtent(size);
  });
}

HRESULT TScriptedControl::AnswerExtent(SIZEL* size) const
{
  if (!size) return E_POINTER;
  // On a scripted failure *size is left as the caller gave it. Both GetExtent methods share this
  // answer.
  if (SUCCEEDED(Script.ExtentResult)) *size = Script.Extent;
  return Script.ExtentResult;
}

HRESULT STDMETHODCALLTYPE TScriptedControl::Advise(IAdviseSink* sink, DWORD* connection)
{
  return Guarded([&] {
    Log("IOleObject::Advise");
    // The holder is made on the first Advise. If making it fails, the failure is answered and the
    // next Advise tries again.
    if (!FAdviseHolder) {
      const HRESULT created = CreateOleAdviseHolder(&FAdviseHolder);
      if (FAILED(created)) return created;
    }
    return FAdviseHolder->Advise(sink, connection);
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::Unadvise(DWORD connection)
{
  return Guarded([&] {
    Log("IOleObject::Unadvise");
    // With no holder, no connection was ever made.
    return FAdviseHolder ? FAdviseHolder->Unadvise(connection) : OLE_E_NOCONNECTION;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::EnumAdvise(IEnumSTATDATA** advise)
{
  return Guarded([&] {
    Log("IOleObject::EnumAdvise");
    if (!advise) return E_POINTER;
    *advise = nullptr;
    // With no holder, the answer is S_OK with a null enumerator.
    return FAdviseHolder ? FAdviseHolder->EnumAdvise(advise) : S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetMiscStatus(DWORD, DWORD* status)
{
  return Guarded([&] {
    Log("IOleObject::GetMiscStatus");
    if (!status) return E_POINTER;
    *status = SUCCEEDED(Script.MiscStatusResult) ? Script.MiscStatus : 0;
    return Script.MiscStatusResult;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::SetColorScheme(LOGPALETTE*)
{
  return Answer("IOleObject::SetColorScheme", E_NOTIMPL);
}

// IOleControl

HRESULT STDMETHODCALLTYPE TScriptedControl::GetControlInfo(CONTROLINFO*)
{
  return Answer("IOleControl::GetControlInfo", E_NOTIMPL);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::OnMnemonic(MSG*)
{
  return Answer("IOleControl::OnMnemonic", E_NOTIMPL);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::OnAmbientPropertyChange(DISPID id)
{
  return Answer("IOleControl::OnAmbientPropertyChange", long(id), S_OK);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::FreezeEvents(BOOL freeze)
{
  // The BOOL is logged as its number, so the entries read "FreezeEvents(1)" or "FreezeEvents(0)".
  return Answer("IOleControl::FreezeEvents", long(freeze), S_OK);
}

}  // namespace control_host_test
