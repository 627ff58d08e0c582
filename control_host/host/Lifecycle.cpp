// The host's lifecycle: construction, creating and completing the control, activation in place,
// layout, renaming, re-parenting and destruction.
#include "control_host/host/HostInternal.h"

#include "platform/Forms.h"
#include "platform/WinTypes.h"

using namespace Qv_flashole_detail;

namespace {

// Connects Sink to the control's connection point Iid; any failure leaves Cookie 0, unreported.
void Connect(IUnknown* Object, REFIID Iid, IUnknown* Sink, DWORD& Cookie)
{
  // Cleared first, so a failure at any step leaves no stale cookie.
  Cookie = 0;
  TComPtr<IConnectionPointContainer> container;
  TComPtr<IConnectionPoint> point;
  if (FAILED(QueryInto(Object, IID_IConnectionPointContainer, container))) return;
  // A missing connection point is treated like a failed lookup.
  if (FAILED(container->FindConnectionPoint(Iid, point.GetAddressOf())) || !point) return;
  DWORD cookie = 0;
  // The cookie is kept only on success. Disconnect takes 0 to mean there is nothing to undo.
  if (SUCCEEDED(point->Advise(Sink, &cookie))) Cookie = cookie;
}

// Disconnects a sink; a successful disconnection clears Cookie, failures are not reported.
void Disconnect(IUnknown* Object, REFIID Iid, DWORD& Cookie)
{
  // Zero means never connected, or already disconnected.
  if (Cookie == 0) return;
  TComPtr<IConnectionPointContainer> container;
  TComPtr<IConnectionPoint> point;
  if (FAILED(QueryInto(Object, IID_IConnectionPointContainer, container))) return;
  if (FAILED(container->FindConnectionPoint(Iid, point.GetAddressOf())) || !point) return;
  // A failed Unadvise keeps the cookie, so a later call tries again.
  if (SUCCEEDED(point->Unadvise(Cookie))) Cookie = 0;
}

}  // namespace

// Construction ------------------------------------------------------------------------------------

TqvOleControl::TqvOleControl(TComponent* AOwner) : TGraphicControl(AOwner)
{
  FTransparent = true;
  FControlStyle.Include(csCheckPropAvail);
}

void TqvOleControl::Publish(TPublisher<TqvOleControl>& p)
{
  PublishColor(p).Default(clWindow);
  p.Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(true);
  // The Transparent default of true agrees with the constructor's setting.
  p.Property("Transparent", &TqvOleControl::GetTransparent, &TqvOleControl::SetTransparent)
    .Default(true);
  p.Property("DisableFlashPopup", &TqvOleControl::GetDisableFlashPopup,
             &TqvOleControl::SetDisableFlashPopup)
    .Default(false);
  p.Property("DisableFlashCursor", &TqvOleControl::GetDisableFlashCursor,
             &TqvOleControl::SetDisableFlashCursor)
    .Default(false);
  p.Property("OnPaint", &TqvOleControl::OnPaint, &TqvOleControl::OnPaint);
  p.Property("OnClick", &TControl::OnClick, &TControl::OnClick);
}

void TqvOleControl::InitializeHost()
{
  // InitControlData comes first, because every later step reads FClassData. Its LiveInstances
  // count is decreased again in the destructor.
  InitControlData();
  ++FClassData->LiveInstances;
  // One font and one picture object are made for each such property of the class. Each picture
  // reports its changes through PictureChanged.
  for (int32_t i = 0; i < FClassData->FontPropCount; ++i)
    FFontObjs.push_back(std::make_unique<TFont>());
  for (int32_t i = 0; i < FClassData->PicturePropCount; ++i) {
    auto& picture = FPictureObjs.emplace_back(std::make_unique<TPicture>());
    picture->OnChange = Bind<&TqvOleControl::PictureChanged>(this);
  }
  // The sink is made before the control exists. The host owns it and deletes it in the destructor.
  FEventSink = new TEventDispatch(this);
  CreateInstance();
  // A control that could not be created leaves the host unavailable. No interfaces are taken, and
  // later steps check FUnavailable.
  if (FUnavailable) return;

  InitControlInterface(FObjectIntf.Get());
  OleCheck(FObjectIntf->GetMiscStatus(DVASPECT_CONTENT, &FMiscBits));
  // The client site is set first only when the class data does not forbid it, and when either the
  // control's misc status asks for it or the class data forces it. sfSiteFirstNever overrides
  // both.
  if (!(FClassData->SiteFlags & sfSiteFirstNever) &&
      ((FMiscBits & OLEMISC_SETCLIENTSITEFIRST) || (FClassData->SiteFlags & sfSiteFirstAlways)))
    OleCheck(FObjectIntf->SetClientSite(static_cast<IOleClientSite*>(this)));
  OleCheck(QueryInto(FObjectIntf.Get(), IID_IPersistStreamInit, FPersistIntf));
  // A control invisible at run time is hidden at once.
  if (FMiscBits & OLEMISC_INVISIBLEATRUNTIME) SetVisible(false);
  // Sizes the host from the control's extent before the control is created.
  OleCheck(RequestNewObjectLayout());
}

// An empty hook, called with the new object before its client site and persistence interface are
// set up.
void TqvOleControl::InitControlInterface(IUnknown*) {}

void TqvOleControl::CreateInstance()
{
  try {
    // Asks for IOleObject from an in-process or local server.
    OleCheck(CoCreateInstance(FClassData->ClassGuid, nullptr,
                              CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(FObjectIntf.ReleaseAndGetAddressOf())));
  } catch (...) {
    // A control that is not on the machine is not an error: the host stays unavailable.
    FObjectIntf.Reset();
    FUnavailable = true;
  }
}

// Completion --------------------------------------------------------------------------------------

void TqvOleControl::EnsureClientSite()
{
  TComPtr<IOleClientSite> site;
  const HRESULT status = FObjectIntf->GetClientSite(site.GetAddressOf());
  if (FAILED(status) || !site)
    OleCheck(FObjectIntf->SetClientSite(static_cast<IOleClientSite*>(this)));
}

void TqvOleControl::CreateControl()
{
  // Runs once: it returns with no object, or once FControlIntf is taken, so every getter may call
  // it. A failure tears down what was taken and rethrows.
  if (!FObjectIntf || FControlIntf) return;
  try {
    EnsureClientSite();
    // State from form data is loaded if present; otherwise the control starts new.
    if (FStorage) {
      // The stream reads the block without owning it; the block goes once the control has it.
      TComPtr<IStream> stream;
      OleCheck(CreateStreamOnHGlobal(FStorage, FALSE, stream.GetAddressOf()));
      OleCheck(FPersistIntf->Load(stream.Get()));
      stream.Reset();
      DestroyStorage();
    } else {
      OleCheck(FPersistIntf->InitNew());
    }
    // IOleControl and IDispatch are required. Property browsing is optional, so its status is
    // ignored.
    OleCheck(QueryInto(FObjectIntf.Get(), IID_IOleControl, FControlIntf));
    OleCheck(QueryInto(FObjectIntf.Get(), IID_IDispatch, FDispatchIntf));
    QueryInto(FObjectIntf.Get(), IID_IPerPropertyBrowsing, FBrowsingIntf);
    // Connection failures are silent; the host then gets no property notices or events.
    Connect(FObjectIntf.Get(), IID_IPropertyNotifySink,
            static_cast<IPropertyNotifySink*>(this), FPropCookie);
    Connect(FObjectIntf.Get(), FClassData->EventGuid, FEventSink, FEventCookie);
    const uint32_t features = FClassData->FeatureBits;
    // Each feature the class declares goes through OnChanged, the same path a property change
    // notice takes.
    if (features & cfBackColor) OnChanged(DispIdBackColor);
    if (features & cfEnabled) OnChanged(DispIdEnabled);
    if (features & cfFont) OnChanged(DispIdFont);
    if (features & cfForeColor) OnChanged(DispIdForeColor);
    // DISPID_UNKNOWN tells the control that any ambient property may have changed.
    FControlIntf->OnAmbientPropertyChange(DISPID_UNKNOWN);
    RequestNewObjectLayout();
  } catch (...) {
    DestroyControl();
    throw;
  }
}

// Activation --------------------------------------------------------------------------------------

void TqvOleControl::CreateWnd()
{
  // Creates the control on first need, then activates it in place at the host's bounds. Controls
  // invisible at run time stay inactive.
  if (FUnavailable) return;
  CreateControl();
  if (FMiscBits & OLEMISC_INVISIBLEATRUNTIME) return;
  const RECT bounds = ToRECT(GetBoundsRect());
  // DoVerb's status is not checked; activation is judged by whether FInPlaceIntf was filled.
  FObjectIntf->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0,
                      nullptr, &bounds);
  if (!FInPlaceIntf) throw EOleError("OLE control activation failed");
  if (FWindowlessIntf) {
    LRESULT result = 0;
    // A windowless control has no window, so focus is given by a forwarded message.
    FWindowlessIntf->OnWindowMessage(WM_SETFOCUS, 0, 0, &result);
  }
  HookControlWndProc();
}

void TqvOleControl::TakeInPlaceInterfaces(bool Windowless)
{
  // Each query's status is ignored, so an interface the control lacks leaves its field empty.
  IUnknown* object = FObjectIntf.Get();
  QueryInto(object, IID_IOleInPlaceObject, FInPlaceIntf);
  QueryInto(object, IID_IOleInPlaceActiveObject, FActiveIntf);
  QueryInto(object, IID_IOleInPlaceObjectWindowless, FWindowlessIntf);
  QueryInto(object, IID_IViewObject, FViewIntf);
  if (Windowless) QueryInto(object, IID_IOleWindow, FWindowIntf);
}

// Layout ------------------------------------------------------------------------------------------

HRESULT TqvOleControl::RequestNewObjectLayout()
{
  // The extent is in HIMETRIC units, 2540 to the inch, and is converted to pixels. Example: 5080 x
  // 2540 at 96 pixels per inch gives 192 x 96.
  return ComBarrier([&]() -> HRESULT {
    if (!FObjectIntf) return E_UNEXPECTED;
    SIZEL extent{};
    const HRESULT status = FObjectIntf->GetExtent(DVASPECT_CONTENT, &extent);
    if (FAILED(status)) return status;
    const int pixelsPerInch = Screen()->GetPixelsPerInch();
    int width = MulDiv(extent.cx, pixelsPerInch, 2540);
    int height = MulDiv(extent.cy, pixelsPerInch, 2540);
    // A run-time-invisible control not yet created is kept to at most 32 by 32 pixels.
    if ((FMiscBits & OLEMISC_INVISIBLEATRUNTIME) && !FControlIntf) {
      width = std::min(width, 32);
      height = std::min(height, 32);
    }
    // Position is kept; only the size follows the control.
    SetBounds(GetLeft(), GetTop(), width, height);
    return S_OK;
  });
}

void TqvOleControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FUnavailable) return;
  // The control works in the host's own coordinates: its rectangle starts at the host's corner.
  const RECT rect{0, 0, AWidth, AHeight};
  if (FInPlaceIntf) FInPlaceIntf->SetObjectRects(&rect, &rect);
  if (FWindowlessIntf) FWindowlessIntf->SetObjectRects(&rect, &rect);
  ResizeBuffers(AWidth, AHeight);
}

void TqvOleControl::SetParent(TWinControl* AParent)
{
  inherited::SetParent(AParent);
  if (FUnavailable || !AParent || !FObjectIntf) return;
  // Re-parenting can happen before CreateControl, so the site is ensured here. Ambient properties
  // are refreshed only if the control exists.
  EnsureClientSite();
  if (FControlIntf) FControlIntf->OnAmbientPropertyChange(DISPID_UNKNOWN);
}

void TqvOleControl::SetName(const AnsiString& Value)
{
  // The old name is read before renaming so it can be compared afterwards.
  const AnsiString oldName = GetName();
  inherited::SetName(Value);
  if (!FControlIntf) return;
  FControlIntf->OnAmbientPropertyChange(DispIdAmbientDisplayName);
  const uint32_t features = FClassData->FeatureBits;
  if (!(features & (cfCaption | cfText))) return;
  // Caption wins when both feature bits are set.
  const DISPID property = (features & cfCaption) ? DispIdCaption : DispIdText;
  // The text follows the new name only while it still equals the old one, so text set by the user
  // is kept. Example: caption Flash1, renamed from Flash1 to Movie, becomes Movie, while a caption
  // of Intro stays.
  if (GetStringProp(property) == oldName) SetStringProp(property, Value);
}

OleVariant TqvOleControl::GetOleObject()
{
  CreateControl();
  OleVariant result;
  // Without a dispatch interface the result is an empty variant. Otherwise the caller gets a
  // VT_DISPATCH holding its own reference.
  if (FDispatchIntf) {
    result.vt = VT_DISPATCH;
    result.pdispVal = FDispatchIntf.Get();
    result.pdispVal->AddRef();
  }
  return result;
}

TComPtr<IDispatch> TqvOleControl::GetDefaultDispatch()
{
  CreateControl();
  return FDispatchIntf;
}

// Tear-down ---------------------------------------------------------------------------------------

void TqvOleControl::DestroyWindowHandle()
{
  // Controls invisible at run time were never activated, so they are not closed here.
  if (!(FMiscBits & OLEMISC_INVISIBLEATRUNTIME) && FObjectIntf)
    FObjectIntf->Close(OLECLOSE_NOSAVE);
}

void TqvOleControl::DestroyControl()
{
  // Also the undo step for a failed CreateControl. Dropping FControlIntf lets a later
  // CreateControl start over.
  DestroyWindowHandle();
  // Without class data the event GUID is unknown; the property sink is still disconnected.
  if (FClassData) Disconnect(FObjectIntf.Get(), FClassData->EventGuid, FEventCookie);
  Disconnect(FObjectIntf.Get(), IID_IPropertyNotifySink, FPropCookie);
  FBrowsingIntf.Reset();
  FDispatchIntf.Reset();
  FControlIntf.Reset();
  // Each pointer is nulled after delete, so a second call deletes nothing twice.
  for (TqvBitmap** buffer : {&FMixBuffer, &FFrameBuffer, &FBackBuffer}) {
    delete *buffer;
    *buffer = nullptr;
  }
}

TqvOleControl::~TqvOleControl()
{
  // The concrete class's part is gone already: from here on nothing reaches its handlers.
  Destroying();
  SetUIActive(false);
  if (FObjectIntf) FObjectIntf->Close(OLECLOSE_NOSAVE);
  DestroyControl();
  DestroyStorage();
  FPersistIntf.Reset();
  // A control that did not deactivate itself on closing still holds nothing of ours after this.
  FActiveIntf.Reset();
  FInPlaceIntf.Reset();
  FWindowlessIntf.Reset();
  FViewIntf.Reset();
  FWindowIntf.Reset();
  if (FObjectIntf) {
    // The client site is cleared before the last reference goes, so the control lets go of the
    // host.
    FObjectIntf->SetClientSite(nullptr);
    FObjectIntf.Reset();
  }
  // Deleted directly, because its AddRef and Release count the host, not the sink.
  delete FEventSink;
  FFontObjs.clear();
  FPictureObjs.clear();
  // The last live instance of the class frees the class's shared enum property descriptions.
  if (FClassData && --FClassData->LiveInstances == 0) DestroyEnumPropDescs();
}

void TqvOleControl::DefaultHandler(TMessage& Message)
{
  try {
    inherited::DefaultHandler(Message);
  } catch (...) {
    // Default handling never fails the message.
  }
}
