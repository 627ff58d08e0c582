/*
 * Implements an image control that repaints whenever its picture or stretch mode changes, and a
 * timer that drives its event through a hidden message-only window. Each timer setter funnels into
 * UpdateTimer, which stops any running system timer and starts it again only when the timer is
 * enabled with a nonzero interval and a handler. The window is created on first need and kept
 * until destruction. The window procedure finds its timer through the window's user data and
 * routes handler exceptions to the application.
 */
#include "platform/ExtCtrls.h"

#include "platform/Forms.h"

// TImage ------------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(new TPicture)
{
  // Changes that the picture reports through OnChange repaint the control.
  FPicture->OnChange = Bind<&TImage::PictureChanged>(this);
  SetBounds(GetLeft(), GetTop(), 105, 105);
}

TImage::~TImage()
{
  delete FPicture;
}

void TImage::Publish(TPublisher<TImage>& p)
{
  p.Property("Picture", &TImage::GetPicture, &TImage::SetPicture);
  p.Property("Stretch", &TImage::GetStretch, &TImage::SetStretch).Default(false);
  p.Property("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
  p.Property("OnClick", &TControl::OnClick, &TControl::OnClick);
  p.Property("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick);
  p.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown);
  p.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove);
  p.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp);
}

void TImage::SetStretch(bool Value)
{
  if (Value == FStretch) return;
  FStretch = Value;
  Invalidate();
}

void TImage::PictureChanged(TObject*)
{
  Invalidate();
}

void TImage::Paint()
{
  TCanvas* canvas = GetCanvas();
  if (ComponentState().Contains(csDesigning)) {
    // Shows the control's place in a designer even without a picture.
    const HDC dc = canvas->GetHandle();
    // The pen is deleted only after the earlier pen is selected back, since a GDI object still
    // selected into a context cannot be freed.
    const HPEN pen = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, 0, 0, GetWidth(), GetHeight());
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  TGraphic* graphic = FPicture->GetGraphic();
  // Without a graphic there is nothing more to draw; in a designer the dashed outline is then all
  // that shows.
  if (!graphic || graphic->Empty()) return;
  if (FStretch)
    canvas->StretchDraw(GetClientRect(), graphic);
  else
    canvas->Draw(0, 0, graphic);
}

// TTimer ------------------------------------------------------------------------------------------

namespace {

constexpr UINT_PTR TimerId = 1;
const char TimerWindowClass[] = "TTimerWindow";

}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer()
{
  if (FWindow) DestroyWindow(FWindow);
}

void TTimer::Publish(TPublisher<TTimer>& p)
{
  p.Property("Enabled", &TTimer::GetEnabled, &TTimer::SetEnabled).Default(true);
  p.Property("Interval", &TTimer::GetInterval, &TTimer::SetInterval).Default(1000);
  p.Property("OnTimer", &TTimer::GetOnTimer, &TTimer::SetOnTimer);
}

void TTimer::SetEnabled(bool Value)
{
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value)
{
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::UpdateTimer()
{
  // Killing first means every change restarts the count from zero with the new settings; the
  // window itself is kept for reuse.
  if (FWindow) KillTimer(FWindow, TimerId);
  if (!FEnabled || FInterval == 0 || !FOnTimer) return;
  if (!FWindow) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA existing;
    // The class is registered once per module; later timers find it already there.
    if (!GetClassInfoA(instance, TimerWindowClass, &existing)) {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = &TTimer::WndProc;
      windowClass.hInstance = instance;
      windowClass.lpszClassName = TimerWindowClass;
      RegisterClassA(&windowClass);
    }
    FWindow = CreateWindowExA(0, TimerWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              instance, nullptr);
    if (!FWindow) throw EOSError("Cannot create the timer's window", GetLastError());
    // Storing this lets WndProc find the timer; until this runs the procedure passes every message
    // to the default handler.
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  if (!SetTimer(FWindow, TimerId, FInterval, nullptr))
    throw EOutOfResources("Not enough timers available");
}

void TTimer::Timer()
{
  if (FOnTimer) FOnTimer(this);
}

LRESULT CALLBACK TTimer::WndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
  if (Msg != WM_TIMER || !timer) return DefWindowProcA(Window, Msg, WParam, LParam);
  try {
    timer->Timer();
  } catch (...) {
    Application()->HandleException(timer);
  }
  return 0;
}
