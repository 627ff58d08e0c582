// TqvBitmap: the pixel store and its errors, the live-bitmap list, scans, pixel access, the stream
// record, copies to and from the platform's graphics, resources, and the release of system objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "graphics/Qv_bitmap.h"
#include "graphics/Qv_library.h"
#include "graphics/utils/Processor.h"
#include "platform/Clipbrd.h"
#include "platform/Graphics.h"
#include "platform/Lists.h"
#include "platform/Streams.h"
#include "tests/graphics/bitmap/support.h"

namespace {

// The store

TEST(BitmapStore, NewBitmapIsEmptyWithATopDownHeader)
{
  // A bitmap made by the default constructor has no pixel store and no DC, yet its header is
  // already set up: 40 is the byte size of a BITMAPINFOHEADER, and pixels are 32 bits.
  TqvBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(nullptr, bitmap.Bits);
  EXPECT_EQ(nullptr, bitmap.DC);
  EXPECT_EQ(40u, bitmap.BitmapInfo.bmiHeader.biSize);
  EXPECT_EQ(32, bitmap.BitmapInfo.bmiHeader.biBitCount);

  // A negative width is taken by its magnitude, so -10 gives a width of 10. The header keeps the
  // height negated (5 becomes -5), which is the Windows sign for a DIB whose rows run top-down.
  bitmap.SetSize(-10, 5);
  EXPECT_EQ(10, bitmap.Width);
  EXPECT_EQ(5, bitmap.Height);
  EXPECT_EQ(-5, bitmap.BitmapInfo.bmiHeader.biHeight);
  // Row 0 is at Bits, which the system's drawing must agree with: the rows are top first.
  bitmap.Clear(0);
  // The pixel is written through GDI on the bitmap's DC. GdiFlush is called because GDI may batch
  // the write, and reading Bits before the flush could miss it. RGB(1,2,3) puts red in the low
  // byte, but a DIB pixel holds red in bits 16 to 23, so the pixel reads back as 0x010203. Its
  // alpha byte is masked off because GDI leaves it undefined.
  SetPixelV(bitmap.DC, 3, 0, RGB(1, 2, 3));
  GdiFlush();
  EXPECT_EQ(0x010203u, bitmap.GetPixel(3, 0) & 0xFFFFFF);
}

// A zero in either dimension is a no-op. So is the current size, given with or without signs,
// since {-4,-3} is taken as 4 x 3. In every such case the DC and the first pixel stay the same.
TEST(BitmapStore, ZeroAndUnchangedSizesKeepTheImage)
{
  TqvBitmap bitmap;
  FillNumbered(bitmap, 4, 3);
  const HDC dc = bitmap.DC;
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {4, 3}, {-4, -3}}) {
    bitmap.SetSize(w, h);
    EXPECT_EQ(4, bitmap.Width);
    EXPECT_EQ(dc, bitmap.DC);
    EXPECT_EQ(0xFF000001u, bitmap.Bits[0]);
  }
  // Only a real change of size replaces the store.
  bitmap.SetSize(5, 3);
  EXPECT_NE(nullptr, bitmap.Bits);
  EXPECT_EQ(5, bitmap.Width);
}

// For example, 23000 x 23000 x 4 bytes is 2,116,000,000. That is just under 2^31, so the byte
// count does not overflow and only the allocation itself can fail.
TEST(BitmapStore, SizesBeyondTheSystemRaiseAndLeaveNoStore)
{
  struct Case {
    int32_t Width, Height;
  };
  // Byte counts past 32 bits, past 2 GB, past the sign bit of 64 bits, and one the 32-bit address
  // space cannot hold.
  for (const Case c : {Case{70000, 70000}, Case{INT32_MIN, 2}, Case{40000, 14000}, Case{0x60000000, 0x60000000},
                       Case{23000, 23000}}) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
    TqvBitmap bitmap;
    // The bitmap starts with an 8 x 8 store and a canvas, so the failure path also has to drop the
    // canvas's handle.
    bitmap.SetSize(8, 8);
    bitmap.GetCanvas();
    try {
      bitmap.SetSize(c.Width, c.Height);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ("Can't allocate the DIB handle", e.what());
    }
    // After the failure the store, bits and DC are gone, but Width still holds the old 8. Nothing
    // is registered under DC 0, and pixel reads fall outside the image and give 0.
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(nullptr, bitmap.Bits);
    EXPECT_EQ(nullptr, bitmap.DC);
    EXPECT_EQ(8, bitmap.Width);
    EXPECT_FALSE(bitmap.Canvas->HandleAllocated());
    EXPECT_EQ(nullptr, FindBitmapByDC(nullptr));
    EXPECT_EQ(0u, bitmap.GetPixel(0, 0));

    // A failed bitmap gets a store again, at its old size too.
    bitmap.SetSize(8, 8);
    EXPECT_FALSE(bitmap.Empty());
    EXPECT_EQ(bitmap.DC, bitmap.Canvas->GetHandle());
  }
}

TEST(BitmapStore, FindBitmapByDCFollowsResizeAndDestruction)
{
  auto bitmap = std::make_unique<TqvBitmap>();
  TqvBitmap other;
  other.SetSize(2, 2);
  EXPECT_EQ(nullptr, FindBitmapByDC(bitmap->DC));  // no DC yet: 0 is nobody's
  bitmap->SetSize(4, 4);
  const HDC first = bitmap->DC;
  EXPECT_EQ(bitmap.get(), FindBitmapByDC(first));
  EXPECT_EQ(&other, FindBitmapByDC(other.DC));

  // The canvas is made before the resize, so the resize has to move the canvas's handle to the new
  // DC.
  bitmap->GetCanvas();
  bitmap->SetSize(6, 6);
  EXPECT_EQ(bitmap.get(), FindBitmapByDC(bitmap->DC));
  EXPECT_EQ(bitmap->DC, bitmap->Canvas->GetHandle());
  // The live list is counted for this bitmap: two resizes must still leave exactly one entry, not
  // one per store.
  EXPECT_EQ(1, [&] {
    int count = 0;
    for (int i = 0; i < LiveBitmaps->Count(); ++i) count += LiveBitmaps->Get(i) == bitmap.get();
    return count;
  }());

  const HDC last = bitmap->DC;
  // Destruction has to take the bitmap out of the list while leaving the other bitmap in it.
  bitmap.reset();
  EXPECT_EQ(nullptr, FindBitmapByDC(last));
  EXPECT_EQ(&other, FindBitmapByDC(other.DC));
}

// Each round sizes, draws, resizes, copies into another TqvBitmap and into a platform TBitmap, and
// draws. A leak in any of these steps would show up as a higher GDI object count.
TEST(BitmapStore, CreatingResizingAndDestroyingReleasesEverySystemObject)
{
  auto cycle = [] {
    TqvBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.GetCanvas()->Rectangle(0, 0, 4, 4);
    bitmap.SetSize(32, 8);
    TqvBitmap copy;
    copy.Assign(&bitmap);
    TBitmap platform;
    platform.Assign(&copy);
    copy.Draw(platform.GetCanvas(), 0, 0);
  };
  cycle();  // the first round may create lasting system caches
  const int before = LiveGdiObjects();
  for (int i = 0; i < 20; ++i) cycle();
  EXPECT_EQ(before, LiveGdiObjects());
}

// Scans and pixels

TEST(BitmapPixels, OutsideTheImageReadsZeroAndWritesNothing)
{
  // An empty bitmap accepts every call and changes nothing, without raising.
  TqvBitmap empty;
  EXPECT_EQ(0u, empty.GetPixel(0, 0));
  empty.SetPixel(0, 0, 1);
  empty.SetAlpha(7);
  empty.Clear(5);

  TqvBitmap bitmap;
  Fill(bitmap, 2, 2, {1, 2, 3, 4});
  // These are the four points just outside each edge of the 2 x 2 image.
  for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
    EXPECT_EQ(0u, bitmap.GetPixel(x, y));
    bitmap.SetPixel(x, y, 99);
  }
  EXPECT_EQ((std::vector<TqvColor>{1, 2, 3, 4}), PixelsOf(bitmap));
  bitmap.SetPixel(1, 1, 99);
  EXPECT_EQ(99u, bitmap.GetPixel(1, 1));
}

// AlphaBlend is recomputed from the pixels. Alpha values of exactly 0x00 and 0xFF don't count as
// partial, so the flag falls back to false even after being set to true.
TEST(BitmapPixels, CheckingAlphaBlendLooksForPartialAlpha)
{
  TqvBitmap bitmap;
  bitmap.CheckingAlphaBlend();
  EXPECT_FALSE(bitmap.AlphaBlend);
  Fill(bitmap, 2, 1, {0x00123456, 0xFF654321});
  bitmap.AlphaBlend = true;
  bitmap.CheckingAlphaBlend();
  EXPECT_FALSE(bitmap.AlphaBlend);
  // The partial-alpha pixel lies outside the rectangle's column 0, so finding it shows that the
  // whole image is scanned.
  bitmap.SetPixel(1, 0, 0x80654321);
  bitmap.CheckingAlphaBlend(Rect(0, 0, 1, 1));  // the rectangle is not consulted
  EXPECT_TRUE(bitmap.AlphaBlend);
}

TEST(BitmapPixels, CheckingTransparentKeysColoursWithinFive)
{
  TqvBitmap bitmap;
  // Against magenta: 250,5,251 is within 5; 249,0,255 is 6 off in red; alpha plays no part.
  Fill(bitmap, 3, 1, {0xFFFA05FB, 0xFFF900FF, 0x12FF00FF});
  bitmap.CheckingTransparent(0xFFFF00FF);
  EXPECT_TRUE(bitmap.Transparent);
  // A pixel that matches the key is replaced by 0x007F007F, and a pixel that doesn't match is left
  // as it was.
  EXPECT_EQ((std::vector<TqvColor>{0x007F007F, 0xFFF900FF, 0x007F007F}), PixelsOf(bitmap));

  // No pixel lies within 5 of black, so the flag is reset to false; it is not only ever set.
  bitmap.CheckingTransparent(Rect(0, 0, 1, 1), 0xFF000000);
  EXPECT_FALSE(bitmap.Transparent);
}

// Pixels are row-major, index y*2+x, and the right and bottom edges are exclusive. (-5,-5,1,1)
// clamps to (0,0,1,1), which is pixel 0 only. (1,0,9,9) clamps to column 1 over both rows, which
// is pixels 1 and 3.
TEST(BitmapPixels, SetAlphaWithARectangleClampsToTheImage)
{
  struct Case {
    TRect R;
    std::vector<TqvColor> Expected;
  };
  const Case cases[] = {
      {Rect(-5, -5, 1, 1), {0x77000001, 0x00000002, 0x00000003, 0x00000004}},
      {Rect(1, 0, 9, 9), {0x00000001, 0x77000002, 0x00000003, 0x77000004}},
      {Rect(2, 0, 5, 2), {1, 2, 3, 4}},   // wholly outside
      {Rect(1, 1, 1, 2), {1, 2, 3, 4}},   // no width
  };
  for (const Case& c : cases) {
    TqvBitmap bitmap;
    Fill(bitmap, 2, 2, {1, 2, 3, 4});
    bitmap.SetAlpha(0x77, c.R);
    EXPECT_EQ(c.Expected, PixelsOf(bitmap));
  }
}

TEST(BitmapPixels, ColourAdjustmentsSkipTransparentPixelsAndKeepAlpha)
{
  TqvBitmap bitmap;
  Fill(bitmap, 2, 1, {0x00204060, 0x80204060});
  // A change of 0 leaves every pixel as it is.
  bitmap.ChangeBitmapBrightness(0);
  EXPECT_EQ((std::vector<TqvColor>{0x00204060, 0x80204060}), PixelsOf(bitmap));

  // The pixel with alpha 0 is skipped. The other pixel gets ChangeBrightness's colour but keeps
  // its own alpha of 0x80.
  bitmap.ChangeBitmapBrightness(16);
  EXPECT_EQ(0x00204060u, bitmap.Bits[0]);
  EXPECT_EQ((ChangeBrightness(0x80204060, 16) & 0xFFFFFF) | 0x80000000, bitmap.Bits[1]);

  Fill(bitmap, 2, 1, {0x00FF0000, 0xC0FF0000});
  bitmap.SetBitmapHue(0);
  EXPECT_EQ(0x00FF0000u, bitmap.Bits[0]);
  EXPECT_EQ((SetHue(0xC0FF0000, 0) & 0xFFFFFF) | 0xC0000000, bitmap.Bits[1]);
  // After the saturation and hue changes, the transparent pixel is still untouched and the other
  // pixel's alpha byte is still 0xC0.
  bitmap.ChangeBitmapSat(-50);
  bitmap.ChangeBitmapHue(40);
  EXPECT_EQ(0x00FF0000u, bitmap.Bits[0]);
  EXPECT_EQ(0xC0000000u, bitmap.Bits[1] & 0xFF000000);
}

// The rows move through the kernel table, so a replaced copy routine does the work.
TEST(BitmapPixels, FlipHorzTurnsTheRowsAroundThroughTheCopyRoutine)
{
  // The counter is static so that a lambda with no captures can reach it, and only a lambda with
  // no captures converts to the TLineFunc pointer.
  static int moves;
  moves = 0;
  const TLineFunc saved = MoveLongwordFunc;
  MoveLongwordFunc = [](const TqvColor* Src, TqvColor* Dst, int32_t Count) {
    ++moves;
    MoveLongword(Src, Dst, Count);
  };
  TqvBitmap bitmap;
  Fill(bitmap, 2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  bitmap.FlipHorz();
  // The saved routine is restored before the checks, so a failing check can't leave the counting
  // routine installed for later tests.
  MoveLongwordFunc = saved;
  // The five rows of two come out in reverse order, while each row keeps its own pixel order.
  EXPECT_EQ((std::vector<TqvColor>{9, 10, 7, 8, 5, 6, 3, 4, 1, 2}), PixelsOf(bitmap));
  // Five rows give two pairs of rows to exchange, and the middle row stays. That makes 6 copies,
  // which is 2 pairs x 3 copies.
  EXPECT_EQ(2 * 3, moves);
}

// The stream record

TEST(BitmapStream, RecordRoundTripsNameSizeAndPixelsButNotTheFlags)
{
  TqvBitmap source;
  Fill(source, 2, 2, {0x80112233, 0xFF445566, 0x00778899, 0x7FAABBCC});
  source.Name = "border";
  source.AlphaBlend = true;
  source.Transparent = true;
  TMemoryStream stream;
  source.SaveToStream(stream);
  // The record is a 4-byte name length, the 6 name bytes, 4-byte width and height, and then 2 x 2
  // pixels of 4 bytes each, which is 34 bytes.
  ASSERT_EQ(4 + 6 + 8 + 16, stream.GetSize());
  const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
  // Integers are little-endian, so the first pixel 0x80112233 is stored as 33 22 11 80.
  EXPECT_EQ(0, std::memcmp(bytes, "\x06\0\0\0border\x02\0\0\0\x02\0\0\0\x33\x22\x11\x80", 22));

  stream.SetPosition(0);
  TqvBitmap loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ("border", loaded.Name);
  EXPECT_EQ(PixelsOf(source), PixelsOf(loaded));
  // The record carries no flags, so the loaded bitmap starts with both of them false.
  EXPECT_FALSE(loaded.AlphaBlend);
  EXPECT_FALSE(loaded.Transparent);
}

// A record written by hand: name, width, height, pixels.
TMemoryStream& Record(TMemoryStream& Stream, int32_t NameLength, const char* Name, int32_t Width, int32_t Height,
                      const std::vector<TqvColor>& Pixels)
{
  // The length is written as given, whatever the name's real length is, so mismatched records can
  // be built. The rewind leaves the stream ready to load.
  Stream.WriteBuffer(&NameLength, 4);
  Stream.WriteBuffer(Name, int32_t(std::strlen(Name)));
  Stream.WriteBuffer(&Width, 4);
  Stream.WriteBuffer(&Height, 4);
  Stream.WriteBuffer(Pixels.data(), int32_t(Pixels.size() * 4));
  Stream.SetPosition(0);
  return Stream;
}

TEST(BitmapStream, NegativeHeightHoldsTheBottomRowFirst)
{
  TMemoryStream stream;
  TqvBitmap bitmap;
  // A height of -2 means the stored rows run bottom first: {1,2},{3,4} load as {3,4},{1,2}, with a
  // height of 2.
  bitmap.LoadFromStream(Record(stream, 1, "n", 2, -2, {1, 2, 3, 4}));
  EXPECT_EQ(2, bitmap.Height);
  EXPECT_EQ((std::vector<TqvColor>{3, 4, 1, 2}), PixelsOf(bitmap));
}

TEST(BitmapStream, DamagedRecordsRaiseOrStopWithoutReadingPastTheStream)
{
  struct Case {
    const char* What;
    int32_t NameLength;
    const char* Name;
    int32_t Width, Height;
    std::vector<TqvColor> Pixels;
    bool Raises;
    const char* ExpectedName;
    int32_t ExpectedWidth;
  };
  const Case cases[] = {
      {"negative name length (an empty name) and too few pixels", -5, "", 4, 1, {9}, true, "old", 3},
      {"absurd size", 0, "", 60000, 60000, {9}, true, "old", 3},
      {"absurd negative size", 0, "", -30000, -30000, {9}, true, "old", 3},
      {"a size whose byte count passes 64 bits", 0, "", INT32_MIN, INT32_MIN, {9}, true, "old", 3},
      {"a size whose byte count passes the sign bit", 0, "", 0x60000000, 0x60000000, {9}, true, "old", 3},
      {"pixels cut short", 0, "", 2, 2, {9, 9, 9}, true, "old", 3},
      {"name longer than the stream", 100, "abc", 0, 0, {}, false, "abc\0\0\0\0\0\0\0\0\0", 3},
      {"zero height reads no pixels", 1, "z", 5, 0, {}, false, "z", 3},
  };
  // Each case starts from a 3 x 1 bitmap named "old". For every raising case, the name, width and
  // pixels must all survive, so nothing may change before the whole record has checked out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TqvBitmap bitmap;
    Fill(bitmap, 3, 1, {7, 7, 7});
    bitmap.Name = "old";
    TMemoryStream stream;
    Record(stream, c.NameLength, c.Name, c.Width, c.Height, c.Pixels);
    if (c.Raises)
      EXPECT_THROW(bitmap.LoadFromStream(stream), EReadError);
    else
      bitmap.LoadFromStream(stream);
    // ExpectedName is a C string, so strlen stops at its first zero and only "abc" is compared.
    // The name declared as 100 bytes takes the rest of the stream and then stops without raising.
    EXPECT_EQ(c.ExpectedName, bitmap.Name.substr(0, std::strlen(c.ExpectedName)));
    EXPECT_EQ(c.ExpectedWidth, bitmap.Width);
    EXPECT_EQ((std::vector<TqvColor>{7, 7, 7}), PixelsOf(bitmap));
  }
}

// Copies

TEST(BitmapAssign, FromAnotherBitmapCopiesPixelsNameAndFlags)
{
  // A copy from another TqvBitmap takes the name and the AlphaBlend flag as well as the pixels.
  TqvBitmap source;
  Fill(source, 2, 1, {0x80FF0000, 0x007F007F});
  source.Name = "tile";
  source.AlphaBlend = true;
  TqvBitmap target;
  target.Assign(&source);
  EXPECT_EQ(PixelsOf(source), PixelsOf(target));
  EXPECT_EQ("tile", target.Name);
  EXPECT_TRUE(target.AlphaBlend);

  // An empty source leaves the pixels that are there.
  TqvBitmap empty;
  // An empty source leaves the target as it was.
  target.Assign(&empty);
  EXPECT_EQ(PixelsOf(source), PixelsOf(target));
}

// A platform bitmap of 2 x 2 with the given format whose pixels are set through its scan lines or,
// for formats without a 32-bit view, drawn by the system.
void MakePlatformBitmap(TBitmap& Bitmap, TPixelFormat Format)
{
  // Index i maps to (i%2, i/2): red at (0,0), green at (1,0), blue at (0,1), and 10,20,30 at
  // (1,1). GdiFlush makes the writes visible to later reads of the scan lines.
  Bitmap.SetPixelFormat(Format);
  Bitmap.SetSize(2, 2);
  const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(10, 20, 30)};
  for (int i = 0; i < 4; ++i) SetPixelV(Bitmap.GetCanvas()->GetHandle(), i % 2, i / 2, colours[i]);
  GdiFlush();
}

TEST(BitmapAssign, FromPlatformBitmapsByFormat)
{
  TBitmap argb;
  MakePlatformBitmap(argb, pf32bit);
  // The top row is written directly so that it carries real alpha values. The bottom row keeps the
  // alpha of 0 that GDI left there, and a 32-bit source passes all of it through.
  auto* top = static_cast<TqvColor*>(argb.GetScanLine(0));
  top[0] = 0x80FF0000;
  top[1] = 0x0000FF00;
  TqvBitmap bitmap;
  bitmap.Assign(&argb);
  EXPECT_EQ((std::vector<TqvColor>{0x80FF0000, 0x0000FF00, 0x000000FF, 0x000A141E}), PixelsOf(bitmap));
  EXPECT_TRUE(bitmap.AlphaBlend);

  // The 24-bit and device formats arrive opaque, with every alpha byte 0xFF.
  for (TPixelFormat format : {pf24bit, pfDevice}) {
    TBitmap rgb;
    MakePlatformBitmap(rgb, format);
    TqvBitmap opaque;
    opaque.Assign(&rgb);
    EXPECT_EQ((std::vector<TqvColor>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0A141E}), PixelsOf(opaque));
  }

  // Through a picture even a 32-bit bitmap arrives opaque.
  TPicture picture;
  picture.GetBitmap()->Assign(&argb);
  bitmap.Assign(&picture);
  EXPECT_EQ(0xFFFF0000u, bitmap.Bits[0]);
}

TEST(BitmapAssign, FromAnotherGraphicDrawsIt)
{
  // A graphic that is not a TBitmap: the picture's copy path must go through DrawGraphic.
  class TSolid : public TGraphic {
  public:
    bool Empty() const override { return false; }
    int GetWidth() const override { return 3; }
    int GetHeight() const override { return 2; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
    TGraphic* CreateNew() const override { return new TSolid; }

  protected:
    void Draw(TCanvas& Canvas, const TRect& R) override
    {
      Canvas.GetBrush()->SetColor(RGB(1, 2, 3));
      Canvas.FillRect(R);
    }
  } solid;
  // The size comes from GetWidth and GetHeight, which is 6 pixels. Each pixel gets the drawn
  // colour, opaque.
  TqvBitmap bitmap;
  bitmap.Assign(&solid);
  EXPECT_EQ(std::vector<TqvColor>(6, 0xFF010203), PixelsOf(bitmap));
}

// A source without pixels has nothing to copy: the bitmap keeps its size, pixels and alpha.
TEST(BitmapAssign, SourcesWithoutPixelsLeaveTheBitmap)
{
  // A graphic that paints wherever it is asked to, whatever its size says.
  class TNoArea : public TGraphic {
  public:
    // The width is 0 but Draw still paints, so any drawing at all would change the target's
    // pixels.
    bool Empty() const override { return false; }
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 2; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
    TGraphic* CreateNew() const override { return new TNoArea; }

  protected:
    void Draw(TCanvas& Canvas, const TRect& R) override
    {
      Canvas.GetBrush()->SetColor(RGB(1, 2, 3));
      Canvas.FillRect(R);
    }
  };
  TBitmap empty32;
  empty32.SetPixelFormat(pf32bit);
  TBitmap noRows32;
  noRows32.SetPixelFormat(pf32bit);
  noRows32.SetSize(5, 0);
  TBitmap empty24;
  empty24.SetPixelFormat(pf24bit);
  TNoArea noArea;
  TPicture emptyPicture;
  TPicture pictureOfEmptyBitmap;
  pictureOfEmptyBitmap.GetBitmap();
  TqvBitmap failed;
  failed.SetSize(8, 8);
  // The failed resize empties `failed` while it keeps its old width, as the store test above
  // shows.
  EXPECT_THROW(failed.SetSize(INT32_MIN, 2), Exception);

  struct Case {
    const char* What;
    TPersistent* Source;
  };
  const Case cases[] = {
      {"32-bit section without pixels", &empty32},
      {"32-bit section without rows", &noRows32},
      {"24-bit bitmap without pixels", &empty24},
      {"graphic without width", &noArea},
      {"picture without graphic", &emptyPicture},
      {"picture of an empty bitmap", &pictureOfEmptyBitmap},
      {"bitmap emptied by a failed resize", &failed},
  };
  // Each source must leave the width, the colours and the partial alpha values alike.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TqvBitmap bitmap;
    Fill(bitmap, 2, 1, {0x80112233, 0x00445566});
    bitmap.Assign(c.Source);
    EXPECT_EQ(2, bitmap.Width);
    EXPECT_EQ((std::vector<TqvColor>{0x80112233, 0x00445566}), PixelsOf(bitmap));
  }
}

TEST(BitmapAssign, UnknownSourcesAndTargetsRaiseTheAssignmentError)
{
  TqvBitmap bitmap;
  TStringList strings;
  // TStringList is neither a source nor a target that the bitmap knows, so both directions raise.
  EXPECT_THROW(bitmap.Assign(&strings), EConvertError);
  EXPECT_THROW(strings.Assign(&bitmap), EConvertError);
}

TEST(BitmapAssignTo, PlatformBitmapsAndPicturesGetA32BitCopyDrawnByMode)
{
  TqvBitmap source;
  Fill(source, 2, 1, {0xFF102030, 0x80FF0000});

  // Plain assignment gives a 32-bit platform bitmap with the same colours. Only the colour bytes
  // are checked.
  TBitmap plain;
  plain.Assign(&source);
  EXPECT_EQ(pf32bit, plain.GetPixelFormat());
  EXPECT_EQ(2, plain.GetWidth());
  const auto* row = static_cast<const TqvColor*>(plain.GetScanLine(0));
  EXPECT_EQ(0x102030u, row[0] & 0xFFFFFF);
  EXPECT_EQ(0xFF0000u, row[1] & 0xFFFFFF);

  // Blended over the target's black: red at (255 x 128) div 256.
  source.AlphaBlend = true;
  TPicture picture;
  picture.Assign(&source);
  row = static_cast<const TqvColor*>(picture.GetBitmap()->GetScanLine(0));
  // The opaque pixel comes through the blend unchanged.
  EXPECT_EQ(0x102030u, row[0] & 0xFFFFFF);
  EXPECT_EQ(0x7F0000u, row[1] & 0xFFFFFF);
}

TEST(BitmapAssignTo, ClipboardReceivesTheImage)
{
  TqvBitmap source;
  // All six pixels have one colour, so this test does not check the order of the rows.
  Fill(source, 3, 2, std::vector<TqvColor>(6, 0xFF336699));
  Clipboard()->Assign(&source);
  ASSERT_TRUE(Clipboard()->HasFormat(CF_DIB));
  // The clipboard has to be opened before GetClipboardData, and the memory has to be unlocked
  // again before CloseClipboard.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL data = GetClipboardData(CF_DIB);
  ASSERT_NE(nullptr, data);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
  EXPECT_EQ(3, header->biWidth);
  // The clipboard's DIB has a positive height, unlike the bitmap's own negative one. The pixels
  // follow the header directly, with no colour table between them.
  EXPECT_EQ(2, header->biHeight);
  EXPECT_EQ(32, header->biBitCount);
  EXPECT_EQ(0x336699u, reinterpret_cast<const TqvColor*>(header + 1)[0] & 0xFFFFFF);
  GlobalUnlock(data);
  EXPECT_NE(nullptr, GetClipboardData(CF_BITMAP));
  CloseClipboard();
}

// Resources

AnsiString ThisModule()
{
  // The path of the running program. Passing it as a file name makes LoadFromResource load that
  // module by path.
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

TEST(BitmapResource, LoadsOpaqueOr32BitResourcesOfAnotherModule)
{
  TqvBitmap rgb;
  rgb.LoadFromResource(ThisModule(), "RGB24");
  EXPECT_EQ((std::vector<TqvColor>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080}),
            PixelsOf(rgb));
  EXPECT_FALSE(rgb.AlphaBlend);

  TqvBitmap argb;
  argb.LoadFromResource(ThisModule(), "ARGB32");
  EXPECT_EQ((std::vector<TqvColor>{0x80FF0000, 0xFF0000FF, 0x00010203, 0x400A141E}), PixelsOf(argb));
  EXPECT_TRUE(argb.AlphaBlend);

  TqvBitmap byNumber;
  // "#7" is the Windows form that names a resource by its number. It gives the same pixels as
  // RGB24.
  byNumber.LoadFromResource(ThisModule(), "#7");
  EXPECT_EQ(PixelsOf(rgb), PixelsOf(byNumber));
}

TEST(BitmapResource, MissingResourceOrModuleChangesNothing)
{
  TqvBitmap bitmap;
  Fill(bitmap, 1, 1, {42});
  // Neither a missing resource nor a missing module raises an error, and the pixel 42 survives
  // both.
  bitmap.LoadFromResource(ThisModule(), "NOSUCHBITMAP");
  bitmap.LoadFromResource("no-such-module.dll", "RGB24");
  EXPECT_EQ((std::vector<TqvColor>{42}), PixelsOf(bitmap));
}

TEST(PlatformBitmapResource, LoadsByNameAndNumber)
{
  TBitmap byName;
  // The 32-bit resource keeps its format, and its first scan line holds the partial-alpha red
  // pixel.
  byName.LoadFromResourceName(GetModuleHandleA(nullptr), "ARGB32");
  EXPECT_EQ(pf32bit, byName.GetPixelFormat());
  EXPECT_EQ(0x80FF0000u, *static_cast<const TqvColor*>(byName.GetScanLine(0)));
  TBitmap byNumber;
  byNumber.LoadFromResourceID(GetModuleHandleA(nullptr), 7);
  EXPECT_EQ(pf24bit, byNumber.GetPixelFormat());
  EXPECT_EQ(3, byNumber.GetWidth());
  // No resource has the number 8, so loading it raises EResNotFound.
  EXPECT_THROW(byNumber.LoadFromResourceID(GetModuleHandleA(nullptr), 8), EResNotFound);
}

}  // namespace

namespace {

// Start-up reads the switch: it installs the scalar blends where this processor would get SSE2 (and
// AVX2 where it has it).
TEST(BitmapLibrary, TheScalarSwitchForcesTheScalarBlendsAtStartUp)
{
  // The empty setting expects the MMX pixel blend, so this test needs SSE2. The line blend is AVX2
  // where the processor has it.
  ASSERT_TRUE(HasSSE2());
  const char* found = std::getenv("QV_SCALAR_KERNELS");
  // If the variable was unset, the restore string is "QV_SCALAR_KERNELS=", which _putenv treats as
  // removing it.
  const std::string restore = std::string("QV_SCALAR_KERNELS=") + (found ? found : "");
  struct Case {
    const char* Setting;
    TPixelAlphaBlendFunc Pixel;
    TLineFunc Line;
  };
  const TLineFunc simdLine = HasAVX2() ? LineAlphaBlendAVX2 : LineAlphaBlendMMX;
  for (const Case& c : {Case{"QV_SCALAR_KERNELS=1", PixelAlphaBlend, LineAlphaBlend},
                        Case{"QV_SCALAR_KERNELS=", PixelAlphaBlendMMX, simdLine}}) {
    _putenv(c.Setting);
    // Finalising and then initialising runs the start-up selection again under the new setting.
    QvLibraryFinalize();
    QvLibraryInitialize();
    EXPECT_EQ(c.Pixel, PixelAlphaBlendFunc) << c.Setting;
    EXPECT_EQ(c.Line, LineAlphaBlendFunc) << c.Setting;
  }
  // The original setting is put back and the library started again, so later tests get the usual
  // kernels.
  _putenv(restore.c_str());
  QvLibraryFinalize();
  QvLibraryInitialize();
}

TEST(BitmapLibrary, FinalisingFreesTheLiveListAndStartingAgainSelectsTheKernels)
{
  auto outliving = std::make_unique<TqvBitmap>();
  outliving->SetSize(2, 2);
  ASSERT_NE(nullptr, LiveBitmaps);
  QvLibraryFinalize();
  // Finalising frees the list of live bitmaps and leaves the pointer null.
  EXPECT_EQ(nullptr, LiveBitmaps);
  outliving.reset();  // unregisters from no list

  // The pointer is cleared first, so a non-null value afterwards shows that initialisation set it.
  StretchToDCTransparentFunc = nullptr;
  QvLibraryInitialize();
  EXPECT_NE(nullptr, StretchToDCTransparentFunc);
  // A bitmap made after the restart is registered in the new list.
  TqvBitmap bitmap;
  bitmap.SetSize(1, 1);
  EXPECT_EQ(&bitmap, FindBitmapByDC(bitmap.DC));
}

}  // namespace
