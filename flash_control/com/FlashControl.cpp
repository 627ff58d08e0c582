// Lifetime, the interface chain, connection points, property changes and events.
#include "flash_control/com/FlashControl.h"

#include "flash_control/com/Bstr.h"
#include "flash_control/com/Enumerator.h"
#include "flash_control/com/FlashControlWindows.h"
#include "flash_control/com/Module.h"
#include "flash_control/com/TypeInfo.h"

using Microsoft::WRL::ComPtr;

namespace flash_control {

// Aggregation is refused before anything is allocated; the out-pointer has already been cleared.
HRESULT TFlashControl::Create(IUnknown* outer, REFIID iid, void** object)
{
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return Barrier([&]() -> HRESULT {
    auto* control = new TFlashControl();
    // `created` takes over the reference the control is born with, so a control that fails to
    // start is deleted on every path.
    const ComPtr<IUnknown> created(static_cast<IShockwaveFlash*>(control));
    // The control starts with one reference, and `created` adds a second. This release leaves
    // `created` the only owner. A failed Initialize or QueryInterface then deletes the control
    // when `created` goes out of scope; on success the caller's reference remains.
    control->Release();
    const HRESULT hr = control->Initialize();
    return SUCCEEDED(hr) ? control->QueryInterface(iid, object) : hr;
  });
}

// Both connection points use this control as their container, so their reference counts are the
// control's. Every control adds one module count, which the destructor returns.
TFlashControl::TFlashControl()
  : FEvents(*this, DIID__IShockwaveFlashEvents), FPropertySinks(*this, IID_IPropertyNotifySink)
{
  ModuleAddRef();
}

TFlashControl::~TFlashControl()
{
  // Teardown runs in this order: the frame timer stops, then the player, messages and window are
  // reset. After that both sink lists are emptied, and the module count is returned last.
  StopFrameTimer();
  FPlayer.reset();
  FMessages.reset();
  FWindow.reset();
  FEvents.DisconnectAll();
  FPropertySinks.DisconnectAll();
  ModuleRelease();
}

ComPtr<IUnknown> TFlashControl::KeepAlive()
{
  // The returned pointer adds a reference, which the caller drops when the pointer goes out of
  // scope.
  return ComPtr<IUnknown>(static_cast<IShockwaveFlash*>(this));
}

// IUnknown

HRESULT STDMETHODCALLTYPE TFlashControl::QueryInterface(REFIID iid, void** object)
{
  if (!object) return E_POINTER;
  // Interfaces that share a base are reached through the branch that implements them, so each
  // pointer carries the vtable its interface expects.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IShockwaveFlash)
    *object = static_cast<IShockwaveFlash*>(this);
  else if (iid == IID_IOleObject)
    *object = static_cast<IOleObject*>(this);
  else if (iid == IID_IOleControl)
    *object = static_cast<IOleControl*>(this);
  else if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
    *object = static_cast<IPersistStreamInit*>(this);
  else if (iid == IID_IConnectionPointContainer)
    *object = static_cast<IConnectionPointContainer*>(this);
  else if (iid == IID_IProvideClassInfo)
    *object = static_cast<IProvideClassInfo*>(this);
  else if (iid == IID_IOleWindow)
    *object = static_cast<IOleWindow*>(static_cast<IOleInPlaceObject*>(this));
  else if (iid == IID_IOleInPlaceObject)
    *object = static_cast<IOleInPlaceObject*>(static_cast<IOleInPlaceObjectWindowless*>(this));
  else if (iid == IID_IOleInPlaceObjectWindowless)
    *object = static_cast<IOleInPlaceObjectWindowless*>(this);
  else if (iid == IID_IOleInPlaceActiveObject)
    *object = static_cast<IOleInPlaceActiveObject*>(this);
  else if (iid == IID_IViewObject)
    *object = static_cast<IViewObject*>(static_cast<IViewObject2*>(this));
  else if (iid == IID_IViewObject2)
    *object = static_cast<IViewObject2*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE TFlashControl::AddRef()
{
  return ++FRefs;
}

ULONG STDMETHODCALLTYPE TFlashControl::Release()
{
  // The decremented value is returned even after deletion, since it was copied before delete.
  const ULONG refs = --FRefs;
  if (refs == 0) {
    // Pinned while the destructor calls out (sinks, site, advise holder): a reference they add and
    // release brings the count back to 1, never to 0 again.
    FRefs = 1;
    delete this;
  }
  return refs;
}

// IConnectionPointContainer

HRESULT STDMETHODCALLTYPE TFlashControl::EnumConnectionPoints(IEnumConnectionPoints** points)
{
  return Entry([&]() -> HRESULT {
    // Constructing each ComPtr adds a reference to a point, and so to this control. The enumerator
    // and its owner pointer keep the control alive.
    std::vector<ComPtr<IConnectionPoint>> items{&FEvents, &FPropertySinks};
    return TEnumerator<IEnumConnectionPoints, IConnectionPoint*, ComPtr<IConnectionPoint>>::Create(
      std::move(items), static_cast<IConnectionPointContainer*>(this), points);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
  return Entry([&]() -> HRESULT {
    if (!point) return E_POINTER;
    *point = nullptr;
    // A linear search over the two points by their IID.
    for (TConnectionPoint* candidate : {&FEvents, &FPropertySinks}) {
      if (candidate->Iid() == iid) {
        *point = candidate;
        candidate->AddRef();
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  });
}

// IProvideClassInfo

HRESULT STDMETHODCALLTYPE TFlashControl::GetClassInfo(ITypeInfo** info)
{
  return Entry([&]() -> HRESULT {
    return LoadControlTypeInfo(CLSID_ShockwaveFlash, info);
  });
}

// Property changes

void TFlashControl::PropertyChanged(DISPID id)
{
  if (FClosed) return;
  const THold hold(*this);
  for (const ComPtr<IPropertyNotifySink>& sink : FPropertySinks.Sinks<IPropertyNotifySink>()) {
    // FClosed is checked again before each sink, because a sink's OnChanged may close the control.
    if (FClosed) return;
    sink->OnChanged(id);
  }
}

bool TFlashControl::SetStateText(TStateSlot slot, std::u16string_view text, DISPID id)
{
  // When FState.SetText reports false, nothing is marked dirty and no sink is told.
  if (!FState.SetText(slot, text)) return false;
  FDirty = true;
  PropertyChanged(id);
  return true;
}

bool TFlashControl::SetStateBoolean(TStateSlot slot, bool value, DISPID id)
{
  if (!FState.SetBoolean(slot, value)) return false;
  FDirty = true;
  PropertyChanged(id);
  return true;
}

// Events

void TFlashControl::FireEvent(DISPID id, const std::vector<VARIANT>& arguments)
{
  if (FFrozenEvents > 0 || FClosed) return;
  const THold hold(*this);
  // Dispatch arguments run from the last to the first.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  // There are no named arguments. Each sink's result and error are ignored.
  DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
  for (const ComPtr<IDispatch>& sink : FEvents.Sinks<IDispatch>()) {
    // A handler may have closed the control.
    if (FClosed) return;
    sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                 nullptr);
  }
}

void TFlashControl::FireNumberEvent(DISPID id, LONG value)
{
  VARIANT argument;
  V_VT(&argument) = VT_I4;
  V_I4(&argument) = value;
  FireEvent(id, {argument});
}

void TFlashControl::FireFSCommand(const std::u16string& command, const std::u16string& arguments)
{
  // The texts are freed however the event ends.
  struct TTexts {
    std::vector<VARIANT> Values;
    // Both variants start as VT_EMPTY, so clearing them is harmless even if a later step throws.
    TTexts() : Values(2) { for (VARIANT& value : Values) VariantInit(&value); }
    ~TTexts() { for (VARIANT& value : Values) VariantClear(&value); }
  } texts;
  // The variants are typed before the strings are built. The destructor then frees whichever BSTRs
  // exist, whether the event returns or throws.
  for (VARIANT& value : texts.Values) V_VT(&value) = VT_BSTR;
  V_BSTR(&texts.Values[0]) = ToBstr(command);
  V_BSTR(&texts.Values[1]) = ToBstr(arguments);
  FireEvent(150, texts.Values);
}

void TFlashControl::SetReadyState(LONG state)
{
  // A repeated state is not reported. A new one first notifies the property sinks, then fires the
  // ready-state event with the new value.
  if (state == FReadyState) return;
  FReadyState = state;
  PropertyChanged(DISPID_READYSTATE);
  FireNumberEvent(DISPID_READYSTATECHANGE, state);
}

}  // namespace flash_control
