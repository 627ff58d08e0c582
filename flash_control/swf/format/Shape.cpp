#include "flash_control/swf/format/Shape.h"

#include <algorithm>

#include "flash_control/swf/format/Codes.h"
#include "flash_control/swf/format/Reader.h"

namespace swf {

namespace {

constexpr int32_t kMaxCoordinate = 1 << 30;
// Gradients hold at most this many stops (4 bits of count).
constexpr unsigned kMaxStops = kGradientStopMask;
constexpr int32_t kMaxFocus = 256;

int32_t Step(int32_t from, int32_t delta)
{
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{from} + delta, -kMaxCoordinate, kMaxCoordinate));
}

ShapePoint Offset(ShapePoint p, int32_t dx, int32_t dy)
{
  return {Step(p.X, dx), Step(p.Y, dy)};
}

Rgba ReadColor(Reader& in, int version)
{
  return version >= 3 ? ReadRgba(in) : ReadRgb(in);
}

unsigned ReadStyleCount(Reader& in, int version)
{
  unsigned count = in.U8();
  if (count == 0xFF && version >= 2)
    count = in.U16();
  return count;
}

bool IsGradient(uint8_t type)
{
  return type == kFillLinearGradient || type == kFillRadialGradient || type == kFillFocalGradient;
}

bool IsBitmap(uint8_t type)
{
  return type >= kFillRepeatingBitmap && type <= kFillClippedBitmapUnsmoothed;
}

// The kind and bitmap flags a fill type stands for; the other fields are the caller's to read.
FillStyle StyleOfType(uint8_t type)
{
  FillStyle fill;
  switch (type) {
  case kFillSolid: fill.Kind = FillKind::Solid; break;
  case kFillLinearGradient: fill.Kind = FillKind::LinearGradient; break;
  case kFillRadialGradient: fill.Kind = FillKind::RadialGradient; break;
  case kFillFocalGradient: fill.Kind = FillKind::FocalGradient; break;
  default:
    if (!IsBitmap(type))
      throw FormatError("unknown fill style");
    fill.Kind = FillKind::Bitmap;
    fill.Repeat = type == kFillRepeatingBitmap || type == kFillRepeatingBitmapUnsmoothed;
    fill.Smooth = type == kFillRepeatingBitmap || type == kFillClippedBitmap;
    break;
  }
  return fill;
}

// The byte before a gradient's stops: spread and interpolation (honoured where the format defines
// them) and the stop count.
unsigned ReadGradientHead(Reader& in, bool modes, FillStyle& fill)
{
  const uint8_t head = in.U8();
  if (modes) {
    const unsigned spread = head >> kGradientSpreadShift & 3;
    fill.Spread = spread == kSpreadReflect ? SpreadMode::Reflect : spread == kSpreadRepeat ? SpreadMode::Repeat : SpreadMode::Pad;
    fill.Interpolation = (head >> kGradientInterpolationShift & 3) == kInterpolateLinearRgb ? InterpolationMode::LinearRgb
                                                                                           : InterpolationMode::Rgb;
  }
  return std::min<unsigned>(head & kGradientStopMask, kMaxStops);
}

// Stops whose ratio falls back take the ratio before them, so the stops never go backwards.
void AddStop(FillStyle& fill, uint8_t ratio, Rgba color)
{
  if (!fill.Stops.empty())
    ratio = std::max(ratio, fill.Stops.back().Ratio);
  fill.Stops.push_back({ratio, color});
}

int32_t ReadFocus(Reader& in)
{
  return std::clamp<int32_t>(in.S16(), -kMaxFocus, kMaxFocus);
}

FillStyle ReadFillStyle(Reader& in, int version)
{
  const uint8_t type = in.U8();
  FillStyle fill = StyleOfType(type);
  if (type == kFillSolid) {
    fill.Color = ReadColor(in, version);
  } else if (IsGradient(type)) {
    fill.Transform = ReadMatrix(in);
    const unsigned count = ReadGradientHead(in, version >= 4, fill);
    for (unsigned i = 0; i < count; ++i) {
      const uint8_t ratio = in.U8();
      AddStop(fill, ratio, ReadColor(in, version));
    }
    if (type == kFillFocalGradient)
      fill.Focus = ReadFocus(in);
  } else {
    fill.BitmapId = in.U16();
    fill.Transform = ReadMatrix(in);
  }
  return fill;
}

std::vector<FillStyle> ReadFillStyles(Reader& in, int version)
{
  std::vector<FillStyle> fills(ReadStyleCount(in, version));
  for (FillStyle& fill : fills)
    fill = ReadFillStyle(in, version);
  return fills;
}

LineCap CapOf(unsigned bits)
{
  return bits == kCapNone ? LineCap::None : bits == kCapSquare ? LineCap::Square : LineCap::Round;
}

// The flags of a LineStyle2 (or a morph's), its miter limit when it has one, and whether a fill
// follows instead of a colour.
bool ReadLineFlags(Reader& in, LineStyle& line)
{
  const uint32_t flags = in.UBits(16);
  line.StartCap = CapOf(flags >> kLineStartCapShift & 3);
  line.EndCap = CapOf(flags >> kLineEndCapShift & 3);
  const unsigned join = flags >> kLineJoinShift & 3;
  line.Join = join == kJoinBevel ? LineJoin::Bevel : join == kJoinMiter ? LineJoin::Miter : LineJoin::Round;
  line.NoHScale = flags & kLineNoHScale;
  line.NoVScale = flags & kLineNoVScale;
  line.NoClose = flags & kLineNoClose;
  if (line.Join == LineJoin::Miter)
    line.MiterLimit = in.U16();
  return flags & kLineHasFill;
}

std::vector<LineStyle> ReadLineStyles(Reader& in, int version)
{
  std::vector<LineStyle> lines(ReadStyleCount(in, version));
  for (LineStyle& line : lines) {
    line.Width = in.U16();
    if (version >= 4 && ReadLineFlags(in, line))
      line.Fill = ReadFillStyle(in, version);
    else
      line.Color = ReadColor(in, version);
  }
  return lines;
}

// Morph styles: the start style and the end style of each, read as pairs.
struct MorphStyles {
  std::vector<FillStyle> StartFills, EndFills;
  std::vector<LineStyle> StartLines, EndLines;
};

void ReadMorphFill(Reader& in, int version, FillStyle& start, FillStyle& end)
{
  const uint8_t type = in.U8();
  start = end = StyleOfType(type);
  if (type == kFillSolid) {
    start.Color = ReadRgba(in);
    end.Color = ReadRgba(in);
  } else if (IsGradient(type)) {
    start.Transform = ReadMatrix(in);
    end.Transform = ReadMatrix(in);
    const unsigned count = ReadGradientHead(in, version >= 2, start);
    end.Spread = start.Spread;
    end.Interpolation = start.Interpolation;
    for (unsigned i = 0; i < count; ++i) {
      const uint8_t startRatio = in.U8();
      const Rgba startColor = ReadRgba(in);
      const uint8_t endRatio = in.U8();
      AddStop(start, startRatio, startColor);
      AddStop(end, endRatio, ReadRgba(in));
    }
    if (type == kFillFocalGradient) {
      start.Focus = ReadFocus(in);
      end.Focus = ReadFocus(in);
    }
  } else {
    start.BitmapId = end.BitmapId = in.U16();
    start.Transform = ReadMatrix(in);
    end.Transform = ReadMatrix(in);
  }
}

MorphStyles ReadMorphStyles(Reader& in, int version)
{
  MorphStyles styles;
  const unsigned fills = ReadStyleCount(in, 2);
  styles.StartFills.resize(fills);
  styles.EndFills.resize(fills);
  for (unsigned i = 0; i < fills; ++i)
    ReadMorphFill(in, version, styles.StartFills[i], styles.EndFills[i]);
  const unsigned lines = ReadStyleCount(in, 2);
  styles.StartLines.resize(lines);
  styles.EndLines.resize(lines);
  for (unsigned i = 0; i < lines; ++i) {
    LineStyle& start = styles.StartLines[i];
    LineStyle& end = styles.EndLines[i];
    start.Width = in.U16();
    end.Width = in.U16();
    if (version >= 2 && ReadLineFlags(in, start)) {
      const uint16_t width = end.Width;
      end = start;
      end.Width = width;
      start.Fill.emplace();
      end.Fill.emplace();
      ReadMorphFill(in, version, *start.Fill, *end.Fill);
      continue;
    }
    const uint16_t width = end.Width;
    end = start;
    end.Width = width;
    start.Color = ReadRgba(in);
    end.Color = ReadRgba(in);
  }
  return styles;
}

// How far past its edges a line style may draw: half its width, more for square caps and miters.
int32_t Reach(const LineStyle& line)
{
  int64_t reach = line.Width / 2;
  if (line.StartCap == LineCap::Square || line.EndCap == LineCap::Square)
    reach = reach * 3 / 2;
  if (line.Join == LineJoin::Miter)
    reach = std::max<int64_t>(reach, int64_t{line.Width} * line.MiterLimit / 256);
  return static_cast<int32_t>(std::min<int64_t>(reach, kMaxCoordinate));
}

class ShapeBuilder {
public:
  ShapeBuilder(Shape& shape, uint32_t& edgeBudget) : shape_(shape), edgeBudget_(edgeBudget) {}

  // A group and its styles weigh on the budget like edges: styles take many times the bytes
  // their records do.
  void StartGroup(std::vector<FillStyle> fills, std::vector<LineStyle> lines)
  {
    Charge(1 + fills.size() + lines.size());
    StyleGroup& group = shape_.Groups.emplace_back();
    group.FillEdges.resize(fills.size());
    group.Strokes.resize(lines.size());
    group.Fills = std::move(fills);
    group.Lines = std::move(lines);
    fill0_ = fill1_ = line_ = 0;
    strokeOpen_ = false;
  }

  // Style indices past the group's styles select no style, as index 0 does.
  void SetFill0(uint32_t index) { fill0_ = index <= Group().Fills.size() ? index : 0; }
  void SetFill1(uint32_t index) { fill1_ = index <= Group().Fills.size() ? index : 0; }
  void SetLine(uint32_t index)
  {
    line_ = index <= Group().Lines.size() ? index : 0;
    strokeOpen_ = false;
  }
  // A move of the pen: the next edge starts a new stroke.
  void Lift() { strokeOpen_ = false; }

  void AddEdge(const ShapeEdge& edge)
  {
    Charge(1);
    Extend(edge.From);
    Extend(edge.Control);
    Extend(edge.To);
    StyleGroup& group = Group();
    if (fill1_)
      group.FillEdges[fill1_ - 1].push_back(edge);
    if (fill0_)
      group.FillEdges[fill0_ - 1].push_back({edge.To, edge.Curved ? edge.Control : edge.To, edge.From, edge.Curved});
    if (line_) {
      std::vector<Stroke>& strokes = group.Strokes[line_ - 1];
      if (!strokeOpen_)
        strokes.emplace_back();
      strokes.back().Edges.push_back(edge);
      strokeOpen_ = true;
    }
  }

  // Widens the bounds by the farthest reach of the lines used.
  void Finish()
  {
    if (!seen_)
      return;
    int32_t reach = 0;
    for (const StyleGroup& group : shape_.Groups) {
      for (size_t i = 0; i < group.Lines.size(); ++i) {
        if (!group.Strokes[i].empty())
          reach = std::max(reach, Reach(group.Lines[i]));
      }
    }
    shape_.Bounds = {Step(min_.X, -reach), Step(max_.X, reach), Step(min_.Y, -reach), Step(max_.Y, reach)};
  }

private:
  StyleGroup& Group() { return shape_.Groups.back(); }

  void Charge(size_t units)
  {
    if (units > edgeBudget_)
      throw FormatError("shapes have too many edges");
    edgeBudget_ -= static_cast<uint32_t>(units);
  }

  void Extend(ShapePoint p)
  {
    if (!seen_)
      min_ = max_ = p;
    min_ = {std::min(min_.X, p.X), std::min(min_.Y, p.Y)};
    max_ = {std::max(max_.X, p.X), std::max(max_.Y, p.Y)};
    seen_ = true;
  }

  Shape& shape_;
  uint32_t& edgeBudget_;
  uint32_t fill0_ = 0, fill1_ = 0, line_ = 0;
  bool strokeOpen_ = false;
  bool seen_ = false;
  ShapePoint min_, max_;
};

// One style-change record as stored.
struct StyleChange {
  uint32_t Flags = 0;
  ShapePoint MoveTo;
  uint32_t Fill0 = 0, Fill1 = 0, Line = 0;
};

// Reads drawing records up to the end record. The sink takes Change(StyleChange), Edge(ShapeEdge)
// with the edge from its pen (which it keeps), and NewStyles(in), which reads the styles a change
// record brings and answers their index widths.
template <class Sink>
void ReadRecords(Reader& in, Sink& sink)
{
  unsigned fillBits = in.UBits(4);
  unsigned lineBits = in.UBits(4);
  for (;;) {
    if (in.UBits(1) == 0) {
      StyleChange change;
      change.Flags = in.UBits(5);
      if (change.Flags == 0)
        return;
      if (change.Flags & kStyleChangeMoveTo) {
        const unsigned bits = in.UBits(5);
        const int32_t x = in.SBits(bits);
        const int32_t y = in.SBits(bits);
        change.MoveTo = {Step(0, x), Step(0, y)};
      }
      if (change.Flags & kStyleChangeFill0)
        change.Fill0 = in.UBits(fillBits);
      if (change.Flags & kStyleChangeFill1)
        change.Fill1 = in.UBits(fillBits);
      if (change.Flags & kStyleChangeLine)
        change.Line = in.UBits(lineBits);
      if (change.Flags & kStyleChangeNewStyles) {
        // New styles replace the old ones; the indices of this record already refer to them.
        sink.NewStyles(in);
        fillBits = in.UBits(4);
        lineBits = in.UBits(4);
      }
      sink.Change(change);
      continue;
    }
    const ShapePoint pen = sink.Pen();
    const bool straight = in.UBits(1);
    const unsigned bits = in.UBits(4) + 2;
    if (straight) {
      int32_t dx = 0, dy = 0;
      if (in.UBits(1)) {
        dx = in.SBits(bits);
        dy = in.SBits(bits);
      } else if (in.UBits(1)) {
        dy = in.SBits(bits);
      } else {
        dx = in.SBits(bits);
      }
      sink.Edge({pen, pen, Offset(pen, dx, dy), false});
    } else {
      const int32_t cdx = in.SBits(bits);
      const int32_t cdy = in.SBits(bits);
      const int32_t adx = in.SBits(bits);
      const int32_t ady = in.SBits(bits);
      const ShapePoint control = Offset(pen, cdx, cdy);
      sink.Edge({pen, control, Offset(control, adx, ady), true});
    }
  }
}

// Applies a change record's styles to a builder; moves are the caller's.
void ApplyStyles(ShapeBuilder& builder, const StyleChange& change)
{
  if (change.Flags & kStyleChangeMoveTo)
    builder.Lift();
  if (change.Flags & kStyleChangeFill0)
    builder.SetFill0(change.Fill0);
  if (change.Flags & kStyleChangeFill1)
    builder.SetFill1(change.Fill1);
  if (change.Flags & kStyleChangeLine)
    builder.SetLine(change.Line);
}

// Records of a shape (or, without styles of its own, a glyph) into one builder.
class ShapeSink {
public:
  ShapeSink(ShapeBuilder& builder, int version) : builder_(builder), version_(version) {}

  ShapePoint Pen() const { return pen_; }
  void NewStyles(Reader& in)
  {
    if (version_ == 0)
      throw FormatError("glyph outlines have no styles");
    auto fills = ReadFillStyles(in, version_);
    auto lines = ReadLineStyles(in, version_);
    builder_.StartGroup(std::move(fills), std::move(lines));
  }
  void Change(const StyleChange& change)
  {
    if (change.Flags & kStyleChangeMoveTo)
      pen_ = change.MoveTo;
    ApplyStyles(builder_, change);
  }
  void Edge(const ShapeEdge& edge)
  {
    builder_.AddEdge(edge);
    pen_ = edge.To;
  }

private:
  ShapeBuilder& builder_;
  int version_;  // 0 for a glyph
  ShapePoint pen_;
};

// The end edges of a morph: only their positions count.
class EdgeListSink {
public:
  explicit EdgeListSink(uint32_t& edgeBudget) : edgeBudget_(edgeBudget) {}

  ShapePoint Pen() const { return pen_; }
  void NewStyles(Reader&) { throw FormatError("a morph's end edges have no styles"); }
  void Change(const StyleChange& change)
  {
    if (change.Flags & kStyleChangeMoveTo)
      pen_ = change.MoveTo;
  }
  void Edge(const ShapeEdge& edge)
  {
    if (edgeBudget_ == 0)
      throw FormatError("shapes have too many edges");
    --edgeBudget_;
    Edges.push_back(edge);
    pen_ = edge.To;
  }

  std::vector<ShapeEdge> Edges;

private:
  uint32_t& edgeBudget_;
  ShapePoint pen_;
};

// The start edges of a morph, paired with its end edges in order: both builders get the same
// styles, so the two shapes have the same structure. Start edges without an end edge keep still.
class MorphSink {
public:
  MorphSink(ShapeBuilder& start, ShapeBuilder& end, const std::vector<ShapeEdge>& endEdges)
    : start_(start), end_(end), endEdges_(endEdges)
  {
  }

  ShapePoint Pen() const { return pen_; }
  void NewStyles(Reader&) { throw FormatError("morph shapes cannot change their styles"); }
  void Change(const StyleChange& change)
  {
    if (change.Flags & kStyleChangeMoveTo)
      pen_ = change.MoveTo;
    ApplyStyles(start_, change);
    ApplyStyles(end_, change);
  }
  void Edge(const ShapeEdge& edge)
  {
    start_.AddEdge(edge);
    end_.AddEdge(next_ < endEdges_.size() ? endEdges_[next_] : edge);
    ++next_;
    pen_ = edge.To;
  }

private:
  ShapeBuilder& start_;
  ShapeBuilder& end_;
  const std::vector<ShapeEdge>& endEdges_;
  size_t next_ = 0;
  ShapePoint pen_;
};

// Interpolation at t / 65535.
constexpr int64_t kRatioEnd = 65535;

int32_t Lerp(int32_t a, int32_t b, int64_t t)
{
  const int64_t d = (int64_t{b} - a) * t;
  return static_cast<int32_t>(a + (d >= 0 ? d + kRatioEnd / 2 : d - kRatioEnd / 2) / kRatioEnd);
}

uint8_t Lerp8(uint8_t a, uint8_t b, int64_t t)
{
  return static_cast<uint8_t>(Lerp(a, b, t));
}

Rgba Lerp(Rgba a, Rgba b, int64_t t)
{
  return {Lerp8(a.R, b.R, t), Lerp8(a.G, b.G, t), Lerp8(a.B, b.B, t), Lerp8(a.A, b.A, t)};
}

ShapePoint Lerp(ShapePoint a, ShapePoint b, int64_t t)
{
  return {Lerp(a.X, b.X, t), Lerp(a.Y, b.Y, t)};
}

// A straight edge's control point, for blending with a curve: the middle of its chord.
ShapePoint ControlOf(const ShapeEdge& e)
{
  return e.Curved ? e.Control : ShapePoint{static_cast<int32_t>((int64_t{e.From.X} + e.To.X) / 2),
                                           static_cast<int32_t>((int64_t{e.From.Y} + e.To.Y) / 2)};
}

ShapeEdge Lerp(const ShapeEdge& a, const ShapeEdge& b, int64_t t)
{
  ShapeEdge e{Lerp(a.From, b.From, t), {}, Lerp(a.To, b.To, t), a.Curved || b.Curved};
  e.Control = e.Curved ? Lerp(ControlOf(a), ControlOf(b), t) : e.From;
  return e;
}

FillStyle Lerp(const FillStyle& a, const FillStyle& b, int64_t t)
{
  FillStyle f = a;
  f.Color = Lerp(a.Color, b.Color, t);
  const Matrix& m = a.Transform;
  const Matrix& n = b.Transform;
  f.Transform = {Lerp(m.A, n.A, t), Lerp(m.B, n.B, t), Lerp(m.C, n.C, t), Lerp(m.D, n.D, t), Lerp(m.Tx, n.Tx, t), Lerp(m.Ty, n.Ty, t)};
  for (size_t i = 0; i < f.Stops.size() && i < b.Stops.size(); ++i)
    f.Stops[i] = {static_cast<uint8_t>(Lerp(a.Stops[i].Ratio, b.Stops[i].Ratio, t)), Lerp(a.Stops[i].Color, b.Stops[i].Color, t)};
  f.Focus = Lerp(a.Focus, b.Focus, t);
  return f;
}

LineStyle Lerp(const LineStyle& a, const LineStyle& b, int64_t t)
{
  LineStyle l = a;
  l.Width = static_cast<uint16_t>(Lerp(a.Width, b.Width, t));
  l.Color = Lerp(a.Color, b.Color, t);
  if (a.Fill && b.Fill)
    l.Fill = Lerp(*a.Fill, *b.Fill, t);
  return l;
}

template <class T>
std::vector<T> LerpAll(const std::vector<T>& a, const std::vector<T>& b, int64_t t)
{
  std::vector<T> out;
  out.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    out.push_back(i < b.size() ? Lerp(a[i], b[i], t) : a[i]);
  return out;
}

}  // namespace

Shape ReadShape(Reader& in, int version, uint32_t& edgeBudget)
{
  Shape shape;
  ReadRect(in);
  if (version >= 4) {
    ReadRect(in);  // the edges' own bounds: computed again below
    shape.Rule = in.U8() & kShapeNonZeroWinding ? Winding::NonZero : Winding::EvenOdd;
  }
  ShapeBuilder builder(shape, edgeBudget);
  {
    auto fills = ReadFillStyles(in, version);
    auto lines = ReadLineStyles(in, version);
    builder.StartGroup(std::move(fills), std::move(lines));
  }
  ShapeSink sink(builder, version);
  ReadRecords(in, sink);
  builder.Finish();
  return shape;
}

MorphShape ReadMorphShape(Reader& in, int version, uint32_t& edgeBudget)
{
  MorphShape morph;
  ReadRect(in);
  ReadRect(in);
  if (version >= 2) {
    ReadRect(in);
    ReadRect(in);
    in.U8();  // which kinds of line scaling the morph uses: the line styles say it again
  }
  // The styles and start edges, then the end edges.
  Reader start = in.Sub(in.U32());
  MorphStyles styles = ReadMorphStyles(start, version);
  EdgeListSink end(edgeBudget);
  ReadRecords(in, end);

  ShapeBuilder startBuilder(morph.Start, edgeBudget);
  ShapeBuilder endBuilder(morph.End, edgeBudget);
  startBuilder.StartGroup(std::move(styles.StartFills), std::move(styles.StartLines));
  endBuilder.StartGroup(std::move(styles.EndFills), std::move(styles.EndLines));
  MorphSink sink(startBuilder, endBuilder, end.Edges);
  ReadRecords(start, sink);
  startBuilder.Finish();
  endBuilder.Finish();
  return morph;
}

Shape ReadGlyph(Reader& in, uint32_t& edgeBudget)
{
  Shape glyph;
  ShapeBuilder builder(glyph, edgeBudget);
  builder.StartGroup(std::vector<FillStyle>(1), {});
  ShapeSink sink(builder, 0);
  ReadRecords(in, sink);
  builder.Finish();
  return glyph;
}

Shape Interpolate(const MorphShape& morph, uint16_t ratio)
{
  const int64_t t = ratio;
  Shape shape;
  shape.Rule = morph.Start.Rule;
  // Every point of the morph moves on a straight line, so the bounds in between are the bounds
  // between.
  const TwipsRect& a = morph.Start.Bounds;
  const TwipsRect& b = morph.End.Bounds;
  shape.Bounds = {Lerp(a.XMin, b.XMin, t), Lerp(a.XMax, b.XMax, t), Lerp(a.YMin, b.YMin, t), Lerp(a.YMax, b.YMax, t)};
  for (size_t g = 0; g < morph.Start.Groups.size(); ++g) {
    const StyleGroup& from = morph.Start.Groups[g];
    const StyleGroup& to = morph.End.Groups[g];
    StyleGroup& group = shape.Groups.emplace_back();
    group.Fills = LerpAll(from.Fills, to.Fills, t);
    group.Lines = LerpAll(from.Lines, to.Lines, t);
    for (size_t i = 0; i < from.FillEdges.size(); ++i)
      group.FillEdges.push_back(LerpAll(from.FillEdges[i], to.FillEdges[i], t));
    for (size_t i = 0; i < from.Strokes.size(); ++i) {
      std::vector<Stroke>& strokes = group.Strokes.emplace_back();
      for (size_t k = 0; k < from.Strokes[i].size(); ++k)
        strokes.push_back({LerpAll(from.Strokes[i][k].Edges, to.Strokes[i][k].Edges, t)});
    }
  }
  return shape;
}

size_t EdgeCount(const Shape& shape)
{
  size_t count = 0;
  for (const StyleGroup& group : shape.Groups) {
    for (const auto& edges : group.FillEdges)
      count += edges.size();
    for (const auto& strokes : group.Strokes) {
      for (const Stroke& stroke : strokes)
        count += stroke.Edges.size();
    }
  }
  return count;
}

}  // namespace swf
