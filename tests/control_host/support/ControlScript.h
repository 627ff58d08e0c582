// The answers of the scripted control. Every test sets what it needs; the defaults make a
// well-behaved windowless control. A control copies its script from the factory when it is made
// (the host creates it inside its own constructor) and reads it at each call, so a test may
// change the control's own copy at any time afterwards.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/control_host/support/Variant.h"

namespace control_host_test {

// How DoVerb(OLEIVERB_INPLACEACTIVATE) activates the control.
enum class TActivation {
  // Like a real windowless control: asks the site for IOleInPlaceSiteWindowless, calls
  // CanWindowlessActivate and OnInPlaceActivateEx(ACTIVATE_WINDOWLESS); a site that refuses
  // windowless activation gets the windowed sequence instead.
  Windowless,
  // CanInPlaceActivate and OnInPlaceActivate through IOleInPlaceSite; no window is created.
  Windowed,
  // Answers S_OK without calling the site at all.
  None,
};

// What IOleObject::GetClientSite answers.
enum class TClientSiteAnswer {
  Stored,      // the site last given to SetClientSite (null when there is none), S_OK
  Failure,     // null and TControlScript::ClientSiteResult (E_UNEXPECTED models a raised error)
  NullSuccess, // null with S_OK
};

// Interfaces that QueryInterface may be told to refuse, so a test can make a step fail.
// IUnknown and IOleObject are always answered.
struct TInterfaceSwitches {
  bool PersistStreamInit = true;        // with IPersist
  bool OleControl = true;
  bool Dispatch = true;
  bool ConnectionPointContainer = true;
  bool ViewObject = true;               // IViewObject and IViewObject2
  bool InPlaceObject = true;            // IOleWindow and IOleInPlaceObject
  bool InPlaceObjectWindowless = true;
  bool InPlaceActiveObject = true;
  bool PerPropertyBrowsing = false;
};

// A scripted failure of IDispatch::Invoke for one DISPID. With DISP_E_EXCEPTION the control fills
// the caller's EXCEPINFO from the other members.
struct TInvokeFailure {
  HRESULT Result = DISP_E_EXCEPTION;
  std::wstring Source;
  std::wstring Description;
  std::wstring HelpFile;
  DWORD HelpContext = 0;
  SCODE Code = E_FAIL;
};

// Answers an Invoke of its DISPID instead of the property store: the flags, the caller's
// parameters as given and its result variant (null when it wants none).
using TMethodHandler = std::function<HRESULT(WORD flags, DISPPARAMS& params, VARIANT* result)>;
// IViewObject::Draw: aspect, index, the device context and the bounds (may be null).
using TDrawHandler = std::function<HRESULT(DWORD aspect, LONG index, HDC dc, const RECTL* bounds)>;
// IOleInPlaceObjectWindowless::OnWindowMessage; `result` may be null.
using TMessageHandler =
  std::function<HRESULT(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)>;

// Runs `Action` inside the control when it logs the entry `Call` (see TControlRecord::Calls):
// after the call is recorded, before it is answered. This is how a test makes the control call
// back into its site at an awkward moment ("during Load", "during Invoke of DISPID x").
// Unless `Repeat`, a hook runs once and is then dropped. While the hooks of an entry run, that
// entry runs no hooks, so a hook cannot re-enter itself.
struct THook {
  std::string Call;
  std::function<void()> Action;
  bool Repeat = false;
};

// IPerPropertyBrowsing answers.
struct TPredefinedValue {
  std::wstring Text;
  TVariant Value;
};
struct TPropertyPage {
  HRESULT Result = S_OK;
  CLSID Page = CLSID_NULL;
};

struct TControlScript {
  // IOleObject
  DWORD MiscStatus = 0;
  HRESULT MiscStatusResult = S_OK;
  // In 0.01 mm; SetExtent replaces it, and IViewObject2::GetExtent answers it too.
  SIZEL Extent{2540, 2540};
  HRESULT ExtentResult = S_OK;
  TClientSiteAnswer ClientSite = TClientSiteAnswer::Stored;
  HRESULT ClientSiteResult = E_UNEXPECTED;
  HRESULT SetClientSiteResult = S_OK;  // a failure keeps the site it had
  TActivation Activation = TActivation::Windowless;
  HRESULT OtherVerbResult = E_NOTIMPL;  // every verb but OLEIVERB_INPLACEACTIVATE
  HRESULT EnumVerbsResult = OLE_S_USEREG;  // no enumerator: the registry's verbs (there are none)

  TInterfaceSwitches Interfaces;

  // IPersistStreamInit
  HRESULT InitNewResult = S_OK;
  HRESULT LoadResult = S_OK;  // Load reads the whole stream first, whatever it answers
  HRESULT SaveResult = S_OK;  // a failure writes nothing
  HRESULT IsDirtyResult = S_FALSE;
  std::vector<BYTE> SaveBytes;  // what Save writes

  // IDispatch: the property store (gets copy out, puts store) and what answers instead of it.
  std::map<DISPID, TVariant> Properties;
  std::map<DISPID, TInvokeFailure> InvokeFailures;
  std::map<DISPID, TMethodHandler> Methods;

  // IViewObject::Draw (none: draws nothing, S_OK) and OnWindowMessage (none: S_FALSE).
  TDrawHandler Draw;
  TMessageHandler WindowMessage;

  // IPerPropertyBrowsing; a DISPID without an entry gets E_NOTIMPL
  // (MapPropertyToPage: PERPROP_E_NOPAGEAVAILABLE). Predefined cookies are the values' positions.
  std::map<DISPID, std::wstring> DisplayStrings;
  std::map<DISPID, std::vector<TPredefinedValue>> PredefinedValues;
  std::map<DISPID, TPropertyPage> PropertyPages;

  std::vector<THook> Hooks;
};

}  // namespace control_host_test
