/*
 * Writes a morph shape's body from two Shapes whose styles pair up index by index. The constructor
 * checks the pairing once with Pairs, so Write and WriteMorphFill can take the end style's variant
 * alternative and stop count as matching the start's without checking again. Write puts out both
 * ends' bounds, then each style with its start and end values side by side, then the start's edge
 * records. Last come the end's edge records with only their moves, behind a 32-bit offset that
 * tells a reader where they begin.
 */
#include "tools/swf/Morph.h"

#include <stdexcept>

namespace swfwriter {

namespace {

void WriteMorphFill(ByteWriter& out, const FillStyle& start, const FillStyle& end, int version)
{
  // Solid colours are always written as RGBA, start then end, in either version.
  if (const auto* color = std::get_if<Color>(&start)) {
    out.U8(swf::kFillSolid);
    WriteRgba(out, *color);
    WriteRgba(out, std::get<Color>(end));
  } else if (const auto* from = std::get_if<Gradient>(&start)) {
    const auto& to = std::get<Gradient>(end);
    out.U8(from->type);
    WriteMatrix(out, from->matrix);
    WriteMatrix(out, to.matrix);
    // Only the second version keeps spread and interpolation in the high bits; the first writes
    // zero there. The start gradient's modes stand for both ends.
    const uint8_t modes = version >= 2 ? static_cast<uint8_t>(from->spread << swf::kGradientSpreadShift |
                                                              from->interpolation << swf::kGradientInterpolationShift)
                                       : 0;
    out.U8(static_cast<uint8_t>(modes | from->stops.size()));
    // Each stop interleaves start ratio, start colour, end ratio and end colour. Pairs has checked
    // that the end has the same number of stops.
    for (size_t i = 0; i < from->stops.size(); ++i) {
      out.U8(from->stops[i].ratio);
      WriteRgba(out, from->stops[i].color);
      out.U8(to.stops[i].ratio);
      WriteRgba(out, to.stops[i].color);
    }
    if (from->type == swf::kFillFocalGradient) {
      out.S16(Fixed8(from->focus));
      out.S16(Fixed8(to.focus));
    }
  } else {
    // The bitmap id and the smoothing and repeat type come from the start alone; the end adds only
    // its matrix.
    const auto& bitmap = std::get<BitmapFill>(start);
    out.U8(FillType(bitmap));
    out.U16(bitmap.bitmap);
    WriteMatrix(out, bitmap.matrix);
    WriteMatrix(out, std::get<BitmapFill>(end).matrix);
  }
}

// Two fills pair when they hold the same alternative. Gradients must also share their type and
// have from 1 up to the count field's mask of stops, because one count byte serves both ends.
bool Pairs(const FillStyle& a, const FillStyle& b)
{
  if (a.index() != b.index())
    return false;
  const auto* from = std::get_if<Gradient>(&a);
  const auto* to = std::get_if<Gradient>(&b);
  return !from || (from->type == to->type && from->stops.size() == to->stops.size() && !from->stops.empty() &&
                   from->stops.size() <= swf::kGradientStopMask);
}

}  // namespace

MorphShape::MorphShape(Shape start, Shape end) : FStart(std::move(start)), FEnd(std::move(end))
{
  if (FStart.FFills.size() != FEnd.FFills.size() || FStart.FLines.size() != FEnd.FLines.size())
    throw std::invalid_argument("the ends of a morph shape have different styles");
  for (size_t i = 0; i < FStart.FFills.size(); ++i) {
    if (!Pairs(FStart.FFills[i], FEnd.FFills[i]))
      throw std::invalid_argument("the ends of a morph shape fill differently");
  }
  for (size_t i = 0; i < FStart.FLines.size(); ++i) {
    const auto& a = FStart.FLines[i].style.fill;
    const auto& b = FEnd.FLines[i].style.fill;
    if (a.has_value() != b.has_value() || (a && !Pairs(*a, *b)))
      throw std::invalid_argument("the ends of a morph shape draw lines differently");
  }
}

void MorphShape::Write(ByteWriter& out, int version) const
{
  if (version != 1 && version != 2)
    throw std::invalid_argument("morph shape version must be 1 or 2");
  WriteRect(out, FStart.Bounds());
  WriteRect(out, FEnd.Bounds());
  if (version >= 2) {
    WriteRect(out, FStart.EdgeBounds());
    WriteRect(out, FEnd.EdgeBounds());
    out.U8(swf::kShapeScalingStrokes);
  }
  // Styles and start edges, measured for the offset of the end edges.
  ByteWriter part;
  // Passing version 2 allows the 0xFF escape for 255 or more styles in either morph version.
  WriteStyleCount(part, FStart.FFills.size(), 2);
  for (size_t i = 0; i < FStart.FFills.size(); ++i)
    WriteMorphFill(part, FStart.FFills[i], FEnd.FFills[i], version);
  WriteStyleCount(part, FStart.FLines.size(), 2);
  for (size_t i = 0; i < FStart.FLines.size(); ++i) {
    const LineStyle2& from = FStart.FLines[i].style;
    const LineStyle2& to = FEnd.FLines[i].style;
    part.U16(from.width);
    part.U16(to.width);
    if (version >= 2) {
      WriteLineFlags(part, from);
    } else if (FStart.FLines[i].second) {
      throw std::invalid_argument("line styles of DefineShape4 need morph shape version 2");
    }
    if (from.fill) {
      WriteMorphFill(part, *from.fill, *to.fill, version);
      continue;
    }
    WriteRgba(part, from.color);
    WriteRgba(part, to.color);
  }
  FStart.WriteRecords(part);
  out.U32(static_cast<uint32_t>(part.Size()));
  out.Append(part.Data());
  // The end's records carry no style indices: the fill and line bit counts are zero and only moves
  // are kept, because the styles come from the start's records.
  FEnd.WriteRecords(out, true);
}

}  // namespace swfwriter
