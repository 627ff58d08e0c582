// DefineShape4 and morph shapes drawn to the pixel: the non-zero winding rule, line caps and joins,
// lines drawn with a fill, lines that do not close or do not scale; morph shapes at their ratio.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures.h"

using namespace swftest;
using swfwriter::Px;
using swfwriter::Rgb;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

swf::Player PlayerWith(const swfwriter::Shape& shape, int size = 40, const swfwriter::Matrix& matrix = {})
{
  auto movie = NewMovie(size, size);
  movie.SetBackgroundColor(Rgb(0));
  movie.PlaceObject2({.depth = 1, .character = movie.DefineShape(shape), .matrix = matrix});
  movie.ShowFrame();
  swf::Player player;
  EXPECT_TRUE(Load(player, movie)) << player.LastError();
  return player;
}

// A white line style of DefineShape4, `width` pixels wide.
swfwriter::LineStyle2 Line(double width)
{
  swfwriter::LineStyle2 line;
  line.width = uint16_t(Px(width));
  line.color = Rgb(0xFFFFFF);
  return line;
}

uint32_t Level(uint32_t pixel)
{
  return pixel & 0xFF;
}

}  // namespace

TEST(Shape4, NonZeroWindingFillsWhereOutlinesOverlap)
{
  // Two squares of one fill, both drawn clockwise, overlapping in 15..25.
  for (const bool nonZero : {false, true}) {
    swfwriter::Shape shape;
    const int fill = shape.AddFill(Rgb(0xFFFFFF));
    shape.Rectangle(swfwriter::PxRect(5, 5, 25, 25), fill);
    shape.Rectangle(swfwriter::PxRect(15, 15, 35, 35), fill);
    shape.SetNonZeroWinding(nonZero);
    const Canvas c = Draw(PlayerWith(shape));
    EXPECT_EQ(kWhite, c.At(10, 10));
    EXPECT_EQ(kWhite, c.At(30, 30));
    EXPECT_EQ(nonZero ? kWhite : kBlack, c.At(20, 20)) << nonZero;
  }
}

TEST(Shape4, CapsAndJoins)
{
  // A horizontal line from 10 to 30 at y 20, 10 pixels wide: caps reach 5 pixels past its ends.
  const swfwriter::Point flat[] = {{Px(10), Px(20)}, {Px(30), Px(20)}};
  const struct {
    swf::CapStyle cap;
    uint32_t beyond;  // at (8, 20), two pixels past the end
    uint32_t corner;  // at (5, 15), where only a square cap reaches
  } caps[] = {{swf::kCapNone, kBlack, kBlack}, {swf::kCapSquare, kWhite, kWhite}, {swf::kCapRound, kWhite, kBlack}};
  for (const auto& c : caps) {
    swfwriter::Shape shape;
    auto line = Line(10);
    line.startCap = line.endCap = c.cap;
    shape.Polyline(flat, shape.AddLine(line));
    const Canvas canvas = Draw(PlayerWith(shape));
    EXPECT_EQ(c.beyond, canvas.At(8, 20)) << int(c.cap);
    EXPECT_EQ(c.corner, canvas.At(5, 15)) << int(c.cap);
    EXPECT_EQ(kWhite, canvas.At(10, 20)) << int(c.cap);
    EXPECT_EQ(kBlack, canvas.At(20, 14)) << int(c.cap);
  }

  // A right angle at (30, 10), 10 pixels wide: the outer corner of a miter is (35, 5).
  const swfwriter::Point corner[] = {{Px(10), Px(10)}, {Px(30), Px(10)}, {Px(30), Px(35)}};
  auto drawCorner = [&](swf::JoinStyle join, double limit) {
    swfwriter::Shape shape;
    auto line = Line(10);
    line.join = join;
    line.miterLimit = limit;
    shape.Polyline(corner, shape.AddLine(line));
    return Draw(PlayerWith(shape));
  };
  EXPECT_EQ(kWhite, drawCorner(swf::kJoinMiter, 3).At(34, 5));
  EXPECT_EQ(kBlack, drawCorner(swf::kJoinBevel, 3).At(34, 5));
  EXPECT_EQ(kBlack, drawCorner(swf::kJoinRound, 3).At(34, 5));
  EXPECT_EQ(kWhite, drawCorner(swf::kJoinRound, 3).At(31, 8));
  // A miter reaches 0.71 widths past the corner here: a limit of half a width cuts it.
  EXPECT_EQ(kBlack, drawCorner(swf::kJoinMiter, 0.5).At(34, 5));
}

TEST(Shape4, LinesDrawnWithAFillUnclosedAndUnscaled)
{
  // A line whose fill is a gradient from black to white across it, left to right.
  {
    swfwriter::Gradient ramp;
    ramp.matrix.scaleX = swfwriter::Fixed16(40 * 20 / 32768.0);
    ramp.matrix.translateX = Px(20);
    ramp.stops = {{0, Rgb(0)}, {255, Rgb(0xFFFFFF)}};
    auto line = Line(4);
    line.fill = ramp;
    swfwriter::Shape shape;
    const swfwriter::Point points[] = {{Px(0), Px(20)}, {Px(40), Px(20)}};
    shape.Polyline(points, shape.AddLine(line));
    const Canvas c = Draw(PlayerWith(shape));
    for (int x = 2; x < 38; x += 4)
      EXPECT_NEAR(255 * (x + 0.5) / 40, Level(c.At(x, 20)), 1.01) << x;
  }
  // A closed square whose line does not close: without caps, its first corner is cut.
  for (const bool noClose : {false, true}) {
    auto line = Line(6);
    line.startCap = line.endCap = swf::kCapNone;
    line.noClose = noClose;
    swfwriter::Shape shape;
    shape.Rectangle(swfwriter::PxRect(10, 10, 30, 30), 0, shape.AddLine(line));
    const Canvas c = Draw(PlayerWith(shape));
    EXPECT_EQ(noClose ? kBlack : kWhite, c.At(8, 8)) << noClose;
    EXPECT_EQ(kWhite, c.At(31, 31)) << noClose;
  }
  // Shown four times larger, a line that does not scale stays 2 pixels wide.
  for (const bool scales : {true, false}) {
    auto line = Line(2);
    line.noHScale = line.noVScale = !scales;
    swfwriter::Shape shape;
    const swfwriter::Point points[] = {{Px(1), Px(5)}, {Px(9), Px(5)}};
    shape.Polyline(points, shape.AddLine(line));
    const Canvas c = Draw(PlayerWith(shape, 40, swfwriter::Matrix::Transform(0, 0, 4, 4)));
    double width = 0;
    for (int y = 0; y < 40; ++y)
      width += Level(c.At(20, y)) / 255.0;
    EXPECT_NEAR(scales ? 8 : 2, width, 0.05) << scales;
  }
}

TEST(MorphShapes, DrawnBetweenTheirEndsAtTheirRatio)
{
  // From a red square at 0..10 to a blue rectangle at 20..40 x 10..30, its outline from 1 to 5
  // pixels wide and from white to black.
  for (const int version : {1, 2}) {
    swfwriter::Shape start, end;
    const auto outline = [&](swfwriter::Shape& s, double width, uint32_t rgb) {
      if (version == 1)
        return s.AddLine(uint16_t(Px(width)), Rgb(rgb));
      auto line = Line(width);
      line.color = Rgb(rgb);
      line.join = swf::kJoinMiter;
      return s.AddLine(line);
    };
    start.Rectangle(swfwriter::PxRect(0, 0, 10, 10), start.AddFill(Rgb(0xFF0000)), outline(start, 1, 0xFFFFFF));
    end.Rectangle(swfwriter::PxRect(20, 10, 40, 30), end.AddFill(Rgb(0x0000FF)), outline(end, 5, 0x000000));
    auto movie = NewMovie(60, 40);
    movie.SetBackgroundColor(Rgb(0x00FF00));
    const uint16_t id = movie.DefineMorphShape(swfwriter::MorphShape(start, end), version);
    movie.PlaceObject2({.depth = 1, .character = id});
    movie.ShowFrame();
    movie.PlaceObject2({.depth = 1, .move = true, .ratio = 32768});
    movie.ShowFrame();
    movie.PlaceObject2({.depth = 1, .move = true, .ratio = 65535});
    movie.ShowFrame();
    swf::Player player;
    ASSERT_TRUE(Load(player, movie)) << player.LastError();
    const std::string name = "version " + std::to_string(version);

    Canvas c = Draw(player);
    EXPECT_EQ(0xFFFF0000u, c.At(5, 5)) << name;
    EXPECT_EQ(0xFF00FF00u, c.At(15, 5)) << name;
    player.Advance();
    EXPECT_FALSE(player.TakeDamage().None()) << name;
    c = Draw(player);
    // Half way: 10..25 x 5..20, in the colour half way, with a 3-pixel line half way grey.
    const uint32_t fill = c.At(17, 12), line = c.At(10, 12);
    for (const auto& [got, expected] : {std::pair{fill >> 16 & 0xFF, 127.5}, {fill >> 8 & 0xFF, 0.0}, {fill & 0xFF, 127.5},
                                        {line >> 16 & 0xFF, 127.5}, {line >> 8 & 0xFF, 127.5}, {line & 0xFF, 127.5}})
      EXPECT_NEAR(expected, got, 0.51) << name;
    EXPECT_EQ(0xFF00FF00u, c.At(5, 12)) << name;
    EXPECT_EQ(0xFF00FF00u, c.At(30, 12)) << name;
    player.Advance();
    c = Draw(player);
    EXPECT_EQ(0xFF0000FFu, c.At(30, 20)) << name;
    EXPECT_EQ(0xFF000000u, c.At(20, 20)) << name;  // the 5-pixel line over the edge
    EXPECT_EQ(0xFF00FF00u, c.At(5, 5)) << name;
  }
}
