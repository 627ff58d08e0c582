// In-place activation: windowless when the site allows it, otherwise in a child window of the
// site's window; the object rectangles; invalidation and capture through whichever is active.
#include "flash_control/com/FlashControlWindows.h"
#include "platform/WinTypes.h"

using Microsoft::WRL::ComPtr;

namespace flash_control {

// The control's own window

bool TFlashControl::TControlWindow::Open(HWND parent, const RECT& bounds)
{
  // Returns whatever Create reports, and OpenControlWindow turns a false result into an HRESULT.
  // WS_CLIPSIBLINGS keeps the child from painting over sibling windows of the site's window.
  return Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, bounds, parent);
}

TRect TFlashControl::TControlWindow::ClientRect() const
{
  RECT client{};
  // Client coordinates start at (0,0), so this is the window's size. InputFrame maps windowed
  // mouse positions against it.
  GetClientRect(Handle(), &client);
  return ToTRect(client);
}

LRESULT TFlashControl::TControlWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
  // Holds a reference to the control for the whole message. A handler that drops the last outside
  // reference during dispatch then cannot free FOwner, or this window, mid-message.
  const ComPtr<IUnknown> self = FOwner.KeepAlive();
  switch (message) {
  case WM_PAINT: {
    // Ended however drawing ends.
    struct TPaint {
      HWND Window;
      PAINTSTRUCT Paint;
      HDC Dc;
      // A failed BeginPaint leaves Dc null. The destructor then skips EndPaint, and WM_PAINT draws
      // nothing.
      explicit TPaint(HWND window) : Window(window), Dc(BeginPaint(window, &Paint)) {}
      ~TPaint()
      {
        if (Dc) EndPaint(Window, &Paint);
      }
    } paint(Handle());
    if (paint.Dc) {
      const RECT client = ToRECT(ClientRect());
      // The window always draws its whole client area, so the same rectangle is passed for both
      // rectangle arguments.
      FOwner.DrawInto(paint.Dc, client, client);
    }
    return 0;
  }
  case WM_ERASEBKGND:
    // Returning nonzero reports the background as erased. No fill happens before WM_PAINT draws
    // over the whole client area.
    return 1;
  case WM_CAPTURECHANGED:
    // Another window took the capture. Clearing FCaptured lets the next SetCapture(true) ask again
    // instead of returning early as if it still held it.
    FOwner.FCaptured = false;
    break;
  default: {
    LRESULT result = 0;
    // Mouse, cursor and right-button messages share HandleMessage with the windowless path.
    // Messages it declines go to TWindow's default handling.
    if (FOwner.HandleMessage(message, wParam, lParam, result)) return result;
    break;
  }
  }
  return TWindow::WndProc(message, wParam, lParam);
}

// Activation

HRESULT TFlashControl::InPlaceActivate(IOleClientSite* site)
{
  // A second activation, in either mode, keeps the existing window or site and reports success.
  if (FActivation != TActivation::None) return S_OK;
  if (!site) return E_UNEXPECTED;

  ComPtr<IOleInPlaceSiteWindowless> windowless;
  ComPtr<IOleInPlaceSite> inPlace;
  // IOleInPlaceSiteWindowless derives from IOleInPlaceSite, so one pointer serves both calls
  // below.
  if (SUCCEEDED(site->QueryInterface(IID_PPV_ARGS(&windowless))))
    inPlace = windowless;
  else if (FAILED(site->QueryInterface(IID_PPV_ARGS(&inPlace))))
    return E_NOINTERFACE;
  // Only S_OK allows activation; S_FALSE from the site counts as a refusal.
  if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;

  // A windowless site that declines windowless activation still gets a windowed control.
  const bool asWindowless = windowless && windowless->CanWindowlessActivate() == S_OK;
  BOOL noRedraw = FALSE;
  HRESULT hr = asWindowless ? windowless->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS)
                            : inPlace->OnInPlaceActivate();
  if (FAILED(hr)) return hr;

  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT position{}, clip{};
  OLEINPLACEFRAMEINFO frameInfo{};
  frameInfo.cb = sizeof frameInfo;
  hr = inPlace->GetWindowContext(&frame, &document, &position, &clip, &frameInfo);
  if (SUCCEEDED(hr) && !asWindowless) hr = OpenControlWindow(*inPlace.Get(), position);
  // The site has already been told of the activation. Undoing that with OnInPlaceDeactivate leaves
  // FActivation at None and no member changed.
  if (FAILED(hr)) {
    inPlace->OnInPlaceDeactivate();
    return hr;
  }

  // State is recorded only after every step succeeded. Invalidate and SetCapture dispatch on
  // FActivation, so it must be set before the repaint below.
  FPosition = position;
  FInPlaceSite = inPlace;
  if (asWindowless) FWindowlessSite = windowless;
  FActivation = asWindowless ? TActivation::Windowless : TActivation::Windowed;
  // Stops instead when the control is closed or holds no movie.
  StartFrameTimer();
  Invalidate(nullptr);
  return S_OK;
}

HRESULT TFlashControl::OpenControlWindow(IOleInPlaceSite& site, const RECT& position)
{
  HWND parent = nullptr;
  // A windowed control needs a parent HWND, so a null window from the site fails too.
  if (FAILED(site.GetWindow(&parent)) || !parent) return E_FAIL;
  auto window = std::make_unique<TControlWindow>(*this);
  // FWindow is set only on success, so after a failure it stays empty and GetWindow reports
  // E_FAIL.
  if (!window->Open(parent, position)) {
    const DWORD error = GetLastError();
    // Create may fail without setting an error. HRESULT_FROM_WIN32(0) is S_OK and would read as
    // success, so E_FAIL is used instead.
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
  }
  FWindow = std::move(window);
  return S_OK;
}

void TFlashControl::Invalidate(const TRect* area)
{
  if (FActivation == TActivation::Windowless) {
    // A null area invalidates everything; the rectangle is filled only when one is given.
    RECT rect = area ? ToRECT(*area) : RECT{};
    FWindowlessSite->InvalidateRect(area ? &rect : nullptr, FALSE);
  } else if (FActivation == TActivation::Windowed) {
    RECT rect = area ? ToRECT(*area) : RECT{};
    InvalidateRect(FWindow->Handle(), area ? &rect : nullptr, FALSE);
  }
  // The view sink is told in every state, inactive included.
  if (FViewSink) {
    const ComPtr<IAdviseSink> sink = FViewSink;
    // With ADVF_ONLYONCE the member is cleared before the call. The local copy keeps the sink
    // alive for it, and a nested Invalidate from OnViewChange finds no sink.
    if (FViewSinkFlags & ADVF_ONLYONCE) FViewSink.Reset();
    sink->OnViewChange(DVASPECT_CONTENT, -1);
  }
}

TRect TFlashControl::InputFrame() const
{
  // Windowed input arrives relative to the child's client area. Windowless input is mapped against
  // FPosition, the rectangle the control draws in.
  return FActivation == TActivation::Windowed ? FWindow->ClientRect() : ToTRect(FPosition);
}

void TFlashControl::SetCapture(bool capture)
{
  // Skipping an unchanged state means ReleaseCapture is never called when the control does not
  // hold the capture.
  if (capture == FCaptured) return;
  if (FActivation == TActivation::Windowless) {
    // A refusing site leaves FCaptured unchanged, so a later call tries again.
    if (FWindowlessSite->SetCapture(capture) != S_OK) return;
  } else if (FActivation == TActivation::Windowed) {
    if (capture)
      ::SetCapture(FWindow->Handle());
    else
      ReleaseCapture();
  } else {
    // An inactive control has nothing to capture through.
    return;
  }
  FCaptured = capture;
}

// IOleWindow

HRESULT STDMETHODCALLTYPE TFlashControl::GetWindow(HWND* window)
{
  if (!window) return E_POINTER;
  *window = FWindow ? FWindow->Handle() : nullptr;
  // Windowless or inactive controls have no window and return null with E_FAIL.
  return FWindow ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE TFlashControl::ContextSensitiveHelp(BOOL)
{
  return S_OK;
}

// IOleInPlaceObject, IOleInPlaceObjectWindowless

HRESULT STDMETHODCALLTYPE TFlashControl::InPlaceDeactivate()
{
  return Entry([&]() -> HRESULT {
    // Deactivating an inactive control succeeds, so Close can call this unconditionally.
    if (FActivation == TActivation::None) return S_OK;
    // Released first, while FActivation still says whether to release through the site or the
    // window.
    SetCapture(false);
    FWindow.reset();
    // Moved out so FInPlaceSite is empty while the local copy keeps the site alive for the call
    // below.
    const ComPtr<IOleInPlaceSite> site = std::move(FInPlaceSite);
    FWindowlessSite.Reset();
    // Set before notifying the site, so calls the site makes back into the control see it
    // inactive.
    FActivation = TActivation::None;
    // Also after a windowless activation: this is where a site lets go of the in-place interfaces
    // it took.
    site->OnInPlaceDeactivate();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::UIDeactivate()
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::SetObjectRects(LPCRECT position, LPCRECT)
{
  return Entry([&]() -> HRESULT {
    if (!position) return E_POINTER;
    FPosition = *position;
    // A windowless control only records the position, which InputFrame and drawing read later; the
    // clip rectangle is ignored.
    if (FWindow)
      SetWindowPos(FWindow->Handle(), nullptr, FPosition.left, FPosition.top,
                   FPosition.right - FPosition.left, FPosition.bottom - FPosition.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::ReactivateAndUndo()
{
  return INPLACE_E_NOTUNDOABLE;
}

HRESULT STDMETHODCALLTYPE TFlashControl::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                                         LRESULT* result)
{
  return Entry([&]() -> HRESULT {
    // Only a windowless control takes messages this way; a windowed one gets them through
    // TControlWindow::WndProc.
    if (FActivation != TActivation::Windowless) return E_UNEXPECTED;
    LRESULT answer = 0;
    const bool handled = HandleMessage(message, wParam, lParam, answer);
    if (result) *result = answer;
    // S_FALSE asks the site to do its default processing for the message.
    return handled ? S_OK : S_FALSE;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetDropTarget(IDropTarget** target)
{
  if (!target) return E_POINTER;
  *target = nullptr;
  return E_NOTIMPL;
}

// IOleInPlaceActiveObject

HRESULT STDMETHODCALLTYPE TFlashControl::TranslateAccelerator(LPMSG)
{
  // S_FALSE reports every accelerator as not handled.
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE TFlashControl::OnFrameWindowActivate(BOOL)
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::OnDocWindowActivate(BOOL)
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::EnableModeless(BOOL)
{
  return S_OK;
}

}  // namespace flash_control
