// The scripted control in place: activation through its site (DoVerb), deactivation, the in-place
// object and active object, and drawing through IViewObject2.
#include <optional>
#include <utility>

#include "tests/control_host/support/ScriptedControl.h"

namespace control_host_test {

using Microsoft::WRL::ComPtr;

namespace {

// Turns an optional pointer argument into a recorded copy that outlives the caller's memory; a
// null pointer becomes an empty optional.
template <class R>
std::optional<R> Optional(const R* value)
{
  return value ? std::optional<R>(*value) : std::nullopt;
}

}  // namespace

// Activation

HRESULT STDMETHODCALLTYPE TScriptedControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site,
                                                   LONG index, HWND parent, LPCRECT position)
{
  return Guarded([&] {
    // Every verb is recorded before it runs, whatever it is.
    Record.Verbs.push_back({verb, site != nullptr, index, parent, Optional(position)});
    Log(CallText("IOleObject::DoVerb", verb));
    // Only OLEIVERB_INPLACEACTIVATE activates; any other verb answers the scripted
    // OtherVerbResult.
    if (verb != OLEIVERB_INPLACEACTIVATE) return Script.OtherVerbResult;
    // A verb called without a site falls back to the client site given earlier.
    return Activate(site ? site : FClientSite.Get());
  });
}

HRESULT TScriptedControl::Activate(IOleClientSite* site)
{
  // If already active or scripted never to activate, the answer is S_OK with no change, so a
  // second DoVerb does not activate twice.
  if (FInPlaceSite || Script.Activation == TActivation::None) return S_OK;
  if (!site) return E_UNEXPECTED;
  // Windowless activation needs the script to ask for it and the site to offer
  // IOleInPlaceSiteWindowless and answer exactly S_OK; any other case, S_FALSE included, falls
  // back to windowed activation.
  if (Script.Activation == TActivation::Windowless) {
    ComPtr<IOleInPlaceSiteWindowless> windowless;
    if (SUCCEEDED(site->QueryInterface(IID_PPV_ARGS(&windowless)))) {
      LogOut("IOleInPlaceSiteWindowless::CanWindowlessActivate");
      if (windowless->CanWindowlessActivate() == S_OK) return ActivateWindowless(*windowless.Get());
    }
  }
  return ActivateWindowed(*site);
}

HRESULT TScriptedControl::ActivateWindowless(IOleInPlaceSiteWindowless& site)
{
  LogOut("IOleInPlaceSiteEx::OnInPlaceActivateEx");
  BOOL noRedraw = FALSE;
  const HRESULT activated = site.OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
  if (FAILED(activated)) return activated;
  // Both members point to the same site: FInPlaceSite is what Activate and Deactivate test for
  // being active, and FWindowlessSite is set only in this mode.
  FInPlaceSite = &site;
  FWindowlessSite = &site;
  ReadWindowContext(site);
  return S_OK;
}

HRESULT TScriptedControl::ActivateWindowed(IOleClientSite& site)
{
  ComPtr<IOleInPlaceSite> inPlace;
  const HRESULT found = site.QueryInterface(IID_PPV_ARGS(&inPlace));
  if (FAILED(found)) return found;
  LogOut("IOleInPlaceSite::CanInPlaceActivate");
  // Only S_OK allows activation; S_FALSE or a failure both answer E_FAIL and leave the control
  // inactive.
  if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
  LogOut("IOleInPlaceSite::OnInPlaceActivate");
  const HRESULT activated = inPlace->OnInPlaceActivate();
  if (FAILED(activated)) return activated;
  // The site is stored only after OnInPlaceActivate succeeds, so a refused activation leaves the
  // control inactive.
  FInPlaceSite = inPlace;
  ReadWindowContext(*inPlace.Get());
  return S_OK;
}

// The control asks for its context as a real one does; it keeps nothing of it but the record.
void TScriptedControl::ReadWindowContext(IOleInPlaceSite& site)
{
  LogOut("IOleInPlaceSite::GetWindowContext");
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  TWindowContext context{};
  // cb must be set before the call, as OLEINPLACEFRAMEINFO requires.
  context.Info.cb = sizeof context.Info;
  context.Result =
    site.GetWindowContext(&frame, &document, &context.Position, &context.Clip, &context.Info);
  // Only whether a frame and a document came back is recorded; both references are released when
  // this returns.
  context.Frame = frame != nullptr;
  context.Document = document != nullptr;
  Record.WindowContexts.push_back(context);
}

void TScriptedControl::Deactivate()
{
  if (!FInPlaceSite) return;
  // Released before the call, so a site that deactivates us again from inside finds us inactive.
  const ComPtr<IOleInPlaceSite> site = std::move(FInPlaceSite);
  // The windowless site goes too, so a later windowed activation starts without it.
  FWindowlessSite.Reset();
  LogOut("IOleInPlaceSite::OnInPlaceDeactivate");
  site->OnInPlaceDeactivate();
}

// IOleWindow

HRESULT STDMETHODCALLTYPE TScriptedControl::GetWindow(HWND* window)
{
  return Guarded([&] {
    Log("IOleWindow::GetWindow");
    if (!window) return E_POINTER;
    *window = nullptr;
    // The control never has a window of its own, in either activation mode.
    return E_FAIL;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::ContextSensitiveHelp(BOOL enter)
{
  return Answer("IOleWindow::ContextSensitiveHelp", long(enter), E_NOTIMPL);
}

// IOleInPlaceObject

HRESULT STDMETHODCALLTYPE TScriptedControl::InPlaceDeactivate()
{
  return Guarded([&] {
    Log("IOleInPlaceObject::InPlaceDeactivate");
    Deactivate();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::UIDeactivate()
{
  return Answer("IOleInPlaceObject::UIDeactivate", S_OK);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::SetObjectRects(LPCRECT position, LPCRECT clip)
{
  return Guarded([&] {
    Record.ObjectRects.push_back({Optional(position), Optional(clip)});
    Log("IOleInPlaceObject::SetObjectRects");
    // Both rectangles were recorded above, null ones as empty, even when the call is refused here.
    return position && clip ? S_OK : E_INVALIDARG;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::ReactivateAndUndo()
{
  return Answer("IOleInPlaceObject::ReactivateAndUndo", INPLACE_E_NOTUNDOABLE);
}

// IOleInPlaceObjectWindowless

HRESULT STDMETHODCALLTYPE TScriptedControl::OnWindowMessage(UINT message, WPARAM wParam,
                                                            LPARAM lParam, LRESULT* result)
{
  return Guarded([&] {
    Record.Messages.push_back({message, wParam, lParam});
    Log(HexCallText("IOleInPlaceObjectWindowless::OnWindowMessage", message));
    // A copy: the handler may replace itself in the script.
    const TMessageHandler handler = Script.WindowMessage;
    // Without a scripted handler, every message answers S_FALSE, meaning not handled.
    return handler ? handler(message, wParam, lParam, result) : S_FALSE;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetDropTarget(IDropTarget** target)
{
  return Guarded([&] {
    Log("IOleInPlaceObjectWindowless::GetDropTarget");
    if (target) *target = nullptr;
    return E_NOTIMPL;
  });
}

// IOleInPlaceActiveObject

HRESULT STDMETHODCALLTYPE TScriptedControl::TranslateAccelerator(LPMSG)
{
  // The control handles no accelerator, so every key is answered as not its own.
  return Answer("IOleInPlaceActiveObject::TranslateAccelerator", S_FALSE);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::OnFrameWindowActivate(BOOL activate)
{
  return Answer("IOleInPlaceActiveObject::OnFrameWindowActivate", long(activate), S_OK);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::OnDocWindowActivate(BOOL activate)
{
  return Answer("IOleInPlaceActiveObject::OnDocWindowActivate", long(activate), S_OK);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
  return Answer("IOleInPlaceActiveObject::ResizeBorder", S_OK);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::EnableModeless(BOOL enable)
{
  return Answer("IOleInPlaceActiveObject::EnableModeless", long(enable), S_OK);
}

// IViewObject, IViewObject2

HRESULT STDMETHODCALLTYPE TScriptedControl::Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*,
                                                 HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                                 BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
{
  return Guarded([&] {
    // Recorded before the device-context check, so a draw without a DC still appears in the
    // record.
    Record.Draws.push_back({aspect, index, dc, Optional(bounds)});
    Log(CallText("IViewObject::Draw", long(aspect)));
    if (!dc) return E_INVALIDARG;
    // A copy for the same reason as the message handler: the handler may replace itself in the
    // script.
    const TDrawHandler handler = Script.Draw;
    return handler ? handler(aspect, index, dc, bounds) : S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                                        LOGPALETTE** colors)
{
  return Guarded([&] {
    Log("IViewObject::GetColorSet");
    if (colors) *colors = nullptr;
    return E_NOTIMPL;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::Freeze(DWORD, LONG, void*, DWORD* freeze)
{
  return Guarded([&] {
    Log("IViewObject::Freeze");
    if (freeze) *freeze = 0;
    return E_NOTIMPL;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::Unfreeze(DWORD)
{
  return Answer("IViewObject::Unfreeze", E_NOTIMPL);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::SetAdvise(DWORD, DWORD, IAdviseSink*)
{
  return Answer("IViewObject::SetAdvise", OLE_E_ADVISENOTSUPPORTED);
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetAdvise(DWORD* aspects, DWORD* flags,
                                                      IAdviseSink** sink)
{
  return Guarded([&] {
    Log("IViewObject::GetAdvise");
    if (aspects) *aspects = 0;
    if (flags) *flags = 0;
    if (sink) *sink = nullptr;
    return E_NOTIMPL;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL size)
{
  return Guarded([&] {
    Log("IViewObject2::GetExtent");
    return AnswerExtent(size);
  });
}

}  // namespace control_host_test
