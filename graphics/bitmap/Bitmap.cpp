// TqvBitmap: the pixel store, the live-bitmap list, scans, pixel access and colour adjustments.
#include "graphics/bitmap/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/kernels/PixelRuns.h"
#include "platform/Graphics.h"
#include "platform/Lists.h"

// Live bitmaps

TList* LiveBitmaps = nullptr;

// The list is made on the first call, and a bitmap already in it is not added again, so
// registering twice leaves one entry and one Remove takes it out.
void RegisterBitmap(TqvBitmap* Bitmap)
{
  if (!LiveBitmaps) LiveBitmaps = new TList;
  if (LiveBitmaps->IndexOf(Bitmap) < 0) LiveBitmaps->Add(Bitmap);
}

void UnregisterBitmap(TqvBitmap* Bitmap)
{
  if (LiveBitmaps) LiveBitmaps->Remove(Bitmap);
}

// This is a linear scan in registration order. Only bitmaps that currently own a device context
// are in the list, so a null DC matches nothing.
TqvBitmap* FindBitmapByDC(HDC DC)
{
  if (!LiveBitmaps) return nullptr;
  for (int i = 0; i < LiveBitmaps->Count(); ++i) {
    auto* bitmap = static_cast<TqvBitmap*>(LiveBitmaps->Get(i));
    if (bitmap->DC == DC) return bitmap;
  }
  return nullptr;
}

// Only the list is deleted; the bitmaps stay alive. A later RegisterBitmap starts a new list.
void FreeLiveBitmaps()
{
  delete LiveBitmaps;
  LiveBitmaps = nullptr;
}

// Lifetime and the pixel store

TqvBitmap::TqvBitmap()
{
  BitmapInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  BitmapInfo.bmiHeader.biPlanes = 1;
  BitmapInfo.bmiHeader.biBitCount = 32;
  BitmapInfo.bmiHeader.biCompression = BI_RGB;
}

TqvBitmap::~TqvBitmap()
{
  // The bitmap is unregistered first, so FindBitmapByDC cannot hand out a bitmap that is being
  // destroyed. The DC is deleted before the section because a bitmap still selected into a live DC
  // cannot be deleted.
  UnregisterBitmap(this);
  if (Canvas) Canvas->SetHandle(nullptr);
  delete Canvas;
  Canvas = nullptr;
  if (DC) DeleteDC(DC);
  if (Handle) DeleteObject(Handle);
  DC = nullptr;
  Handle = nullptr;
  Bits = nullptr;
}

void TqvBitmap::ReleaseStore()
{
  // Width and Height are left alone, so a failed SetSize keeps the old size while Empty() reports
  // true.
  if (DC) {
    UnregisterBitmap(this);
    // The canvas must not go on drawing on a context that no longer exists.
    if (Canvas) Canvas->SetHandle(nullptr);
    DeleteDC(DC);
    DC = nullptr;
  }
  if (Handle) DeleteObject(Handle);
  Handle = nullptr;
  Bits = nullptr;
}

void TqvBitmap::SetSize(int32_t NewWidth, int32_t NewHeight)
{
  // Negative sizes count by their magnitude: SetSize(-10, 20) makes a 10 x 20 image.
  const int64_t w = std::llabs(NewWidth);
  const int64_t h = std::llabs(NewHeight);
  if (w == 0 || h == 0) return;
  // A bitmap that lost its store to a failed resize gets a new one even at its old size.
  if (w == Width && h == Height && Handle) return;

  ReleaseStore();
  // Pixel offsets are formed in 32 bits, so the whole image must stay below 2 GB. The pixel count
  // of two 32-bit sizes fits 64 bits; its byte count may not.
  if (w * h > INT32_MAX / int64_t(sizeof(TqvColor))) throw Exception("Can't allocate the DIB handle");

  BitmapInfo.bmiHeader.biWidth = int32_t(w);
  // A negative height makes the section top-down, so row 0 comes first in memory, as GetScanLine
  // and GetPixelPtr assume.
  BitmapInfo.bmiHeader.biHeight = -int32_t(h);
  void* bits = nullptr;
  Handle = CreateDIBSection(nullptr, &BitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bits) {
    if (Handle) DeleteObject(Handle);
    Handle = nullptr;
    throw Exception("Can't allocate the DIB handle");
  }
  Bits = static_cast<TqvColor*>(bits);

  DC = CreateCompatibleDC(nullptr);
  if (!DC) {
    ReleaseStore();
    throw Exception("Can't create compatible DC");
  }
  if (!SelectObject(DC, Handle)) {
    ReleaseStore();
    throw Exception("Can't select an object into DC");
  }

  // The bitmap is registered and Width and Height are set only after every step has succeeded, so
  // each throw above leaves the old size and no list entry.
  RegisterBitmap(this);
  if (Canvas) Canvas->SetHandle(DC);
  Width = int32_t(w);
  Height = int32_t(h);
}

void TqvBitmap::Clear(TqvColor Color)
{
  if (Bits) FillLongwordFunc(Bits, Width * Height, Color);
}

// The canvas is made lazily. When there is no store yet it gets a null handle, and SetSize moves
// it to the DC it creates.
TCanvas* TqvBitmap::GetCanvas()
{
  if (!Canvas) {
    Canvas = new TCanvas;
    Canvas->SetHandle(DC);
  }
  return Canvas;
}

// Scans

void TqvBitmap::CheckingAlphaBlend()
{
  // The flag is cleared first, so a bitmap without pixels reports false. The scan stops at the
  // first partial alpha.
  AlphaBlend = false;
  if (!Bits) return;
  for (const TqvColor* p = Bits, *end = Bits + Width * Height; p != end; ++p) {
    const uint32_t alpha = *p >> 24;
    if (alpha != 0 && alpha != 255) {
      AlphaBlend = true;
      return;
    }
  }
}

void TqvBitmap::CheckingAlphaBlend(const TRect&)
{
  CheckingAlphaBlend();
}

void TqvBitmap::CheckingTransparent(TqvColor Color)
{
  Transparent = false;
  if (!Bits) return;
  // A difference below 6 means within 5 per channel. With Color red 200, a red of 205 matches and
  // 206 does not. Alpha is not compared, so keyed pixels of any alpha are replaced.
  auto within5 = [](TqvColor a, TqvColor b, int shift) {
    return std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) < 6;
  };
  for (TqvColor* p = Bits, *end = Bits + Width * Height; p != end; ++p) {
    if (within5(*p, Color, 16) && within5(*p, Color, 8) && within5(*p, Color, 0)) {
      *p = qvTransparent;
      Transparent = true;
    }
  }
}

void TqvBitmap::CheckingTransparent(const TRect&, TqvColor Color)
{
  CheckingTransparent(Color);
}

// Alpha and pixels

void TqvBitmap::SetAlpha(uint8_t Alpha)
{
  if (Bits) FillAlphaFunc(Bits, Width * Height, Alpha);
}

void TqvBitmap::SetAlpha(uint8_t Alpha, const TRect& R)
{
  // Rectangles of zero width or height return at once. Rectangles that are inverted or lie fully
  // outside the image return after clipping.
  if (!Bits || R.Right == R.Left || R.Bottom == R.Top) return;
  const int32_t left = std::max(R.Left, 0);
  const int32_t top = std::max(R.Top, 0);
  const int32_t right = std::min(R.Right, Width);
  const int32_t bottom = std::min(R.Bottom, Height);
  if (right <= left || bottom <= top) return;
  // The kernel takes inclusive right and bottom edges. For example, R (-5,2,10,8) on an 8 x 8
  // image clips to 0,2,8,8 and is passed as 0,2,7,7.
  FillAlphaRectFunc(Bits, Width, Height, left, top, right - 1, bottom - 1, Alpha);
}

TqvColor TqvBitmap::GetPixel(int32_t X, int32_t Y) const
{
  if (Bits && X >= 0 && X < Width && Y >= 0 && Y < Height) return *GetPixelPtr(X, Y);
  return 0;
}

void TqvBitmap::SetPixel(int32_t X, int32_t Y, TqvColor Color)
{
  if (Bits && X >= 0 && X < Width && Y >= 0 && Y < Height) *GetPixelPtr(X, Y) = Color;
}

// Colour adjustments

template <class TAdjust>
void TqvBitmap::AdjustColors(TAdjust Adjust)
{
  if (!Bits) return;
  for (TqvColor* p = Bits, *end = Bits + Width * Height; p != end; ++p) {
    // Pixels with alpha 0 are skipped, and whatever alpha Adjust returns is discarded in favour of
    // the pixel's own.
    const TqvColor alpha = *p & 0xFF000000;
    if (alpha != 0) *p = (Adjust(*p) & 0x00FFFFFF) | alpha;
  }
}

void TqvBitmap::ChangeBitmapBrightness(int32_t Amount)
{
  // An Amount of 0 changes nothing and skips the pass. SetBitmapHue below has no such shortcut and
  // always runs.
  if (Amount != 0) AdjustColors([Amount](TqvColor c) { return ChangeBrightness(c, Amount); });
}

void TqvBitmap::ChangeBitmapSat(int32_t Amount)
{
  if (Amount != 0) AdjustColors([Amount](TqvColor c) { return ChangeSat(c, Amount); });
}

void TqvBitmap::ChangeBitmapHue(int32_t Amount)
{
  if (Amount != 0) AdjustColors([Amount](TqvColor c) { return ChangeHue(c, Amount); });
}

void TqvBitmap::SetBitmapHue(int32_t Hue)
{
  AdjustColors([Hue](TqvColor c) { return SetHue(c, Hue); });
}

void TqvBitmap::FlipHorz()
{
  if (!Bits) return;
  std::vector<TqvColor> row(static_cast<size_t>(Width));
  // Rows i and Height-1-i are swapped through a one-row buffer. With Height 5 it swaps 0<->4 and
  // 1<->3, and row 2 stays where it is.
  for (int32_t i = 0; i < Height / 2; ++i) {
    MoveLongwordFunc(GetScanLine(i), row.data(), Width);
    MoveLongwordFunc(GetScanLine(Height - 1 - i), GetScanLine(i), Width);
    MoveLongwordFunc(row.data(), GetScanLine(Height - 1 - i), Width);
  }
}
