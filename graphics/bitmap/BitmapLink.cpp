// TqvBitmapLink and TqvBitmapList, and the links a TqvBitmap hands out.
#include "graphics/bitmap/BitmapLink.h"

#include <algorithm>

#include "graphics/bitmap/Bitmap.h"
#include "graphics/utils/StreamStrings.h"
#include "graphics/utils/Tokens.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"

// Links

void TqvBitmapLink::Publish(TPublisher<TqvBitmapLink>& p)
{
  // Name is published straight through the field for both reading and writing; the four sides go
  // through their getters and setters.
  p.Property("Name", &TqvBitmapLink::Name, &TqvBitmapLink::Name);
  p.Property("Left", &TqvBitmapLink::GetLeft, &TqvBitmapLink::SetLeft);
  p.Property("Top", &TqvBitmapLink::GetTop, &TqvBitmapLink::SetTop);
  p.Property("Right", &TqvBitmapLink::GetRight, &TqvBitmapLink::SetRight);
  p.Property("Bottom", &TqvBitmapLink::GetBottom, &TqvBitmapLink::SetBottom);
}

void TqvBitmapLink::Assign(TPersistent* Source)
{
  // Any source that is not a link falls through to the inherited Assign.
  auto* source = dynamic_cast<TqvBitmapLink*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Only the pointer is copied, so both links then refer to the same bitmap and neither owns it.
  Bitmap = source->Bitmap;
  Left = source->Left;
  Top = source->Top;
  Right = source->Right;
  Bottom = source->Bottom;
  Name = source->Name;
  Masked = source->Masked;
  EdgesMasked = source->EdgesMasked;
  CornersMasked = source->CornersMasked;
}

void TqvBitmapLink::LoadFromStream(TStream& Stream)
{
  Name = ReadString(Stream);
  // The array starts from the current sides, and only whole 32-bit values read are copied back: a
  // stream with 10 bytes left gives got = 10 and 10 / 4 = 2, so Left and Top change while Right
  // and Bottom keep their values.
  int32_t values[4] = {Left, Top, Right, Bottom};
  const int32_t got = std::max(Stream.Read(values, sizeof values), 0);
  int32_t* fields[4] = {&Left, &Top, &Right, &Bottom};
  for (int32_t i = 0; i < got / int32_t(sizeof(int32_t)); ++i) *fields[i] = values[i];
}

void TqvBitmapLink::SaveToStream(TStream& Stream)
{
  WriteString(Stream, Name);
  const int32_t values[4] = {Left, Top, Right, Bottom};
  // The four sides are written as 16 raw bytes in memory order, the layout LoadFromStream reads
  // back.
  Stream.WriteBuffer(values, sizeof values);
}

bool TqvBitmapLink::GetAssigned() const
{
  // The product is formed in 64 bits: a 70000 by 70000 rectangle gives 4.9 billion, which would
  // overflow 32 bits.
  return Bitmap && (int64_t(Right) - Left) * (int64_t(Bottom) - Top) > 0;
}

void TqvBitmapLink::Draw(TqvBitmap* Dst, int32_t X, int32_t Y)
{
  // Both sides must be strictly positive before the bitmap is asked to draw the rectangle.
  if (Bitmap && !Bitmap->Empty() && Right > Left && Bottom > Top)
    Bitmap->Draw(Dst, X, Y, Rect(Left, Top, Right, Bottom));
}

void TqvBitmapLink::Draw(TCanvas* Canvas, int32_t X, int32_t Y)
{
  if (Bitmap && !Bitmap->Empty() && Right > Left && Bottom > Top)
    Bitmap->Draw(Canvas, X, Y, Rect(Left, Top, Right, Bottom));
}

namespace {

// Bounds in 64 bits: a link's rectangle and margins may reach past the 32-bit range when subtracted.
struct TArea {
  int64_t Left, Top, Right, Bottom;
};

// Whether the area, in the bitmap's coordinates, holds a masked pixel. Every position outside the
// bitmap is masked, so an area that reaches outside answers at once; one inside is scanned until
// the first masked pixel.
bool AnyMasked(const TqvBitmap& Bitmap, const TArea& Area)
{
  // An empty area answers false before the bounds test, so it is not masked even when it lies
  // outside the bitmap.
  if (Area.Right <= Area.Left || Area.Bottom <= Area.Top) return false;
  // A bitmap without pixels has width and height 0, so any non-empty area counts as masked.
  const int64_t width = Bitmap.Bits ? Bitmap.Width : 0;
  const int64_t height = Bitmap.Bits ? Bitmap.Height : 0;
  if (Area.Left < 0 || Area.Top < 0 || Area.Right > width || Area.Bottom > height) return true;
  for (int64_t y = Area.Top; y < Area.Bottom; ++y) {
    const TqvColor* row = Bitmap.GetScanLine(int32_t(y));
    for (int64_t x = Area.Left; x < Area.Right; ++x) {
      const TqvColor c = row[x];
      // The transparent key has alpha 0, so the alpha test covers it.
      if (c != qvNone && (c >> 24) < 255) return true;
    }
  }
  return false;
}

}  // namespace

void TqvBitmapLink::CheckingMasked()
{
  CheckingMasked(TRect{});
}

void TqvBitmapLink::CheckingMasked(const TRect& Margins)
{
  // The flags are cleared first, so a missing bitmap, or a region the loop skips, leaves them
  // false.
  Masked = false;
  EdgesMasked = false;
  CornersMasked = false;
  if (!Bitmap) return;
  const TArea link{Left, Top, Right, Bottom};
  // All-zero margins mean a single scan of the whole rectangle, reported in Masked.
  if (Margins == TRect{}) {
    Masked = AnyMasked(*Bitmap, link);
    return;
  }

  // The nine regions in the link's own coordinates; a region sets its flag when some masked pixel
  // of the link's rectangle lies in it.
  const int64_t w = link.Right - link.Left;
  const int64_t h = link.Bottom - link.Top;
  // The margins are widened to 64 bits so that w − mr and h − mb cannot overflow.
  const int64_t ml = Margins.Left, mt = Margins.Top, mr = Margins.Right, mb = Margins.Bottom;
  // Each entry binds its flag by reference, so the four corners share CornersMasked and the four
  // edges share EdgesMasked.
  const struct {
    TArea Region;
    bool& Flag;
  } regions[] = {
      {{0, 0, ml, mt}, CornersMasked},           {{w - mr, 0, w, mt}, CornersMasked},
      {{w - mr, h - mb, w, h}, CornersMasked},   {{0, h - mb, ml, h}, CornersMasked},
      {{ml, 0, w - mr, mt}, EdgesMasked},        {{ml, h - mb, w - mr, h}, EdgesMasked},
      {{0, mt, ml, h - mb}, EdgesMasked},        {{w - mr, mt, w, h - mb}, EdgesMasked},
      {{ml, mt, w - mr, h - mb}, Masked},
  };
  for (const auto& r : regions) {
    // A flag that is already set cannot change, so the later regions that share it are not
    // scanned.
    if (r.Flag) continue;
    // Each region is cut to 0..w by 0..h and then shifted by the link's Left and Top into bitmap
    // coordinates; with w = 10 and a left margin of 12, the centre spans 12..−2 and is empty, so
    // it answers false.
    const TArea inLink{std::max<int64_t>(r.Region.Left, 0), std::max<int64_t>(r.Region.Top, 0),
                       std::min(r.Region.Right, w), std::min(r.Region.Bottom, h)};
    r.Flag = AnyMasked(*Bitmap, {inLink.Left + link.Left, inLink.Top + link.Top, inLink.Right + link.Left,
                                 inLink.Bottom + link.Top});
  }
}

// Links from a bitmap

TqvBitmapLink* TqvBitmap::GetBitmapLink(const TRect& R)
{
  // The new link belongs to the caller and carries the bitmap's name; its mask flags start false.
  auto* link = new TqvBitmapLink;
  link->Bitmap = this;
  link->Name = Name;
  link->Left = R.Left;
  link->Top = R.Top;
  link->Right = R.Right;
  link->Bottom = R.Bottom;
  return link;
}

TqvBitmapLink* TqvBitmap::GetBitmapLink(const AnsiString& RectText)
{
  return GetBitmapLink(StringToRect(RectText));
}

// Lists

TqvBitmapList::~TqvBitmapList()
{
  Clear();
}

void TqvBitmapList::Clear()
{
  // Every item is deleted as a TqvBitmap before the inherited Clear drops the pointers.
  for (int i = 0; i < Count(); ++i) delete static_cast<TqvBitmap*>(Get(i));
  inherited::Clear();
}

TqvBitmap* TqvBitmapList::GetImage(int Index) const
{
  return Index >= 0 && Index < Count() ? static_cast<TqvBitmap*>(Get(Index)) : nullptr;
}

TqvBitmap* TqvBitmapList::GetBitmapByName(const AnsiString& Name) const
{
  // The search is linear, and the first item in index order whose name SameText accepts wins.
  for (int i = 0; i < Count(); ++i)
    if (auto* bitmap = GetImage(i); bitmap && SameText(bitmap->Name, Name)) return bitmap;
  return nullptr;
}

TqvBitmapLink* TqvBitmapList::GetBitmapLink(TqvBitmap* Bitmap, const TRect& R) const
{
  // Only a bitmap that is an item of this list gets a link; IndexOf searches the items one by one.
  return Bitmap && IndexOf(Bitmap) >= 0 ? Bitmap->GetBitmapLink(R) : nullptr;
}

TqvBitmapLink* TqvBitmapList::GetBitmapLink(const AnsiString& Name, const TRect& R) const
{
  TqvBitmap* bitmap = GetBitmapByName(Name);
  return bitmap ? bitmap->GetBitmapLink(R) : nullptr;
}

TqvBitmapLink* TqvBitmapList::GetBitmapLink(const AnsiString& Name, const AnsiString& RectText) const
{
  return GetBitmapLink(Name, StringToRect(RectText));
}
