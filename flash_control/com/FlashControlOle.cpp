// The OLE object and control: site, verbs, extent, status and the object's advise sinks.
#include "flash_control/com/FlashControl.h"

using Microsoft::WRL::ComPtr;

namespace flash_control {

// IOleObject

HRESULT STDMETHODCALLTYPE TFlashControl::SetClientSite(IOleClientSite* site)
{
  // A null site clears the stored one. ComPtr assignment adds a reference to the new site and
  // releases the old one.
  return Entry([&]() -> HRESULT {
    FClientSite = site;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetClientSite(IOleClientSite** site)
{
  if (!site) return E_POINTER;
  // With no site stored, CopyTo writes null and still returns S_OK.
  return FClientSite.CopyTo(site);
}

HRESULT STDMETHODCALLTYPE TFlashControl::SetHostNames(LPCOLESTR, LPCOLESTR)
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::Close(DWORD saveOption)
{
  return Entry([&]() -> HRESULT {
    // Saving is asked for only when the option allows it, the state is dirty and a site exists.
    // OLECLOSE_PROMPTSAVE saves without prompting.
    if (saveOption != OLECLOSE_NOSAVE && FDirty && FClientSite) FClientSite->SaveObject();
    // From here on no event fires, no timer runs and no load completes.
    FClosed = true;
    // Emptied so Reopen posts no loads. Load messages already posted find FClosed set and do
    // nothing.
    FPendingLoads.clear();
    FPendingCommands.clear();
    // Zeroed so a later ReleaseHold posts no deferred loads.
    FDeferredLoads = 0;
    StopFrameTimer();
    FPlayer->Stop();
    // Runs after FClosed is set and the timer stopped, so nothing repaints or fires while the
    // window goes.
    InPlaceDeactivate();
    if (FAdviseHolder) FAdviseHolder->SendOnClose();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::SetMoniker(DWORD, IMoniker*)
{
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TFlashControl::InitFromData(IDataObject*, BOOL, DWORD)
{
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetClipboardData(DWORD, IDataObject** data)
{
  if (data) *data = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TFlashControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND,
                                                LPCRECT)
{
  return Entry([&]() -> HRESULT {
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
      Reopen();
      // Reopen runs first so a closed control restarts its pending loads and timer. A site given
      // with the verb overrides the stored one.
      return InPlaceActivate(site ? site : FClientSite.Get());
    case OLEIVERB_HIDE:
      return InPlaceDeactivate();
    default: {
      // Negative verbs other than those above, such as OLEIVERB_OPEN (-2), are not supported.
      if (verb < 0) return E_NOTIMPL;
      // Unknown positive verbs act as the primary verb.
      Reopen();
      const HRESULT hr = InPlaceActivate(site ? site : FClientSite.Get());
      // A successful activation is reported as OLEOBJ_S_INVALIDVERB, telling the caller the verb
      // was treated as the primary one.
      return FAILED(hr) ? hr : OLEOBJ_S_INVALIDVERB;
    }
    }
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::EnumVerbs(IEnumOLEVERB** verbs)
{
  if (verbs) *verbs = nullptr;
  // OLE_S_USEREG tells the caller to read the verbs from the registry.
  return OLE_S_USEREG;
}

HRESULT STDMETHODCALLTYPE TFlashControl::Update()
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::IsUpToDate()
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetUserClassID(CLSID* clsid)
{
  return GetClassID(clsid);
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetUserType(DWORD, LPOLESTR* userType)
{
  if (userType) *userType = nullptr;
  return OLE_S_USEREG;
}

HRESULT STDMETHODCALLTYPE TFlashControl::SetExtent(DWORD aspect, SIZEL* size)
{
  return Entry([&]() -> HRESULT {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    // A zero extent is accepted; only negative sizes are rejected.
    if (size->cx < 0 || size->cy < 0) return E_INVALIDARG;
    if (FState.SetExtent(size->cx, size->cy)) FDirty = true;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetExtent(DWORD aspect, SIZEL* size)
{
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!size) return E_POINTER;
  size->cx = FState.ExtentX();
  size->cy = FState.ExtentY();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::Advise(IAdviseSink* sink, DWORD* connection)
{
  return Entry([&]() -> HRESULT {
    if (!connection) return E_POINTER;
    *connection = 0;
    if (!sink) return E_INVALIDARG;
    // The holder is created on the first Advise. Before that, Unadvise returns OLE_E_NOCONNECTION
    // and EnumAdvise gives a null enumerator.
    if (!FAdviseHolder) {
      const HRESULT hr = CreateOleAdviseHolder(&FAdviseHolder);
      if (FAILED(hr)) return hr;
    }
    return FAdviseHolder->Advise(sink, connection);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Unadvise(DWORD connection)
{
  return Entry([&]() -> HRESULT {
    if (!FAdviseHolder) return OLE_E_NOCONNECTION;
    return FAdviseHolder->Unadvise(connection);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::EnumAdvise(IEnumSTATDATA** advises)
{
  return Entry([&]() -> HRESULT {
    if (!advises) return E_POINTER;
    *advises = nullptr;
    // With no holder there is nothing to enumerate: S_OK and a null enumerator.
    if (!FAdviseHolder) return S_OK;
    return FAdviseHolder->EnumAdvise(advises);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetMiscStatus(DWORD, DWORD* status)
{
  // The same flags are reported for every aspect. They include asking for the client site before
  // loading and for activation whenever the control is visible.
  if (!status) return E_POINTER;
  *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
            OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::SetColorScheme(LOGPALETTE*)
{
  return E_NOTIMPL;
}

// IOleControl

HRESULT STDMETHODCALLTYPE TFlashControl::GetControlInfo(CONTROLINFO* info)
{
  if (!info) return E_POINTER;
  // The control has no accelerators or mnemonics to report.
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::OnMnemonic(MSG*)
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::OnAmbientPropertyChange(DISPID)
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::FreezeEvents(BOOL freeze)
{
  // Freezes nest: freeze, freeze, unfreeze leaves the count at 1, still frozen. An unfreeze at
  // zero is ignored instead of going negative.
  if (freeze)
    ++FFrozenEvents;
  else if (FFrozenEvents > 0)
    --FFrozenEvents;
  return S_OK;
}

}  // namespace flash_control
