// swf_seeds DIRECTORY: writes the fuzzer's first inputs into DIRECTORY: the build's movies (title
// bar, scene, video loader), a small movie that uses every kind of script action the engine knows,
// with a sprite and a button, so mutations start from deep inside the interpreter, a small movie
// with every kind of fill, line, bitmap, morph shape and text the engine draws, and the movie that
// is hardest to draw, compressed so that it fits the fuzzer's input size.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/moviegen/Movies.h"

namespace {

using namespace swfwriter;

Movie ScriptMovie()
{
  // A 64 by 48 pixel stage at 12 frames a second; the main timeline has two frames, the second
  // labelled end.
  Movie movie({.version = 7, .frame = PxRect(0, 0, 64, 48), .frameRate = 12});
  Shape box;
  // One 16 pixel square with a fill and a line, used by both the sprite and the button.
  box.Rectangle(PxRect(0, 0, 16, 16), box.AddFill(Rgba(0x336699, 200)), box.AddLine(Px(1), Rgb(0x112233)));
  const uint16_t shape = movie.DefineShape(box);

  Sprite spin;
  spin.PlaceObject2({.depth = 1, .character = shape});
  spin.ShowFrame();
  spin.FrameLabel("turn");
  spin.PlaceObject2({.depth = 1, .move = true, .matrix = Matrix::Transform(Px(8), Px(8), 1.5, 0.5, 30)});
  // The name is pushed twice: GetVariable consumes the top copy and pushes its value, Add2 adds 1,
  // and SetVariable takes the sum and the copy below it, so _parent:count grows by one each time
  // this frame runs.
  spin.DoAction(Actions().Push({"_parent:count", "_parent:count"}).GetVariable().Push(1).Add2().SetVariable());
  spin.ShowFrame();
  const uint16_t sprite = movie.DefineSprite(spin);

  Button button;
  // Up and Hit share the square; Over shows it moved one pixel right.
  button.Add(swf::kButtonUp | swf::kButtonHit, shape, 1);
  button.Add(swf::kButtonOver, shape, 1, Matrix::Translate(Px(1), 0));
  // On that transition the button sends an FSCommand URL, then targets spin and tells it to play.
  button.On(swf::kOverDownToOverUp,
            Actions().GetURL("FSCommand:click", "now").Push("spin").Raw(swf::kActionSetTarget2).Play());
  const uint16_t clickable = movie.DefineButton2(button);

  // The names let the script and the button reach these characters as spin and go.
  movie.PlaceObject2({.depth = 1, .character = sprite, .name = "spin"});
  movie.PlaceObject2({.depth = 2, .character = clickable, .matrix = Matrix::Translate(Px(30), Px(20)), .name = "go"});

  Actions script;
  script.ConstantPool({"count", "o", "Object", "a", "spin", "_x"});
  const auto loop = script.NewLabel(), done = script.NewLabel();
  script.Push({"count", 0}).SetVariable();
  script.Push({"o", 0, "Object"}).NewObject().SetVariable();
  script.Push({"o"}).GetVariable().Push({"a", 2.5}).SetMember();
  // The loop runs while count < 5: count goes 0, 2.5, 5, so the body runs twice and If jumps to
  // done on the third test.
  script.Bind(loop).Push({"count"}).GetVariable().Push(5).Less2().Not().If(done);
  script.Push({"count", "count"}).GetVariable().Push({"o"}).GetVariable().Push("a").GetMember().Add2().SetVariable();
  script.Jump(loop).Bind(done);
  script.Push({"spin"}).GetVariable().Push({"_x", 12}).SetMember();
  // SetProperty takes its target, property index and value from the stack.
  script.Push({"spin", 2, 45}).Raw(swf::kActionSetProperty);
  // StringAdd joins the two strings, so text becomes ab.
  script.Push({"text", "a"}).Push("b").Raw(swf::kActionStringAdd).SetVariable();
  script.Push("spin:turn").Raw(swf::kActionGotoFrame2, {0x01});
  script.Push({"nc", 0, "NetConnection"}).NewObject().SetVariable();
  script.Push({"ns", "nc"}).GetVariable().Push({1, "NetStream"}).NewObject().SetVariable();
  // fileName is the variable swf_fuzz passes to Load, so play gets clip.flv there.
  script.Push({"fileName"}).GetVariable().Push({1, "ns"}).GetVariable().Push("play").CallMethod().Pop();
  script.Push({"fscommand:log", "x"}).GetURL2();
  movie.DoAction(script);
  movie.ShowFrame();
  movie.FrameLabel("end");
  // Frame 2 steps back, evaluates and drops a comparison, then goes to frame 0.
  movie.DoAction(Actions().PreviousFrame().Push(1).Greater().Pop().GotoFrame(0));
  movie.ShowFrame();
  return movie;
}

// A JPEG stream of an 8 by 8 picture with all its segments in place but meaningless data: the
// fuzzer's stand-in decoder takes any stream, so it need not decode.
Bytes TinyJpeg()
{
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
  jpeg.insert(jpeg.end(), 64, 1);
  const Bytes rest = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00,
                      0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00,
                      0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD9};
  jpeg.insert(jpeg.end(), rest.begin(), rest.end());
  return jpeg;
}

Movie DrawingMovie()
{
  Movie movie({.version = 8, .frame = PxRect(0, 0, 64, 48), .frameRate = 12});
  Picture picture{4, 4, {}};
  for (uint32_t i = 0; i < 16; ++i)
    picture.pixels.push_back((i * 16) << 24 | i * 0x0F0D0B);
  // The same picture in three lossless formats; only the third passes true.
  const uint16_t mapped = movie.DefineBitsLossless(picture, swf::kBitmapColormapped, false);
  const uint16_t rgb15 = movie.DefineBitsLossless(picture, swf::kBitmapRgb15, false);
  const uint16_t alpha = movie.DefineBitsLossless(picture, swf::kBitmapRgb32, true);
  const Bytes jpeg = TinyJpeg();
  const JpegParts parts = SplitJpeg(jpeg);
  // The tables go in their own tag and DefineBits gets the rest of the stream, so the engine has
  // to join them back.
  movie.JpegTables(parts.tables);
  const uint16_t jpeg1 = movie.DefineBits(parts.picture);
  Bytes stray = {0xFF, 0xD8, 0xFF, 0xD9};
  // jpeg2 gets four extra bytes in front of the whole stream, so its data does not start the way
  // the plain stream does.
  stray.insert(stray.end(), jpeg.begin(), jpeg.end());
  const uint16_t jpeg2 = movie.DefineBitsJpeg2(stray);
  // The 64 bytes of 0x80 go alongside the stream, one for each pixel of the 8 by 8 picture.
  const uint16_t jpeg3 = movie.DefineBitsJpeg3(jpeg, Bytes(64, 0x80));

  Gradient linear{.matrix = Matrix::Transform(Px(16), Px(16), 0.001, 0.001, 20),
                  .stops = {{0, Rgba(0xFF0000, 200)}, {128, Rgb(0x00FF00)}, {255, Rgb(0x0000FF)}},
                  .spread = swf::kSpreadReflect,
                  .interpolation = swf::kInterpolateLinearRgb};
  // One linear gradient reused three ways: reflected linear, repeated radial, and focal with focus
  // -0.6.
  Gradient radial = linear;
  radial.type = swf::kFillRadialGradient;
  radial.spread = swf::kSpreadRepeat;
  Gradient focal = radial;
  focal.type = swf::kFillFocalGradient;
  focal.focus = -0.6;
  Shape shape;
  shape.SetNonZeroWinding();
  shape.Rectangle(PxRect(0, 0, 20, 20), shape.AddFill(linear));
  shape.Circle(Px(30), Px(10), Px(9), shape.AddFill(radial));
  shape.Circle(Px(50), Px(10), Px(9), shape.AddFill(focal));
  int x = 0;
  for (const uint16_t bitmap : {mapped, rgb15, alpha, jpeg1, jpeg2, jpeg3}) {
    // x runs 0 to 50 in steps of 10; the flag pair is true,true at 0, false,false at 10 and 50,
    // true,false at 20 and 40, and false,true at 30, so all four pairs appear.
    const BitmapFill fill{bitmap, Matrix::Transform(Px(x), Px(24), 40, 30, 10), x % 20 == 0, x % 30 == 0};
    shape.Rectangle(PxRect(x, 24, x + 10, 34), shape.AddFill(fill));
    x += 10;
  }
  LineStyle2 line{.width = uint16_t(Px(3)), .fill = linear, .startCap = swf::kCapSquare, .endCap = swf::kCapNone,
                  .join = swf::kJoinMiter, .miterLimit = 2, .noClose = true};
  const Point zigzag[] = {{Px(2), Px(46)}, {Px(20), Px(38)}, {Px(40), Px(46)}, {Px(60), Px(38)}};
  shape.Polyline(zigzag, shape.AddLine(line));
  // The second outline drops the gradient, bevels its joins and sets noHScale.
  line.fill.reset();
  line.join = swf::kJoinBevel;
  line.noHScale = true;
  shape.Rectangle(PxRect(4, 4, 60, 44), 0, shape.AddLine(line));
  const uint16_t drawing = movie.DefineShape(shape);
  movie.PlaceObject3({.depth = 1, .character = drawing, .className = "Drawing", .blendMode = 3});

  Gradient later = linear;
  later.matrix = Matrix::Transform(Px(40), Px(30), 0.002, 0.001, 80);
  later.stops[1].color = Rgba(0xFFFF00, 40);
  Shape start, end;
  start.Rectangle(PxRect(0, 0, 10, 10), start.AddFill(linear), start.AddLine(line));
  end.Rectangle(PxRect(20, 20, 50, 40), end.AddFill(later), end.AddLine(line));
  // The morph goes between shapes that differ in place, size and gradient, and is drawn at ratio
  // 9000.
  movie.PlaceObject2({.depth = 2, .character = movie.DefineMorphShape(MorphShape(start, end), 2), .ratio = 9000});

  Font font("Seed");
  Shape glyph;
  glyph.Circle(512, -512, 400, glyph.AddFill(Rgb(0)));
  font.AddGlyph('o', glyph);
  Text text(PxRect(0, 0, 64, 20), Matrix::Transform(0, 0, 1, 1, 5));
  text.Add({.font = movie.DefineFont(font, 2), .height = uint16_t(Px(12)), .color = Rgba(0x336699, 180),
            .x = int16_t(Px(2)), .y = int16_t(Px(14)), .glyphs = {{0, Px(8)}, {0, Px(6)}, {1, Px(8)}}});
  movie.PlaceObject2({.depth = 3, .character = movie.DefineText(text, 2)});
  movie.ShowFrame();

  // Frame 2 moves the morph to ratio 50000, removes the drawing, frees the alpha bitmap and
  // defines a colormapped one under the same id before the drawing is placed again, so its fill
  // refers to a redefined character.
  movie.PlaceObject2({.depth = 2, .move = true, .ratio = 50000});
  movie.RemoveObject2(1);
  movie.FreeCharacter(alpha);
  movie.DefineBitsLossless(picture, swf::kBitmapColormapped, true, alpha);
  movie.PlaceObject2({.depth = 1, .character = drawing});
  movie.ShowFrame();
  return movie;
}

}  // namespace

int main(int argc, char** argv)
{
  // Exit code 2 for wrong usage, 1 when building or saving a movie throws, 0 otherwise.
  if (argc != 2) {
    std::fputs("usage: swf_seeds DIRECTORY\n", stderr);
    return 2;
  }
  try {
    const std::string dir = argv[1];
    moviegen::MenuMovie().SaveToFile(dir + "/menu.swf");
    moviegen::ZarinelleMovie().SaveToFile(dir + "/zarinelle.swf");
    moviegen::LoaderMovie().SaveToFile(dir + "/loader.swf");
    ScriptMovie().SaveToFile(dir + "/script.swf");
    DrawingMovie().SaveToFile(dir + "/drawing.swf");
    moviegen::EdgeStressMovie(20'000, 10, true).SaveToFile(dir + "/edges.swf");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "swf_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
