// Windowless rendering: the three buffers, the background under the control, composing a frame
// from the background and the control's drawing, the invalidations the control asks for, the
// message path that offers the mouse to the control, and frame capture.
#include "control_host/host/HostInternal.h"

#include "platform/Forms.h"
#include "platform/WinTypes.h"

using namespace Qv_flashole_detail;

namespace {

// Draws the control's current picture with the given aspect into DC within Bounds.
void DrawView(IViewObject* View, DWORD Aspect, HDC DC, const RECTL& Bounds)
{
  View->Draw(Aspect, -1, nullptr, nullptr, nullptr, DC, &Bounds, nullptr, nullptr, 0);
  // The control may have drawn through GDI: its pixels must be in the buffer before anyone reads
  // them.
  GdiFlush();
}

}  // namespace

bool TqvOleControl::HasPaintableParent()
{
  return !ComponentState().Contains(csDestroying) && GetParent() && GetParent()->GetHandle();
}

// Sizing and background ---------------------------------------------------------------------------

void TqvOleControl::ResizeBuffers(int Width, int Height)
{
  if (!FBackBuffer) FBackBuffer = new TqvBitmap;
  FBackBuffer->SetSize(Width, Height);
  if (!FMixBuffer) FMixBuffer = new TqvBitmap;
  if (!FFrameBuffer) FFrameBuffer = new TqvBitmap;
  FMixBuffer->SetSize(Width, Height);
  FFrameBuffer->SetSize(Width, Height);
  PaintBackground();
  FResized = true;
}

void TqvOleControl::PaintBackground()
{
  if (!HasPaintableParent() || ComponentState().Contains(csLoading)) return;
  if (!FBackBuffer || !FFrameBuffer || !FFrameBuffer->DC) return;
  if (!FTransparent) {
    FBackBuffer->Clear(qvColor(GetColor(), 255));
    return;
  }
  FInBackground = true;
  try {
    RECT area{0, 0, GetWidth(), GetHeight()};
    const HWND parent = GetParent()->GetHandle();
    const LONG style = GetWindowLongA(parent, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(parent, GWL_EXSTYLE);
    if (exStyle & WS_EX_CLIENTEDGE)
      DrawEdge(FBackBuffer->DC, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    else if (style & WS_BORDER)
      DrawEdge(FBackBuffer->DC, &area, BDR_OUTER, BF_RECT | BF_ADJUST | BF_MONO);
    // The parent paints itself and its other controls; this host's own Paint returns at once.
    GetParent()->PaintTo(FBackBuffer->DC, -GetLeft() - area.left, -GetTop() - area.top);
    GdiFlush();
  } catch (...) {
    FInBackground = false;
    throw;
  }
  FInBackground = false;
}

// Painting ----------------------------------------------------------------------------------------

void TqvOleControl::Paint()
{
  if (FInBackground || !HasPaintableParent()) return;
  if (OnPaint) OnPaint(this);
  if (FFirstPaint) {
    FFirstPaint = false;
    PaintBackground();
  }
  const int width = GetWidth();
  const int height = GetHeight();
  if (width > 0 && height > 0) {
    // Keep the view alive through the call: the control may deactivate itself while drawing.
    if (const TComPtr<IViewObject> view = FViewIntf; view && FFrameBuffer && FMixBuffer) {
      FFrameBuffer->AlphaBlend = false;
      FFrameBuffer->Transparent = false;
      RECT dirty{0, 0, width, height};
      if (FDirtyRect)
        IntersectRect(&dirty, FDirtyRect, &dirty);
      if (!FDirtyRect) {
        FBackBuffer->Draw(FFrameBuffer, 0, 0);
        DrawView(view.Get(), DVASPECT_TRANSPARENT, FFrameBuffer->DC, {0, 0, width, height});
        FFrameBuffer->Draw(GetCanvas(), 0, 0);
      } else if (!IsRectEmpty(&dirty)) {
        // Only the dirty part: composed at the work buffer's origin, then copied into the frame.
        FBackBuffer->Draw(FMixBuffer, 0, 0, ToTRect(dirty));
        POINT origin;
        SetWindowOrgEx(FMixBuffer->DC, dirty.left, dirty.top, &origin);
        DrawView(view.Get(), DVASPECT_TRANSPARENT, FMixBuffer->DC,
                 {0, 0, dirty.right, dirty.bottom});
        SetWindowOrgEx(FMixBuffer->DC, origin.x, origin.y, nullptr);
        FMixBuffer->Draw(FFrameBuffer, dirty.left, dirty.top,
                         Rect(0, 0, dirty.right - dirty.left, dirty.bottom - dirty.top));
        // Only that part of the frame changed: only that part goes to the screen.
        FFrameBuffer->Draw(GetCanvas(), dirty.left, dirty.top, ToTRect(dirty));
      }
    }
    if (ComponentState().Contains(csDesigning)) {
      const HDC dc = GetCanvas()->GetHandle();
      const HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
      const HGDIOBJ oldPen = SelectObject(dc, pen);
      const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      ::Rectangle(dc, 0, 0, width, height);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
  }
  FDirtyRect = nullptr;
}

void TqvOleControl::Loaded()
{
  inherited::Loaded();
  FFirstPaint = true;
}

void TqvOleControl::SetTransparent(bool Value)
{
  if (Value == FTransparent) return;
  FTransparent = Value;
  TransparentChanged();
  PaintBackground();
  Paint();
}

HRESULT TqvOleControl::InvalidateRect(LPCRECT Rect, BOOL)
{
  return ComBarrier([&] {
    if (!GetParent()) return S_OK;
    // The rectangle is the caller's: it must not outlive this call.
    struct TDirtyRectScope {
      const RECT*& Field;
      ~TDirtyRectScope() { Field = nullptr; }
    } scope{FDirtyRect};
    FDirtyRect = Rect;
    if (FResized) {
      // The first invalidation after a resize repaints everything.
      FResized = false;
      FDirtyRect = nullptr;
    }
    Paint();
    return S_OK;
  });
}

HRESULT TqvOleControl::InvalidateRgn(HRGN, BOOL)
{
  return ComBarrier([&] {
    if (GetParent()) Paint();
    return S_OK;
  });
}

// Messages ----------------------------------------------------------------------------------------

void TqvOleControl::WndProc(TMessage& Message)
{
  // Only the system's window messages are the control's business: the platform's component
  // messages use numbers that a control may give meanings of its own.
  if (FUnavailable || ComponentState().Contains(csDesigning) || Message.Msg == WM_PAINT ||
      Message.Msg >= WM_USER) {
    inherited::WndProc(Message);
    return;
  }
  if (Message.Msg == WM_RBUTTONDOWN) {
    if (FDisableFlashPopup) {
      inherited::WndProc(Message);
      return;
    }
    // The control will ask for a window to own its pop-up menu.
    FPopupPending = true;
  }
  // Keep the object alive through the call: the control may deactivate itself meanwhile.
  if (const TComPtr<IOleInPlaceObjectWindowless> windowless = FWindowlessIntf) {
    const HRESULT status = windowless->OnWindowMessage(Message.Msg, Message.WParam,
                                                       Message.LParam, &Message.Result);
    if (status == S_OK && Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL) {
      if (FDisableFlashCursor) {
        ::SetCursor(Screen()->GetCursors(GetCursor()));
      } else {
        LRESULT ignored = 0;
        windowless->OnWindowMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &ignored);
      }
    }
  }
  // The platform's handling follows, so the owner's mouse events fire for consumed messages too.
  inherited::WndProc(Message);
}

// Frame capture -----------------------------------------------------------------------------------

void TqvOleControl::GrabFrame(TCanvas* Canvas)
{
  if (FFrameBuffer) FFrameBuffer->Draw(Canvas, 0, 0);
}

TBitmap* TqvOleControl::GrabCurrentFrame()
{
  if (!FMixBuffer || FMixBuffer->Width <= 0 || FMixBuffer->Height <= 0 || !FViewIntf)
    return nullptr;
  const TComPtr<IViewObject> view = FViewIntf;
  const int width = FMixBuffer->Width;
  const int height = FMixBuffer->Height;
  auto* frame = new TBitmap;
  try {
    frame->SetPixelFormat(pf32bit);
    frame->SetSize(width, height);
    FMixBuffer->AlphaBlend = false;
    FMixBuffer->Transparent = false;
    // The control draws twice, over transparent black and over opaque white; how much of the white
    // shows through each pixel is what the drawing lets through.
    const RECTL bounds{0, 0, GetWidth(), GetHeight()};
    FMixBuffer->Clear(0x00000000);
    DrawView(view.Get(), DVASPECT_CONTENT, FMixBuffer->DC, bounds);
    for (int y = 0; y < height; ++y)
      std::memcpy(frame->GetScanLine(y), FMixBuffer->GetScanLine(y), size_t(width) * 4);
    FMixBuffer->Clear(0xFFFFFFFF);
    DrawView(view.Get(), DVASPECT_CONTENT, FMixBuffer->DC, bounds);
    for (int y = 0; y < height; ++y) {
      auto* row = static_cast<TqvColor*>(frame->GetScanLine(y));
      const TqvColor* overWhite = FMixBuffer->GetScanLine(y);
      for (int x = 0; x < width; ++x) {
        const TqvColor black = row[x];
        const TqvColor white = overWhite[x];
        // a = 255 - (white - black) per channel; the largest difference is the safest reading.
        int through = 0;
        for (int shift = 0; shift < 24; shift += 8)
          through = std::max(through, int((white >> shift) & 0xFF) - int((black >> shift) & 0xFF));
        const int alpha = 255 - std::clamp(through, 0, 255);
        TqvColor straight = 0;
        if (alpha > 0)
          for (int shift = 0; shift < 24; shift += 8) {
            const int premultiplied = int((black >> shift) & 0xFF);
            straight |= TqvColor(std::min(255, premultiplied * 255 / alpha)) << shift;
          }
        row[x] = straight | TqvColor(alpha) << 24;
      }
    }
  } catch (...) {
    delete frame;
    throw;
  }
  return frame;
}
