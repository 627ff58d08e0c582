// JPEG pictures through the control, decoded by the system: against the same JPEG decoded here by
// the system's other decoder (OleLoadPicture), in movies made with our writer and in a movie ffmpeg
// wrote (one JPEG picture a frame, under one id freed and defined again); and ffmpeg's movies with
// embedded video or audio only, which load and play.
#include <olectl.h>

#include <fstream>
#include <iterator>

#include "tests/flash_control/com/ControlFixture.h"
#include "tests/flash_control/com/TestDib.h"
#include "tests/flash_control/com/TestMovies.h"
#include "tools/swf/Movie.h"

namespace flash_control_test {

namespace {

std::vector<uint8_t> ReadFixture(const wchar_t* name)
{
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::wstring FixturePath(const wchar_t* name)
{
  wchar_t path[MAX_PATH];
  GetFullPathNameW(name, MAX_PATH, path, nullptr);
  return path;
}

// A picture's pixels as 0xFFRRGGBB, rows top first.
struct TPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
};

// The JPEG decoded by OleLoadPicture; an empty picture when it cannot be.
TPicture DecodeWithOlePicture(const std::vector<uint8_t>& jpeg)
{
  TPicture picture;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, jpeg.size());
  std::copy(jpeg.begin(), jpeg.end(), static_cast<uint8_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return picture;
  }
  ComPtr<IPicture> ole;
  OLE_HANDLE handle = 0;
  if (FAILED(OleLoadPicture(stream.Get(), LONG(jpeg.size()), FALSE, IID_PPV_ARGS(&ole))) ||
      FAILED(ole->get_Handle(&handle)))
    return picture;
  const HBITMAP bitmap = HBITMAP(UINT_PTR(handle));
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  picture.Width = info.bmWidth;
  picture.Height = info.bmHeight;
  picture.Pixels.resize(size_t(info.bmWidth) * info.bmHeight);
  const HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, UINT(info.bmHeight), picture.Pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  for (uint32_t& pixel : picture.Pixels) pixel |= 0xFF000000;
  return picture;
}

// The JPEG data of each DefineBitsJPEG2 tag of an uncompressed movie, in the order of the file,
// without the start and end of image that some writers put before it.
std::vector<std::vector<uint8_t>> JpegsOf(const std::vector<uint8_t>& movie)
{
  std::vector<std::vector<uint8_t>> jpegs;
  const size_t rectBits = 5 + 4 * (movie.at(8) >> 3);
  size_t p = 8 + (rectBits + 7) / 8 + 4;
  while (p + 2 <= movie.size()) {
    const uint16_t header = uint16_t(movie[p] | movie[p + 1] << 8);
    size_t length = header & 0x3F;
    p += 2;
    if (length == 0x3F) {
      length = movie[p] | movie[p + 1] << 8 | movie[p + 2] << 16 | size_t(movie[p + 3]) << 24;
      p += 4;
    }
    if (header >> 6 == swf::kTagDefineBitsJpeg2) {
      size_t start = p + 2;
      const uint8_t stray[] = {0xFF, 0xD8, 0xFF, 0xD9};
      if (std::equal(std::begin(stray), std::end(stray), movie.begin() + ptrdiff_t(start))) start += 4;
      jpegs.emplace_back(movie.begin() + ptrdiff_t(start), movie.begin() + ptrdiff_t(p + length));
    }
    p += length;
  }
  return jpegs;
}

class PicturesTest : public ControlTest {
protected:
  void SetUp() override
  {
    ControlTest::SetUp();
    CreateControl();
  }

  // The stage drawn into a DIB of `width` by `height`, the control's frame.
  std::unique_ptr<TDib> DrawStage(int width, int height)
  {
    auto dib = std::make_unique<TDib>(width, height, 32, true, 0x11223344);
    ComPtr<IViewObject> view;
    EXPECT_EQ(S_OK, Flash.As(&view));
    const RECTL bounds{0, 0, width, height};
    EXPECT_EQ(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dib->Dc(), &bounds, nullptr,
                               nullptr, 0));
    return dib;
  }

  // How many pixels differ from the picture by more than `tolerance` in a channel.
  static int Mismatches(const TDib& dib, const TPicture& picture, int tolerance)
  {
    int count = 0;
    for (int y = 0; y < picture.Height; ++y) {
      for (int x = 0; x < picture.Width; ++x) {
        const uint32_t got = dib.Pixel(x, y), expected = picture.Pixels[size_t(y) * picture.Width + x];
        for (int shift = 0; shift < 32; shift += 8)
          if (std::abs(int(got >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance) {
            ++count;
            break;
          }
      }
    }
    return count;
  }
};

}  // namespace

TEST_F(PicturesTest, JpegBitmapsOfEveryTagShowTheSystemsPicture)
{
  const std::vector<uint8_t> jpeg = ReadFixture(L"testsrc.jpg");
  const TPicture expected = DecodeWithOlePicture(jpeg);
  ASSERT_EQ(32, expected.Width);
  ASSERT_EQ(24, expected.Height);
  const swfwriter::JpegParts parts = swfwriter::SplitJpeg(jpeg);
  const std::vector<uint8_t> opaque(32 * 24, 0xFF);
  const struct {
    const char* name;
    std::function<void(swfwriter::Movie&)> define;
  } cases[] = {
      {"DefineBits with JPEGTables",
       [&](swfwriter::Movie& m) {
         m.JpegTables(parts.tables);
         m.DefineBits(parts.picture);
       }},
      {"DefineBitsJPEG2", [&](swfwriter::Movie& m) { m.DefineBitsJpeg2(jpeg); }},
      {"DefineBitsJPEG3", [&](swfwriter::Movie& m) { m.DefineBitsJpeg3(jpeg, opaque); }},
  };
  for (const auto& c : cases) {
    swfwriter::Movie movie({.version = 8, .frame = swfwriter::PxRect(0, 0, 32, 24)});
    c.define(movie);
    swfwriter::Shape shape;
    swfwriter::Matrix pixels;
    pixels.scaleX = pixels.scaleY = swfwriter::Fixed16(20);
    shape.Rectangle(swfwriter::PxRect(0, 0, 32, 24), shape.AddFill(swfwriter::BitmapFill{.bitmap = 1, .matrix = pixels}));
    movie.PlaceObject2({.depth = 1, .character = movie.DefineShape(shape)});
    movie.ShowFrame();
    const TTempFile file(L"pictures_jpeg.swf", movie.Save());
    LoadMovie(file.Path());
    EXPECT_EQ(0, Mismatches(*DrawStage(32, 24), expected, 0)) << c.name;
  }
}

TEST_F(PicturesTest, FfmpegsPictureMovieShowsTheFramesPictures)
{
  // ffmpeg's movie of 4 frames of its test pattern, 64 by 48, one JPEG picture a frame.
  const std::vector<uint8_t> file = ReadFixture(L"ffmpeg_mjpeg.swf");
  const auto jpegs = JpegsOf(file);
  ASSERT_EQ(4u, jpegs.size());
  LoadMovie(FixturePath(L"ffmpeg_mjpeg.swf"));
  ASSERT_EQ(S_OK, Flash->Stop());
  LONG frames = 0;
  ASSERT_EQ(S_OK, Flash->get_TotalFrames(&frames));
  ASSERT_EQ(4, frames);
  std::vector<uint32_t> previous;
  for (LONG frame : {0, 2, 3, 1}) {
    ASSERT_EQ(S_OK, Flash->GotoFrame(frame));
    const TPicture expected = DecodeWithOlePicture(jpegs[size_t(frame)]);
    ASSERT_EQ(64, expected.Width);
    const auto dib = DrawStage(64, 48);
    EXPECT_EQ(0, Mismatches(*dib, expected, 0)) << "frame " << frame;
    EXPECT_NE(previous, expected.Pixels) << "the pattern moves from frame to frame";
    previous = expected.Pixels;
  }
}

TEST_F(PicturesTest, FfmpegsVideoAndAudioMoviesLoadAndPlay)
{
  for (const wchar_t* name : {L"ffmpeg_flv1.swf", L"ffmpeg_audio_only.swf"}) {
    LoadMovie(FixturePath(name));
    EXPECT_EQ(4, ReadyState()) << name;
    LONG frames = 0, first = 0, later = 0;
    ASSERT_EQ(S_OK, Flash->get_TotalFrames(&frames));
    EXPECT_GE(frames, 4) << name;
    ASSERT_EQ(S_OK, Flash->CurrentFrame(&first));
    EXPECT_TRUE(PumpUntil([&] { return Flash->CurrentFrame(&later) == S_OK && later != first; })) << name;
    DrawStage(64, 48);
  }
}

}  // namespace flash_control_test
