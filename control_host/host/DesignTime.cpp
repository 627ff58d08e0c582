// The host at design time: the control's verbs and their list, its about box, and telling the
// form's designer that the form changed.
#include "control_host/host/HostInternal.h"

#include <memory>

#include "platform/Forms.h"
#include "platform/Lists.h"
#include "platform/Menus.h"
#include "platform/WinTypes.h"

using namespace Qv_flashole_detail;

namespace {

// The application's visible, enabled top-level windows, disabled while a verb runs (so the pages
// or dialogs it shows are modal) and enabled again when it ends.
class TTaskWindowsDisabled {
public:
  TTaskWindowsDisabled()
  {
    EnumThreadWindows(GetCurrentThreadId(), &Disable, reinterpret_cast<LPARAM>(this));
  }
  ~TTaskWindowsDisabled()
  {
    for (HWND window : FWindows) EnableWindow(window, TRUE);
  }
  TTaskWindowsDisabled(const TTaskWindowsDisabled&) = delete;
  TTaskWindowsDisabled& operator=(const TTaskWindowsDisabled&) = delete;

private:
  static BOOL CALLBACK Disable(HWND Window, LPARAM Self)
  {
    if (!IsWindowVisible(Window) || !IsWindowEnabled(Window)) return TRUE;
    try {
      reinterpret_cast<TTaskWindowsDisabled*>(Self)->FWindows.push_back(Window);
    } catch (...) {
      // Out of memory: the windows not listed stay enabled.
      return FALSE;
    }
    EnableWindow(Window, FALSE);
    return TRUE;
  }

  std::vector<HWND> FWindows;
};

struct TTaskMemFree {
  void operator()(void* Block) const { CoTaskMemFree(Block); }
};

}  // namespace

void TqvOleControl::DoObjectVerb(int32_t Verb)
{
  if (FUnavailable) return;
  CreateControl();
  const HWND active = ::GetActiveWindow();
  TWinControl* parent = GetParent();
  const HWND parentWindow = parent && parent->HandleAllocated() ? parent->GetHandle() : nullptr;
  const RECT bounds = ToRECT(GetBoundsRect());
  HRESULT status;
  {
    const TTaskWindowsDisabled disabled;
    status = FObjectIntf->DoVerb(Verb, nullptr, static_cast<IOleClientSite*>(this), 0,
                                 parentWindow, &bounds);
  }
  if (active) {
    ::SetActiveWindow(active);
    ::SetFocus(active);
  }
  OleCheck(status);
  if (FPersistIntf->IsDirty() != S_FALSE) DesignModified();
}

void TqvOleControl::GetObjectVerbs(TStringList& Verbs)
{
  Verbs.Clear();
  if (FUnavailable) return;
  CreateControl();
  TComPtr<IEnumOLEVERB> verbs;
  const HRESULT status = FObjectIntf->EnumVerbs(verbs.GetAddressOf());
  if (status == OLE_S_USEREG) {
    verbs.Reset();
    OleRegEnumVerbs(FClassData->ClassGuid, verbs.GetAddressOf());
  } else if (FAILED(status)) {
    verbs.Reset();
  }
  if (!verbs) return;
  OLEVERB verb{};
  ULONG fetched = 0;
  while (verbs->Next(1, &verb, &fetched) == S_OK && fetched == 1) {
    const std::unique_ptr<wchar_t, TTaskMemFree> name(verb.lpszVerbName);
    if (verb.grfAttribs & OLEVERBATTRIB_ONCONTAINERMENU)
      Verbs.AddObject(StripHotkey(WideString(name.get()).ToAnsi()), NumberAsObject(verb.lVerb));
  }
}

void TqvOleControl::ShowAboutBox()
{
  static constexpr TMethodDesc AboutBox{DISPID_ABOUTBOX, VT_EMPTY, {DISPATCH_METHOD, 0, 0, {}, {}}};
  InvokeMethod(AboutBox);
}

void TqvOleControl::DesignModified()
{
  const TCustomForm* form = GetParentForm();
  if (form && form->GetDesigner()) form->GetDesigner()->Modified();
}
