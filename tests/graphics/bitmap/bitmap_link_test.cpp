// Bitmap links (assignment, the stream record, form data, drawing, the mask analysis) and bitmap
// lists (ownership and lookups).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "graphics/Qv_bitmap.h"
#include "graphics/utils/Tokens.h"
#include "platform/Components.h"
#include "platform/FormData.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "tests/graphics/bitmap/support.h"

namespace {

// Returns the link from GetBitmapLink in a unique_ptr so the test frees it. The bitmap itself
// stays owned by the caller and must outlive the link.
std::unique_ptr<TqvBitmapLink> LinkTo(TqvBitmap& Bitmap, const TRect& R)
{
  return std::unique_ptr<TqvBitmapLink>(Bitmap.GetBitmapLink(R));
}

TEST(BitmapLink, LinksFromABitmapTakeItsNameAndTheRectangle)
{
  TqvBitmap sheet;
  sheet.Name = "sheet";
  const auto link = LinkTo(sheet, Rect(1, 2, 3, 4));
  EXPECT_EQ(&sheet, link->Bitmap);
  EXPECT_EQ("sheet", link->Name);
  EXPECT_EQ(Rect(1, 2, 3, 4), Rect(link->Left, link->Top, link->Right, link->Bottom));

  // The text form takes commas and spaces mixed, so "5, 6,7 8" gives Left 5, Top 6, Right 7,
  // Bottom 8.
  const std::unique_ptr<TqvBitmapLink> fromText(sheet.GetBitmapLink("5, 6,7 8"));
  EXPECT_EQ(Rect(5, 6, 7, 8), Rect(fromText->Left, fromText->Top, fromText->Right, fromText->Bottom));
  // Text in RectToString's form is not read by this overload, so the link falls back to an
  // all-zero rectangle instead of failing.
  const std::unique_ptr<TqvBitmapLink> unreadable(sheet.GetBitmapLink(RectToString(Rect(5, 6, 7, 8))));
  EXPECT_EQ(Rect(0, 0, 0, 0), Rect(unreadable->Left, unreadable->Top, unreadable->Right, unreadable->Bottom));
}

TEST(BitmapLink, AssignCopiesEverythingButTakesOnlyLinks)
{
  TqvBitmap sheet;
  const auto source = LinkTo(sheet, Rect(1, 2, 3, 4));
  source->Name = "glyph";
  source->Masked = true;
  source->CornersMasked = true;
  TqvBitmapLink copy;
  // Set beforehand so the test shows that Assign overwrites EdgesMasked with the source's false
  // instead of keeping the target's value.
  copy.EdgesMasked = true;
  copy.Assign(source.get());
  EXPECT_EQ(&sheet, copy.Bitmap);
  EXPECT_EQ("glyph", copy.Name);
  EXPECT_EQ(Rect(1, 2, 3, 4), Rect(copy.Left, copy.Top, copy.Right, copy.Bottom));
  EXPECT_TRUE(copy.Masked);
  EXPECT_TRUE(copy.CornersMasked);
  EXPECT_FALSE(copy.EdgesMasked);
  // Assign accepts only another link; handing it a bitmap throws EConvertError.
  EXPECT_THROW(copy.Assign(&sheet), EConvertError);
}

TEST(BitmapLink, StreamRecordHoldsTheNameAndTheRectangleOnly)
{
  TqvBitmapLink link;
  link.Name = "a";
  link.Left = 1;
  link.Top = -2;
  link.Right = 0x01020304;
  link.Bottom = 4;
  link.Masked = true;
  TMemoryStream stream;
  link.SaveToStream(stream);
  // 21 = 4 + 1 + 16, which leaves room for a four-byte prefix, the one-character name and four
  // four-byte coordinates, and nothing for Masked or Bitmap.
  ASSERT_EQ(21, stream.GetSize());
  const uint8_t expected[21] = {1, 0, 0, 0, 'a', 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 4, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(expected, stream.Memory(), sizeof expected));

  stream.SetPosition(0);
  TqvBitmapLink loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ("a", loaded.Name);
  EXPECT_EQ(Rect(1, -2, 0x01020304, 4), Rect(loaded.Left, loaded.Top, loaded.Right, loaded.Bottom));
  // Masked is not in the record, so a fresh link keeps its default false and no bitmap pointer.
  EXPECT_FALSE(loaded.Masked);
  EXPECT_EQ(nullptr, loaded.Bitmap);

  // Cut after Top: Right and Bottom keep what they held.
  TMemoryStream cut;
  // 13 bytes = 4 + 1 + 4 + 4, so the copy ends just after Top.
  cut.WriteBuffer(stream.Memory(), 13);
  cut.SetPosition(0);
  TqvBitmapLink partial;
  partial.Right = 77;
  partial.Bottom = 88;
  partial.LoadFromStream(cut);
  EXPECT_EQ(Rect(1, -2, 77, 88), Rect(partial.Left, partial.Top, partial.Right, partial.Bottom));
}

// A component that keeps a link among its published properties, as a control keeps its glyph.
class TLinkHolder : public TComponent {
  QV_CLASS(TLinkHolder, TComponent)
public:
  explicit TLinkHolder(TComponent* Owner) : TComponent(Owner) {}
  TqvBitmapLink* GetGlyph() const { return FGlyph.get(); }
  // Copies into the link the holder already owns instead of taking the pointer, so FGlyph is never
  // replaced or shared.
  void SetGlyph(TqvBitmapLink* Glyph) { FGlyph->Assign(Glyph); }

private:
  // Only Glyph is published, yet the written form holds Glyph.Name, Glyph.Left and so on, so the
  // link's own published fields are stored as sub-properties.
  static void Publish(TPublisher<TLinkHolder>& p) { p.Property("Glyph", &TLinkHolder::GetGlyph, &TLinkHolder::SetGlyph); }
  std::unique_ptr<TqvBitmapLink> FGlyph = std::make_unique<TqvBitmapLink>();
};

TEST(BitmapLink, FormDataStoresThePublishedProperties)
{
  TLinkHolder holder(nullptr);
  holder.SetName("Holder");
  holder.GetGlyph()->Name = "close";
  holder.GetGlyph()->Left = 16;
  holder.GetGlyph()->Top = 0;
  holder.GetGlyph()->Right = 32;
  holder.GetGlyph()->Bottom = -1;
  TMemoryStream stream;
  WriteComponent(stream, &holder);
  const AnsiString written(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
  // In the order they are published, each one written, zeros included.
  const size_t name = written.find("Glyph.Name");
  const size_t left = written.find("Glyph.Left");
  const size_t top = written.find("Glyph.Top");
  const size_t right = written.find("Glyph.Right");
  const size_t bottom = written.find("Glyph.Bottom");
  // Only Bottom is asserted as found. A missing earlier name would give npos, the largest size_t,
  // and so break the ordering check below.
  ASSERT_NE(AnsiString::npos, bottom);
  EXPECT_TRUE(name < left && left < top && top < right && right < bottom);

  stream.SetPosition(0);
  TLinkHolder loaded(nullptr);
  ReadComponent(stream, &loaded);
  const TqvBitmapLink& glyph = *loaded.GetGlyph();
  EXPECT_EQ("close", glyph.Name);
  EXPECT_EQ(Rect(16, 0, 32, -1), Rect(glyph.Left, glyph.Top, glyph.Right, glyph.Bottom));
}

TEST(BitmapLink, DrawsItsRectangleOnlyWhenThereIsOne)
{
  TqvBitmap sheet;
  FillNumbered(sheet, 4, 2);
  TqvBitmap target;
  Fill(target, 3, 2, std::vector<TqvColor>(6, 0));

  // Left 10, Right 5, Top 10, Bottom 5: the product is positive, the rectangle is not.
  TqvBitmapLink inverted;
  inverted.Bitmap = &sheet;
  inverted.Left = inverted.Top = 10;
  inverted.Right = inverted.Bottom = 5;
  // GetAssigned tests the sign of (Right − Left) × (Bottom − Top); (−5) × (−5) = 25 counts as
  // assigned, so only Draw's own check keeps the target untouched.
  EXPECT_TRUE(inverted.GetAssigned());
  inverted.Draw(&target, 0, 0);
  inverted.Draw(target.GetCanvas(), 0, 0);
  EXPECT_EQ(std::vector<TqvColor>(6, 0), PixelsOf(target));

  TqvBitmapLink unset;
  unset.Right = unset.Bottom = 2;
  // No bitmap, so the link is unassigned whatever its rectangle holds.
  EXPECT_FALSE(unset.GetAssigned());
  unset.Draw(&target, 0, 0);
  TqvBitmap empty;
  const auto onEmpty = LinkTo(empty, Rect(0, 0, 2, 2));
  // A bitmap with a proper rectangle makes the link assigned, but an empty bitmap gives Draw
  // nothing to copy.
  EXPECT_TRUE(onEmpty->GetAssigned());
  onEmpty->Draw(&target, 0, 0);
  EXPECT_EQ(std::vector<TqvColor>(6, 0), PixelsOf(target));

  // Columns 2 and 3 of the sheet, into the bitmap at (1, 0) and onto its canvas at (0, 0).
  const auto link = LinkTo(sheet, Rect(2, 0, 4, 2));
  link->Draw(&target, 1, 0);
  // The numbered 4 × 2 sheet has rows 1 2 3 4 and 5 6 7 8. Columns 2 and 3 give 3 4 over 7 8,
  // written to target columns 1 and 2.
  EXPECT_EQ((std::vector<TqvColor>{0, 0xFF000003, 0xFF000004, 0, 0xFF000007, 0xFF000008}), PixelsOf(target));
  link->Draw(target.GetCanvas(), 0, 0);
  // At (0, 0) the canvas draw overwrites columns 0 and 1 with the same pixels, and column 2 keeps
  // the 4 and 8 from the previous draw.
  EXPECT_EQ((std::vector<TqvColor>{0xFF000003, 0xFF000004, 0xFF000004, 0xFF000007, 0xFF000008, 0xFF000008}),
            PixelsOf(target));
}

// The mask analysis

struct TMaskCase {
  const char* What;
  TRect Link;          // in the sheet
  TRect Margins;
  TPoint Pixel;        // in the sheet; (-1, -1) for none
  TqvColor Value;
  bool Masked, Edges, Corners;
};

TEST(BitmapLink, CheckingMaskedFindsTheRegionsThatHoldMaskedPixels)
{
  // Masked answers for the centre, EdgesMasked for the edge strips and CornersMasked for the
  // corners. A region is masked when it holds a non-opaque pixel or reaches outside the sheet.
  // With margins 10 on a 16-wide link, x < 10 lies in the left margin and x ≥ 6 in the right one,
  // so (8, 8) falls only in corner regions.
  const TMaskCase cases[] = {
      {"opaque, no margins", {0, 0, 16, 16}, {}, {-1, -1}, 0, false, false, false},
      {"alpha 254, no margins", {0, 0, 16, 16}, {}, {15, 15}, 0xFEFFFFFF, true, false, false},
      {"transparent key, no margins", {0, 0, 16, 16}, {}, {3, 3}, qvTransparent, true, false, false},
      {"qvNone counts as opaque", {0, 0, 16, 16}, {}, {3, 3}, 0x33333333, false, false, false},
      {"reaching outside the sheet", {40, 10, 50, 20}, {}, {-1, -1}, 0, true, false, false},
      {"corner", {0, 0, 16, 16}, {4, 4, 4, 4}, {0, 0}, 0x80000000, false, false, true},
      {"edge", {0, 0, 16, 16}, {4, 4, 4, 4}, {8, 2}, 0x80000000, false, true, false},
      {"centre", {0, 0, 16, 16}, {4, 4, 4, 4}, {8, 8}, 0x80000000, true, false, false},
      {"corner at (32, 0)", {32, 0, 48, 16}, {4, 4, 4, 4}, {32, 0}, 0x80000000, false, false, true},
      {"edge at (32, 0)", {32, 0, 48, 16}, {4, 4, 4, 4}, {40, 2}, 0x80000000, false, true, false},
      {"centre at (32, 0)", {32, 0, 48, 16}, {4, 4, 4, 4}, {40, 8}, 0x80000000, true, false, false},
      // Only a bottom margin: still the nine regions, so the bottom strip is an edge.
      {"bottom margin only", {0, 0, 16, 16}, {0, 0, 0, 4}, {8, 14}, 0x80000000, false, true, false},
      {"bottom margin, above it", {0, 0, 16, 16}, {0, 0, 0, 4}, {8, 2}, 0x80000000, true, false, false},
      // Margins that overlap: one pixel lies in several regions.
      {"overlapping margins", {0, 0, 16, 16}, {10, 10, 10, 10}, {8, 8}, 0x80000000, false, false, true},
      {"outside with margins", {40, 0, 56, 16}, {4, 4, 4, 4}, {-1, -1}, 0, true, true, true},
      // A rectangle far larger than the sheet is answered at once.
      {"huge", {-1000000, -1000000, 1000000, 1000000}, {4, 4, 4, 4}, {-1, -1}, 0, true, true, true},
  };
  TqvBitmap sheet;
  sheet.SetSize(48, 16);
  for (const TMaskCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The sheet is cleared on each pass, so each case sees only its own single pixel.
    sheet.Clear(0xFF102030);
    sheet.SetPixel(c.Pixel.X, c.Pixel.Y, c.Value);
    const auto link = LinkTo(sheet, c.Link);
    // All three flags start true, so every false in the results was cleared by the analysis.
    link->Masked = link->EdgesMasked = link->CornersMasked = true;
    // An all-zero margin rectangle selects the overload without margins. In the cases that use it,
    // only Masked ever comes out true.
    if (c.Margins == TRect{})
      link->CheckingMasked();
    else
      link->CheckingMasked(c.Margins);
    EXPECT_EQ(c.Masked, link->Masked);
    EXPECT_EQ(c.Edges, link->EdgesMasked);
    EXPECT_EQ(c.Corners, link->CornersMasked);
  }

  TqvBitmapLink unset;
  unset.Masked = true;
  // A link with no bitmap has nothing to analyse and clears Masked.
  unset.CheckingMasked(Rect(4, 4, 4, 4));
  EXPECT_FALSE(unset.Masked);
}

// Lists

TqvBitmap* Named(const char* Name)
{
  auto* bitmap = new TqvBitmap;
  bitmap->Name = Name;
  bitmap->SetSize(2, 2);
  return bitmap;
}

TEST(BitmapList, LookupsByIndexBitmapAndName)
{
  TqvBitmapList list;
  // Two names differ only in case, so the lookups below show matching is case-insensitive and
  // returns the first bitmap added.
  TqvBitmap* first = Named("BUTTON");
  TqvBitmap* second = Named("button");
  TqvBitmap* other = Named("arrow");
  list.Add(first);
  list.Add(second);
  list.Add(other);

  EXPECT_EQ(first, list.GetImage(0));
  // Indexes outside 0 … Count() − 1 give null rather than throwing.
  EXPECT_EQ(nullptr, list.GetImage(-1));
  EXPECT_EQ(nullptr, list.GetImage(list.Count()));

  EXPECT_EQ(first, list.GetBitmapByName("button"));
  EXPECT_EQ(other, list.GetBitmapByName("Arrow"));
  EXPECT_EQ(nullptr, list.GetBitmapByName("arrows"));
  EXPECT_EQ(nullptr, list.GetBitmapByName(""));

  const std::unique_ptr<TqvBitmapLink> byName(list.GetBitmapLink("Button", Rect(0, 0, 1, 1)));
  ASSERT_NE(nullptr, byName);
  EXPECT_EQ(first, byName->Bitmap);
  // The link takes the bitmap's stored name, not the spelling used for the lookup.
  EXPECT_EQ("BUTTON", byName->Name);
  const std::unique_ptr<TqvBitmapLink> byText(list.GetBitmapLink("arrow", "1,1,2,2"));
  ASSERT_NE(nullptr, byText);
  EXPECT_EQ(other, byText->Bitmap);
  EXPECT_EQ(Rect(1, 1, 2, 2), Rect(byText->Left, byText->Top, byText->Right, byText->Bottom));
  EXPECT_EQ(nullptr, list.GetBitmapLink("missing", Rect(0, 0, 1, 1)));
  EXPECT_EQ(nullptr, list.GetBitmapLink("missing", "1,1,2,2"));

  const std::unique_ptr<TqvBitmapLink> bySecond(list.GetBitmapLink(second, Rect(0, 0, 2, 2)));
  ASSERT_NE(nullptr, bySecond);
  EXPECT_EQ(second, bySecond->Bitmap);
  TqvBitmap stranger;
  // Only bitmaps held by the list give a link; one outside it, or null, gives null.
  EXPECT_EQ(nullptr, list.GetBitmapLink(&stranger, Rect(0, 0, 2, 2)));
  EXPECT_EQ(nullptr, list.GetBitmapLink(static_cast<TqvBitmap*>(nullptr), Rect(0, 0, 2, 2)));
}

// The list owns what is added. Clear and the list's destructor free the bitmaps, after which
// FindBitmapByDC no longer finds their DCs.
TEST(BitmapList, ClearAndDestructionFreeTheBitmaps)
{
  HDC firstDC;
  HDC secondDC;
  {
    TqvBitmapList list;
    list.Add(Named("a"));
    firstDC = list.GetImage(0)->DC;
    list.Clear();
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(nullptr, FindBitmapByDC(firstDC));
    list.Add(Named("b"));
    secondDC = list.GetImage(0)->DC;
    ASSERT_NE(nullptr, FindBitmapByDC(secondDC));
  }
  EXPECT_EQ(nullptr, FindBitmapByDC(secondDC));
}

}  // namespace
