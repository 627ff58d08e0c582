// The hardest drawing a movie of the supported kind can ask for: edges that each cross every row
// of the stage, in one shape placed again and again over itself.
#include <vector>

#include "tools/moviegen/Movies.h"

namespace moviegen {

using namespace swfwriter;

Movie EdgeStressMovie(int edges, int placements, bool compressed)
{
  constexpr int32_t Width = 740 * 20, Height = 400 * 20;
  Movie movie({.version = 8, .frame = PxRect(0, 0, 740, 400), .frameRate = 12, .compressed = compressed});
  movie.SetBackgroundColor(Rgb(0xFFFFFF));
  // A zigzag between the top and the bottom edge of the stage.
  std::vector<Point> zigzag;
  for (int i = 0; i <= edges; ++i)
    zigzag.push_back({int32_t(int64_t{Width} * i / edges), i % 2 ? Height : 0});
  Shape shape;
  shape.Polygon(zigzag, shape.AddFill(Rgba(0x2040A0, 128)));
  const uint16_t id = movie.DefineShape(shape);
  for (int i = 0; i < placements; ++i) movie.PlaceObject2({.depth = uint16_t(i + 1), .character = id});
  movie.ShowFrame();
  return movie;
}

}  // namespace moviegen
