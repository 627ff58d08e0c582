/*
 * Implements controls and the windowed controls that hold them. A windowless TControl lives in its
 * parent's client coordinates: the parent invalidates it, paints it on the parent's own device
 * context moved and clipped to it, and forwards mouse messages to it after hit-testing.
 * TWinControl creates its window on demand from a window class whose procedure finds the control
 * through a window property, or through CreationControl while CreateWindowEx is still running.
 * Control messages carry property changes: color and font down to children, visibility, enabling
 * and text to the window. Capture is shared state: CaptureControl names a windowless control while
 * its parent window holds the system capture.
 */
#include "platform/Controls.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/Forms.h"
#include "platform/WinTypes.h"

namespace {

// Null whenever no windowless control holds the mouse; there is only one for the whole process.
TControl* CaptureControl = nullptr;
// The control whose window is being created: its first messages arrive before CreateWindowEx
// returns the handle.
thread_local TWinControl* CreationControl = nullptr;
// How deep the thread is in our window procedures; device contexts obtained by control canvases
// are released when the outermost message is done.
thread_local int MessageDepth = 0;
// Canvases holding a context from GetDeviceContext; FreeDeviceContexts releases them all.
std::vector<TControlCanvas*> CanvasesWithContexts;

// Name of the window property that links a window to its control.
const char ControlProperty[] = "QvControl";

TPoint MessagePoint(LPARAM LParam)
{
  // The macros sign-extend, so points left of or above the window come out negative, not as large
  // numbers.
  return {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
}

bool PtInClient(const TRect& R, TPoint P)
{
  // Right and bottom are exclusive: in a rectangle 10 wide from 0, X 9 is inside and X 10 is not.
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Moves DC's drawing so that (DX, DY) becomes its origin.
void MoveWindowOrg(HDC DC, int DX, int DY)
{
  POINT origin;
  GetWindowOrgEx(DC, &origin);
  // With origin (0,0), DX 20 and DY 10 give origin (-20,-10), so drawing at (0,0) lands at device
  // point (20,10).
  SetWindowOrgEx(DC, origin.x - DX, origin.y - DY, nullptr);
}

}  // namespace

TShiftState KeysToShiftState(WPARAM Keys)
{
  TShiftState shift;
  // The mouse message flags carry no Alt bit, so Alt is read from the keyboard state; a negative
  // GetKeyState means the key is down.
  if (Keys & MK_SHIFT) shift.Include(ssShift);
  if (Keys & MK_CONTROL) shift.Include(ssCtrl);
  if (Keys & MK_LBUTTON) shift.Include(ssLeft);
  if (Keys & MK_RBUTTON) shift.Include(ssRight);
  if (Keys & MK_MBUTTON) shift.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
  return shift;
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
  // Bit 29 of a key message's data is the context code, set while Alt is held.
  constexpr LPARAM AltContext = 0x20000000;
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
  if (KeyData & AltContext) shift.Include(ssAlt);
  return shift;
}

TControl* GetCaptureControl()
{
  // A windowless holder is forgotten once its parent's window no longer has the capture, for
  // example after another window took it.
  if (CaptureControl && CaptureControl->GetParent() &&
      GetCapture() != CaptureControl->GetParent()->GetHandle())
    CaptureControl = nullptr;
  return CaptureControl;
}

void SetCaptureControl(TControl* Control)
{
  // The old capture is always released first, even when the same control asks again.
  ReleaseCapture();
  CaptureControl = nullptr;
  if (!Control) return;
  auto* windowed = dynamic_cast<TWinControl*>(Control);
  // A windowless control captures through its parent window and is remembered so the parent routes
  // mouse messages to it; one without a parent cannot capture.
  if (!windowed) {
    if (!Control->GetParent()) return;
    CaptureControl = Control;
    windowed = Control->GetParent();
  }
  // GetHandle may create the window here; a null handle, as during destruction, leaves nothing
  // captured.
  if (const HWND window = windowed->GetHandle()) SetCapture(window);
}

TWinControl* FindControl(HWND Window)
{
  if (!Window) return nullptr;
  DWORD process = 0;
  // A pointer stored on another process's window means nothing in this one.
  GetWindowThreadProcessId(Window, &process);
  if (process != GetCurrentProcessId()) return nullptr;
  return static_cast<TWinControl*>(GetPropA(Window, ControlProperty));
}

// TControl - construction and form data -----------------------------------------------------------

TControl::TControl(TComponent* AOwner)
  : TComponent(AOwner), FControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks},
    FFont(new TFont)
{
  // Any change of the font ends font inheritance through FontChanged.
  FFont->OnChange = Bind<&TControl::FontChanged>(this);
}

TControl::~TControl()
{
  // The capture is released so CaptureControl never points at a freed control.
  if (CaptureControl == this) SetCaptureControl(nullptr);
  // Leaving the parent invalidates the old area, which needs the bounds and the parent still
  // intact.
  if (FParent) FParent->RemoveControl(this);
  delete FFont;
}

void TControl::Publish(TPublisher<TControl>& p)
{
  p.Property("Left", &TControl::GetLeft, &TControl::SetLeft);
  p.Property("Top", &TControl::GetTop, &TControl::SetTop);
  p.Property("Width", &TControl::GetWidth, &TControl::SetWidth);
  p.Property("Height", &TControl::GetHeight, &TControl::SetHeight);
  p.Property("Cursor", &TControl::GetCursor, &TControl::SetCursor)
    .OfType(CursorTypeInfo())
    .Default(crDefault);
  p.Property("Hint", &TControl::GetHint, &TControl::SetHint);
  p.Property("HelpType", &TControl::GetHelpType, &TControl::SetHelpType).Default(htContext);
  p.Property("HelpKeyword", &TControl::GetHelpKeyword, &TControl::SetHelpKeyword);
  p.Property("HelpContext", &TControl::GetHelpContext, &TControl::SetHelpContext).Default(0);
}

TComponent* TControl::GetParentComponent() const
{
  return FParent;
}

void TControl::SetParentComponent(TComponent* Value)
{
  // A parent component that is not windowed is ignored.
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

// TControl - properties ---------------------------------------------------------------------------

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Invalidated at the old bounds and again at the new, so both the area left and the area covered
  // are redrawn.
  InvalidateControl();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  InvalidateControl();
}

void TControl::SetClientSize(int Width, int Height)
{
  const TRect client = GetClientRect();
  // Keeps the frame: a width of 100 with client right 96 and a requested client width of 200 gives
  // width 204.
  SetBounds(FLeft, FTop, FWidth - client.Right + Width, FHeight - client.Bottom + Height);
}

TPoint TControl::ClientOrigin() const
{
  // A control without a parent reports its own position; otherwise the offsets add up through each
  // parent's client origin.
  if (!FParent) return {FLeft, FTop};
  const TPoint parent = FParent->ClientOrigin();
  return {parent.X + FLeft, parent.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint Point) const
{
  const TPoint origin = ClientOrigin();
  return {Point.X + origin.X, Point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint Point) const
{
  const TPoint origin = ClientOrigin();
  return {Point.X - origin.X, Point.Y - origin.Y};
}

void TControl::SetParent(TWinControl* AParent)
{
  if (AParent == FParent) return;
  // Only a control set as its own parent is refused here.
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // Once in, a control that inherits color or font takes the parent's.
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
  }
}

void TControl::SetVisible(bool Value)
{
  if (Value == FVisible) return;
  // A control that disappears is painted over by its parent where it was; one that appears paints.
  if (!Value) InvalidateControl();
  FVisible = Value;
  // A windowed control shows or hides its window when this arrives.
  Perform(CM_VISIBLECHANGED, Value, 0);
  if (Value) InvalidateControl();
}

bool TControl::Showing() const
{
  // A windowless control shows only when it and its parents do; a windowed parent answers from its
  // own window.
  return FVisible && FParent && FParent->Showing();
}

void TControl::SetEnabled(bool Value)
{
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value)
{
  if (Value != FColor) {
    FColor = Value;
    Perform(CM_COLORCHANGED, 0, 0);
  }
  // Setting a color, even the current one, ends color inheritance.
  FParentColor = false;
}

void TControl::SetParentColor(bool Value)
{
  if (Value == FParentColor) return;
  FParentColor = Value;
  // Turning inheritance on takes the parent's color at once; turning it off keeps the current one.
  if (Value && FParent) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*)
{
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value)
{
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value)
{
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetHelpKeyword(const AnsiString& Value)
{
  FHelpKeyword = Value;
  // A non-empty keyword switches help to keywords; an empty one leaves the help type alone, as
  // does a zero context below.
  if (!Value.empty()) FHelpType = htKeyword;
}

void TControl::SetHelpContext(int32_t Value)
{
  FHelpContext = Value;
  if (Value != 0) FHelpType = htContext;
}

void TControl::SetText(const AnsiString& Value)
{
  if (Value == FText) return;
  FText = Value;
  Perform(CM_TEXTCHANGED, 0, 0);
}

bool TControl::GetMouseCapture() const
{
  return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value)
{
  // Asking for the state already held does nothing, so a second release does not drop another
  // control's capture.
  if (GetMouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

TCustomForm* TControl::GetParentForm() const
{
  // Climbs to the topmost parent, this control itself when it has none; the result is null unless
  // that is a form.
  const TControl* control = this;
  while (control->FParent) control = control->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

HDC TControl::GetDeviceContext(HWND& WindowHandle)
{
  if (!FParent)
    throw EInvalidOperation(Format("Control '%s' has no parent window", GetName()));
  const HDC dc = FParent->GetDeviceContext(WindowHandle);
  // The parent window's context, moved so (0,0) is this control's top-left and clipped to its
  // width and height.
  SetViewportOrgEx(dc, FLeft, FTop, nullptr);
  IntersectClipRect(dc, 0, 0, FWidth, FHeight);
  return dc;
}

// TControl - painting -----------------------------------------------------------------------------

void TControl::InvalidateControl()
{
  // A windowless control is drawn by its parent's window; without that window there is nothing to
  // invalidate.
  if (!FParent || !FParent->HandleAllocated()) return;
  // A hidden control is still drawn at design time.
  if (!FVisible && !ComponentState().Contains(csDesigning)) return;
  const RECT bounds = ToRECT(GetBoundsRect());
  // An opaque control covers its whole rectangle, so the background is not erased under it.
  InvalidateRect(FParent->FHandle, &bounds, !FControlStyle.Contains(csOpaque));
}

void TControl::Invalidate()
{
  InvalidateControl();
}

void TControl::Update()
{
  // A windowless control is painted by its parent, so updating the parent's window paints it.
  if (FParent) FParent->Update();
}

void TControl::Repaint()
{
  Invalidate();
  Update();
}

// TControl - messages -----------------------------------------------------------------------------

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
  // Runs WndProc directly, with no window involved; the result starts at 0 for messages nobody
  // answers.
  TMessage message{Msg, WParam, LParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& Message)
{
  // Without double clicks of its own, the second press of a double click is a press.
  if (!FControlStyle.Contains(csDoubleClicks)) {
    switch (Message.Msg) {
    case WM_LBUTTONDBLCLK: Message.Msg = WM_LBUTTONDOWN; break;
    case WM_RBUTTONDBLCLK: Message.Msg = WM_RBUTTONDOWN; break;
    case WM_MBUTTONDBLCLK: Message.Msg = WM_MBUTTONDOWN; break;
    }
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message)
{
  switch (Message.Msg) {
  case WM_LBUTTONDOWN: HandleMouseDown(Message, mbLeft, {}); return;
  case WM_RBUTTONDOWN: HandleMouseDown(Message, mbRight, {}); return;
  case WM_MBUTTONDOWN: HandleMouseDown(Message, mbMiddle, {}); return;
  // With click events, a left double click takes capture and fires DblClick; it is then also a
  // press with ssDouble.
  case WM_LBUTTONDBLCLK:
    if (FControlStyle.Contains(csClickEvents)) {
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      DblClick();
    }
    HandleMouseDown(Message, mbLeft, {ssDouble});
    return;
  case WM_RBUTTONDBLCLK: HandleMouseDown(Message, mbRight, {ssDouble}); return;
  case WM_MBUTTONDBLCLK: HandleMouseDown(Message, mbMiddle, {ssDouble}); return;
  case WM_LBUTTONUP: HandleMouseUp(Message, mbLeft); return;
  case WM_RBUTTONUP: HandleMouseUp(Message, mbRight); return;
  case WM_MBUTTONUP: HandleMouseUp(Message, mbMiddle); return;
  case WM_MOUSEMOVE: {
    const TPoint point = MessagePoint(Message.LParam);
    MouseMove(KeysToShiftState(Message.WParam), point.X, point.Y);
    return;
  }
  case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
  case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
  case CM_COLORCHANGED:
  case CM_ENABLEDCHANGED:
    Invalidate();
    return;
  // Every point of the rectangle is a hit; ControlAtPos treats any non-zero answer as one.
  case CM_HITTEST: Message.Result = HTCLIENT; return;
  }
  // Unhandled messages go to DefaultHandler, which does nothing for a windowless control.
  DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::HandleMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift)
{
  // Capturing on the press makes the release arrive even when it happens outside the control.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (Button == mbLeft) {
    FControlState.Include(csLButtonDown);
    // csClicked marks a left press that may become a Click on release.
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  }
  const TPoint point = MessagePoint(Message.LParam);
  // The button flags come from WParam, with ssDouble added for double clicks.
  MouseDown(Button, KeysToShiftState(Message.WParam) + Shift, point.X, point.Y);
}

void TControl::HandleMouseUp(TMessage& Message, TMouseButton Button)
{
  const TPoint point = MessagePoint(Message.LParam);
  // Capture is released before any event runs.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (Button == mbLeft) {
    FControlState.Exclude(csLButtonDown);
    if (FControlState.Contains(csClicked)) {
      FControlState.Exclude(csClicked);
      // Click fires only when the release is inside: press at (5,5), drag to (-3,5) and release,
      // and no Click fires.
      if (PtInClient(GetClientRect(), point)) Click();
    }
  }
  MouseUp(Button, KeysToShiftState(Message.WParam), point.X, point.Y);
}

void TControl::CMParentColorChanged(TMessage&)
{
  if (!FParentColor || !FParent) return;
  // SetColor ends inheritance, so it is turned back on after taking the parent's color.
  SetColor(FParent->GetColor());
  FParentColor = true;
}

void TControl::CMParentFontChanged(TMessage&)
{
  if (!FParentFont || !FParent) return;
  // Set again in case the font's change handler, FontChanged, cleared it.
  FFont->Assign(FParent->GetFont());
  FParentFont = true;
}

void TControl::Click()
{
  if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// TControlCanvas ----------------------------------------------------------------------------------

TControlCanvas::~TControlCanvas()
{
  FreeHandle();
}

void TControlCanvas::SetHandle(HDC Handle)
{
  // A context held from CreateHandle is released before another handle is taken.
  FreeHandle();
  TCanvas::SetHandle(Handle);
}

void TControlCanvas::FreeHandle()
{
  // A context from CreateHandle goes back to its window; one given by SetHandle, such as the
  // parent's painting context, is only dropped.
  if (FDeviceContext) {
    TCanvas::SetHandle(nullptr);
    ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    std::erase(CanvasesWithContexts, this);
  } else if (HandleAllocated()) {
    TCanvas::SetHandle(nullptr);
  }
}

void TControlCanvas::CreateHandle()
{
  // GetDeviceContext fills FWindowHandle, the window that ReleaseDC needs later.
  FDeviceContext = FControl->GetDeviceContext(FWindowHandle);
  CanvasesWithContexts.push_back(this);
  TCanvas::SetHandle(FDeviceContext);
}

// Each FreeHandle erases its canvas from the list, so the loop ends with the list empty.
void FreeDeviceContexts()
{
  // Inside a message a canvas of an outer call may still be drawing.
  if (MessageDepth > 0) return;
  while (!CanvasesWithContexts.empty()) CanvasesWithContexts.back()->FreeHandle();
}

// TGraphicControl ---------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner)
  : TControl(AOwner), FCanvas(new TControlCanvas(this))
{
}

TGraphicControl::~TGraphicControl()
{
  delete FCanvas;
}

void TGraphicControl::Dispatch(TMessage& Message)
{
  // A context in WParam means the parent is painting this control on its own context; any other
  // WM_PAINT goes to TControl.
  if (Message.Msg == WM_PAINT && Message.WParam) {
    // The parent paints this control on its own context, moved and clipped to it.
    FCanvas->SetHandle(reinterpret_cast<HDC>(Message.WParam));
    try {
      Paint();
    } catch (...) {
      // The handle is dropped even when Paint raises, so the canvas never keeps the parent's
      // context.
      FCanvas->SetHandle(nullptr);
      throw;
    }
    FCanvas->SetHandle(nullptr);
    return;
  }
  inherited::Dispatch(Message);
}

// TWinControl - the window ------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner)
{
  FControlStyle.Include(csAcceptsControls);
}

TWinControl::~TWinControl()
{
  // With csDestroying set, GetHandle no longer creates a window, and owned components skip
  // clearing fields during teardown.
  Destroying();
  // Leave the parent while this is still a windowed control: the parent's bookkeeping asks.
  if (FParent) FParent->RemoveControl(this);
  // The windows of this control and its windowed children go before any child object is freed.
  DestroyHandle();
  // Children go with their parent, whoever owns them.
  while (ControlCount() > 0) {
    // From the end; RemoveControl drops each child, so the count falls by one per pass.
    TControl* child = Controls(ControlCount() - 1);
    RemoveControl(child);
    delete child;
  }
}

HWND TWinControl::GetHandle()
{
  // The window is made on first request, but never while destroying; then the result stays null.
  if (!FHandle && !ComponentState().Contains(csDestroying)) CreateWnd();
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams& Params)
{
  Params.Caption = GetText();
  Params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.X = GetLeft();
  Params.Y = GetTop();
  Params.Width = GetWidth();
  Params.Height = GetHeight();
  // Asking for the parent's handle creates the parent's window first, up the chain.
  if (FParent) Params.WndParent = FParent->GetHandle();
  // Each control class gets a window class of its own name.
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd()
{
  TCreateParams params;
  CreateParams(params);
  // A child window needs a parent window.
  if ((params.Style & WS_CHILD) && !params.WndParent)
    throw EInvalidOperation(Format("Control '%s' has no parent window", GetName()));

  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing;
  // Registered once per module; later windows of the same class reuse it, with the class style of
  // the first.
  if (!GetClassInfoA(instance, params.WinClassName.c_str(), &existing)) {
    WNDCLASSA windowClass{};
    windowClass.style = params.ClassStyle;
    windowClass.lpfnWndProc = &TWinControl::StandardWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&windowClass))
      throw EOSError(Format("Cannot register the window class %s", params.WinClassName),
                     GetLastError());
  }

  FControlState.Include(csCreating);
  // Saved and restored, so creating another window while this one's messages run leaves this one
  // bound afterwards.
  TWinControl* outer = CreationControl;
  CreationControl = this;
  // Messages sent during creation reach StandardWndProc, which binds this control through
  // CreationControl, so FHandle is set before the call returns.
  const HWND window = CreateWindowExA(params.ExStyle, params.WinClassName.c_str(),
                                      params.Caption.c_str(), params.Style, params.X, params.Y,
                                      params.Width, params.Height, params.WndParent, nullptr,
                                      instance, nullptr);
  // Restored before the failure check, so a failed creation does not leave this as the creation
  // control.
  CreationControl = outer;
  FControlState.Exclude(csCreating);
  if (!window)
    throw EOSError(Format("Cannot create the window of %s", GetName()), GetLastError());
  // Bounds are read back from the window, which may have placed it differently.
  UpdateBounds();
  EnableWindow(window, GetEnabled());
  // Children that were waiting get their windows now if visible.
  for (TWinControl* child : FWinControls) child->UpdateShowing();
  // The style has no WS_VISIBLE, so the window starts hidden and UpdateShowing shows it if Visible
  // is set.
  UpdateShowing();
}

void TWinControl::DestroyWnd()
{
  // FHandle is cleared by MainWndProc when WM_NCDESTROY arrives, not here.
  DestroyWindow(FHandle);
}

void TWinControl::DestroyHandle()
{
  if (!FHandle) return;
  // Children first, each clearing its own handle through its own messages.
  for (TWinControl* child : FWinControls) child->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd()
{
  if (!FHandle) return;
  DestroyHandle();
  HandleNeeded();
}

void TWinControl::UpdateShowing()
{
  if (!FHandle) {
    // A visible child of a control that has its window gets one too; others wait until asked.
    if (GetVisible() && FParent && FParent->HandleAllocated()) HandleNeeded();
    return;
  }
  // Compares with the window's own style bit; SW_SHOWNA shows without activating.
  const bool shown = (GetWindowLongA(FHandle, GWL_STYLE) & WS_VISIBLE) != 0;
  if (GetVisible() != shown) ShowWindow(FHandle, GetVisible() ? SW_SHOWNA : SW_HIDE);
}

bool TWinControl::Showing() const
{
  // IsWindowVisible is false when any parent window is hidden.
  return FHandle && IsWindowVisible(FHandle);
}

void TWinControl::UpdateBounds()
{
  RECT r;
  GetWindowRect(FHandle, &r);
  // A child window's screen rectangle becomes its parent's client coordinates: screen left 110 in
  // a client area starting at screen X 100 gives FLeft 10.
  if (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD)
    MapWindowPoints(HWND_DESKTOP, ::GetParent(FHandle), reinterpret_cast<POINT*>(&r), 2);
  FLeft = r.left;
  FTop = r.top;
  FWidth = r.right - r.left;
  FHeight = r.bottom - r.top;
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  if (!FHandle) {
    // Without a window the bounds are simply stored.
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  if (ALeft == GetLeft() && ATop == GetTop() && AWidth == GetWidth() && AHeight == GetHeight())
    return;
  // The window reports where it ended up (WM_WINDOWPOSCHANGED), and the bounds follow.
  SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TWinControl::GetClientRect() const
{
  if (!FHandle) return inherited::GetClientRect();
  RECT r;
  ::GetClientRect(FHandle, &r);
  return ToTRect(r);
}

TPoint TWinControl::ClientOrigin() const
{
  if (!FHandle) return inherited::ClientOrigin();
  POINT origin{0, 0};
  ::ClientToScreen(FHandle, &origin);
  return ToTPoint(origin);
}

void TWinControl::Invalidate()
{
  // Without a window there is nothing to invalidate.
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle)
{
  WindowHandle = GetHandle();
  if (!WindowHandle) throw EInvalidOperation(Format("Control '%s' has no window", GetName()));
  // The canvas releases this context later with the WindowHandle filled in here.
  return GetDC(WindowHandle);
}

LRESULT CALLBACK TWinControl::StandardWndProc(HWND Window, UINT Msg, WPARAM WParam,
                                              LPARAM LParam)
{
  auto* control = static_cast<TWinControl*>(GetPropA(Window, ControlProperty));
  // An unbound window while a control is being created without a handle yet: this is that
  // control's first message.
  if (!control && CreationControl && !CreationControl->FHandle) {
    control = CreationControl;
    control->FHandle = Window;
    SetPropA(Window, ControlProperty, control);
  }
  // A window not bound to any control gets the system's default handling.
  if (!control) return DefWindowProcA(Window, Msg, WParam, LParam);
  return control->MainWndProc(Msg, WParam, LParam);
}

LRESULT TWinControl::MainWndProc(UINT Msg, WPARAM WParam, LPARAM LParam)
{
  TMessage message{Msg, WParam, LParam, 0};
  // Counts nesting; exceptions are caught, so the count always comes back down.
  ++MessageDepth;
  try {
    WndProc(message);
  } catch (...) {
    // No exception leaves the window procedure; Application's HandleException gets it and the
    // result stays as the message left it.
    Application()->HandleException(this);
  }
  if (--MessageDepth == 0) FreeDeviceContexts();
  // After the window's last message, the property goes and FHandle is cleared so GetHandle can
  // make a new window.
  if (Msg == WM_NCDESTROY) {
    RemovePropA(FHandle, ControlProperty);
    FHandle = nullptr;
  }
  return message.Result;
}

// TWinControl - children --------------------------------------------------------------------------

TControl* TWinControl::Controls(int Index) const
{
  const int graphic = int(FControls.size());
  if (Index < 0 || Index >= ControlCount())
    throw EListError(Format("List index out of bounds (%d)", Index));
  // Windowless children come first: with two windowless and three windowed, index 3 is the second
  // windowed child.
  return Index < graphic ? FControls[Index] : FWinControls[Index - graphic];
}

void TWinControl::InsertControl(TControl* Control)
{
  // The control must already be free of any old parent; SetParent removes it first.
  Control->FParent = this;
  if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
    FWinControls.push_back(windowed);
    // A new windowed child gets its window now if it is visible and this control has one.
    windowed->UpdateShowing();
  } else {
    FControls.push_back(Control);
    Control->InvalidateControl();
  }
}

void TWinControl::RemoveControl(TControl* Control)
{
  // A leaving child that held the capture gives it up.
  if (CaptureControl == Control) SetCaptureControl(nullptr);
  if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
    // The child's window goes when it leaves, since it is a child of this window.
    windowed->DestroyHandle();
    std::erase(FWinControls, windowed);
  } else {
    Control->InvalidateControl();
    std::erase(FControls, Control);
  }
  Control->FParent = nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled) const
{
  // Backwards, so the child added last, which paints on top, wins.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* control = *it;
    if (!control->GetVisible() && !control->ComponentState().Contains(csDesigning)) continue;
    if (!control->GetEnabled() && !AllowDisabled) continue;
    const TRect bounds = control->GetBoundsRect();
    if (!PtInClient(bounds, Pos)) continue;
    const TPoint local{Pos.X - bounds.Left, Pos.Y - bounds.Top};
    // The hit test gets the point in the child's own coordinates; a non-zero answer is a hit.
    if (control->Perform(CM_HITTEST, 0, MAKELPARAM(local.X, local.Y)) != 0) return control;
  }
  return nullptr;
}

void TWinControl::NotifyControls(UINT Msg)
{
  // A handler may add or remove children; walk a copy.
  const std::vector<TControl*> graphic = FControls;
  const std::vector<TWinControl*> windowed = FWinControls;
  // Windowless children hear first, then windowed ones.
  for (TControl* control : graphic) control->Perform(Msg, 0, 0);
  for (TWinControl* control : windowed) control->Perform(Msg, 0, 0);
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    // Children owned by another root are stored with that root, not here.
    if (control->Owner() == Root) Proc(control);
  }
}

// TWinControl - messages --------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message)
{
  // From WM_MOUSEMOVE through the middle double click; wheel messages are not forwarded.
  const bool routed = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MBUTTONDBLCLK;
  // A windowless child that takes the message consumes it; the window's own handling is skipped.
  if (routed && IsControlMouseMsg(Message)) return;
  inherited::WndProc(Message);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message)
{
  TControl* control = nullptr;
  // While captured, the capture holder gets the message wherever the pointer is, with no hit test.
  if (FHandle && GetCapture() == FHandle) {
    // While the window holds the capture, the mouse belongs to the child that took it, if any.
    TControl* capture = GetCaptureControl();
    if (capture && capture->FParent == this) control = capture;
  } else {
    // Disabled children are skipped, so the window itself handles the message.
    control = ControlAtPos(MessagePoint(Message.LParam), false);
  }
  if (!control) return false;
  const TPoint point = MessagePoint(Message.LParam);
  // Translated to the child: point (30,40) for a child at (10,15) becomes (20,25).
  Message.Result = control->Perform(
    Message.Msg, Message.WParam,
    MAKELPARAM(point.X - control->GetLeft(), point.Y - control->GetTop()));
  return true;
}

void TWinControl::Dispatch(TMessage& Message)
{
  switch (Message.Msg) {
  case WM_PAINT: WMPaint(Message); return;
  case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
  case WM_SETCURSOR: WMSetCursor(Message); return;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
    // A handler that sets the key to 0 has handled it, and the default handler is skipped.
    if (!DoKeyDown(Message)) DefaultHandler(Message);
    return;
  case WM_KEYUP:
  case WM_SYSKEYUP:
    if (!DoKeyUp(Message)) DefaultHandler(Message);
    return;
  case WM_WINDOWPOSCHANGED:
    // The bounds follow wherever the window actually went, whoever moved it.
    UpdateBounds();
    DefaultHandler(Message);
    return;
  case WM_CAPTURECHANGED:
    // LParam is the window gaining the capture; when it is another window, the windowless holder
    // is forgotten.
    if (CaptureControl && CaptureControl->FParent == this &&
        reinterpret_cast<HWND>(Message.LParam) != FHandle)
      CaptureControl = nullptr;
    DefaultHandler(Message);
    return;
  case CM_COLORCHANGED:
    Invalidate();
    NotifyControls(CM_PARENTCOLORCHANGED);
    return;
  case CM_FONTCHANGED:
    NotifyControls(CM_PARENTFONTCHANGED);
    return;
  case CM_ENABLEDCHANGED:
    // Only the window's state changes; unlike a windowless control, nothing is invalidated here.
    if (FHandle) EnableWindow(FHandle, GetEnabled());
    return;
  case CM_VISIBLECHANGED:
    UpdateShowing();
    return;
  case CM_TEXTCHANGED:
    if (FHandle) SetWindowTextA(FHandle, GetText().c_str());
    return;
  }
  inherited::Dispatch(Message);
}

void TWinControl::DefaultHandler(TMessage& Message)
{
  // Without a window the result stays 0.
  if (FHandle)
    Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::WMPaint(TMessage& Message)
{
  if (Message.WParam) {
    // Painting onto a given context: a double buffer, or a copy (PaintTo).
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    PaintWindow(dc);
    PaintControls(dc);
    return;
  }
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(FHandle, &paint);
  // Without buffering, the screen context is sent back through WM_PAINT and painted by the branch
  // above.
  if (!FDoubleBuffered) {
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  } else {
    const TRect client = GetClientRect();
    const HDC memory = CreateCompatibleDC(dc);
    // The bitmap covers the whole client area; only the invalid part is copied out.
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, client.Right, client.Bottom);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    try {
      // Clip the copy like the window, so children paint only what is invalid.
      IntersectClipRect(memory, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                        paint.rcPaint.bottom);
      const auto memoryParam = reinterpret_cast<WPARAM>(memory);
      // WParam equal to LParam marks the off-screen erase that WMEraseBkgnd paints.
      Perform(WM_ERASEBKGND, memoryParam, LPARAM(memoryParam));
      Perform(WM_PAINT, memoryParam, 0);
      // Copies the invalid rectangle to the same place on screen.
      BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
             paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left,
             paint.rcPaint.top, SRCCOPY);
    } catch (...) {
      // On failure the bitmap and context are freed and painting ends before the exception goes
      // on.
      SelectObject(memory, old);
      DeleteObject(bitmap);
      DeleteDC(memory);
      EndPaint(FHandle, &paint);
      throw;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  EndPaint(FHandle, &paint);
}

void TWinControl::WMEraseBkgnd(TMessage& Message)
{
  // A double-buffered window erases its off-screen copy (the message then carries that context in
  // both parameters), not the screen.
  if (!FDoubleBuffered || Message.WParam == WPARAM(Message.LParam))
    PaintBackground(reinterpret_cast<HDC>(Message.WParam));
  // Reports the background as erased even when skipped, so the screen is left alone until the copy
  // is drawn.
  Message.Result = 1;
}

void TWinControl::PaintBackground(HDC DC)
{
  // A brush is made for each erase and deleted after.
  const HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(GetColor())));
  const RECT client = ToRECT(GetClientRect());
  FillRect(DC, &client, brush);
  DeleteObject(brush);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC DC)
{
  // A child's Paint may change the list (a handler freeing a control); walk a copy and skip those
  // that left.
  const std::vector<TControl*> controls = FControls;
  for (TControl* control : controls) {
    if (std::find(FControls.begin(), FControls.end(), control) == FControls.end()) continue;
    // Hidden children are still drawn at design time.
    if (!control->GetVisible() && !control->ComponentState().Contains(csDesigning)) continue;
    const RECT bounds = ToRECT(control->GetBoundsRect());
    // Children entirely outside the clip region are skipped.
    if (!RectVisible(DC, &bounds)) continue;
    // Each child's origin and clip change is undone before the next child.
    const int saved = SaveDC(DC);
    // A child at (10,20) draws at its own (0,0), landing at (10,20) of this control.
    MoveWindowOrg(DC, control->GetLeft(), control->GetTop());
    IntersectClipRect(DC, 0, 0, control->GetWidth(), control->GetHeight());
    try {
      control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    } catch (...) {
      RestoreDC(DC, saved);
      throw;
    }
    RestoreDC(DC, saved);
  }
}

void TWinControl::PaintTo(HDC DC, int X, int Y)
{
  // The context is restored whether painting succeeds or raises.
  const int saved = SaveDC(DC);
  try {
    MoveWindowOrg(DC, X, Y);
    IntersectClipRect(DC, 0, 0, GetWidth(), GetHeight());
    if (FHandle) {
      // The window's own frame first; the client area follows inside it.
      RECT frame{0, 0, GetWidth(), GetHeight()};
      const LONG style = GetWindowLongA(FHandle, GWL_STYLE);
      const LONG exStyle = GetWindowLongA(FHandle, GWL_EXSTYLE);
      // A client edge draws a sunken frame, a border a one-pixel line; BF_ADJUST shrinks the
      // rectangle to the inside, where the client area is drawn.
      if (exStyle & WS_EX_CLIENTEDGE)
        DrawEdge(DC, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      else if (style & WS_BORDER)
        DrawEdge(DC, &frame, BDR_OUTER, BF_RECT | BF_ADJUST | BF_MONO);
      MoveWindowOrg(DC, frame.left, frame.top);
      IntersectClipRect(DC, 0, 0, frame.right - frame.left, frame.bottom - frame.top);
    }
    const auto param = reinterpret_cast<WPARAM>(DC);
    // Erase then paint, as in the buffered path.
    Perform(WM_ERASEBKGND, param, LPARAM(param));
    Perform(WM_PAINT, param, 0);
    // Visible windowed children are drawn at their offsets; windowless ones are painted by
    // WM_PAINT through PaintControls.
    for (TWinControl* child : FWinControls)
      if (child->GetVisible()) child->PaintTo(DC, child->GetLeft(), child->GetTop());
  } catch (...) {
    RestoreDC(DC, saved);
    throw;
  }
  RestoreDC(DC, saved);
}

void TWinControl::WMSetCursor(TMessage& Message)
{
  // Only for the pointer over this window's own client area.
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT) {
    TCursor cursor = Screen()->GetCursor();
    // A screen cursor other than crDefault overrides every control's.
    if (cursor == crDefault) {
      POINT pointer;
      GetCursorPos(&pointer);
      ::ScreenToClient(FHandle, &pointer);
      // The windowless child under the pointer decides first, then this control.
      if (TControl* control = ControlAtPos(ToTPoint(pointer), false)) cursor = control->GetCursor();
      if (cursor == crDefault) cursor = GetCursor();
    }
    if (cursor != crDefault) {
      ::SetCursor(Screen()->GetCursors(cursor));
      // TRUE tells Windows the cursor is set.
      Message.Result = TRUE;
      return;
    }
  }
  DefaultHandler(Message);
}

bool TWinControl::DoKeyDown(TMessage& Message)
{
  TCustomForm* form = GetParentForm();
  // A form with KeyPreview sees the key first; for the form itself GetParentForm returns itself,
  // so it does not recurse.
  if (form && form != this && form->GetKeyPreview() &&
      static_cast<TWinControl*>(form)->DoKeyDown(Message))
    return true;
  auto key = static_cast<WORD>(Message.WParam);
  KeyDown(key, KeyDataToShiftState(Message.LParam));
  // The handler may change the key; it is written back so the default handler gets the new one.
  Message.WParam = key;
  // 0 means handled.
  return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
  TCustomForm* form = GetParentForm();
  if (form && form != this && form->GetKeyPreview() &&
      static_cast<TWinControl*>(form)->DoKeyUp(Message))
    return true;
  auto key = static_cast<WORD>(Message.WParam);
  // As for key down: 0 afterwards means handled.
  KeyUp(key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
  return key == 0;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift)
{
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift)
{
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
