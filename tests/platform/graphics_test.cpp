// The platform's graphics: bitmaps (formats, scan lines, the file format), canvases, pictures, the
// clipboard and the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Clipbrd.h"
#include "platform/DibSections.h"
#include "platform/Graphics.h"
#include "platform/Lists.h"
#include "platform/Screen.h"
#include "platform/Streams.h"

namespace {

// Reads a scan line as 32-bit values, so it only makes sense for bitmaps in pf32bit format.
uint32_t PixelAt(TBitmap& Bitmap, int X, int Y)
{
  return static_cast<const uint32_t*>(Bitmap.GetScanLine(Y))[X];
}

TEST(PlatformBitmap, FormatsAndHandleTypesFollowEachOther)
{
  TBitmap bitmap;
  // A new bitmap is empty. Setting a size alone gives a device-dependent bitmap whose format is
  // pfDevice.
  EXPECT_TRUE(bitmap.Empty());
  bitmap.SetSize(3, 2);
  EXPECT_EQ(bmDDB, bitmap.GetHandleType());
  EXPECT_EQ(pfDevice, bitmap.GetPixelFormat());
  // Every explicit pixel format turns the bitmap into a DIB and keeps its size. Switching back to
  // a DDB reports pfDevice again.
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    bitmap.SetPixelFormat(format);
    EXPECT_EQ(format, bitmap.GetPixelFormat());
    EXPECT_EQ(bmDIB, bitmap.GetHandleType());
    EXPECT_EQ(3, bitmap.GetWidth());
  }
  bitmap.SetHandleType(bmDDB);
  EXPECT_EQ(pfDevice, bitmap.GetPixelFormat());
  EXPECT_THROW(bitmap.SetPixelFormat(pfCustom), EInvalidGraphic);
  // With the height at 2, row 2 is out of range and throws instead of returning memory past the
  // image.
  EXPECT_THROW(bitmap.GetScanLine(2), EInvalidGraphicOperation);
}

TEST(PlatformBitmap, ScanLinesRunTopDownAndResizingKeepsTheSharedPixels)
{
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(2, 2);
  SetPixelV(bitmap.GetCanvas()->GetHandle(), 1, 0, RGB(1, 2, 3));
  // Flushes queued GDI drawing so the pixel set through the canvas is in memory before the scan
  // line is read.
  GdiFlush();
  // The 32-bit value holds blue in its low byte, so RGB(1, 2, 3) reads as 0x010203.
  EXPECT_EQ(0x010203u, PixelAt(bitmap, 1, 0) & 0xFFFFFF);
  static_cast<uint32_t*>(bitmap.GetScanLine(1))[0] = 0x80445566;

  // Growing the bitmap keeps the pixels that the old and new sizes share, at the same coordinates.
  // The new column and row are zero.
  bitmap.SetSize(3, 3);
  EXPECT_EQ(0x010203u, PixelAt(bitmap, 1, 0) & 0xFFFFFF);
  EXPECT_EQ(0x445566u, PixelAt(bitmap, 0, 1) & 0xFFFFFF);
  EXPECT_EQ(0u, PixelAt(bitmap, 2, 2));
  // The canvas follows the new image.
  EXPECT_EQ(RGB(1, 2, 3), GetPixel(bitmap.GetCanvas()->GetHandle(), 1, 0));
}

TEST(PlatformBitmap, StreamsRoundTripEveryFormat)
{
  // Each format is saved to and loaded from a stream. The pixels at two corners and one in the
  // middle must survive, white and black, whatever the depth.
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
    SCOPED_TRACE(int(format));
    TBitmap source;
    source.SetPixelFormat(format);
    source.SetSize(5, 3);
    SetPixelV(source.GetCanvas()->GetHandle(), 4, 0, RGB(255, 255, 255));
    SetPixelV(source.GetCanvas()->GetHandle(), 0, 2, RGB(255, 255, 255));
    TMemoryStream stream;
    source.SaveToStream(stream);
    // Saved data starts with the bitmap file signature, and the stream is rewound before loading.
    EXPECT_EQ('B', static_cast<const char*>(stream.Memory())[0]);
    stream.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(5, loaded.GetWidth());
    EXPECT_EQ(3, loaded.GetHeight());
    const HDC dc = loaded.GetCanvas()->GetHandle();
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 4, 0));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 0, 2));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 1, 1));
  }
}

TEST(PlatformBitmap, TopDownFilesAndDamagedFiles)
{
  // A 1 x 2 top-down 32-bit file: the first row in the file is the top.
  const uint8_t topDown[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                    // file header
                             40, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 32, 0,     // size, planes, bits
                             0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  TMemoryStream stream;
  stream.WriteBuffer(topDown, sizeof topDown);
  stream.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(0x44332211u, PixelAt(bitmap, 0, 0));
  EXPECT_EQ(0x88776655u, PixelAt(bitmap, 0, 1));

  struct Damage {
    const char* What;
    size_t Offset;
    uint8_t Value;
    size_t Length;
  };
  // Each entry damages one byte of a copy of the valid file, or shortens the copy. Every load must
  // throw and leave the target bitmap empty.
  const Damage damages[] = {
      {"signature", 0, 'X', sizeof topDown},        {"pixels cut short", 0, 'B', sizeof topDown - 1},
      {"bits per pixel", 28, 7, sizeof topDown},    {"huge width", 21, 0x40, sizeof topDown},
      {"bits offset past the end", 11, 1, sizeof topDown}, {"compression", 30, 1, sizeof topDown},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.What);
    uint8_t copy[sizeof topDown];
    std::memcpy(copy, topDown, sizeof topDown);
    copy[d.Offset] = d.Value;
    // Byte 2 of each copy is set to the length actually written, so the cut-short case still
    // agrees with its own length there.
    copy[2] = uint8_t(d.Length);
    TMemoryStream damaged;
    damaged.WriteBuffer(copy, int32_t(d.Length));
    damaged.SetPosition(0);
    TBitmap target;
    EXPECT_THROW(target.LoadFromStream(damaged), Exception);
    EXPECT_TRUE(target.Empty());
  }
}

// A section two pixels wide whose rows run top-down or bottom-up in memory; the first byte of the
// row that shows picture row y is y + 1.
HBITMAP NumberedSection(int Height, bool TopDown, int BitCount = 32)
{
  // The zeroed colour table gives 8-bit sections an all-black palette. Only the first byte of each
  // row is written.
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[256];
  } info{};
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = 2;
  // A negative height makes the section top-down, so memory row 0 is picture row 0. A positive
  // height stores the bottom picture row first.
  info.Header.biHeight = TopDown ? -Height : Height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = WORD(BitCount);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  // Rows are padded to whole 4-byte words. Two pixels at 32 bits need (64 + 31) / 32 * 4 = 8 bytes
  // per row, and at 8 bits (16 + 31) / 32 * 4 = 4 bytes.
  const size_t stride = size_t((2 * BitCount + 31) / 32 * 4);
  for (int y = 0; y < Height; ++y)
    static_cast<uint8_t*>(bits)[size_t(TopDown ? y : Height - 1 - y) * stride] = uint8_t(y + 1);
  return section;
}

TEST(PlatformBitmap, ScanLinesAndCopiesFollowTheRowOrderOfAForeignSection)
{
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    TBitmap bitmap;
    // The bitmap takes over a section it did not create. Scan lines, a copy made by Assign and the
    // copy's canvas must all agree on which row is on top.
    bitmap.SetHandle(NumberedSection(3, topDown));
    TBitmap copy;
    copy.Assign(&bitmap);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(uint32_t(y + 1), PixelAt(bitmap, 0, y)) << y;
      EXPECT_EQ(uint32_t(y + 1), PixelAt(copy, 0, y)) << y;
      // At 32 bits the marker byte is the blue channel, so row y reads as RGB(0, 0, y + 1).
      EXPECT_EQ(RGB(0, 0, y + 1), GetPixel(copy.GetCanvas()->GetHandle(), 0, y)) << y;
    }
  }
}

// Whatever the context's mapping, mirroring and clipping, and whatever the depth; the context keeps
// its state and the pixels stay as they were.
TEST(PlatformDibSections, TheRowOrderIsFoundByLookingAndDisturbsNothing)
{
  struct State {
    const char* What;
    void (*Apply)(HDC);
  };
  const State states[] = {
      {"plain", [](HDC) {}},
      {"window origin", [](HDC dc) { SetWindowOrgEx(dc, 5, 7, nullptr); }},
      {"clipped away from (0, 0)", [](HDC dc) { IntersectClipRect(dc, 1, 1, 2, 2); }},
      {"mirrored", [](HDC dc) { SetLayout(dc, LAYOUT_RTL); }},
  };
  for (int bitCount : {8, 32}) {
    for (bool topDown : {true, false}) {
      for (const State& state : states) {
        SCOPED_TRACE(testing::Message() << bitCount << " bits, " << (topDown ? "top-down, " : "bottom-up, ")
                                        << state.What);
        HBITMAP section = NumberedSection(4, topDown, bitCount);
        DIBSECTION description;
        ASSERT_EQ(int(sizeof description), GetObjectA(section, sizeof description, &description));
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, section);
        state.Apply(dc);
        const auto* bits = static_cast<const uint8_t*>(description.dsBm.bmBits);
        // Keeps the four rows' bytes so the test can check that detecting the row order wrote
        // nothing into the section.
        const std::vector<uint8_t> before(bits, bits + description.dsBm.bmWidthBytes * 4);
        POINT origin{};

        EXPECT_EQ(topDown, FirstRowIsTop(dc, description));
        EXPECT_EQ(before, std::vector<uint8_t>(bits, bits + description.dsBm.bmWidthBytes * 4));
        GetWindowOrgEx(dc, &origin);
        // The context's window origin and layout must come back as each state set them: 5 after
        // the origin change, and right-to-left after mirroring.
        EXPECT_EQ(std::string(state.What) == "window origin" ? 5 : 0, origin.x);
        EXPECT_EQ(std::string(state.What) == "mirrored" ? DWORD(LAYOUT_RTL) : 0u, GetLayout(dc));

        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(section);
      }
    }
  }
}

TEST(PlatformBitmap, AssignCopiesPixelsAndPalette)
{
  TBitmap source;
  source.SetPixelFormat(pf8bit);
  source.SetSize(2, 1);
  // LOGPALETTE already holds one entry, so the buffer adds room for exactly one more, making the
  // two entries declared below.
  alignas(LOGPALETTE) uint8_t buffer[sizeof(LOGPALETTE) + sizeof(PALETTEENTRY)]{};
  auto* logical = reinterpret_cast<LOGPALETTE*>(buffer);
  logical->palVersion = 0x300;
  logical->palNumEntries = 2;
  logical->palPalEntry[0] = {10, 20, 30, 0};
  logical->palPalEntry[1] = {40, 50, 60, 0};
  source.SetPalette(CreatePalette(logical));
  // Pixel 1 gets palette index 1 and pixel 0 keeps index 0. The copy must show them as the second
  // and first palette colours.
  static_cast<uint8_t*>(source.GetScanLine(0))[1] = 1;

  TBitmap copy;
  copy.Assign(&source);
  EXPECT_EQ(pf8bit, copy.GetPixelFormat());
  EXPECT_NE(nullptr, copy.GetPalette());
  // The copy gets its own palette handle, not the source's, so freeing one leaves the other
  // intact.
  EXPECT_NE(source.GetPalette(), copy.GetPalette());
  EXPECT_EQ(RGB(40, 50, 60), GetPixel(copy.GetCanvas()->GetHandle(), 1, 0));
  EXPECT_EQ(RGB(10, 20, 30), GetPixel(copy.GetCanvas()->GetHandle(), 0, 0));

  // Assigning nullptr empties the copy.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
}

TEST(PlatformCanvas, FiguresUseThePenAndBrushAndLeaveTheContextAsFound)
{
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(6, 6);
  TCanvas canvas;
  // A canvas with no device context throws when asked for one, instead of returning a null handle.
  EXPECT_THROW(canvas.GetHandle(), EInvalidOperation);
  const HDC dc = bitmap.GetCanvas()->GetHandle();
  canvas.SetHandle(dc);
  const HGDIOBJ brushBefore = GetCurrentObject(dc, OBJ_BRUSH);
  canvas.GetBrush()->SetColor(RGB(0, 0, 200));
  canvas.GetPen()->SetColor(RGB(200, 0, 0));
  canvas.Rectangle(1, 1, 5, 5);
  EXPECT_EQ(RGB(200, 0, 0), GetPixel(dc, 1, 1));
  EXPECT_EQ(RGB(0, 0, 200), GetPixel(dc, 2, 2));
  // Rectangle excludes its right and bottom edges, so 5,5 keeps the bitmap's initial black.
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 5, 5));
  // After drawing, the canvas has put the context's original brush back.
  EXPECT_EQ(brushBefore, GetCurrentObject(dc, OBJ_BRUSH));

  TBitmap small;
  small.SetPixelFormat(pf24bit);
  small.SetSize(1, 1);
  SetPixelV(small.GetCanvas()->GetHandle(), 0, 0, RGB(9, 9, 9));
  // The single pixel is stretched over columns 0 and 1 for all six rows, so 1,5 is covered. Draw
  // then places it unscaled at 5,5.
  canvas.StretchDraw(Rect(0, 0, 2, 6), &small);
  canvas.Draw(5, 5, &small);
  EXPECT_EQ(RGB(9, 9, 9), GetPixel(dc, 1, 5));
  EXPECT_EQ(RGB(9, 9, 9), GetPixel(dc, 5, 5));
  EXPECT_EQ(RGB(0, 0, 200), GetPixel(dc, 2, 2));
}

TEST(PlatformCanvas, LinesFiguresAndTheStylesOfPensAndBrushes)
{
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(12, 12);
  TCanvas* canvas = bitmap.GetCanvas();
  const HDC dc = canvas->GetHandle();
  const COLORREF white = RGB(255, 255, 255);
  PatBlt(dc, 0, 0, 12, 12, WHITENESS);

  // A line stops one pixel short of its end, which becomes the pen position.
  canvas->GetPen()->SetColor(RGB(200, 0, 0));
  canvas->MoveTo(0, 0);
  canvas->LineTo(4, 0);
  canvas->LineTo(4, 3);
  // The first line reaches x 3 only, and the second starts at the pen position 4,0 and ends at y
  // 2, so 4,3 stays white.
  EXPECT_EQ(RGB(200, 0, 0), GetPixel(dc, 3, 0));
  EXPECT_EQ(RGB(200, 0, 0), GetPixel(dc, 4, 2));
  EXPECT_EQ(white, GetPixel(dc, 4, 3));

  // A clear pen and a clear brush draw nothing; a clear pen leaves the fill.
  canvas->GetPen()->SetStyle(psClear);
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->Rectangle(0, 4, 12, 12);
  canvas->Ellipse(0, 4, 12, 12);
  EXPECT_EQ(white, GetPixel(dc, 0, 4));
  EXPECT_EQ(white, GetPixel(dc, 6, 8));
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(RGB(0, 0, 200));
  canvas->RoundRect(0, 4, 12, 12, 4, 4);
  EXPECT_EQ(RGB(0, 0, 200), GetPixel(dc, 1, 5));
  // With a clear pen, RoundRect fills only its interior, and the corner pixel at 0,4 lies outside
  // the rounding.
  EXPECT_EQ(white, GetPixel(dc, 0, 4));  // cut off by the rounded corner

  canvas->GetPen()->SetStyle(psSolid);
  canvas->GetBrush()->SetColor(RGB(0, 200, 0));
  const TPoint triangle[] = {{6, 4}, {11, 11}, {1, 11}};
  canvas->Polygon(triangle);
  EXPECT_EQ(RGB(0, 200, 0), GetPixel(dc, 6, 9));
  // The solid pen outlines the triangle in red at its apex 6,4. The fill uses the green brush.
  EXPECT_EQ(RGB(200, 0, 0), GetPixel(dc, 6, 4));

  // A hatched brush paints some pixels in its colour and leaves the rest.
  PatBlt(dc, 0, 0, 12, 12, WHITENESS);
  canvas->GetBrush()->SetStyle(bsCross);
  canvas->FillRect(Rect(0, 0, 12, 12));
  int hatched = 0;
  // Counts the row-5 pixels painted in the brush colour; a cross hatch paints some of them, not
  // all.
  for (int x = 0; x < 12; ++x) hatched += GetPixel(dc, x, 5) == RGB(0, 200, 0);
  EXPECT_GT(hatched, 0);
  EXPECT_LT(hatched, 12);

  // A pattern takes the place of the style until it is dropped.
  canvas->GetBrush()->SetStyle(bsSolid);
  TBitmap pattern;
  pattern.SetSize(8, 8);
  PatBlt(pattern.GetCanvas()->GetHandle(), 0, 0, 8, 8, WHITENESS);
  SetPixelV(pattern.GetCanvas()->GetHandle(), 1, 0, RGB(9, 9, 9));
  canvas->GetBrush()->SetBitmap(&pattern);
  canvas->FillRect(Rect(0, 0, 12, 12));
  EXPECT_EQ(RGB(9, 9, 9), GetPixel(dc, 1, 0));
  // The 8 by 8 pattern repeats, so its marked pixel at 1,0 appears again at 1 + 8 = 9, 0 + 8 = 8.
  EXPECT_EQ(RGB(9, 9, 9), GetPixel(dc, 9, 8));
  EXPECT_EQ(white, GetPixel(dc, 2, 0));
  canvas->GetBrush()->SetBitmap(nullptr);
  canvas->FillRect(Rect(0, 0, 12, 12));
  // Dropping the pattern brings back the solid style and the green colour set earlier.
  EXPECT_EQ(RGB(0, 200, 0), GetPixel(dc, 0, 0));

  // The focus outline is dotted and inverts: drawn twice, it is gone.
  PatBlt(dc, 0, 0, 12, 12, WHITENESS);
  auto dotsOnTop = [dc, white] {
    int dots = 0;
    for (int x = 2; x < 10; ++x) dots += GetPixel(dc, x, 2) != white;
    return dots;
  };
  canvas->DrawFocusRect(Rect(2, 2, 10, 10));
  // The dotted outline marks every other pixel in columns 2 to 9 of the top edge, so 4 of the 8
  // differ from white.
  EXPECT_EQ(4, dotsOnTop());
  EXPECT_EQ(white, GetPixel(dc, 5, 5));
  canvas->DrawFocusRect(Rect(2, 2, 10, 10));
  EXPECT_EQ(0, dotsOnTop());
}

TEST(PlatformIcon, OwnsItsHandleUntilItGivesItUp)
{
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = CreateBitmap(16, 16, 1, 1, nullptr);
  info.hbmColor = CreateBitmap(16, 16, 1, 32, nullptr);
  auto make = [&info] { return CreateIconIndirect(&info); };
  ICONINFO probe{};
  // GetIconInfo fails on a destroyed icon. When it succeeds, it creates copies of the two bitmaps,
  // which are deleted at once.
  auto alive = [&probe](HICON icon) {
    const bool found = GetIconInfo(icon, &probe) != 0;
    if (found) {
      DeleteObject(probe.hbmMask);
      DeleteObject(probe.hbmColor);
    }
    return found;
  };

  const HICON kept = make();
  HICON freed = make();
  {
    TIcon icon;
    EXPECT_TRUE(icon.Empty());
    icon.SetHandle(freed);
    EXPECT_EQ(freed, icon.GetHandle());
    // Replacing the handle destroys the icon held before.
    icon.SetHandle(kept);
    EXPECT_FALSE(alive(freed));
    // ReleaseHandle gives the icon back without destroying it and leaves the object empty.
    EXPECT_EQ(kept, icon.ReleaseHandle());
    EXPECT_TRUE(icon.Empty());
    freed = make();
    icon.SetHandle(freed);
  }
  // The destructor destroys the icon still held, but not the one given up earlier.
  EXPECT_FALSE(alive(freed));
  EXPECT_TRUE(alive(kept));
  DestroyIcon(kept);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
}

TEST(PlatformPalette, TheSystemPaletteHoldsTheSixteenStandardColours)
{
  HPALETTE palette = CreateSystemPalette16();
  PALETTEENTRY entries[16]{};
  // All sixteen entries must be readable. The checks below look at only three of them.
  ASSERT_EQ(16u, GetPaletteEntries(palette, 0, 16, entries));
  EXPECT_EQ(0, entries[0].peRed + entries[0].peGreen + entries[0].peBlue);
  EXPECT_EQ(255, entries[9].peRed);
  EXPECT_EQ(0, entries[9].peGreen);
  EXPECT_EQ(255 * 3, entries[15].peRed + entries[15].peGreen + entries[15].peBlue);
  DeleteObject(palette);
}

TEST(PlatformPicture, HoldsCopiesOfGraphics)
{
  TBitmap bitmap;
  bitmap.SetSize(4, 3);
  TPicture picture;
  EXPECT_EQ(0, picture.GetWidth());
  picture.Assign(&bitmap);
  ASSERT_NE(nullptr, picture.GetGraphic());
  // Assign stores a copy, not the caller's bitmap.
  EXPECT_NE(static_cast<TGraphic*>(&bitmap), picture.GetGraphic());
  EXPECT_EQ(4, picture.GetWidth());

  TPicture other;
  other.Assign(&picture);
  EXPECT_EQ(3, other.GetHeight());
  TBitmap back;
  back.Assign(&other);
  EXPECT_EQ(4, back.GetWidth());

  TPicture empty;
  // Asking an empty picture for its bitmap creates one, and that bitmap becomes the picture's
  // graphic.
  EXPECT_EQ(0, empty.GetBitmap()->GetWidth());
  EXPECT_EQ(empty.GetBitmap(), empty.GetGraphic());
}

TEST(PlatformClipboard, TakesABitmapInBothForms)
{
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(2, 2);
  SetPixelV(bitmap.GetCanvas()->GetHandle(), 0, 0, RGB(7, 8, 9));
  // One bitmap assignment places both the device-independent and device-dependent forms on the
  // clipboard.
  Clipboard()->Assign(&bitmap);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));

  ASSERT_TRUE(OpenClipboard(nullptr));
  HBITMAP placed = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, placed);
  EXPECT_EQ(RGB(7, 8, 9), GetPixel(dc, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  CloseClipboard();

  TStringList notAGraphic;
  // Assigning something that is not a graphic throws EConvertError.
  EXPECT_THROW(Clipboard()->Assign(&notAGraphic), EConvertError);
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_DIB));
}

TEST(PlatformScreen, ReportsTheSystemMetrics)
{
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), Screen()->GetWidth());
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), Screen()->GetHeight());
  EXPECT_GT(Screen()->GetWidth(), 0);
}

}  // namespace

namespace {

class TChangeCount : public TObject {
public:
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

TEST(PlatformPicture, ChangesOfItsBitmapInPlaceAreAnnouncedOncePerOperation)
{
  TPicture picture;
  TChangeCount changes;
  picture.OnChange = Bind<&TChangeCount::Changed>(&changes);
  TBitmap* bitmap = picture.GetBitmap();
  // The first GetBitmap on an empty picture creates the bitmap, which counts as one change.
  EXPECT_EQ(1, changes.Count);
  bitmap->SetSize(4, 3);
  // Setting the same size again announces nothing, so two size calls give only one further change.
  bitmap->SetSize(4, 3);
  EXPECT_EQ(2, changes.Count);
  bitmap->SetPixelFormat(pf32bit);
  EXPECT_EQ(3, changes.Count);
  // An assignment sets a palette and a handle: one change.
  TBitmap other;
  other.SetPixelFormat(pf8bit);
  other.SetSize(2, 2);
  bitmap->Assign(&other);
  EXPECT_EQ(4, changes.Count);
  EXPECT_EQ(2, picture.GetWidth());
  // A graphic the picture let go of is no longer heard.
  TBitmap replacement;
  // Replacing the graphic is one more change. Assign here copies a palette and a handle but counts
  // once.
  picture.SetGraphic(&replacement);
  EXPECT_EQ(5, changes.Count);
}

}  // namespace
