// The canvas drawing helpers on real device contexts: a section drawn through the system, pixels
// read back; and the bitmap's own figures built on them.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "graphics/Qv_bitmap.h"
#include "graphics/Qv_utils.h"
#include "platform/Graphics.h"
#include "tests/graphics/bitmap/support.h"

namespace {

// A foreign 32-bit section of Width x Height, white, with a plain canvas on its context: drawing
// goes through the system, as on any device.
class TTarget {
public:
  // Every test starts from a known white background, so any pixel that differs was put there by
  // the helper under test.
  TTarget(int Width, int Height) : Dib(Width, Height)
  {
    Canvas.SetHandle(Dib.DC);
    Clear(RGB(255, 255, 255));
  }
  // Runs before either member is destroyed, so the canvas gives up the section's context while
  // that context still exists.
  ~TTarget() { Canvas.SetHandle(nullptr); }

  void Clear(COLORREF Color)
  {
    // The system may batch drawing calls. Flushing first keeps pending drawing from landing on the
    // bits after this direct write.
    GdiFlush();
    // The high byte is cleared so the stored colour has the same form At returns. For example,
    // RGB(1, 2, 3) reads back as 0x010203.
    std::fill_n(Dib.Bits, Dib.Width * Dib.Height, FromRGB(TColor(Color)) & 0xFFFFFF);
  }
  // The colour at (X, Y) as 0x00RRGGBB.
  TqvColor At(int X, int Y)
  {
    // Flushes so that drawing still queued in the system has reached the bits before they are
    // read.
    GdiFlush();
    // Dropping the high byte makes comparisons see only the colour channels, whatever the system
    // drawing left in it.
    return Dib.At(X, Y) & 0xFFFFFF;
  }
  // Row by row from the top, each pixel read through At, so the vector can be compared with a
  // whole expected image.
  std::vector<TqvColor> Pixels()
  {
    std::vector<TqvColor> pixels;
    for (int y = 0; y < Dib.Height; ++y)
      for (int x = 0; x < Dib.Width; ++x) pixels.push_back(At(x, y));
    return pixels;
  }

  TForeignDib Dib;
  TCanvas Canvas;
};

// White in the 0x00RRGGBB form that At returns.
constexpr TqvColor White = 0xFFFFFF;

TEST(Drawing, ThinWrappersSetThePenAndBrushForTheirFigure)
{
  TTarget target(8, 8);
  TCanvas* canvas = &target.Canvas;

  // The bevel: left and top in the first colour, right and bottom in the second.
  DrawEdge(canvas, Rect(1, 1, 6, 6), RGB(255, 0, 0), RGB(0, 0, 255));
  // The bevel's left column and top row are red as far as x = 4 and y = 4. The right column x = 5
  // and bottom row y = 5 are blue. These are the last pixels inside Rect(1, 1, 6, 6), so the right
  // and bottom edges fall inside the rectangle, and the bottom row owns its left corner (1, 5).
  EXPECT_EQ(0xFF0000u, target.At(1, 1));
  EXPECT_EQ(0xFF0000u, target.At(1, 4));
  EXPECT_EQ(0xFF0000u, target.At(4, 1));
  EXPECT_EQ(0x0000FFu, target.At(5, 1));
  EXPECT_EQ(0x0000FFu, target.At(5, 5));
  EXPECT_EQ(0x0000FFu, target.At(1, 5));
  EXPECT_EQ(White, target.At(3, 3));
  EXPECT_EQ(White, target.At(6, 6));
  // DrawEdge leaves the canvas brush clear.
  EXPECT_EQ(bsClear, canvas->GetBrush()->GetStyle());

  target.Clear(RGB(255, 255, 255));
  // The outline's right and bottom edges are exclusive: the corners drawn are (1, 1) and (6, 6),
  // not (7, 7).
  DrawRect(canvas, 1, 1, 7, 7, RGB(0, 255, 0));
  EXPECT_EQ(0x00FF00u, target.At(1, 1));
  EXPECT_EQ(0x00FF00u, target.At(6, 6));
  EXPECT_EQ(White, target.At(3, 3));

  // The fill covers x and y of 2 and 3 only, so (4, 4) stays white. The overload that takes a
  // device context behaves the same.
  FillRect(canvas, 2, 2, 4, 4, RGB(1, 2, 3));
  EXPECT_EQ(0x010203u, target.At(3, 3));
  EXPECT_EQ(White, target.At(4, 4));
  FillRect(target.Dib.DC, 4, 4, 6, 6, RGB(4, 5, 6));
  EXPECT_EQ(0x040506u, target.At(5, 5));

  target.Clear(RGB(255, 255, 255));
  // An 8×8 ellipse fills its centre and misses its corner. It also leaves the canvas pen clear.
  FillEllipse(canvas, 0, 0, 8, 8, RGB(9, 9, 9));
  EXPECT_EQ(0x090909u, target.At(4, 4));
  EXPECT_EQ(White, target.At(0, 0));
  EXPECT_EQ(psClear, canvas->GetPen()->GetStyle());

  target.Clear(RGB(255, 255, 255));
  // With corner size 4, the outline passes through the top edge's middle (4, 0), skips the rounded
  // corner (0, 0) and leaves the inside alone. The filled form then paints the outline and the
  // inside in its one colour.
  DrawRoundRect(canvas, Rect(0, 0, 8, 8), 4, RGB(0, 0, 200));
  EXPECT_EQ(0x0000C8u, target.At(4, 0));
  EXPECT_EQ(White, target.At(0, 0));
  EXPECT_EQ(White, target.At(4, 4));
  FillRoundRect(canvas, Rect(0, 0, 8, 8), 4, RGB(0, 200, 0));
  EXPECT_EQ(0x00C800u, target.At(4, 4));
  EXPECT_EQ(0x00C800u, target.At(4, 0));

  target.Clear(RGB(255, 255, 255));
  // DrawPolygon only outlines, so (3, 0) on the top edge is drawn and the inside point (1, 1) is
  // not. FillPolygon fills the inside, while (6, 6) lies beyond the long side and stays white.
  const TPoint triangle[] = {{0, 0}, {7, 0}, {0, 7}};
  DrawPolygon(canvas, triangle, RGB(50, 0, 0));
  EXPECT_EQ(0x320000u, target.At(3, 0));
  EXPECT_EQ(White, target.At(1, 1));
  FillPolygon(canvas, triangle, RGB(60, 0, 0));
  EXPECT_EQ(0x3C0000u, target.At(1, 1));
  EXPECT_EQ(White, target.At(6, 6));

  target.Clear(RGB(255, 255, 255));
  // LineTo leaves out its end point: (3, 7) is drawn, (4, 7) is not.
  MoveTo(canvas, 0, 7);
  LineTo(canvas, 4, 7, RGB(70, 0, 0));
  EXPECT_EQ(0x460000u, target.At(3, 7));
  EXPECT_EQ(White, target.At(4, 7));
  DrawFocusRect(canvas, Rect(1, 1, 7, 7), RGB(0, 0, 0));
  // The focus rectangle is dotted, and which of two neighbours gets a dot depends on the pattern's
  // phase, so either one is accepted. Afterwards the brush is back to solid.
  EXPECT_TRUE(target.At(2, 1) != White || target.At(1, 1) != White);
  EXPECT_EQ(bsSolid, canvas->GetBrush()->GetStyle());
}

// Band i of n from c1 to c2 per channel: Round(c1 + i·(c2 − c1)/n), halves to even.
TEST(Drawing, LinearGradientsGoBandByBandToOneStepShortOfTheEnd)
{
  // A width of 10 gives ten one-pixel bands. Band i is red 10·i, green 200 − 20·i and blue i·25.5.
  TTarget target(12, 12);
  const TColor from = RGB(0, 200, 0);
  const TColor to = RGB(100, 0, 255);
  FillGradientRect(&target.Canvas, Rect(1, 1, 11, 11), from, to, false);
  for (int i = 0; i < 10; ++i) {
    const TqvColor red = TqvColor(i * 10);
    const TqvColor green = TqvColor(200 - i * 20);
    // 25.5 goes to 26, 76.5 to 76, 229.5 to 230.
    const int tenths = i * 255;
    // i·255 is band i's blue in tenths. Ties round to even: for i = 7, 1785 gives 178 with a
    // remainder of 5, and 178 is even, so the blue is 178.
    const TqvColor blue = TqvColor(tenths / 10 + (tenths % 10 > 5 || (tenths % 10 == 5 && tenths / 10 % 2)));
    EXPECT_EQ(red << 16 | green << 8 | blue, target.At(1 + i, 5)) << "band " << i;
    // Each band is one colour from the top of the rectangle to its bottom.
    EXPECT_EQ(target.At(1 + i, 1), target.At(1 + i, 10)) << "band " << i;
  }
  // Nothing outside the rectangle changes, on any side.
  EXPECT_EQ(White, target.At(0, 5));
  EXPECT_EQ(White, target.At(11, 5));
  EXPECT_EQ(White, target.At(5, 0));

  // Top to bottom, equal colours uniform, an empty rectangle nothing.
  target.Clear(RGB(255, 255, 255));
  // Vertical, with a height of 10: row 0 is the start colour. Row 9 is band 9 of 10: red 90 =
  // 0x5A, green 20 = 0x14, blue 229.5 → 230 = 0xE6. The end colour itself is never reached.
  FillGradientRect(&target.Canvas, Rect(0, 0, 12, 10), from, to, true);
  EXPECT_EQ(0x00C800u, target.At(6, 0));
  EXPECT_EQ(0x5A14E6u, target.At(6, 9));
  EXPECT_EQ(target.At(0, 9), target.At(11, 9));
  // Equal end colours give one flat colour over all 144 pixels.
  FillGradientRect(&target.Canvas, Rect(0, 0, 12, 12), RGB(3, 4, 5), RGB(3, 4, 5), false);
  EXPECT_EQ(std::vector<TqvColor>(144, 0x030405), target.Pixels());
  target.Clear(RGB(255, 255, 255));
  // A zero-width rectangle and one whose right edge is left of its left edge both draw nothing.
  FillGradientRect(&target.Canvas, Rect(5, 5, 5, 9), from, to, false);
  FillGradientRect(&target.Canvas, Rect(5, 5, 1, 9), from, to, false);
  EXPECT_EQ(std::vector<TqvColor>(144, White), target.Pixels());
}

TEST(Drawing, WideGradientsUseAtMost255Bands)
{
  TTarget target(600, 1);
  // 600 columns from red 0 to red 255, more columns than bands.
  FillGradientRect(&target.Canvas, Rect(0, 0, 600, 1), RGB(0, 0, 0), RGB(255, 0, 0), false);
  int bands = 1;
  // Adjacent bands here differ by 1 in red, so every change between neighbours starts a new band.
  // The count of changes plus one is the band count.
  for (int x = 1; x < 600; ++x) bands += target.At(x, 0) != target.At(x - 1, 0);
  EXPECT_EQ(255, bands);
  EXPECT_EQ(0u, target.At(0, 0));
  // The last band is 254/255 of the way: 254 = 0xFE, one step short of 255.
  EXPECT_EQ(0xFE0000u, target.At(599, 0));
}

TEST(Drawing, RadialGradientsStayInsideTheRectangleAndLeaveTheClippingAsItWas)
{
  TTarget target(20, 20);
  const TRect r = Rect(5, 5, 15, 15);
  FillRadialGradientRect(&target.Canvas, r, RGB(255, 0, 0), RGB(0, 0, 255), Point(50, 50));
  // No pixel outside r may change.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
      ASSERT_TRUE(inside || target.At(x, y) == White) << x << "," << y;
    }
  }
  // Centred: red in the middle, bluer towards the corners.
  EXPECT_GT(target.At(10, 10) >> 16, target.At(8, 8) >> 16);
  EXPECT_GT(target.At(8, 8) >> 16, target.At(5, 5) >> 16);
  EXPECT_GT(target.At(5, 5) & 0xFF, target.At(8, 8) & 0xFF);
  // GetClipRgn returns 0 when the context has no clipping region and 1 when it has one. It needs
  // an existing region to copy into, hence probe.
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(0, GetClipRgn(target.Dib.DC, probe));

  // A caller's own clipping comes back.
  IntersectClipRect(target.Dib.DC, 0, 0, 10, 20);
  // A fill over the whole target under the caller's clip x < 10: afterwards the clip box still
  // ends at 10, (0, 0) is green and (12, 0) was never painted.
  FillRadialGradientRect(&target.Canvas, Rect(0, 0, 20, 20), RGB(0, 255, 0), RGB(0, 255, 0), Point(0, 0));
  ASSERT_EQ(1, GetClipRgn(target.Dib.DC, probe));
  RECT box;
  GetRgnBox(probe, &box);
  EXPECT_EQ(10, box.right);
  EXPECT_EQ(0x00FF00u, target.At(0, 0));
  EXPECT_EQ(White, target.At(12, 0));
  DeleteObject(probe);
}

TEST(Drawing, HalftoneFillsAreACheckerboardFromZeroAndDropTheirPattern)
{
  TTarget target(6, 6);
  // The rectangle runs off the top-left of the target. The pattern is anchored at (0, 0) of the
  // target, not at the rectangle's corner: even x + y gets the second colour and odd x + y the
  // first. Pixels from x = 4 or y = 4 on lie outside.
  FillHalftoneRect(&target.Canvas, Rect(-3, -3, 4, 4), RGB(255, 0, 0), RGB(0, 0, 255));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const TqvColor expected = x >= 4 || y >= 4 ? White : (x + y) % 2 == 0 ? 0x0000FF : 0xFF0000;
      EXPECT_EQ(expected, target.At(x, y)) << x << "," << y;
    }
  // The canvas brush keeps no pattern bitmap afterwards.
  EXPECT_EQ(nullptr, target.Canvas.GetBrush()->GetBitmap());

  target.Clear(RGB(255, 255, 255));
  const TPoint square[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
  FillHalftonePolygon(&target.Canvas, square, RGB(255, 0, 0), RGB(0, 0, 255));
  // Same anchoring for polygons: (2, 2) is even and blue, (3, 2) is odd and red. The pen is also
  // left clear.
  EXPECT_EQ(0x0000FFu, target.At(2, 2));
  EXPECT_EQ(0xFF0000u, target.At(3, 2));
  EXPECT_EQ(nullptr, target.Canvas.GetBrush()->GetBitmap());
  EXPECT_EQ(psClear, target.Canvas.GetPen()->GetStyle());
  // The brush works on after its pattern is gone.
  target.Canvas.FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(White, target.At(0, 0));
}

TEST(Drawing, AlphaRectanglesBlendByTheirOpacity)
{
  TTarget target(3, 1);
  // A blue background, so each opacity's blend shows in the red and blue channels.
  target.Clear(RGB(0, 0, 255));
  // Opacity 255 replaces the pixel and opacity 0 leaves it alone. 0x180 is taken by its low byte
  // only.
  FillAlphaRect(&target.Canvas, Rect(0, 0, 1, 1), RGB(255, 0, 0), 255);
  FillAlphaRect(&target.Canvas, Rect(1, 0, 2, 1), RGB(255, 0, 0), 0);
  FillAlphaRect(&target.Canvas, Rect(2, 0, 3, 1), RGB(255, 0, 0), 0x180);  // the low byte: 128
  EXPECT_EQ(0xFF0000u, target.At(0, 0));
  EXPECT_EQ(0x0000FFu, target.At(1, 0));
  // The expected value comes from the library's own blend of red at 0x80 over blue, so the fill
  // must match that function.
  EXPECT_EQ(PixelAlphaBlendFunc(0x80FF0000, 0xFF0000FF) & 0xFFFFFF, target.At(2, 0));
}

// The glyph's pixels are those the system leaves black when it draws the control itself.
TEST(Drawing, FrameControlGlyphsChangeOnlyTheGlyphsPixels)
{
  // The reference: the same control drawn by the system on a 16×16 bitmap cleared to 0, the same
  // size as the target rectangle below.
  TqvBitmap system;
  system.SetSize(16, 16);
  system.Clear(0);
  RECT area{0, 0, 16, 16};
  DrawFrameControl(system.DC, &area, DFC_SCROLL, DFCS_SCROLLUP);
  // Flushes so the system's drawing is in the bitmap before its pixels are read.
  GdiFlush();

  TTarget target(20, 20);
  target.Clear(RGB(10, 20, 30));
  DrawFrameControlGlyph(&target.Canvas, Rect(2, 2, 18, 18), DFC_SCROLL, DFCS_SCROLLUP, RGB(255, 0, 0));
  int glyph = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Target (x, y) matches reference (x − 2, y − 2). Glyph pixels must be red; every other
      // pixel, including the rest of the control, keeps the background.
      const bool inGlyph = system.GetPixel(x - 2, y - 2) == 0 && x >= 2 && x < 18 && y >= 2 && y < 18;
      ASSERT_EQ(inGlyph ? 0xFF0000u : 0x0A141Eu, target.At(x, y)) << x << "," << y;
      glyph += inGlyph;
    }
  }
  // A few glyph pixels must exist, or an empty glyph would pass the loop.
  EXPECT_GT(glyph, 4);
}

TEST(Drawing, GlyphShadowsAreTheSilhouetteAtAFixedOpacity)
{
  TqvBitmap glyph;
  // One row of four pixels with varied alpha and colour values.
  Fill(glyph, 4, 1, {0xFF123456, 0x007F007F, 0xFF7E017F, 0x80FFFFFF});
  TTarget target(4, 1);
  target.Clear(RGB(0, 0, 255));
  DrawGlyphShadow(&target.Canvas, 0, 0, &glyph, RGB(255, 0, 0));
  // The same shadow is expected under the first pixel, with alpha 0xFF, and the last, with alpha
  // 0x80. The shadow does not follow the pixel's alpha: it is red blended at 0x64 over blue.
  const TqvColor shadow = PixelAlphaBlendFunc(0x64FF0000, 0xFF0000FF) & 0xFFFFFF;
  EXPECT_EQ((std::vector<TqvColor>{shadow, 0x0000FF, 0x0000FF, shadow}), target.Pixels());
  // A null glyph must simply return.
  DrawGlyphShadow(&target.Canvas, 0, 0, nullptr, RGB(255, 0, 0));
}

// A solid icon of the system's small-icon size in one colour, for the icon tests.
HICON MakeIcon(COLORREF Color)
{
  const int size = GetSystemMetrics(SM_CXSMICON);
  HDC screen = GetDC(nullptr);
  // The colour bitmap is made compatible with the screen, and the screen's context is released as
  // soon as it is used.
  HBITMAP color = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, color);
  HBRUSH brush = CreateSolidBrush(Color);
  RECT all{0, 0, size, size};
  ::FillRect(dc, &all, brush);
  DeleteObject(brush);
  // The old object goes back before the context is deleted, so the colour bitmap is no longer
  // selected when the icon is built from it.
  SelectObject(dc, old);
  DeleteDC(dc);
  // An all-zero AND mask makes every icon pixel show its colour.
  std::vector<uint8_t> zeros(size_t(size * size), 0);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, zeros.data());
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  // The icon holds its own copies of both bitmaps, so these can be deleted here.
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

TEST(Drawing, IconsAreCentredAtTheirSizeAndMissingOnesDrawNothing)
{
  const int size = GetSystemMetrics(SM_CXSMICON);
  TTarget target(size + 10, size + 10);
  TIcon icon;
  // An empty TIcon, a null TIcon and a null handle must all draw nothing.
  DrawIcon(&target.Canvas, Rect(0, 0, size + 10, size + 10), &icon);
  DrawIcon(&target.Canvas, Rect(0, 0, size + 10, size + 10), static_cast<TIcon*>(nullptr));
  DrawIcon(target.Dib.DC, Rect(0, 0, size + 10, size + 10), HICON(nullptr));
  EXPECT_EQ(std::vector<TqvColor>(size_t((size + 10) * (size + 10)), White), target.Pixels());

  icon.SetHandle(MakeIcon(RGB(0, 128, 0)));
  // The target is 10 pixels larger than the icon, so the icon sits 5 pixels in on each side. With
  // size 16, it covers x and y from 5 to 20.
  DrawIcon(&target.Canvas, Rect(0, 0, size + 10, size + 10), &icon);
  EXPECT_EQ(White, target.At(4, 4));
  EXPECT_EQ(0x008000u, target.At(5, 5));
  EXPECT_EQ(0x008000u, target.At(size + 4, size + 4));
  EXPECT_EQ(White, target.At(size + 5, size + 5));
}

TEST(Drawing, TextIsMeasuredAndDrawnInTheCanvasFont)
{
  TTarget target(120, 40);
  TCanvas* canvas = &target.Canvas;
  // A negative height asks for that character height in pixels.
  canvas->GetFont()->SetHeight(-16);
  const WideString text(L"Quorvane");
  SIZE size{};
  // The reference size is measured by the system with the canvas font selected, and the old object
  // is restored afterwards.
  const HGDIOBJ old = SelectObject(target.Dib.DC, canvas->GetFont()->GetHandle());
  GetTextExtentPoint32W(target.Dib.DC, text.c_str(), text.Length(), &size);
  SelectObject(target.Dib.DC, old);
  ASSERT_GT(size.cx, 0);
  EXPECT_EQ(size.cx, TextWidth(canvas, text, 0));
  EXPECT_EQ(size.cy, TextHeight(canvas, text));
  // Laid out by the system for the flags, on the ANSI form of the text.
  EXPECT_EQ(size.cx, TextWidth(canvas, text, DT_SINGLELINE));
  EXPECT_EQ(0, TextWidth(canvas, WideString(), DT_SINGLELINE));

  // Shortened with an ellipsis, the caller's text stays as it was.
  TRect r = Rect(0, 0, size.cx / 2, 40);
  EXPECT_EQ(size.cy, DrawText(canvas, text, r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT));
  EXPECT_TRUE(text == L"Quorvane");
  EXPECT_EQ(std::vector<TqvColor>(120 * 40, White), target.Pixels());

  // At (X, Y): in the text's own box, on a transparent background.
  EXPECT_EQ(size.cy, DrawText(canvas, text, 10, 5));
  int inked = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const bool inBox = x >= 10 && x < 10 + size.cx && y >= 5 && y < 5 + size.cy;
      const bool ink = target.At(x, y) != White;
      ASSERT_TRUE(inBox || !ink) << x << "," << y;
      inked += ink;
    }
  }
  EXPECT_GT(inked, 0);
}

// Where the ink of the first character lands: the text is a "W" and blanks.
struct TInk {
  int Count = 0;
  // The box starts inverted at the extreme values, so the first ink pixel sets it exactly. It
  // stays inverted when Count is 0.
  TRect Box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};

// Every pixel unlike Background counts as ink and widens the box, whose right and bottom are
// exclusive.
TInk InkOf(TTarget& Target, TqvColor Background)
{
  TInk ink;
  for (int y = 0; y < Target.Dib.Height; ++y)
    for (int x = 0; x < Target.Dib.Width; ++x)
      if (Target.At(x, y) != Background) {
        ++ink.Count;
        ink.Box = Rect(std::min(ink.Box.Left, x), std::min(ink.Box.Top, y), std::max(ink.Box.Right, x + 1),
                       std::max(ink.Box.Bottom, y + 1));
      }
  return ink;
}

TEST(Drawing, VerticalTextTurnsByTheDirectionInTheCanvasFont)
{
  // One "W" followed by blanks, so all ink comes from the first character and shows where the line
  // starts.
  const WideString text(L"W      ");
  const TRect r = Rect(10, 10, 40, 110);
  TTarget target(50, 120);
  target.Canvas.GetFont()->SetHeight(-20);

  // Clockwise: read from top to bottom, the first character at the top.
  const int height = DrawVerticalText(&target.Canvas, text, r, 0, true);
  EXPECT_EQ(TextHeight(&target.Canvas, text), height);
  const TInk down = InkOf(target, White);
  ASSERT_GT(down.Count, 0);
  EXPECT_TRUE(RectInRect(down.Box, r));
  // Clockwise, the ink lies within 40 pixels of the rectangle's top.
  EXPECT_LT(down.Box.Bottom, r.Top + 40);
  EXPECT_GT(down.Box.Left, r.Left + 5);  // the line's top faces right
  // In the default window-text colour.
  bool black = false;
  // With no TextColor given, some ink is black.
  for (int y = down.Box.Top; y < down.Box.Bottom; ++y)
    for (int x = down.Box.Left; x < down.Box.Right; ++x) black |= target.At(x, y) == 0;
  EXPECT_TRUE(black);

  // Anticlockwise: read from bottom to top, the first character at the bottom; in TextColor.
  target.Clear(RGB(255, 255, 255));
  // Anticlockwise and in red: the ink lies within 40 pixels of the bottom and away from the right
  // edge.
  DrawVerticalText(&target.Canvas, text, r, 0, false, RGB(255, 0, 0));
  const TInk up = InkOf(target, White);
  ASSERT_GT(up.Count, 0);
  EXPECT_TRUE(RectInRect(up.Box, r));
  EXPECT_GT(up.Box.Top, r.Bottom - 40);
  EXPECT_LT(up.Box.Right, r.Right - 5);
  bool red = false;
  for (int y = up.Box.Top; y < up.Box.Bottom; ++y)
    for (int x = up.Box.Left; x < up.Box.Right; ++x) red |= target.At(x, y) == 0xFF0000;
  EXPECT_TRUE(red);

  // The canvas's font decides the size.
  target.Clear(RGB(255, 255, 255));
  // A smaller canvas font gives a shorter ink box than the −20 run.
  target.Canvas.GetFont()->SetHeight(-10);
  DrawVerticalText(&target.Canvas, text, r, 0, true);
  EXPECT_LT(RectHeight(InkOf(target, White).Box), RectHeight(down.Box));

  target.Clear(RGB(255, 255, 255));
  // A zero-width rectangle returns 0 and draws nothing.
  EXPECT_EQ(0, DrawVerticalText(&target.Canvas, text, Rect(10, 10, 10, 110), 0, true));
  EXPECT_EQ(0, InkOf(target, White).Count);
}

// Every helper, a thousand times over: the system objects they make are all given back.
TEST(Drawing, RepeatedCallsKeepTheSystemObjectsLevel)
{
  TTarget target(16, 16);
  TCanvas* canvas = &target.Canvas;
  TIcon icon;
  icon.SetHandle(MakeIcon(RGB(1, 2, 3)));
  TqvBitmap glyph;
  Fill(glyph, 2, 2, {0xFF000000, 0, 0xFF000000, 0});
  const TPoint triangle[] = {{0, 0}, {9, 0}, {0, 9}};
  const TRect r = Rect(1, 1, 12, 12);
  // One call of each helper, with the canvas, icon and glyph shared by all of them.
  const std::function<void()> helpers[] = {
      [&] { DrawEdge(canvas, r, 1, 2); },
      [&] { DrawRect(canvas, r, 3); },
      [&] { DrawFocusRect(canvas, r, 3); },
      [&] { FillRect(canvas, r, 4); },
      [&] { FillRect(target.Dib.DC, 1, 1, 5, 5, 4); },
      [&] { FillEllipse(canvas, r, 5); },
      [&] { DrawRoundRect(canvas, r, 3, 6); },
      [&] { FillRoundRect(canvas, r, 3, 7); },
      [&] { DrawPolygon(canvas, triangle, 8); },
      [&] { FillPolygon(canvas, triangle, 9); },
      [&] { LineTo(canvas, 9, 9, 10); },
      [&] { FillGradientRect(canvas, r, 0, 0xFFFFFF, true); },
      [&] { FillRadialGradientRect(canvas, r, 0, 0xFFFFFF, Point(30, 70)); },
      [&] { FillHalftoneRect(canvas, r, 0, 0xFFFFFF); },
      [&] { FillHalftonePolygon(canvas, triangle, 0, 0xFFFFFF); },
      [&] { FillAlphaRect(canvas, r, 0xFF, 99); },
      [&] { DrawFrameControlGlyph(canvas, r, DFC_SCROLL, DFCS_SCROLLUP, 0xFF); },
      [&] { DrawGlyphShadow(canvas, 2, 2, &glyph, 0xFF00); },
      [&] { DrawIcon(canvas, r, &icon); },
      [&] { TextWidth(canvas, L"text", DT_SINGLELINE); },
      [&] { DrawText(canvas, L"text", 1, 1); },
      [&] { DrawVerticalText(canvas, L"text", r, 0, true); },
  };
  for (const auto& helper : helpers) {
    helper();  // the first call may leave the canvas holding its pen and brush
    // The object count after a first call is the baseline, so anything the canvas keeps from that
    // call is not counted.
    const int before = LiveGdiObjects();
    // Leaking even one object per call would show as a difference of at least 1000.
    for (int i = 0; i < 1000; ++i) helper();
    // The helper's index in the list, for the failure message.
    EXPECT_EQ(before, LiveGdiObjects()) << "helper " << (&helper - helpers);
  }
}

// The bitmap's own figures

TEST(BitmapFigures, DrawnPixelsBecomeOpaqueAndTheOthersKeepTheirAlpha)
{
  TqvBitmap bitmap;
  Fill(bitmap, 6, 6, std::vector<TqvColor>(36, 0x10203040));
  // The colour's alpha is 0x80, yet drawn pixels come out opaque. Undrawn pixels keep alpha 0x10.
  bitmap.FillEllipse(Rect(0, 0, 6, 6), 0x80FF0000);
  EXPECT_EQ(0xFFFF0000u, bitmap.GetPixel(3, 3));
  EXPECT_EQ(0x10203040u, bitmap.GetPixel(0, 0));

  // The outline reaches both the first and the last pixel.
  bitmap.DrawRect(Rect(0, 0, 6, 6), 0xFF00FF00);
  EXPECT_EQ(0xFF00FF00u, bitmap.GetPixel(0, 0));
  EXPECT_EQ(0xFF00FF00u, bitmap.GetPixel(5, 5));

  bitmap.MoveTo(0, 2);
  bitmap.LineTo(3, 2, 0xFF0000FF);
  EXPECT_EQ(0xFF0000FFu, bitmap.GetPixel(2, 2));

  TqvBitmap bevel;
  Fill(bevel, 6, 6, std::vector<TqvColor>(36, 0));
  // A raised bevel two pixels wide on base 0x80: the top-left rings come out 0xC0 and the
  // bottom-right rings 0x40. The inside at (2, 2) is untouched. The sunken form swaps the two
  // shades.
  bevel.DrawBevel(Rect(0, 0, 6, 6), 0xFF808080, 2, true);
  EXPECT_EQ(0xFFC0C0C0u, bevel.GetPixel(0, 0));
  EXPECT_EQ(0xFFC0C0C0u, bevel.GetPixel(1, 1));
  EXPECT_EQ(0xFF404040u, bevel.GetPixel(5, 5));
  EXPECT_EQ(0xFF404040u, bevel.GetPixel(4, 4));
  EXPECT_EQ(0u, bevel.GetPixel(2, 2));
  bevel.DrawBevel(Rect(0, 0, 6, 6), 0xFF808080, 1, false);
  EXPECT_EQ(0xFF404040u, bevel.GetPixel(0, 0));

  TqvBitmap empty;
  // On a bitmap with no size, the gradient does nothing and the text calls return 0.
  empty.FillGradientRect(Rect(0, 0, 4, 4), 0, 0xFFFFFFFF, false);
  EXPECT_EQ(0, empty.TextWidth(L"text", 0));
  EXPECT_EQ(0, empty.DrawText(L"text", 0, 0));
}

// Text: its pixels opaque in the colour asked for, the others as they were.
TEST(BitmapFigures, TextIsDrawnOpaqueInItsColour)
{
  // Run once horizontal and once vertical.
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TqvBitmap bitmap;
    Fill(bitmap, 60, 60, std::vector<TqvColor>(3600, 0x00000000));
    bitmap.GetCanvas()->GetFont()->SetHeight(-24);
    // Both forms return the text's height, as TextHeight gives it.
    const int height = vertical ? bitmap.DrawVerticalText(L"HH", Rect(0, 0, 60, 60), 0x800000FF, true)
                                : bitmap.DrawText(L"HH", Rect(0, 0, 60, 60), 0x800000FF);
    EXPECT_EQ(bitmap.TextHeight(L"HH"), height);
    int blue = 0;
    for (const TqvColor p : PixelsOf(bitmap)) {
      // Every pixel is either untouched, still 0, or fully opaque, edge pixels included, though
      // the colour asked for has alpha 0x80.
      ASSERT_TRUE(p == 0 || p >> 24 == 0xFF) << std::hex << p;
      blue += p == 0xFF0000FF;
    }
    // More than 20 pixels carry exactly the colour asked for, made opaque.
    EXPECT_GT(blue, 20);
  }
}

}  // namespace
