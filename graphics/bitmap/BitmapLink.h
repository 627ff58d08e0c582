// TqvBitmapLink names one rectangle of a TqvBitmap, so a sheet of several pictures can be used
// picture by picture; TqvBitmapList owns bitmaps and hands out links to them by bitmap or by name.
#pragma once

#include <cstdint>

#include "platform/Classes.h"
#include "platform/Lists.h"
#include "platform/Types.h"

class TCanvas;
class TStream;
class TqvBitmap;

class TqvBitmapLink : public TPersistent {
  QV_CLASS(TqvBitmapLink, TPersistent)
public:
  TqvBitmapLink() = default;

  // From another link: the bitmap reference, the rectangle, the name and the three mask flags.
  void Assign(TPersistent* Source) override;

  // The name (length-prefixed), then Left, Top, Right and Bottom as 32-bit values. Neither the
  // bitmap nor the flags are stored. A short stream leaves the fields it does not reach as they were.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);

  // Which parts of the rectangle hold masked pixels: pixels of the transparent key or with an alpha
  // below 255, but never the value of qvNone; positions outside the bitmap count as masked. Without
  // margins (all four 0) Masked tells whether the rectangle holds any. With margins (left, top, right
  // and bottom widths) the rectangle is cut into four corners, four edges and a centre, and a masked
  // pixel sets CornersMasked, EdgesMasked or Masked for each region it lies in.
  void CheckingMasked();
  void CheckingMasked(const TRect& Margins);

  // The rectangle of Bitmap at (X, Y), by the bitmap's mode; nothing without a bitmap with pixels
  // or with an empty rectangle.
  void Draw(TqvBitmap* Dst, int32_t X, int32_t Y);
  void Draw(TCanvas* Canvas, int32_t X, int32_t Y);

  // A bitmap is set and (Right − Left) × (Bottom − Top) is positive.
  bool GetAssigned() const;

  int32_t GetLeft() const { return Left; }
  int32_t GetTop() const { return Top; }
  int32_t GetRight() const { return Right; }
  int32_t GetBottom() const { return Bottom; }
  void SetLeft(int32_t Value) { Left = Value; }
  void SetTop(int32_t Value) { Top = Value; }
  void SetRight(int32_t Value) { Right = Value; }
  void SetBottom(int32_t Value) { Bottom = Value; }

  // Not owned; a link must not be used after its bitmap is gone.
  TqvBitmap* Bitmap = nullptr;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  AnsiString Name;
  bool EdgesMasked = false;
  bool CornersMasked = false;
  bool Masked = false;

private:
  static void Publish(TPublisher<TqvBitmapLink>& p);
};

// A list that owns its bitmaps from the moment they are added until Clear or destruction frees them.
// Names are compared with CompareText; the first match in index order wins.
class TqvBitmapList : public TList {
  QV_CLASS(TqvBitmapList, TList)
public:
  TqvBitmapList() = default;
  ~TqvBitmapList() override;

  // Frees every bitmap, in index order, then empties the list.
  void Clear() override;

  // nullptr outside 0 .. Count − 1.
  TqvBitmap* GetImage(int Index) const;
  // New links, which belong to the caller; nullptr when the bitmap is not an item or no item has
  // the name. The rectangle text is read by StringToRect: four integers separated by commas or
  // blanks, anything else an all-zero rectangle.
  TqvBitmapLink* GetBitmapLink(TqvBitmap* Bitmap, const TRect& R) const;
  TqvBitmapLink* GetBitmapLink(const AnsiString& Name, const TRect& R) const;
  TqvBitmapLink* GetBitmapLink(const AnsiString& Name, const AnsiString& RectText) const;
  TqvBitmap* GetBitmapByName(const AnsiString& Name) const;
};
