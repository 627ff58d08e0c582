// The container site: the interfaces the host answers as its control's client site, in-place
// site, windowless site, frame, ambient-property dispatch, property-change sink and display-name
// parser. Every entry point runs behind ComBarrier.
#include "control_host/host/HostInternal.h"

#include <cmath>

#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/OleGraphics.h"
#include "platform/WinTypes.h"

using namespace Qv_flashole_detail;

namespace {

// VARIANT_TRUE is all bits set (-1), the form Automation reads as true, so every true bool maps to
// it rather than to 1.
OleVariant BooleanVariant(bool Value)
{
  OleVariant variant;
  variant.vt = VT_BOOL;
  variant.boolVal = Value ? VARIANT_TRUE : VARIANT_FALSE;
  return variant;
}

OleVariant IntegerVariant(int32_t Value)
{
  OleVariant variant;
  variant.vt = VT_I4;
  variant.lVal = Value;
  return variant;
}

// Runs Action with Flag set, unless Flag is set already; clears it again however Action ends.
template <class F>
void Guarded(bool& Flag, F&& Action)
{
  // A call made while Flag is set returns without running Action, so a nested change to the same
  // property is dropped, not queued.
  if (Flag) return;
  Flag = true;
  try {
    Action();
  } catch (...) {
    // Clearing before the rethrow keeps a failed Action from blocking every later change to that
    // property.
    Flag = false;
    throw;
  }
  Flag = false;
}

}  // namespace

// IUnknown ----------------------------------------------------------------------------------------

HRESULT TqvOleControl::QueryInterface(REFIID Iid, void** Object)
{
  if (!Object) return E_POINTER;
  // One object, many views; where two interfaces share a base, the cast picks the view that
  // answers it (the frame's GetWindow for IOleWindow, the plain site's for IOleInPlaceSite).
  if (Iid == IID_IUnknown || Iid == IID_IOleClientSite)
    *Object = static_cast<IOleClientSite*>(this);
  else if (Iid == IID_IOleControlSite)
    *Object = static_cast<IOleControlSite*>(this);
  else if (Iid == IID_IOleWindow)
    *Object = static_cast<IOleWindow*>(static_cast<IOleInPlaceFrame*>(this));
  else if (Iid == IID_IOleInPlaceSite)
    *Object = static_cast<IOleInPlaceSite*>(static_cast<TInPlaceSiteView*>(this));
  else if (Iid == IID_IOleInPlaceSiteWindowless)
    *Object = static_cast<IOleInPlaceSiteWindowless*>(this);
  else if (Iid == IID_IOleInPlaceFrame)
    *Object = static_cast<IOleInPlaceFrame*>(this);
  else if (Iid == IID_IDispatch)
    *Object = static_cast<IDispatch*>(this);
  else if (Iid == IID_IOleInPlaceUIWindow)
    *Object = static_cast<IOleInPlaceUIWindow*>(static_cast<IOleInPlaceFrame*>(this));
  else if (Iid == IID_IPropertyNotifySink)
    *Object = static_cast<IPropertyNotifySink*>(this);
  else if (Iid == IID_IParseDisplayName)
    *Object = static_cast<IParseDisplayName*>(this);
  else {
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  // Every successful branch adds exactly one reference for the caller to release.
  AddRef();
  return S_OK;
}

ULONG TqvOleControl::AddRef()
{
  return ULONG(++FComRefs);
}

// The count is only kept. Release never deletes the object, so a count reaching zero does not end
// its life.
ULONG TqvOleControl::Release()
{
  return ULONG(--FComRefs);
}

// IOleClientSite ----------------------------------------------------------------------------------

HRESULT TqvOleControl::SaveObject()
{
  // Reports success without saving anything, since the site has no storage of its own.
  return S_OK;
}

HRESULT TqvOleControl::GetMoniker(DWORD, DWORD, IMoniker** Moniker)
{
  // The out-pointer is cleared before failing, so a caller that ignores the HRESULT reads null
  // rather than garbage.
  if (Moniker) *Moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT TqvOleControl::GetContainer(IOleContainer** Container)
{
  if (Container) *Container = nullptr;
  return E_NOINTERFACE;
}

HRESULT TqvOleControl::ShowObject()
{
  // The control's window procedure is hooked each time the control asks to be shown. Any exception
  // becomes an HRESULT at the barrier.
  return ComBarrier([&] {
    HookControlWndProc();
    return S_OK;
  });
}

HRESULT TqvOleControl::OnShowWindow(BOOL)
{
  return S_OK;
}

// IOleControlSite ---------------------------------------------------------------------------------

HRESULT TqvOleControl::OnControlInfoChanged()
{
  return E_NOTIMPL;
}

HRESULT TqvOleControl::LockInPlaceActive(BOOL)
{
  return E_NOTIMPL;
}

HRESULT TqvOleControl::GetExtendedControl(IDispatch** Dispatch)
{
  if (Dispatch) *Dispatch = nullptr;
  return E_NOTIMPL;
}

HRESULT TqvOleControl::TransformCoords(POINTL* Himetric, POINTF* Container, DWORD Flags)
{
  if (!Himetric || !Container) return E_POINTER;
  // Both directions use the screen's logical pixels per inch; a HIMETRIC unit is 1/2540 inch.
  const int pixelsPerInch = Screen()->GetPixelsPerInch();
  if (Flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
    // MulDiv rounds to nearest. For example, 1270 HIMETRIC at 96 pixels per inch gives 1270 * 96 /
    // 2540 = 48.
    Container->x = float(MulDiv(Himetric->x, pixelsPerInch, 2540));
    Container->y = float(MulDiv(Himetric->y, pixelsPerInch, 2540));
  } else {
    // Rounded to nearest, halves to the even neighbour (the floating-point unit's default).
    Himetric->x = LONG(std::nearbyint(double(Container->x) * 2540 / pixelsPerInch));
    Himetric->y = LONG(std::nearbyint(double(Container->y) * 2540 / pixelsPerInch));
  }
  return S_OK;
}

HRESULT TqvOleControl::TranslateAccelerator(MSG*, DWORD)
{
  return E_NOTIMPL;
}

HRESULT TqvOleControl::OnFocus(BOOL)
{
  return E_NOTIMPL;
}

HRESULT TqvOleControl::ShowPropertyFrame()
{
  return E_NOTIMPL;
}

// IOleWindow --------------------------------------------------------------------------------------

HRESULT TqvOleControl::GetSiteWindow(HWND* Window)
{
  // The site claims no window of its own: success with a null handle.
  if (!Window) return E_POINTER;
  *Window = nullptr;
  return S_OK;
}

HRESULT TqvOleControl::GetWindowlessSiteWindow(HWND* Window)
{
  if (!Window) return E_POINTER;
  return ComBarrier([&] {
    // The control owns its pop-up menu with the parent's window, once per right-button press.
    *Window = nullptr;
    // FPopupPending is consumed here. Only the first call after it is set gets the parent's
    // handle; later calls answer E_FAIL until it is set again.
    if (FPopupPending) {
      FPopupPending = false;
      if (GetParent()) *Window = GetParent()->GetHandle();
    }
    // With no parent the flag is still cleared and the call fails.
    return *Window ? S_OK : E_FAIL;
  });
}

HRESULT TqvOleControl::ContextSensitiveHelp(BOOL)
{
  return S_OK;
}

// IOleInPlaceSite ---------------------------------------------------------------------------------

HRESULT TqvOleControl::CanInPlaceActivate()
{
  return S_OK;
}

HRESULT TqvOleControl::OnInPlaceActivate()
{
  return ComBarrier([&] {
    TakeInPlaceInterfaces(false);
    return S_OK;
  });
}

HRESULT TqvOleControl::OnUIActivate()
{
  return S_OK;
}

HRESULT TqvOleControl::GetWindowContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Doc,
                                        LPRECT PosRect, LPRECT ClipRect,
                                        LPOLEINPLACEFRAMEINFO FrameInfo)
{
  // All five out-parameters are required; with any missing, nothing is written.
  if (!Frame || !Doc || !PosRect || !ClipRect || !FrameInfo) return E_POINTER;
  *Frame = nullptr;
  *Doc = nullptr;
  return ComBarrier([&] {
    // Without a parent window the position stays as the bounds rectangle in the parent's
    // coordinates.
    RECT position = ToRECT(GetBoundsRect());
    if (GetParent() && GetParent()->GetHandle()) {
      // The client corners (0,0) and (width,height) are turned into screen coordinates. A 200 by
      // 100 control whose client origin is at (300,400) on screen gets {300,400,500,500}.
      const TPoint topLeft = ClientToScreen(Point(0, 0));
      const TPoint bottomRight = ClientToScreen(Point(GetWidth(), GetHeight()));
      position = {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    }
    *PosRect = position;
    *ClipRect = ToRECT(GetBoundsRect());
    // No MDI frame, no frame window and no accelerator table are offered, so the control has no
    // container accelerators to translate.
    FrameInfo->fMDIApp = FALSE;
    FrameInfo->hwndFrame = nullptr;
    FrameInfo->haccel = nullptr;
    FrameInfo->cAccelEntries = 0;
    *Frame = static_cast<IOleInPlaceFrame*>(this);
    // The caller owns this reference to the frame. The document window stays null, so the frame is
    // the only UI window the control sees.
    AddRef();
    return S_OK;
  });
}

HRESULT TqvOleControl::Scroll(SIZE)
{
  return E_NOTIMPL;
}

HRESULT TqvOleControl::OnUIDeactivate(BOOL)
{
  return ComBarrier([&] {
    // Withdraws the shared menu.
    SetMenu(nullptr, nullptr, nullptr);
    return S_OK;
  });
}

HRESULT TqvOleControl::OnInPlaceDeactivate()
{
  // After these resets DeactivateAndUndo and OnPosRectChange find FInPlaceIntf empty and do
  // nothing but answer S_OK.
  FActiveIntf.Reset();
  FInPlaceIntf.Reset();
  FWindowlessIntf.Reset();
  FViewIntf.Reset();
  FWindowIntf.Reset();
  return S_OK;
}

HRESULT TqvOleControl::DiscardUndoState()
{
  return E_NOTIMPL;
}

HRESULT TqvOleControl::DeactivateAndUndo()
{
  if (FInPlaceIntf) FInPlaceIntf->UIDeactivate();
  return S_OK;
}

HRESULT TqvOleControl::OnPosRectChange(LPCRECT PosRect)
{
  if (!PosRect) return E_POINTER;
  // The clip spans the largest positive 16-bit extent, so the new position is passed on without
  // clipping to the host's bounds.
  const RECT clip{0, 0, 32767, 32767};
  if (FInPlaceIntf) FInPlaceIntf->SetObjectRects(PosRect, &clip);
  return S_OK;
}

// IOleInPlaceSiteEx, IOleInPlaceSiteWindowless ----------------------------------------------------

HRESULT TqvOleControl::OnInPlaceActivateEx(BOOL*, DWORD)
{
  return ComBarrier([&] {
    // Windowless activation passes true to TakeInPlaceInterfaces; plain activation passes false.
    TakeInPlaceInterfaces(true);
    return S_OK;
  });
}

HRESULT TqvOleControl::OnInPlaceDeactivateEx(BOOL)
{
  return S_OK;
}

HRESULT TqvOleControl::RequestUIActivate()
{
  return S_OK;
}

HRESULT TqvOleControl::CanWindowlessActivate()
{
  return S_OK;
}

HRESULT TqvOleControl::GetCapture()
{
  // S_OK means the control holds the capture as last granted by SetCapture, S_FALSE that it does
  // not.
  return FCaptured ? S_OK : S_FALSE;
}

HRESULT TqvOleControl::SetCapture(BOOL Capture)
{
  return ComBarrier([&] {
    // Only reported back to the control; the mouse is the platform's to route.
    if (GetParent() && GetParent()->GetHandle()) FCaptured = Capture != FALSE;
    // Without a parent window the request is acknowledged, but the stored capture state is left as
    // it was.
    return S_OK;
  });
}

HRESULT TqvOleControl::GetFocus()
{
  return S_OK;
}

HRESULT TqvOleControl::SetFocus(BOOL)
{
  return S_OK;
}

HRESULT TqvOleControl::GetDC(LPCRECT, DWORD, HDC* DC)
{
  if (!DC) return E_POINTER;
  *DC = nullptr;
  return ComBarrier([&] {
    *DC = GetCanvas()->GetHandle();
    return S_OK;
  });
}

HRESULT TqvOleControl::ReleaseDC(HDC)
{
  // The canvas keeps its context until the platform releases it.
  return S_OK;
}

HRESULT TqvOleControl::ScrollRect(INT, INT, LPCRECT, LPCRECT)
{
  return S_OK;
}

HRESULT TqvOleControl::AdjustRect(LPRECT Rect)
{
  if (!Rect) return E_POINTER;
  *Rect = {0, 0, GetWidth(), GetHeight()};
  return S_OK;
}

HRESULT TqvOleControl::OnDefWindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT* Result)
{
  if (!Result) return E_POINTER;
  return ComBarrier([&] {
    // The platform's own handling, not the path that offers messages to the control: a control
    // that answers a message by asking for its default handling must not get it again.
    TMessage message{Msg, WParam, LParam, 0};
    TGraphicControl::WndProc(message);
    *Result = message.Result;
    return S_OK;
  });
}

// IOleInPlaceUIWindow, IOleInPlaceFrame -----------------------------------------------------------

HRESULT TqvOleControl::GetBorder(LPRECT)
{
  // Refusing border space tells the control it cannot place toolbars around the frame.
  return INPLACE_E_NOTOOLSPACE;
}

HRESULT TqvOleControl::RequestBorderSpace(LPCBORDERWIDTHS)
{
  return INPLACE_E_NOTOOLSPACE;
}

HRESULT TqvOleControl::SetBorderSpace(LPCBORDERWIDTHS)
{
  return E_NOTIMPL;
}

HRESULT TqvOleControl::SetActiveObject(IOleInPlaceActiveObject* ActiveObject, LPCOLESTR)
{
  // Replaces any earlier active object; OnInPlaceDeactivate resets it again.
  FActiveIntf = ActiveObject;
  return S_OK;
}

HRESULT TqvOleControl::InsertMenus(HMENU Shared, LPOLEMENUGROUPWIDTHS Widths)
{
  return ComBarrier([&] {
    if (TMainMenu* menu = GetMainMenu(); menu && Widths) {
      // In the six-entry OLEMENUGROUPWIDTHS array, entries 0, 2 and 4 are the container's groups
      // (File, Container, Window). The control fills the odd ones.
      static const int ContainerGroups[] = {0, 2, 4};
      menu->PopulateOle2Menu(Shared, ContainerGroups, Widths->width);
    }
    return S_OK;
  });
}

HRESULT TqvOleControl::SetMenu(HMENU Shared, HOLEMENU MenuDescriptor, HWND ActiveObjectWindow)
{
  return ComBarrier([&]() -> HRESULT {
    TMainMenu* menu = GetMainMenu();
    // Without a main menu nothing is merged, and the descriptor is left untouched while still
    // answering S_OK.
    if (!menu) return S_OK;
    menu->SetOle2MenuHandle(Shared);
    // Messages from the shared menu are dispatched through the window of the form that owns the
    // main menu, or through none if the owner is not a form.
    TCustomForm* form = dynamic_cast<TCustomForm*>(menu->Owner());
    const HWND frame = form ? form->GetHandle() : nullptr;
    return OleSetMenuDescriptor(MenuDescriptor, frame, ActiveObjectWindow, nullptr, nullptr);
  });
}

// Items are removed from position 0 until none remain. A failed count (-1) also ends the loop.
HRESULT TqvOleControl::RemoveMenus(HMENU Shared)
{
  while (GetMenuItemCount(Shared) > 0) RemoveMenu(Shared, 0, MF_BYPOSITION);
  return S_OK;
}

HRESULT TqvOleControl::SetStatusText(LPCOLESTR)
{
  return S_OK;
}

HRESULT TqvOleControl::EnableModeless(BOOL)
{
  return S_OK;
}

HRESULT TqvOleControl::TranslateAccelerator(LPMSG, WORD)
{
  // S_FALSE tells the control the frame translated nothing, so it handles the keystroke itself.
  return S_FALSE;
}

TMainMenu* TqvOleControl::GetMainMenu() const
{
  TCustomForm* form = GetParentForm();
  if (!form) return nullptr;
  // Our forms are never MDI children, so a form shares its own menu.
  if (auto* plain = dynamic_cast<TForm*>(form)) return plain->GetMenu();
  // A parent form that is not a TForm has no menu of its own here, so the application's main form
  // supplies it, if that is a TForm.
  TCustomForm* mainForm = Application()->GetMainForm();
  auto* main = dynamic_cast<TForm*>(mainForm);
  return main ? main->GetMenu() : nullptr;
}

// IDispatch: ambient properties -------------------------------------------------------------------

HRESULT TqvOleControl::GetTypeInfoCount(UINT* Count)
{
  if (!Count) return E_POINTER;
  *Count = 0;
  return S_OK;
}

HRESULT TqvOleControl::GetTypeInfo(UINT, LCID, ITypeInfo** Info)
{
  if (Info) *Info = nullptr;
  return E_NOTIMPL;
}

HRESULT TqvOleControl::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
  return E_NOTIMPL;
}

HRESULT TqvOleControl::Invoke(DISPID DispID, REFIID, LCID, WORD Flags, DISPPARAMS*,
                              VARIANT* Result, EXCEPINFO*, UINT*)
{
  // Only property reads are answered. A method call, a property write or a missing Result all
  // report an unknown member.
  if (!(Flags & DISPATCH_PROPERTYGET) || !Result) return DISP_E_MEMBERNOTFOUND;
  return ComBarrier([&]() -> HRESULT {
    // At design time the control is told it is not in user mode and that its user interface is
    // dead; at run time it is told the opposite.
    const bool designing = ComponentState().Contains(csDesigning);
    OleVariant value;
    switch (DispID) {
    case DISPID_AMBIENT_BACKCOLOR: value = IntegerVariant(GetColor()); break;
    case DISPID_AMBIENT_DISPLAYNAME:
      value.vt = VT_BSTR;
      // Detach hands ownership of the new BSTR to the variant, and later to Result.
      value.bstrVal = WideString(GetName()).Detach();
      break;
    case DISPID_AMBIENT_FONT: {
      // The parent's font is used only when there is a parent and ParentFont is set; otherwise it
      // is the control's own.
      TFont* font = GetParent() && GetParentFont() ? GetParent()->GetFont() : GetFont();
      value.vt = VT_DISPATCH;
      value.pdispVal = GetOleFont(font).Detach();
      break;
    }
    case DISPID_AMBIENT_FORECOLOR: value = IntegerVariant(GetFont()->GetColor()); break;
    case DISPID_AMBIENT_LOCALEID: value = IntegerVariant(int32_t(GetUserDefaultLCID())); break;
    case DISPID_AMBIENT_MESSAGEREFLECT: value = BooleanVariant(true); break;
    case DISPID_AMBIENT_USERMODE: value = BooleanVariant(!designing); break;
    case DISPID_AMBIENT_UIDEAD: value = BooleanVariant(designing); break;
    case DISPID_AMBIENT_SHOWGRABHANDLES: value = BooleanVariant(false); break;
    case DISPID_AMBIENT_SHOWHATCHING: value = BooleanVariant(false); break;
    case DISPID_AMBIENT_SUPPORTSMNEMONICS: value = BooleanVariant(true); break;
    case DISPID_AMBIENT_AUTOCLIP: value = BooleanVariant(true); break;
    // An ambient the site does not supply leaves Result untouched.
    default: return DISP_E_MEMBERNOTFOUND;
    }
    // Whatever Result held is freed first. The new value's ownership then moves to the caller
    // without a copy.
    VariantClear(Result);
    *Result = value.Detach();
    return S_OK;
  });
}

// IPropertyNotifySink -----------------------------------------------------------------------------

HRESULT TqvOleControl::OnChanged(DISPID DispID)
{
  return ComBarrier([&] {
    // Changes announced while the host is being destroyed are ignored.
    if (ComponentState().Contains(csDestroying)) return S_OK;
    try {
      switch (DispID) {
      case DispIdBackColor:
        // The flag drops a nested BackColor notice that arrives while the new colour is being
        // applied.
        Guarded(FColorBusy, [&] { SetColor(GetIntegerProp(DispIdBackColor)); });
        break;
      case DispIdEnabled:
        Guarded(FEnabledBusy, [&] { SetEnabled(GetWordBoolProp(DispIdEnabled) != 0); });
        break;
      case DispIdFont:
        Guarded(FFontBusy, [&] {
          const OleVariant font = GetOleVariantProp(DispIdFont);
          BindFontToOleVariant(font, GetFont());
        });
        break;
      case DispIdForeColor:
        // ForeColor shares FFontBusy with Font, so while either is being applied, a notice for the
        // other is dropped too.
        Guarded(FFontBusy, [&] { GetFont()->SetColor(GetIntegerProp(DispIdForeColor)); });
        break;
      }
    } catch (const EOleError&) {
      // A control that announces a property it cannot return changes nothing here.
    }
    // The control is always told the change was accepted, including when reading the property
    // failed.
    return S_OK;
  });
}

HRESULT TqvOleControl::OnRequestEdit(DISPID)
{
  return S_OK;
}

// IParseDisplayName -------------------------------------------------------------------------------

HRESULT TqvOleControl::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker** Moniker)
{
  if (Moniker) *Moniker = nullptr;
  return E_NOTIMPL;
}

// Component messages ------------------------------------------------------------------------------

void TqvOleControl::Dispatch(TMessage& Message)
{
  // Dispatch swallows only the two UI activation messages; every other message reaches the
  // inherited handler.
  switch (Message.Msg) {
  case CM_UIACTIVATE:
  case CM_UIDEACTIVATE:
    // The form keeps no record of a user-interface-active object: nothing to do.
    return;
  }
  // The colour, enabled state and font changes are the platform's to handle; they are not
  // written to the control. A document window's activation concerns only MDI child forms, which
  // the platform does not have.
  inherited::Dispatch(Message);
}
