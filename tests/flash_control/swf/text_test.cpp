// Static text drawn to the pixel: glyphs of each font version placed by the records of each text
// version, at their height, advance, offsets and colour; holes in glyphs, glyphs that overlap, and
// glyphs the text cannot find.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures.h"

using namespace swftest;
using swfwriter::Px;
using swfwriter::Rgb;

namespace {

constexpr uint32_t kBackground = 0xFF000000;

// A font of two glyphs on the em square (`em` units, above the baseline): a full square, and a
// ring whose hole is the middle half, drawn as fonts draw holes (the fill on the ring's side).
swfwriter::Font SquareFont(int32_t em)
{
  swfwriter::Font font("Squares");
  swfwriter::Shape square;
  square.Rectangle({0, em, -em, 0}, square.AddFill(Rgb(0)));
  font.AddGlyph('A', square);
  swfwriter::Shape ring;
  const int fill = ring.AddFill(Rgb(0));
  ring.MoveTo(0, -em).FillStyle1(fill).LineTo(em, -em).LineTo(em, 0).LineTo(0, 0).LineTo(0, -em);
  ring.MoveTo(em / 4, -em * 3 / 4).LineTo(em / 4, -em / 4).LineTo(em * 3 / 4, -em / 4).LineTo(em * 3 / 4, -em * 3 / 4).LineTo(em / 4, -em * 3 / 4);
  font.AddGlyph('O', ring);
  return font;
}

swf::Player PlayerWith(int fontVersion, int textVersion, uint8_t alpha)
{
  auto movie = NewMovie(100, 40);
  movie.SetBackgroundColor(Rgb(0));
  const uint16_t font = movie.DefineFont(SquareFont(fontVersion == 3 ? 20 * 1024 : 1024), fontVersion);
  swfwriter::Text text(swfwriter::PxRect(0, 0, 100, 40));
  // 20 pixels an em, baseline at 30: "A" at 10, "O" at 35, "A" at 60, an unknown glyph, and then
  // two squares 5 pixels apart from 85, so they overlap, in blue, 5 pixels lower.
  text.Add({.font = font,
            .height = uint16_t(Px(20)),
            .color = swfwriter::Rgba(0xFF0000, alpha),
            .x = int16_t(Px(10)),
            .y = int16_t(Px(30)),
            .glyphs = {{0, Px(25)}, {1, Px(25)}, {0, Px(25)}, {7, Px(25)}}});
  text.Add({.color = swfwriter::Rgba(0x0000FF, alpha), .x = int16_t(Px(85)), .y = int16_t(Px(35)), .glyphs = {{0, Px(5)}, {0, Px(5)}}});
  text.Add({.font = 999, .height = uint16_t(Px(20)), .glyphs = {{0, Px(5)}}});
  movie.PlaceObject2({.depth = 1, .character = movie.DefineText(text, textVersion)});
  movie.ShowFrame();
  swf::Player player;
  EXPECT_TRUE(Load(player, movie)) << player.LastError();
  return player;
}

}  // namespace

TEST(StaticText, GlyphsOfEveryFontVersionInEveryTextVersion)
{
  for (const int fontVersion : {1, 2, 3}) {
    for (const int textVersion : {1, 2}) {
      const std::string name = "font " + std::to_string(fontVersion) + " text " + std::to_string(textVersion);
      // The first text version has no alpha: its colours are opaque whatever the writer was given.
      const uint8_t alpha = textVersion == 2 ? 0x80 : 0xFF;
      const Canvas c = Draw(PlayerWith(fontVersion, textVersion, alpha));
      const uint32_t red = textVersion == 2 ? 0xFF800000 : 0xFFFF0000;
      const uint32_t blue = textVersion == 2 ? 0xFF000080 : 0xFF0000FF;
      EXPECT_EQ(red, c.At(10, 10)) << name;
      EXPECT_EQ(red, c.At(29, 29)) << name;
      EXPECT_EQ(kBackground, c.At(9, 20)) << name;
      EXPECT_EQ(kBackground, c.At(20, 9)) << name;
      EXPECT_EQ(kBackground, c.At(32, 20)) << name;  // between glyphs
      EXPECT_EQ(red, c.At(37, 20)) << name;          // the ring
      EXPECT_EQ(kBackground, c.At(45, 20)) << name;  // its hole
      EXPECT_EQ(red, c.At(70, 20)) << name;
      // The blue squares at 85 and 90 overlap without a gap; an unknown glyph and an unknown font
      // leave nothing.
      EXPECT_EQ(blue, c.At(87, 33)) << name;
      EXPECT_EQ(blue, c.At(92, 20)) << name;
      EXPECT_EQ(red, c.At(70, 29)) << name;
      EXPECT_EQ(kBackground, c.At(82, 20)) << name;
    }
  }
}
