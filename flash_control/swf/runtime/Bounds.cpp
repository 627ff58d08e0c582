/*
 * Finds the local extents of display objects and tests stage points against shapes and buttons.
 * Extents come from a shape's stored bounds, a video's pixel size, or the union of the children's
 * extents through their transforms. A hit test maps each edge through the world matrix into
 * chords. For fills it counts crossings along a rightward ray, and for lines it measures the
 * distance to each chord. Buttons recurse through their hit-state characters and the first-frame
 * placements of sprites, with nesting counting down to zero.
 */
#include "flash_control/swf/runtime/Bounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "flash_control/swf/raster/Path.h"

namespace swf {

namespace {

using raster::SubPoint;

// Multiplies in 16.16 fixed point, rounded by adding half (0x8000) before the shift, then
// translates. For example, A = 0x10000 (scale 1) and X = 100 give 100 + Tx. The result is clamped
// to ±2^28.
SubPoint Apply(const Matrix& m, ShapePoint p)
{
  const int64_t x = ((int64_t{m.A} * p.X + int64_t{m.C} * p.Y + 0x8000) >> 16) + m.Tx;
  const int64_t y = ((int64_t{m.B} * p.X + int64_t{m.D} * p.Y + 0x8000) >> 16) + m.Ty;
  constexpr int64_t kLimit = int64_t{1} << 28;
  return {static_cast<int32_t>(std::clamp(x, -kLimit, kLimit)), static_cast<int32_t>(std::clamp(y, -kLimit, kLimit))};
}

// The edge as chords, in stage twips.
void Chords(const ShapeEdge& e, const Matrix& m, std::vector<SubPoint>& out)
{
  // The vector is reused from edge to edge, so it is cleared first. The start goes in first; a
  // straight edge adds only its end, which makes one chord.
  out.clear();
  out.push_back(Apply(m, e.From));
  if (e.Curved)
    raster::FlattenQuadratic(out.front(), Apply(m, e.Control), Apply(m, e.To), out);
  else
    out.push_back(Apply(m, e.To));
}

// Squared distance from (x, y) to the segment a-b, in twips squared.
double SquaredDistance(SubPoint a, SubPoint b, double x, double y)
{
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  const double length = dx * dx + dy * dy;
  // t is the point's projection onto a-b as a fraction of its length; a zero-length segment uses t
  // = 0, which is the distance to a. Clamping makes the nearer end stand in: with a=(0,0),
  // b=(10,0) and point (15,3), t = 1.5 becomes 1, so the result is 25 + 9 = 34.
  double t = length > 0 ? ((x - a.X) * dx + (y - a.Y) * dy) / length : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double px = a.X + t * dx - x, py = a.Y + t * dy - y;
  return px * px + py * py;
}

}  // namespace

TwipsRect LocalBounds(const DisplayObject& object)
{
  // A shape object uses the stored bounds of what ShapeOf gives now (empty when it gives null). A
  // video uses its pixel size in twips. Sprites and buttons take the union of their children's
  // bounds, recursively, each through the child's transform.
  switch (object.GetKind()) {
  case DisplayObject::Kind::Shape: {
    const Shape* shape = ShapeOf(object);
    return shape ? shape->Bounds : TwipsRect{};
  }
  case DisplayObject::Kind::Video: {
    const auto& video = static_cast<const VideoObject&>(object).Definition;
    return {0, video.Width * kTwipsPerPixel, 0, video.Height * kTwipsPerPixel};
  }
  default: {
    TwipsRect r;
    for (const auto& [depth, child] : object.Children)
      r = Union(r, TransformBounds(child->Transform, LocalBounds(*child)));
    return r;
  }
  }
}

bool HitShape(const Shape& shape, const Matrix& world, int32_t x, int32_t y)
{
  // Quick rejection against the transformed bounds, widened by a pixel on every side.
  const TwipsRect bounds = TransformBounds(world, shape.Bounds);
  // Lines at least a pixel wide reach a little past the stored bounds.
  if (x < bounds.XMin - kTwipsPerPixel || x > bounds.XMax + kTwipsPerPixel || y < bounds.YMin - kTwipsPerPixel ||
      y > bounds.YMax + kTwipsPerPixel)
    return false;
  // Chord vertices have whole-twip coordinates, so a ray at y + 0.5 never passes through a vertex
  // and cannot count one twice.
  const double px = x + 0.5, py = y + 0.5;
  // The square root of the determinant's magnitude gives the matrix's mean scale as a factor. It
  // turns line widths into stage twips.
  const double scale = std::sqrt(std::abs(double(world.A) * world.D - double(world.B) * world.C)) / 65536.0;
  std::vector<SubPoint> chords;
  for (const StyleGroup& group : shape.Groups) {
    for (const auto& edges : group.FillEdges) {
      // The winding of the fill's outline around the point, counted along a ray to the right.
      int64_t winding = 0;
      for (const ShapeEdge& e : edges) {
        Chords(e, world, chords);
        for (size_t i = 0; i + 1 < chords.size(); ++i) {
          const SubPoint a = chords[i], b = chords[i + 1];
          // A chord counts when its ends lie on opposite sides of the ray's y (half-open) and it
          // crosses right of the point. A chord going down the stage (y increasing) adds 1; one
          // going up subtracts 1.
          if ((a.Y > py) != (b.Y > py) && px < a.X + (py - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y))
            winding += b.Y > a.Y ? 1 : -1;
        }
      }
      // Each fill is tested on its own. Even-odd uses only the parity of the count.
      if (shape.Rule == Winding::NonZero ? winding != 0 : (winding & 1) != 0)
        return true;
    }
    for (size_t i = 0; i < group.Lines.size(); ++i) {
      // Half the scaled width, but at least half a pixel, so even a zero-width line can be hit.
      // Strokes[i] holds the strokes drawn with Lines[i].
      const double reach = std::max(group.Lines[i].Width * scale, double(kTwipsPerPixel)) / 2;
      for (const Stroke& stroke : group.Strokes[i]) {
        for (const ShapeEdge& e : stroke.Edges) {
          Chords(e, world, chords);
          for (size_t k = 0; k + 1 < chords.size(); ++k) {
            if (SquaredDistance(chords[k], chords[k + 1], px, py) <= reach * reach)
              return true;
          }
        }
      }
    }
  }
  return false;
}

namespace {

bool HitCharacter(const Movie& movie, uint16_t id, uint32_t epoch, const Matrix& world, int32_t x, int32_t y,
                  uint32_t nesting)
{
  // A missing character, or nesting used up, counts as a miss; this bounds recursion through
  // buttons and sprites.
  const Character* character = movie.Find(id, epoch);
  if (character == nullptr || nesting == 0)
    return false;
  if (const auto* shape = std::get_if<Shape>(character))
    return HitShape(*shape, world, x, y);
  // Morph shapes are hit as they start.
  if (const auto* morph = std::get_if<MorphShape>(character))
    return HitShape(morph->Start, world, x, y);
  if (const auto* button = std::get_if<Button>(character))
    return HitButton(movie, *button, world, x, y, nesting - 1);
  if (const auto* sprite = std::get_if<Sprite>(character)) {
    // Only the first frame's placements count, each at its own transform (identity when it has
    // none) inside `world`.
    for (const ControlTag& tag : sprite->Content.Frames.front().Tags) {
      const auto* place = std::get_if<PlaceTag>(&tag);
      if (place && place->CharacterId &&
          HitCharacter(movie, *place->CharacterId, place->Epoch, Concatenate(world, place->Transform.value_or(Matrix{})),
                       x, y, nesting - 1))
        return true;
    }
  }
  return false;
}

}  // namespace

// Only records in the hit state count. Each character is looked up in the button's epoch, and
// `nesting` is passed on unchanged for HitCharacter to lower when it recurses.
bool HitButton(const Movie& movie, const Button& button, const Matrix& world, int32_t x, int32_t y, uint32_t nesting)
{
  for (const ButtonRecord& record : button.Records) {
    if ((record.States & kButtonHit) &&
        HitCharacter(movie, record.CharacterId, button.Epoch, Concatenate(world, record.Transform), x, y, nesting))
      return true;
  }
  return false;
}

}  // namespace swf
