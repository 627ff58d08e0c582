// The drawing half of Qv_utils. It builds on TqvBitmap (and TqvBitmap's canvas-style methods build
// on it), so it is part of the bitmap library's build.
#include "graphics/utils/Drawing.h"

#include <algorithm>
#include <string>

#include "graphics/bitmap/Bitmap.h"
#include "graphics/kernels/Rounding.h"
#include "graphics/utils/Rects.h"
#include "platform/Graphics.h"
#include "platform/WinTypes.h"
#include "system/Qv_winapi.h"

namespace {

// This changes the canvas's own pen, which keeps the solid style and colour for later drawing on
// that canvas.
void SolidPen(TCanvas* Canvas, TColor Color)
{
  TPen* pen = Canvas->GetPen();
  pen->SetStyle(psSolid);
  pen->SetColor(Color);
}

// A clear pen draws no outline, so a filled figure shows only its brush.
void ClearPen(TCanvas* Canvas)
{
  Canvas->GetPen()->SetStyle(psClear);
}

// A solid brush paints its colour, not a pattern left on it.
void SolidBrush(TCanvas* Canvas, TColor Color)
{
  TBrush* brush = Canvas->GetBrush();
  brush->SetBitmap(nullptr);
  brush->SetStyle(bsSolid);
  brush->SetColor(Color);
}

void ClearBrush(TCanvas* Canvas)
{
  Canvas->GetBrush()->SetStyle(bsClear);
}

// Step of Steps from c1 to c2: c1 + Step·(c2 − c1)/Steps, formed in extended precision as
// (Step·((c2 − c1)·255)/Steps + c1·255)/255 and rounded to nearest, ties to even.
int ShadeChannel(int c1, int c2, int Step, int Steps)
{
  // For example, c1 = 0, c2 = 255, Step 1 of 2 gives (65025 / 2) / 255 = 127.5, which rounds to
  // 128. Step 0 gives c1 and Step = Steps gives c2 exactly.
  const long double v = (static_cast<long double>(Step) * ((c2 - c1) * 255) / Steps + c1 * 255) / 255;
  return int(RoundEven(v));
}

// The same for the red, green and blue of two plain colours (0x00BBGGRR).
TColor ShadeColor(TColor c1, TColor c2, int Step, int Steps)
{
  TColor result = 0;
  // Only bits 0 to 23 are formed, so the result's top byte is 0 whatever c1 and c2 hold there.
  for (int shift = 0; shift < 24; shift += 8)
    result |= TColor(ShadeChannel(c1 >> shift & 0xFF, c2 >> shift & 0xFF, Step, Steps) & 0xFF) << shift;
  return result;
}

// Where A and B do not overlap, Right can come out before Left or Bottom before Top.
TRect Intersection(const TRect& A, const TRect& B)
{
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
}

// The 8 by 8 checkerboard (Color2 where x + y is even) as the canvas's brush for the length of Draw.
// The brush gives the pattern up before the pattern bitmap is freed, so it never refers to a bitmap
// that is gone.
template <class TDraw>
void WithHalftoneBrush(TCanvas* Canvas, TColor Color1, TColor Color2, TDraw Draw)
{
  TBitmap pattern;
  pattern.SetSize(8, 8);
  TCanvas* patternCanvas = pattern.GetCanvas();
  SolidBrush(patternCanvas, Color1);
  patternCanvas->FillRect(Rect(0, 0, 8, 8));
  // SetPixelV takes a plain RGB value, so Color2 is resolved through ColorToRGB first.
  const COLORREF second = COLORREF(ColorToRGB(Color2));
  // Row 0 starts at x = 0 and row 1 at x = 1, each stepping by 2, so Color2 lands exactly where x
  // + y is even.
  for (int y = 0; y < 8; ++y)
    for (int x = (y & 1); x < 8; x += 2) SetPixelV(patternCanvas->GetHandle(), x, y, second);

  TBrush halftone;
  halftone.SetBitmap(&pattern);
  TBrush* brush = Canvas->GetBrush();
  // The canvas's brush takes over halftone's pattern, which refers to pattern; that is why pattern
  // has to outlive both Draw and drop's reset.
  brush->Assign(&halftone);
  // drop is declared after pattern and halftone, so it is destroyed before them, also when Draw
  // throws.
  struct TDropPattern {
    TBrush* Brush;
    ~TDropPattern() { Brush->SetBitmap(nullptr); }
  } drop{brush};
  Draw();
}

// The text in the system's ANSI code page, composed characters joined.
std::string AnsiComposed(const WideString& Text)
{
  // This first pass has no buffer and only measures the bytes needed. There is no terminating zero
  // because the length is given, and the result is 0 on failure or for empty text.
  const int length =
      WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, Text.c_str(), Text.Length(), nullptr, 0, nullptr, nullptr);
  // A length of 0 or less leaves an empty string, and the filling pass is skipped.
  std::string ansi(size_t(std::max(length, 0)), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, Text.c_str(), Text.Length(), ansi.data(), length, nullptr,
                        nullptr);
  return ansi;
}

// The caller's text is read-only: the system may not write a shortened form into it.
UINT ReadOnlyFormat(UINT Format)
{
  return Format & ~UINT(DT_MODIFYSTRING);
}

// The canvas's font and its colour on the canvas's context for the length of one text call, as
// the pen and brush are for a figure.
class TFontSelection {
public:
  // Members are initialised in declaration order: FDC first, then the font is selected and the
  // colour set. Each call returns what it replaced.
  explicit TFontSelection(TCanvas* Canvas)
    : FDC(Canvas->GetHandle()),
      FOldFont(SelectObject(FDC, Canvas->GetFont()->GetHandle())),
      FOldColor(SetTextColor(FDC, COLORREF(ColorToRGB(Canvas->GetFont()->GetColor()))))
  {
  }
  // Restores in reverse order of selection, so the context ends as it began.
  ~TFontSelection()
  {
    SetTextColor(FDC, FOldColor);
    SelectObject(FDC, FOldFont);
  }
  // It is not copyable, so the old font and colour are put back exactly once.
  TFontSelection(const TFontSelection&) = delete;
  TFontSelection& operator=(const TFontSelection&) = delete;

  HDC DC() const { return FDC; }

private:
  HDC FDC;
  HGDIOBJ FOldFont;
  COLORREF FOldColor;
};

// A plain canvas on a context for the length of a scope.
class TBoundCanvas : public TCanvas {
public:
  explicit TBoundCanvas(HDC DC) { SetHandle(DC); }
  // Detaches DC before the base destructor runs; the context itself stays the caller's.
  ~TBoundCanvas() override { SetHandle(nullptr); }
};

}  // namespace

// Thin wrappers

void MoveTo(TCanvas* Canvas, int X, int Y)
{
  Canvas->MoveTo(X, Y);
}

void LineTo(TCanvas* Canvas, int X, int Y, TColor Color)
{
  SolidPen(Canvas, Color);
  Canvas->LineTo(X, Y);
}

void DrawEdge(TCanvas* Canvas, const TRect& R, TColor TopLeft, TColor BottomRight)
{
  ClearBrush(Canvas);
  SolidPen(Canvas, TopLeft);
  // The system's lines leave out their end point. So for R = (0, 0, 4, 4), TopLeft paints (0, 2)
  // up to (0, 0) and across to (2, 0). BottomRight paints column 3 and the bottom row back to x =
  // 0, including the top-right and bottom-left corners.
  Canvas->MoveTo(R.Left, R.Bottom - 2);
  Canvas->LineTo(R.Left, R.Top);
  Canvas->LineTo(R.Right - 1, R.Top);
  SolidPen(Canvas, BottomRight);
  Canvas->MoveTo(R.Right - 1, R.Top);
  Canvas->LineTo(R.Right - 1, R.Bottom - 1);
  Canvas->LineTo(R.Left - 1, R.Bottom - 1);
}

void DrawEdge(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor TopLeft, TColor BottomRight)
{
  DrawEdge(Canvas, Rect(Left, Top, Right, Bottom), TopLeft, BottomRight);
}

void DrawRect(TCanvas* Canvas, const TRect& R, TColor Color)
{
  SolidPen(Canvas, Color);
  ClearBrush(Canvas);
  Canvas->Rectangle(R);
}

void DrawRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor Color)
{
  DrawRect(Canvas, Rect(Left, Top, Right, Bottom), Color);
}

void DrawFocusRect(TCanvas* Canvas, const TRect& R, TColor Color)
{
  SolidBrush(Canvas, Color);
  Canvas->DrawFocusRect(R);
}

void FillRect(TCanvas* Canvas, const TRect& R, TColor Color)
{
  SolidBrush(Canvas, Color);
  Canvas->FillRect(R);
}

void FillRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor Color)
{
  FillRect(Canvas, Rect(Left, Top, Right, Bottom), Color);
}

void FillRect(HDC DC, int Left, int Top, int Right, int Bottom, TColor Color)
{
  TBoundCanvas canvas(DC);
  FillRect(&canvas, Rect(Left, Top, Right, Bottom), Color);
}

void FillEllipse(TCanvas* Canvas, const TRect& R, TColor Color)
{
  ClearPen(Canvas);
  SolidBrush(Canvas, Color);
  Canvas->Ellipse(R);
}

void FillEllipse(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor Color)
{
  FillEllipse(Canvas, Rect(Left, Top, Right, Bottom), Color);
}

void DrawRoundRect(TCanvas* Canvas, const TRect& R, int Corner, TColor Color)
{
  SolidPen(Canvas, Color);
  ClearBrush(Canvas);
  Canvas->RoundRect(R.Left, R.Top, R.Right, R.Bottom, Corner, Corner);
}

void FillRoundRect(TCanvas* Canvas, const TRect& R, int Corner, TColor Color)
{
  Canvas->GetPen()->SetColor(Color);
  SolidBrush(Canvas, Color);
  Canvas->RoundRect(R.Left, R.Top, R.Right, R.Bottom, Corner, Corner);
}

void DrawPolygon(TCanvas* Canvas, std::span<const TPoint> Points, TColor Color)
{
  SolidPen(Canvas, Color);
  ClearBrush(Canvas);
  Canvas->Polygon(Points);
}

void FillPolygon(TCanvas* Canvas, std::span<const TPoint> Points, TColor Color)
{
  SolidPen(Canvas, Color);
  SolidBrush(Canvas, Color);
  Canvas->Polygon(Points);
}

// Shaded fills

void FillGradientRect(TCanvas* Canvas, const TRect& R, TColor Color1, TColor Color2, bool Vertical)
{
  if (IsRectEmpty(R)) return;
  // The band count is the extent, capped at 255. MulDiv spreads the extent over the bands, so for
  // 510 pixels band i covers 2i and 2i + 1, and for 100 pixels each band is one pixel.
  const int extent = Vertical ? RectHeight(R) : RectWidth(R);
  const int bands = std::min(extent, 255);
  // System colours are resolved to RGB here, so ShadeColor works on plain red, green and blue.
  const TColor c1 = ColorToRGB(Color1);
  const TColor c2 = ColorToRGB(Color2);
  SolidBrush(Canvas, c1);
  // There are bands + 1 passes, and band i is step i of bands. With an extent of 4 the drawn
  // colours are 0/4 to 3/4 of the way.
  for (int i = 0; i <= bands; ++i) {
    const int from = MulDiv(i, extent, bands);
    const int to = MulDiv(i + 1, extent, bands);
    TRect band = Vertical ? Rect(R.Left, R.Top + from, R.Right, R.Top + to)
                          : Rect(R.Left + from, R.Top, R.Left + to, R.Bottom);
    // The last band lies wholly beyond R and so draws nothing.
    if (i == 0 || i == bands) band = Intersection(band, R);
    if (IsRectEmpty(band)) continue;
    Canvas->GetBrush()->SetColor(ShadeColor(c1, c2, i, bands));
    Canvas->FillRect(band);
  }
}

void FillRadialGradientRect(TCanvas* Canvas, const TRect& R, TColor Color1, TColor Color2, const TPoint& Center)
{
  if (IsRectEmpty(R)) return;
  const TColor c1 = Color1 & 0xFFFFFF;
  const TColor c2 = Color2 & 0xFFFFFF;
  const HDC dc = Canvas->GetHandle();

  // Drawing is held inside R, and whatever clipping the caller had comes back afterwards (none
  // when it had none).
  struct TClip {
    HDC DC;
    HRGN Saved = CreateRectRgn(0, 0, 0, 0);
    // Saved receives a copy of the caller's clip region. GetClipRgn returns 1 only when there is
    // one, so Had stays false when there is none, when the call fails, or when Saved could not be
    // created.
    bool Had = Saved && GetClipRgn(DC, Saved) == 1;
    ~TClip()
    {
      // Selecting a null region removes clipping, which restores a context that had none.
      SelectClipRgn(DC, Had ? Saved : nullptr);
      if (Saved) DeleteObject(Saved);
    }
  } clip{dc};
  // Narrows the current clipping to R, so circles reaching past R are cut off at its edges.
  IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);

  const int size = std::max(RectWidth(R), RectHeight(R));
  // Center is in percent of R's size, so (50, 50) centres the circles on R's middle and (0, 0) on
  // its top-left corner.
  const int shiftX = int(RoundEven(static_cast<long double>(RectWidth(R)) * Center.X / 100));
  const int shiftY = int(RoundEven(static_cast<long double>(RectHeight(R)) * Center.Y / 100));
  constexpr int Circles = 50;
  // The loop draws the largest circle first, and each smaller one paints over it: step 50 is
  // Color2 and step 0 is Color1. With size 100, circle i is 4(i + 1) pixels across, from 204 down
  // to 4.
  for (int i = Circles; i >= 0; --i) {
    const int d = 2 * MulDiv(i + 1, size, Circles);
    const TRect box = Bounds(R.Left - d / 2 + shiftX, R.Top - d / 2 + shiftY, d, d);
    FillEllipse(Canvas, box, ShadeColor(c1, c2, i, Circles));
  }
}

void FillHalftoneRect(TCanvas* Canvas, const TRect& R, TColor Color1, TColor Color2)
{
  // Left and Top below 0 are raised to 0 before the empty test, so a rectangle wholly left of or
  // above 0 draws nothing.
  const TRect r = Rect(std::max(R.Left, 0), std::max(R.Top, 0), R.Right, R.Bottom);
  if (IsRectEmpty(r)) return;
  WithHalftoneBrush(Canvas, Color1, Color2, [&] { Canvas->FillRect(r); });
}

void FillHalftonePolygon(TCanvas* Canvas, std::span<const TPoint> Points, TColor Color1, TColor Color2)
{
  WithHalftoneBrush(Canvas, Color1, Color2, [&] {
    ClearPen(Canvas);
    Canvas->Polygon(Points);
  });
}

void FillAlphaRect(TCanvas* Canvas, const TRect& R, TColor Color, int Alpha)
{
  if (IsRectEmpty(R)) return;
  TqvBitmap area;
  // area has R's size and every pixel is Color at Alpha. Setting AlphaBlend makes Draw compose it
  // over the canvas at R's top-left corner rather than copy it.
  area.SetSize(RectWidth(R), RectHeight(R));
  area.Clear(qvColor(Color, uint8_t(Alpha)));
  area.AlphaBlend = true;
  area.Draw(Canvas->GetHandle(), R.Left, R.Top);
}

// Glyphs and icons

void DrawFrameControlGlyph(TCanvas* Canvas, const TRect& R, UINT Type, UINT State, TColor Color)
{
  if (IsRectEmpty(R)) return;
  TqvBitmap glyph;
  glyph.SetSize(RectWidth(R), RectHeight(R));
  glyph.Clear(0);
  RECT area{0, 0, glyph.Width, glyph.Height};
  DrawFrameControl(glyph.DC, &area, Type, State);
  // Makes the system finish drawing before the pixels are read directly through Bits.
  GdiFlush();
  // The system fills the glyph's background, so only its black glyph pixels (and any it left
  // untouched) are still 0.
  const TqvColor color = qvColor(Color, 255);
  // Each pixel becomes either fully opaque Color or the transparent key. Draw, with Transparent
  // set, leaves the key out.
  for (TqvColor* p = glyph.Bits, *end = glyph.Bits + glyph.Width * glyph.Height; p != end; ++p)
    *p = *p == 0 ? color : qvTransparent;
  glyph.Transparent = true;
  glyph.Draw(Canvas->GetHandle(), R.Left, R.Top);
}

void DrawGlyphShadow(TCanvas* Canvas, int X, int Y, TqvBitmap* Glyph, TColor Color)
{
  if (!Glyph || Glyph->Empty()) return;
  TqvBitmap shadow;
  shadow.Assign(Glyph);
  shadow.AlphaBlend = true;
  shadow.CheckingTransparent(qvTransparent);
  const TqvColor color = qvColor(Color, 100);
  // After CheckingTransparent, each pixel with a nonzero alpha byte becomes Color at alpha 100.
  // Pixels at alpha 0 stay as they are, and the blend leaves the canvas unchanged there.
  for (TqvColor* p = shadow.Bits, *end = shadow.Bits + shadow.Width * shadow.Height; p != end; ++p)
    if ((*p >> 24) != 0) *p = color;
  shadow.Draw(Canvas->GetHandle(), X, Y);
}

void DrawIcon(HDC DC, const TRect& R, HICON Icon)
{
  if (!Icon) return;
  // This box is a small icon's size, centred on R. DrawIconEx with width and height 0 draws the
  // icon at its own size from the box's top-left corner.
  TRect box = Rect(0, 0, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  RectCenter(box, R);
  DrawIconEx(DC, box.Left, box.Top, Icon, 0, 0, 0, nullptr, DI_NORMAL);
}

void DrawIcon(HDC DC, const TRect& R, TIcon* Icon)
{
  // A null TIcon becomes a null handle, which the HICON overload turns away.
  DrawIcon(DC, R, Icon ? Icon->GetHandle() : nullptr);
}

void DrawIcon(TCanvas* Canvas, const TRect& R, HICON Icon)
{
  DrawIcon(Canvas->GetHandle(), R, Icon);
}

void DrawIcon(TCanvas* Canvas, const TRect& R, TIcon* Icon)
{
  DrawIcon(Canvas->GetHandle(), R, Icon ? Icon->GetHandle() : nullptr);
}

// Text

int TextHeight(TCanvas* Canvas, const WideString& Text)
{
  const TFontSelection font(Canvas);
  // Zeroed so that a failing measurement reports 0.
  SIZE size{};
  GetTextExtentPoint32W(font.DC(), Text.c_str(), Text.Length(), &size);
  return size.cy;
}

int TextWidth(TCanvas* Canvas, const WideString& Text, int Flags)
{
  const TFontSelection font(Canvas);
  const HDC dc = font.DC();
  // Flags 0 measures the wide text as one line. Any other flags go through the system's layout
  // with DT_CALCRECT, which writes the extent into area instead of drawing.
  if (Flags == 0) {
    SIZE size{};
    GetTextExtentPoint32W(dc, Text.c_str(), Text.Length(), &size);
    return size.cx;
  }
  std::string ansi = AnsiComposed(Text);
  RECT area{0, 0, 0, 0};
  DrawTextA(dc, ansi.data(), int(ansi.size()), &area, ReadOnlyFormat(UINT(Flags) | DT_CALCRECT));
  // area starts at (0, 0), so its right edge is the width.
  return area.right;
}

int DrawText(TCanvas* Canvas, const WideString& Text, TRect& R, UINT Format)
{
  const TFontSelection font(Canvas);
  const HDC dc = font.DC();
  // Text cells are not filled with the background colour, and the mode stays set on the context
  // after the call.
  SetBkMode(dc, TRANSPARENT);
  RECT area = ToRECT(R);
  int result;
  // On NT the wide text goes to the system as it is; otherwise ToAnsi converts it for the ANSI
  // call.
  if (Qv_winapi::IsWinNT()) {
    result = DrawTextW(dc, Text.c_str(), Text.Length(), &area, ReadOnlyFormat(Format));
  } else {
    std::string ansi = Text.ToAnsi();
    result = DrawTextA(dc, ansi.data(), int(ansi.size()), &area, ReadOnlyFormat(Format));
  }
  // With DT_CALCRECT in Format, this is the measured rectangle, since the system then writes it
  // instead of drawing.
  R = ToTRect(area);
  return result;
}

int DrawText(TCanvas* Canvas, const WideString& Text, int X, int Y)
{
  // Each measurement selects the font on its own. Format 0 lays the text out from the rectangle's
  // top-left corner.
  TRect r = Rect(X, Y, X + TextWidth(Canvas, Text, 0), Y + TextHeight(Canvas, Text));
  return DrawText(Canvas, Text, r, 0);
}

int DrawVerticalText(TCanvas* Canvas, const WideString& Text, const TRect& R, UINT Format, bool Clockwise)
{
  return DrawVerticalText(Canvas, Text, R, Format, Clockwise, clWindowText);
}

int DrawVerticalText(TCanvas* Canvas, const WideString& Text, const TRect& R, UINT Format, bool Clockwise,
                     TColor TextColor)
{
  if (IsRectEmpty(R)) return 0;
  const int width = RectWidth(R);
  const int height = RectHeight(R);
  // The text is laid out unturned in the work bitmap, then turned into the result.
  TqvBitmap work;
  // work is R turned a quarter, height wide and width tall, so the text's lines run along what
  // becomes R's height.
  work.SetSize(height, width);
  work.Clear(qvTransparent);
  TqvBitmap result;
  result.SetSize(width, height);
  result.Clear(qvTransparent);

  int drawn;
  {
    // This canvas is bound to work's context only inside the block, with the caller's font and
    // TextColor. It is gone before the pixels are read.
    TBoundCanvas canvas(work.DC);
    canvas.GetFont()->Assign(Canvas->GetFont());
    canvas.GetFont()->SetColor(TextColor);
    TRect box = Rect(0, 0, height, width);
    drawn = DrawText(&canvas, Text, box, Format);
  }
  // Makes the system finish the text before the loop reads work's pixels.
  GdiFlush();
  // Only pixels the text changed from the key are copied. Clockwise maps work's (x, y) to (width −
  // 1 − y, x). With width 20 and height 100, work's (0, 0) lands at (19, 0), R's top-right;
  // otherwise it lands at (0, 99), R's bottom-left.
  for (int y = 0; y < width; ++y) {
    const TqvColor* row = work.GetScanLine(y);
    for (int x = 0; x < height; ++x) {
      if (IsTransparentKey(row[x])) continue;
      if (Clockwise)
        *result.GetPixelPtr(width - 1 - y, x) = row[x];
      else
        *result.GetPixelPtr(y, height - 1 - x) = row[x];
    }
  }
  // Uncopied pixels stay at the key, so Draw leaves them out and the canvas shows through around
  // the text.
  result.Transparent = true;
  result.Draw(Canvas->GetHandle(), R.Left, R.Top);
  return drawn;
}
