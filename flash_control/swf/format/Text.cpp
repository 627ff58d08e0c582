#include "flash_control/swf/format/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "flash_control/swf/format/Codes.h"
#include "flash_control/swf/format/Reader.h"

namespace swf {

namespace {

constexpr double kMaxCoordinate = 1 << 30;
// The pen of a text moves within this many twips either way.
constexpr int64_t kMaxPen = int64_t{1} << 30;
// Bit fields of glyph entries hold at most this many bits.
constexpr unsigned kMaxEntryBits = 32;

// The glyphs stored from `offsets[i]` to the next offset (the last one to `end`), relative to
// `table`, the bytes the offsets count from.
std::vector<Shape> ReadGlyphs(std::span<const uint8_t> table, const std::vector<uint32_t>& offsets, size_t end,
                              uint32_t& edgeBudget)
{
  std::vector<Shape> glyphs;
  glyphs.reserve(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    const size_t from = offsets[i];
    const size_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
    if (from > to || to > table.size())
      throw FormatError("glyph outside its font");
    Reader glyph(table.subspan(from, to - from));
    glyphs.push_back(ReadGlyph(glyph, edgeBudget));
  }
  return glyphs;
}

// A text's glyphs, put together into one shape: one style group for each run of one colour.
class TextBuilder {
public:
  TextBuilder(const Matrix& matrix, uint32_t& edgeBudget) : matrix_(matrix), edgeBudget_(edgeBudget)
  {
    shape_.Rule = Winding::NonZero;  // glyphs that overlap fill as one
  }

  // The glyph's outline at `height` twips per em, with its origin at (x, y) of the text.
  void AddGlyph(const Shape& glyph, int32_t emSquare, Rgba color, int32_t height, int32_t x, int32_t y)
  {
    if (glyph.Groups.empty() || glyph.Groups.front().FillEdges.front().empty())
      return;
    if (!color_ || !(*color_ == color)) {
      StyleGroup& group = shape_.Groups.emplace_back();
      group.Fills.emplace_back().Color = color;
      group.FillEdges.resize(1);
      color_ = color;
    }
    const double scale = double(height) / emSquare;
    std::vector<ShapeEdge>& edges = shape_.Groups.back().FillEdges.front();
    for (const ShapeEdge& e : glyph.Groups.front().FillEdges.front()) {
      if (edgeBudget_ == 0)
        throw FormatError("shapes have too many edges");
      --edgeBudget_;
      edges.push_back({Place(e.From, scale, x, y), Place(e.Control, scale, x, y), Place(e.To, scale, x, y), e.Curved});
    }
  }

  Shape Take() { return std::move(shape_); }

private:
  // Text space to the shape's twips through the text's matrix, rounded once at the end.
  ShapePoint Place(ShapePoint p, double scale, int32_t x, int32_t y)
  {
    const double tx = p.X * scale + x, ty = p.Y * scale + y;
    const double sx = (matrix_.A * tx + matrix_.C * ty) / 65536.0 + matrix_.Tx;
    const double sy = (matrix_.B * tx + matrix_.D * ty) / 65536.0 + matrix_.Ty;
    const ShapePoint placed{static_cast<int32_t>(std::lround(std::clamp(sx, -kMaxCoordinate, kMaxCoordinate))),
                            static_cast<int32_t>(std::lround(std::clamp(sy, -kMaxCoordinate, kMaxCoordinate)))};
    TwipsRect& b = shape_.Bounds;
    if (!seen_)
      b = {placed.X, placed.X, placed.Y, placed.Y};
    b = {std::min(b.XMin, placed.X), std::max(b.XMax, placed.X), std::min(b.YMin, placed.Y), std::max(b.YMax, placed.Y)};
    seen_ = true;
    return placed;
  }

  Matrix matrix_;
  uint32_t& edgeBudget_;
  Shape shape_;
  std::optional<Rgba> color_;
  bool seen_ = false;
};

}  // namespace

Font ReadFont(Reader& in, int version, uint32_t& edgeBudget)
{
  Font font;
  font.EmSquare = version >= 3 ? kFont3EmSquare : kFontEmSquare;
  if (version == 1) {
    // The offset table: its first offset, past the table itself, tells how many glyphs there are.
    const auto table = in.Bytes(in.Remaining());
    if (table.empty())
      return font;
    Reader offsetReader(table);
    const uint16_t first = offsetReader.U16();
    std::vector<uint32_t> offsets(first / 2);
    for (size_t i = 0; i < offsets.size(); ++i)
      offsets[i] = i == 0 ? first : offsetReader.U16();
    font.Glyphs = ReadGlyphs(table, offsets, table.size(), edgeBudget);
    return font;
  }
  const uint8_t flags = in.U8();
  in.U8();              // language
  in.Skip(in.U8());     // name
  const unsigned count = in.U16();
  if (count == 0)
    return font;
  const bool wide = flags & kFontWideOffsets;
  const auto table = in.Bytes(in.Remaining());
  Reader offsetReader(table);
  std::vector<uint32_t> offsets(count);
  for (uint32_t& offset : offsets)
    offset = wide ? offsetReader.U32() : offsetReader.U16();
  // The code table follows the last glyph; codes, layout and kerning do not change the outlines.
  const uint32_t codeTable = wide ? offsetReader.U32() : offsetReader.U16();
  font.Glyphs = ReadGlyphs(table, offsets, codeTable, edgeBudget);
  return font;
}

Shape ReadText(Reader& in, int version, const std::function<const Font*(uint16_t)>& findFont, uint32_t& edgeBudget)
{
  ReadRect(in);  // the stored bounds: computed from the glyphs instead
  TextBuilder builder(ReadMatrix(in), edgeBudget);
  const unsigned glyphBits = in.U8();
  const unsigned advanceBits = in.U8();
  if (glyphBits > kMaxEntryBits || advanceBits > kMaxEntryBits)
    throw FormatError("text glyph entries too wide");
  const Font* font = nullptr;
  Rgba color{0, 0, 0, 255};
  int32_t x = 0, y = 0, height = 0;
  for (;;) {
    const uint8_t flags = in.U8();
    if ((flags & kTextRecordType) == 0)
      break;  // the end of the records
    if (flags & kTextHasFont)
      font = findFont(in.U16());
    if (flags & kTextHasColor)
      color = version >= 2 ? ReadRgba(in) : ReadRgb(in);
    if (flags & kTextHasXOffset)
      x = in.S16();
    if (flags & kTextHasYOffset)
      y = in.S16();
    if (flags & kTextHasFont)
      height = in.U16();
    const unsigned count = in.U8();
    for (unsigned i = 0; i < count; ++i) {
      const uint32_t index = in.UBits(glyphBits);
      const int32_t advance = in.SBits(advanceBits);
      if (font && index < font->Glyphs.size())
        builder.AddGlyph(font->Glyphs[index], font->EmSquare, color, height, x, y);
      x = static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + advance, -kMaxPen, kMaxPen));
    }
  }
  return builder.Take();
}

}  // namespace swf
