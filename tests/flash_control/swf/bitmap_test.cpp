// Bitmap fills drawn to the pixel against the bitmaps' own pixels: every lossless format, alpha,
// clipped and repeating fills, smoothing, an id freed and defined again; the JPEG data the engine
// hands its decoder (tables joined, stray markers dropped, an alpha plane applied), and bitmaps it
// must leave out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "Fixtures.h"

using namespace swftest;
using swfwriter::Px;
using swfwriter::Rgb;

namespace {

// Distinct opaque colours, 4 by 3.
swfwriter::Picture Sample()
{
  swfwriter::Picture p{4, 3, {}};
  for (uint32_t i = 0; i < 12; ++i)
    p.pixels.push_back(0xFF000000u | (i * 21) << 16 | (255 - i * 17) << 8 | (i * 53 % 256));
  return p;
}

// Bitmap pixels `scale` target pixels wide from (x, y) in pixels.
swfwriter::Matrix Place(double x, double y, double scale)
{
  swfwriter::Matrix m = swfwriter::Matrix::Translate(Px(x), Px(y));
  m.scaleX = m.scaleY = swfwriter::Fixed16(scale * 20);
  return m;
}

// A movie on black whose one shape, a box over `box`, is filled with `fill`; `define` adds the
// bitmaps first.
template <class Define>
swfwriter::Movie BitmapMovie(Define&& define, const swfwriter::BitmapFill& fill, const swfwriter::Rect& box, int size = 40)
{
  auto movie = NewMovie(size, size);
  movie.SetBackgroundColor(Rgb(0));
  define(movie);
  swfwriter::Shape shape;
  shape.Rectangle(box, shape.AddFill(fill));
  movie.PlaceObject2({.depth = 1, .character = movie.DefineShape(shape)});
  movie.ShowFrame();
  return movie;
}

Canvas DrawMovie(const swfwriter::Movie& movie, swf::JpegDecoder* decoder = nullptr, const swf::Limits& limits = {})
{
  swf::Player player(nullptr, limits, decoder);
  EXPECT_TRUE(Load(player, movie)) << player.LastError();
  return Draw(player);
}

uint32_t Expand5(uint32_t argb)
{
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t v = (argb >> shift & 0xFF) >> 3;
    out |= (v << 3 | v >> 2) << shift;
  }
  return out;
}

std::vector<uint8_t> ReadFixture(const char* name)
{
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Answers every picture with one colour, and keeps the streams and sizes it was given.
class FakeDecoder : public swf::JpegDecoder {
public:
  explicit FakeDecoder(uint32_t argb = 0xFFFFFFFF) : FArgb(argb) {}

  bool Decode(std::span<const uint8_t> jpeg, int32_t width, int32_t height, std::span<uint8_t> pixels) noexcept override
  {
    Streams.emplace_back(jpeg.begin(), jpeg.end());
    Sizes.emplace_back(width, height);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = uint8_t(FArgb), pixels[i + 1] = uint8_t(FArgb >> 8), pixels[i + 2] = uint8_t(FArgb >> 16);
      pixels[i + 3] = 0x5A;  // whatever the decoder leaves in alpha, JPEG pictures are opaque
    }
    return true;
  }

  std::vector<std::vector<uint8_t>> Streams;
  std::vector<std::pair<int32_t, int32_t>> Sizes;

private:
  uint32_t FArgb;
};

size_t Count(const std::vector<uint8_t>& bytes, uint8_t marker)
{
  size_t n = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    n += bytes[i] == 0xFF && bytes[i + 1] == marker;
  return n;
}

}  // namespace

TEST(Bitmaps, LosslessFormatsShowTheirOwnPixels)
{
  const swfwriter::Picture picture = Sample();
  swfwriter::Picture translucent = picture;
  for (size_t i = 0; i < translucent.pixels.size(); ++i)
    translucent.pixels[i] = (translucent.pixels[i] & 0xFFFFFF) | uint32_t(i * 23) << 24;
  const struct {
    const char* name;
    swf::BitmapFormat format;
    bool alpha;
  } cases[] = {
      {"colour-mapped", swf::kBitmapColormapped, false}, {"15-bit", swf::kBitmapRgb15, false},
      {"32-bit", swf::kBitmapRgb32, false},              {"colour-mapped with alpha", swf::kBitmapColormapped, true},
      {"32-bit with alpha", swf::kBitmapRgb32, true},
  };
  for (const auto& c : cases) {
    const swfwriter::Picture& source = c.alpha ? translucent : picture;
    uint16_t id = 0;
    const auto movie = BitmapMovie([&](swfwriter::Movie& m) { id = m.DefineBitsLossless(source, c.format, c.alpha); },
                                   {.bitmap = 1, .matrix = Place(10, 10, 5), .smooth = false},
                                   swfwriter::PxRect(10, 10, 30, 25));
    ASSERT_EQ(1, id);
    const Canvas canvas = DrawMovie(movie);
    for (int by = 0; by < 3; ++by) {
      for (int bx = 0; bx < 4; ++bx) {
        const uint32_t pixel = source.pixels[size_t(by) * 4 + bx];
        uint32_t expected = c.format == swf::kBitmapRgb15 ? Expand5(pixel) : pixel;
        for (int y = 10 + 5 * by; y < 15 + 5 * by; ++y) {
          for (int x = 10 + 5 * bx; x < 15 + 5 * bx; ++x) {
            const uint32_t got = canvas.At(x, y);
            if (!c.alpha) {
              ASSERT_EQ(expected, got) << c.name << " at " << x << "," << y;
              continue;
            }
            // Over opaque black: the colour at its alpha's strength.
            const double a = (pixel >> 24) / 255.0;
            for (int shift = 0; shift < 24; shift += 8)
              ASSERT_NEAR(((pixel >> shift) & 0xFF) * a, (got >> shift) & 0xFF, 1.01) << c.name << " at " << x << "," << y;
            ASSERT_EQ(0xFFu, got >> 24);
          }
        }
      }
    }
    EXPECT_EQ(0xFF000000u, canvas.At(9, 9)) << c.name;
    EXPECT_EQ(0xFF000000u, canvas.At(30, 20)) << c.name;
  }
}

TEST(Bitmaps, RepeatingFillsStartOverAndClippedOnesGoOnWithTheirEdges)
{
  swfwriter::Picture two{2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}};
  auto define = [&](swfwriter::Movie& m) { m.DefineBitsLossless(two, swf::kBitmapRgb32, false); };
  auto drawn = [&](bool repeat) {
    return DrawMovie(BitmapMovie(define, {.bitmap = 1, .matrix = Place(8, 8, 4), .repeat = repeat, .smooth = false},
                                 swfwriter::PxRect(0, 0, 40, 40)));
  };
  const Canvas repeating = drawn(true);
  EXPECT_EQ(0xFFFF0000u, repeating.At(8, 8));
  EXPECT_EQ(0xFFFFFFFFu, repeating.At(12, 12));
  EXPECT_EQ(0xFFFF0000u, repeating.At(17, 17));  // the next copy
  EXPECT_EQ(0xFF00FF00u, repeating.At(5, 9));    // the copy to the left
  EXPECT_EQ(0xFFFFFFFFu, repeating.At(39, 39));
  const Canvas clipped = drawn(false);
  EXPECT_EQ(0xFFFF0000u, clipped.At(8, 8));
  EXPECT_EQ(0xFFFF0000u, clipped.At(0, 0));  // the corner pixel goes on
  EXPECT_EQ(0xFF00FF00u, clipped.At(39, 0));
  EXPECT_EQ(0xFFFFFFFFu, clipped.At(39, 39));
  EXPECT_EQ(0xFF0000FFu, clipped.At(2, 30));
}

TEST(Bitmaps, SmoothedFillsBlendBetweenPixelCentres)
{
  // Black and white, 8 pixels each: smoothed, the colour ramps between their centres at 4 and 12.
  swfwriter::Picture pair{2, 1, {0xFF000000, 0xFFFFFFFF}};
  auto define = [&](swfwriter::Movie& m) { m.DefineBitsLossless(pair, swf::kBitmapRgb32, false); };
  for (const bool repeat : {false, true}) {
    const Canvas c = DrawMovie(BitmapMovie(define, {.bitmap = 1, .matrix = Place(0, 0, 8), .repeat = repeat},
                                           swfwriter::PxRect(0, 0, 32, 8)));
    for (int x = 0; x < 32; ++x) {
      // Where the pixel's centre falls between the two bitmap pixels' centres.
      double w = (x + 0.5 - 4) / 8;
      if (repeat)
        w = std::abs(std::fmod(w + 2, 2.0) - 1);  // white at 1, black at 0 and 2
      const double expected = 255 * std::clamp(repeat ? 1 - w : w, 0.0, 1.0);
      EXPECT_NEAR(expected, c.At(x, 4) & 0xFF, 1.01) << "repeat " << repeat << " x " << x;
    }
  }
  // Unsmoothed, the two halves stay apart.
  const Canvas sharp =
    DrawMovie(BitmapMovie(define, {.bitmap = 1, .matrix = Place(0, 0, 8), .smooth = false}, swfwriter::PxRect(0, 0, 32, 8)));
  EXPECT_EQ(0xFF000000u, sharp.At(7, 4));
  EXPECT_EQ(0xFFFFFFFFu, sharp.At(8, 4));
}

TEST(Bitmaps, AFreedIdIsDefinedAgainAndPlacementsFindTheirOwn)
{
  // The bitmap of one id in three colours: defined, freed and defined again, then defined once
  // more without being freed (which must not count). The shape filled with it is placed anew
  // each frame, as movies that show one picture a frame do.
  const auto one = [](uint32_t argb) { return swfwriter::Picture{1, 1, {argb}}; };
  auto movie = NewMovie();
  movie.SetBackgroundColor(Rgb(0));
  const uint16_t bitmap = movie.DefineBitsLossless(one(0xFFFF0000), swf::kBitmapRgb32, false);
  swfwriter::Shape shape;
  shape.Rectangle(swfwriter::PxRect(0, 0, 20, 20), shape.AddFill(swfwriter::BitmapFill{bitmap, Place(0, 0, 20)}));
  const uint16_t box = movie.DefineShape(shape);
  movie.PlaceObject2({.depth = 1, .character = box});
  movie.ShowFrame();
  movie.RemoveObject2(1);
  movie.FreeCharacter(bitmap);
  movie.DefineBitsLossless(one(0xFF0000FF), swf::kBitmapRgb32, false, bitmap);
  movie.PlaceObject2({.depth = 1, .character = box});
  movie.ShowFrame();
  movie.RemoveObject2(1);
  movie.DefineBitsLossless(one(0xFF00FF00), swf::kBitmapRgb32, false, bitmap);
  movie.PlaceObject2({.depth = 1, .character = box});
  movie.ShowFrame();

  swf::Player player;
  ASSERT_TRUE(Load(player, movie)) << player.LastError();
  player.TakeDamage();
  EXPECT_EQ(0xFFFF0000u, Draw(player).At(10, 10));
  player.Advance();
  EXPECT_FALSE(player.TakeDamage().None());
  EXPECT_EQ(0xFF0000FFu, Draw(player).At(10, 10));
  player.Advance();
  EXPECT_EQ(0xFF0000FFu, Draw(player).At(10, 10));
  player.Advance();  // back to the first frame, and its picture
  EXPECT_FALSE(player.TakeDamage().None());
  EXPECT_EQ(0xFFFF0000u, Draw(player).At(10, 10));
}

TEST(Bitmaps, JpegDataReachesTheDecoderAsOneWholeStream)
{
  const std::vector<uint8_t> jpeg = ReadFixture("testsrc.jpg");
  ASSERT_GT(jpeg.size(), 100u);
  const swfwriter::BitmapFill fill{.bitmap = 1, .matrix = Place(0, 0, 1), .smooth = false};
  const swfwriter::Rect box = swfwriter::PxRect(0, 0, 32, 24);

  // Shared tables and a picture without them: joined, with one start and one end marker.
  {
    const swfwriter::JpegParts parts = swfwriter::SplitJpeg(jpeg);
    FakeDecoder decoder(0xFF336699);
    const Canvas c = DrawMovie(BitmapMovie(
                                 [&](swfwriter::Movie& m) {
                                   m.JpegTables(parts.tables);
                                   m.DefineBits(parts.picture);
                                 },
                                 fill, box),
                               &decoder);
    ASSERT_EQ(1u, decoder.Streams.size());
    const auto& stream = decoder.Streams.front();
    EXPECT_EQ(jpeg.size(), stream.size());
    EXPECT_EQ(1u, Count(stream, 0xD8));
    EXPECT_EQ(1u, Count(stream, 0xD9));
    EXPECT_EQ(Count(jpeg, 0xDB), Count(stream, 0xDB));  // the quantisation tables came along
    EXPECT_EQ((std::pair<int32_t, int32_t>{32, 24}), decoder.Sizes.front());
    EXPECT_EQ(0xFF336699u, c.At(5, 5));
    EXPECT_EQ(0xFF336699u, c.At(31, 23));
  }
  // A stray start and end of image before the picture, as some writers put there: dropped.
  {
    std::vector<uint8_t> prefixed = {0xFF, 0xD8, 0xFF, 0xD9};
    prefixed.insert(prefixed.end(), jpeg.begin(), jpeg.end());
    FakeDecoder decoder;
    DrawMovie(BitmapMovie([&](swfwriter::Movie& m) { m.DefineBitsJpeg2(prefixed); }, fill, box), &decoder);
    ASSERT_EQ(1u, decoder.Streams.size());
    EXPECT_EQ(jpeg, decoder.Streams.front());
  }
  // An alpha plane: colours are stored premultiplied by it, so white at alpha a shows as grey a
  // over black.
  {
    std::vector<uint8_t> alpha(32 * 24);
    for (size_t i = 0; i < alpha.size(); ++i)
      alpha[i] = uint8_t(i % 32 * 8);
    FakeDecoder decoder;
    const Canvas c = DrawMovie(BitmapMovie([&](swfwriter::Movie& m) { m.DefineBitsJpeg3(jpeg, alpha); }, fill, box), &decoder);
    for (int x = 0; x < 32; x += 5)
      EXPECT_EQ(0xFF000000u | uint32_t(x * 8) * 0x010101u, c.At(x, 10)) << x;
  }
  // Without a decoder, or with data that is not a JPEG stream, the fill draws nothing.
  EXPECT_EQ(0xFF000000u, DrawMovie(BitmapMovie([&](swfwriter::Movie& m) { m.DefineBitsJpeg2(jpeg); }, fill, box)).At(5, 5));
  const std::vector<uint8_t> junk = {0xFF, 0xD8, 0x12, 0x34, 0x56};
  FakeDecoder decoder;
  EXPECT_EQ(0xFF000000u,
            DrawMovie(BitmapMovie([&](swfwriter::Movie& m) { m.DefineBitsJpeg2(junk); }, fill, box), &decoder).At(5, 5));
  EXPECT_TRUE(decoder.Streams.empty());
}

TEST(Bitmaps, OversizedAndDamagedBitmapsAreLeftOut)
{
  const swfwriter::BitmapFill fill{.bitmap = 1, .matrix = Place(0, 0, 1)};
  const swfwriter::Rect box = swfwriter::PxRect(0, 0, 40, 40);
  swfwriter::Picture big{100, 100, std::vector<uint32_t>(10000, 0xFFFFFFFF)};
  swf::Limits limits;
  limits.MaxBitmapPixels = 5000;
  auto defineBig = [&](swfwriter::Movie& m) { m.DefineBitsLossless(big, swf::kBitmapRgb32, false); };
  EXPECT_EQ(0xFFFFFFFFu, DrawMovie(BitmapMovie(defineBig, fill, box)).At(5, 5));
  EXPECT_EQ(0xFF000000u, DrawMovie(BitmapMovie(defineBig, fill, box), nullptr, limits).At(5, 5));

  // Pixels whose compressed data is cut short or corrupt.
  for (const size_t keep : {size_t{7}, size_t{12}}) {
    auto movie = NewMovie();
    movie.SetBackgroundColor(Rgb(0));
    swfwriter::ByteWriter body;
    body.U16(1);
    swfwriter::WriteLossless(body, big, swf::kBitmapRgb32, false);
    auto bytes = body.Take();
    bytes.resize(keep + 5);  // id, format and size, then part of the zlib stream
    if (keep == 12)
      bytes.back() ^= 0xFF;
    movie.Tag(swf::kTagDefineBitsLossless, bytes);
    swfwriter::Shape shape;
    shape.Rectangle(box, shape.AddFill(fill));
    movie.PlaceObject2({.depth = 1, .character = movie.DefineShape(shape)});
    movie.ShowFrame();
    EXPECT_EQ(0xFF000000u, DrawMovie(movie).At(5, 5)) << keep;
  }
}
