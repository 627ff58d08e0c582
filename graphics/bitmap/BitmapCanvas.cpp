// TqvBitmap: figures and text on the bitmap's own canvas, through the drawing helpers of Qv_utils.
#include <vector>

#include "graphics/bitmap/Bitmap.h"
#include "graphics/kernels/PixelRuns.h"
#include "graphics/utils/Drawing.h"
#include "platform/Graphics.h"

// The system leaves the alpha of every pixel it draws 0. So every alpha is raised to 255 before
// Paint runs; afterwards a pixel whose alpha is 0 was drawn and stays opaque, and every other pixel
// gets its own alpha back, also when Paint raises.
template <class TPaint>
void TqvBitmap::PaintOpaque(TPaint Paint)
{
  if (!Bits) return;
  // One alpha byte is saved per pixel before the paint. For example, a pixel at alpha 128 that
  // Paint leaves alone goes back to 128, while a pixel the system draws has its alpha set to 0 and
  // ends at 255.
  const int32_t count = Width * Height;
  std::vector<uint8_t> alphas(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) alphas[size_t(i)] = uint8_t(Bits[i] >> 24);
  FillAlphaFunc(Bits, count, 255);
  struct TRestore {
    TqvColor* Bits;
    const std::vector<uint8_t>& Alphas;
    ~TRestore()
    {
      // GDI may queue drawing, so the queue is flushed before the pixels are read. Otherwise
      // pixels not yet drawn would be taken for untouched ones.
      GdiFlush();
      for (size_t i = 0; i < Alphas.size(); ++i)
        Bits[i] = (Bits[i] >> 24) == 0 ? Bits[i] | 0xFF000000 : (Bits[i] & 0x00FFFFFF) | TqvColor(Alphas[i]) << 24;
    }
  } restore{Bits, alphas};
  // Paint runs after restore has been built, so the alphas come back on every path out of this
  // method.
  Paint(GetCanvas());
}

void TqvBitmap::DrawBevel(const TRect& R, TqvColor Color, int32_t Width, bool Raised)
{
  // Inside this method, Width is the bevel's parameter and hides the image width. The light and
  // dark colours are worked out once, outside the loop.
  const TColor light = ToRGB(RaisedColor(Color, 64));
  const TColor dark = ToRGB(SunkenColor(Color, 64));
  PaintOpaque([&](TCanvas* Canvas) {
    // Each pass draws one ring, inset one more pixel than the last. Width 3 draws rings at insets
    // 0, 1 and 2; a Width of 0 or less draws nothing but still runs the alpha pass.
    for (int32_t i = 0; i < Width; ++i)
      ::DrawEdge(Canvas, Rect(R.Left + i, R.Top + i, R.Right - i, R.Bottom - i), Raised ? light : dark,
                 Raised ? dark : light);
  });
}

void TqvBitmap::DrawEdge(const TRect& R, TqvColor TopLeft, TqvColor BottomRight)
{
  PaintOpaque([&](TCanvas* Canvas) { ::DrawEdge(Canvas, R, ToRGB(TopLeft), ToRGB(BottomRight)); });
}

void TqvBitmap::DrawEllipse(const TRect& R, TqvColor Color)
{
  PaintOpaque([&](TCanvas* Canvas) {
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetColor(ToRGB(Color));
    // A clear brush leaves the inside of the ellipse untouched, so only the pen's outline is
    // drawn.
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->Ellipse(R);
  });
}

void TqvBitmap::DrawFocusRect(const TRect& R, TqvColor Color)
{
  PaintOpaque([&](TCanvas* Canvas) { ::DrawFocusRect(Canvas, R, ToRGB(Color)); });
}

void TqvBitmap::DrawLine(const TRect& R, TqvColor Color)
{
  PaintOpaque([&](TCanvas* Canvas) {
    ::MoveTo(Canvas, R.Left, R.Top);
    ::LineTo(Canvas, R.Right, R.Bottom, ToRGB(Color));
  });
}

void TqvBitmap::DrawRect(const TRect& R, TqvColor Color)
{
  PaintOpaque([&](TCanvas* Canvas) { ::DrawRect(Canvas, R, ToRGB(Color)); });
}

void TqvBitmap::FillEllipse(const TRect& R, TqvColor Color)
{
  PaintOpaque([&](TCanvas* Canvas) { ::FillEllipse(Canvas, R, ToRGB(Color)); });
}

void TqvBitmap::DrawRoundRect(const TRect& R, int32_t Radius, TqvColor Color)
{
  // The helper is given the corner diameter, so a Radius of 4 is passed as 8.
  PaintOpaque([&](TCanvas* Canvas) { ::DrawRoundRect(Canvas, R, 2 * Radius, ToRGB(Color)); });
}

void TqvBitmap::FillRoundRect(const TRect& R, int32_t Radius, TqvColor Color)
{
  PaintOpaque([&](TCanvas* Canvas) { ::FillRoundRect(Canvas, R, 2 * Radius, ToRGB(Color)); });
}

void TqvBitmap::DrawPolygon(std::span<const TPoint> Points, TColor Color)
{
  // The colour here is a TColor and goes to the helper without ToRGB, unlike the TqvColor
  // arguments of the other figures.
  PaintOpaque([&](TCanvas* Canvas) { ::DrawPolygon(Canvas, Points, Color); });
}

void TqvBitmap::FillPolygon(std::span<const TPoint> Points, TColor Color)
{
  PaintOpaque([&](TCanvas* Canvas) { ::FillPolygon(Canvas, Points, Color); });
}

void TqvBitmap::FillHalftonePolygon(std::span<const TPoint> Points, TqvColor Color1, TqvColor Color2)
{
  PaintOpaque([&](TCanvas* Canvas) { ::FillHalftonePolygon(Canvas, Points, ToRGB(Color1), ToRGB(Color2)); });
}

void TqvBitmap::FillHalftoneRect(const TRect& R, TqvColor Color1, TqvColor Color2)
{
  PaintOpaque([&](TCanvas* Canvas) { ::FillHalftoneRect(Canvas, R, ToRGB(Color1), ToRGB(Color2)); });
}

void TqvBitmap::FillGradientRect(const TRect& R, TqvColor Color1, TqvColor Color2, bool Vertical)
{
  PaintOpaque([&](TCanvas* Canvas) { ::FillGradientRect(Canvas, R, ToRGB(Color1), ToRGB(Color2), Vertical); });
}

void TqvBitmap::FillRadialGradientRect(const TRect& R, TqvColor Color1, TqvColor Color2, const TPoint& Center)
{
  PaintOpaque(
      [&](TCanvas* Canvas) { ::FillRadialGradientRect(Canvas, R, ToRGB(Color1), ToRGB(Color2), Center); });
}

void TqvBitmap::MoveTo(int32_t X, int32_t Y)
{
  // Moving draws nothing, so there is no alpha pass here. The position stays on the canvas for the
  // next LineTo, and nothing is stored when the bitmap has no pixels.
  if (Bits) ::MoveTo(GetCanvas(), X, Y);
}

void TqvBitmap::LineTo(int32_t X, int32_t Y, TqvColor Color)
{
  PaintOpaque([&](TCanvas* Canvas) { ::LineTo(Canvas, X, Y, ToRGB(Color)); });
}

int32_t TqvBitmap::DrawText(const WideString& Text, const TRect& R, TqvColor Color)
{
  int32_t result = 0;
  PaintOpaque([&](TCanvas* Canvas) {
    Canvas->GetFont()->SetColor(ToRGB(Color));
    // R is copied because the helper takes a rectangle it may change. The result leaves the lambda
    // through the captured variable.
    TRect r = R;
    result = ::DrawText(Canvas, Text, r, 0);
  });
  return result;
}

int32_t TqvBitmap::DrawText(const WideString& Text, int32_t X, int32_t Y)
{
  int32_t result = 0;
  PaintOpaque([&](TCanvas* Canvas) { result = ::DrawText(Canvas, Text, X, Y); });
  return result;
}

// The turned text is drawn into these pixels by the colour-keyed kernel, which writes it opaque.
int32_t TqvBitmap::DrawVerticalText(const WideString& Text, const TRect& R, TqvColor Color, bool Clockwise)
{
  // This call, TextHeight and TextWidth skip PaintOpaque. They create the canvas on first use and
  // return 0 when there are no pixels.
  return Bits ? ::DrawVerticalText(GetCanvas(), Text, R, 0, Clockwise, ToRGB(Color)) : 0;
}

int32_t TqvBitmap::TextHeight(const WideString& Text)
{
  return Bits ? ::TextHeight(GetCanvas(), Text) : 0;
}

int32_t TqvBitmap::TextWidth(const WideString& Text, int32_t Flags)
{
  return Bits ? ::TextWidth(GetCanvas(), Text, Flags) : 0;
}
