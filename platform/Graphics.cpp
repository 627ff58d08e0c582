#include "platform/Graphics.h"

#include <utility>
#include <vector>

#include "platform/WinTypes.h"

// Brushes and pens

void TBrush::Assign(TPersistent* Source)
{
  if (auto* brush = dynamic_cast<TBrush*>(Source)) {
    SetColor(brush->GetColor());
    SetStyle(brush->GetStyle());
    SetBitmap(brush->GetBitmap());
    return;
  }
  inherited::Assign(Source);
}

void TBrush::SetStyle(TBrushStyle Style)
{
  if (Style == FStyle) return;
  FStyle = Style;
  FreeHandle();
}

void TBrush::SetBitmap(TBitmap* Bitmap)
{
  // Also for the same bitmap: its image may have changed since the pattern was made.
  FBitmap = Bitmap;
  FreeHandle();
}

HBRUSH TBrush::GetHandle()
{
  if (FHandle) return FHandle;
  const COLORREF color = COLORREF(ColorToRGB(FColor));
  if (FBitmap && !FBitmap->Empty()) {
    FHandle = CreatePatternBrush(FBitmap->GetHandle());
  } else {
    switch (FStyle) {
    case bsSolid: FHandle = CreateSolidBrush(color); break;
    case bsClear: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case bsHorizontal: FHandle = CreateHatchBrush(HS_HORIZONTAL, color); break;
    case bsVertical: FHandle = CreateHatchBrush(HS_VERTICAL, color); break;
    case bsFDiagonal: FHandle = CreateHatchBrush(HS_FDIAGONAL, color); break;
    case bsBDiagonal: FHandle = CreateHatchBrush(HS_BDIAGONAL, color); break;
    case bsCross: FHandle = CreateHatchBrush(HS_CROSS, color); break;
    case bsDiagCross: FHandle = CreateHatchBrush(HS_DIAGCROSS, color); break;
    }
  }
  return FHandle;
}

void TPen::Assign(TPersistent* Source)
{
  if (auto* pen = dynamic_cast<TPen*>(Source)) {
    SetColor(pen->GetColor());
    SetWidth(pen->GetWidth());
    SetStyle(pen->GetStyle());
    return;
  }
  inherited::Assign(Source);
}

void TPen::SetWidth(int Width)
{
  if (Width == FWidth) return;
  FWidth = Width;
  FreeHandle();
}

void TPen::SetStyle(TPenStyle Style)
{
  if (Style == FStyle) return;
  FStyle = Style;
  FreeHandle();
}

HPEN TPen::GetHandle()
{
  if (!FHandle) FHandle = CreatePen(int(FStyle), FWidth, COLORREF(ColorToRGB(FColor)));
  return FHandle;
}

// Canvas

namespace {

// Selects the canvas's pen and brush into its context for one drawing call.
class TToolSelection {
public:
  TToolSelection(HDC DC, HPEN Pen, HBRUSH Brush)
    : FDC(DC), FOldPen(SelectObject(DC, Pen)), FOldBrush(SelectObject(DC, Brush))
  {
  }
  ~TToolSelection()
  {
    SelectObject(FDC, FOldBrush);
    SelectObject(FDC, FOldPen);
  }
  TToolSelection(const TToolSelection&) = delete;
  TToolSelection& operator=(const TToolSelection&) = delete;

private:
  HDC FDC;
  HGDIOBJ FOldPen;
  HGDIOBJ FOldBrush;
};

}  // namespace

TCanvas::~TCanvas() = default;

HDC TCanvas::GetHandle()
{
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  return FHandle;
}

void TCanvas::SetHandle(HDC Handle)
{
  FHandle = Handle;
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::Rectangle(dc, X1, Y1, X2, Y2);
}

void TCanvas::FillRect(const TRect& R)
{
  const RECT rect = ToRECT(R);
  ::FillRect(GetHandle(), &rect, FBrush.GetHandle());
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic)
{
  if (Graphic && !Graphic->Empty())
    Graphic->Draw(*this, Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic)
{
  if (Graphic && !Graphic->Empty()) Graphic->Draw(*this, R);
}

void TCanvas::MoveTo(int X, int Y)
{
  MoveToEx(GetHandle(), X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y)
{
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::LineTo(dc, X, Y);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::Ellipse(dc, X1, Y1, X2, Y2);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::RoundRect(dc, X1, Y1, X2, Y2, X3, Y3);
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
  std::vector<POINT> points;
  points.reserve(Points.size());
  for (const TPoint& p : Points) points.push_back(ToPOINT(p));
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::Polygon(dc, points.data(), int(points.size()));
}

void TCanvas::DrawFocusRect(const TRect& R)
{
  const RECT rect = ToRECT(R);
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::DrawFocusRect(dc, &rect);
}

// Icon

TIcon::~TIcon()
{
  if (FHandle) DestroyIcon(FHandle);
}

void TIcon::SetHandle(HICON Handle)
{
  if (FHandle && FHandle != Handle) DestroyIcon(FHandle);
  FHandle = Handle;
}

HICON TIcon::ReleaseHandle()
{
  return std::exchange(FHandle, nullptr);
}

// Picture

TPicture::~TPicture()
{
  delete FGraphic;
}

void TPicture::TakeGraphic(TGraphic* Graphic)
{
  delete FGraphic;
  FGraphic = Graphic;
}

void TPicture::SetGraphic(TGraphic* Graphic)
{
  if (!Graphic) {
    TakeGraphic(nullptr);
    return;
  }
  TGraphic* copy = Graphic->CreateNew();
  try {
    copy->Assign(Graphic);
  } catch (...) {
    delete copy;
    throw;
  }
  TakeGraphic(copy);
}

TBitmap* TPicture::GetBitmap()
{
  if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic)) return bitmap;
  TakeGraphic(new TBitmap);
  return static_cast<TBitmap*>(FGraphic);
}

void TPicture::Assign(TPersistent* Source)
{
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(picture->GetGraphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(graphic);
  } else {
    inherited::Assign(Source);
  }
}

void TPicture::AssignTo(TPersistent* Dest)
{
  if (auto* graphic = dynamic_cast<TGraphic*>(Dest); graphic && FGraphic) {
    graphic->Assign(FGraphic);
    return;
  }
  inherited::AssignTo(Dest);
}
