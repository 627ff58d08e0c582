// The PCX reader: the run-length decoder, small files built here, files written by ImageMagick, and
// damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/Qv_bitmap.h"
#include "graphics/kernels/Pcx.h"
#include "platform/FileStreams.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "tests/graphics/bitmap/support.h"

namespace {

// Colour index i of the palettes built here: red i, green 255 − i, blue i / 2.
TqvColor PaletteColor(int i)
{
  // Gives the same colours that TPcxFile::Bytes writes into its trailing palette at index i.
  return 0xFF000000 | TqvColor(i) << 16 | TqvColor(255 - i) << 8 | TqvColor(i / 2);
}

constexpr TqvColor Black = 0xFF000000;

// A PCX file: the header fields the reader uses, the data after the header and, unless left out,
// the trailing palette.
struct TPcxFile {
  uint8_t Manufacturer = 10;
  uint8_t Version = 5;
  uint8_t Encoding = 1;
  uint8_t BitsPerPixel = 8;
  uint16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  uint8_t Planes = 1;
  uint16_t BytesPerLine = 0;
  std::vector<uint8_t> Data;
  bool Palette = true;

  std::vector<uint8_t> Bytes() const
  {
    // Zero-filled, so every header field not set below reads as zero.
    std::vector<uint8_t> bytes(PcxHeaderSize + Data.size() + (Palette ? PcxPaletteSize : 0), 0);
    auto word = [&bytes](size_t at, uint16_t value) {
      bytes[at] = uint8_t(value);
      bytes[at + 1] = uint8_t(value >> 8);
    };
    bytes[0] = Manufacturer;
    bytes[1] = Version;
    bytes[2] = Encoding;
    bytes[3] = BitsPerPixel;
    word(4, XMin);
    word(6, YMin);
    word(8, XMax);
    word(10, YMax);
    bytes[65] = Planes;
    word(66, BytesPerLine);
    std::copy(Data.begin(), Data.end(), bytes.begin() + PcxHeaderSize);
    if (Palette) {
      uint8_t* palette = bytes.data() + PcxHeaderSize + Data.size();
      // The palette is a marker byte 12 followed by 256 red, green and blue triples.
      palette[0] = 12;
      for (int i = 0; i < 256; ++i) {
        palette[1 + 3 * i] = uint8_t(i);
        palette[2 + 3 * i] = uint8_t(255 - i);
        palette[3 + 3 * i] = uint8_t(i / 2);
      }
    }
    return bytes;
  }
};

// 3 x 2 pixels, 4 bytes per line, run-length encoded: indices 1 2 3 on the top line and 200 200 9
// below; the fourth byte of each line is padding. 200 is 0xC8, which only a run can write.
TPcxFile SmallFile()
{
  TPcxFile file;
  file.XMin = 10;
  file.YMin = 20;
  file.XMax = 12;
  file.YMax = 21;
  file.BytesPerLine = 4;
  // Width is XMax − XMin + 1 = 3 and height YMax − YMin + 1 = 2. 0xC2 has both top bits set and a
  // count of 2 in the low six bits, so it writes 200 twice.
  file.Data = {1, 2, 3, 0, 0xC2, 200, 9, 0};
  return file;
}

const std::vector<TqvColor> SmallPixels = {PaletteColor(1), PaletteColor(2), PaletteColor(3),
                                           PaletteColor(200), PaletteColor(200), PaletteColor(9)};

// The rvalue reference lets a temporary stream of any TStream type be passed, such as TShortStream
// below.
void Load(TqvBitmap& Bitmap, const std::vector<uint8_t>& Bytes, TStream&& Stream = TMemoryStream())
{
  Stream.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
  Stream.SetPosition(0);
  Bitmap.LoadFromPcxStream(Stream);
}

std::vector<uint8_t> ResourceBytes(const char* Name)
{
  // Reads raw data resources linked into the test executable.
  TResourceStream stream(GetModuleHandleA(nullptr), Name, RT_RCDATA);
  const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
  return {bytes, bytes + stream.GetSize()};
}

TEST(PcxRuns, RunsAreCutToTheImageAndCrossLines)
{
  struct Case {
    const char* What;
    std::vector<uint8_t> Data;
    size_t ImageSize;
    std::vector<uint8_t> Expected;
  };
  // Counts come from the low six bits, so 0xFF repeats 63 times. 0xC0 repeats zero times but still
  // consumes the next byte as its value. A run byte with nothing after it is dropped. Output stops
  // at ImageSize.
  const Case cases[] = {
      {"a run of five", {0xC5, 7}, 8, {7, 7, 7, 7, 7}},
      {"a run cut short by the image", {0xC5, 7, 1}, 3, {7, 7, 7}},
      {"plain bytes and runs", {1, 0xC2, 0xC8, 2, 0xC1, 0xFF}, 8, {1, 0xC8, 0xC8, 2, 0xFF}},
      {"a run of none", {0xC0, 5, 3}, 8, {3}},
      {"a run without its value", {4, 0xC3}, 8, {4}},
      {"the most a pair can give", {0xFF, 1}, 100, std::vector<uint8_t>(63, 1)},
      {"nothing", {}, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<uint8_t> image(c.ImageSize, 0xEE);
    const size_t produced = DecodePcxRuns(c.Data.data(), c.Data.size(), image.data(), image.size());
    ASSERT_EQ(c.Expected.size(), produced);
    EXPECT_EQ(c.Expected, std::vector<uint8_t>(image.begin(), image.begin() + ptrdiff_t(produced)));
    // Bytes beyond the decoded count keep the 0xEE guard, so the decoder never writes past what it
    // reports.
    EXPECT_TRUE(std::all_of(image.begin() + ptrdiff_t(produced), image.end(), [](uint8_t b) { return b == 0xEE; }));
  }
}

TEST(Pcx, LoadsRunLengthAndRawFilesWithTheirPalette)
{
  TqvBitmap bitmap;
  Load(bitmap, SmallFile().Bytes());
  EXPECT_EQ(3, bitmap.Width);
  EXPECT_EQ(2, bitmap.Height);
  EXPECT_EQ(SmallPixels, PixelsOf(bitmap));
  // An 8-bit palette image loads as opaque, without alpha blending.
  EXPECT_FALSE(bitmap.AlphaBlend);

  TPcxFile raw = SmallFile();
  raw.Encoding = 0;
  raw.Data = {1, 2, 3, 0, 200, 200, 9, 0};
  TqvBitmap fromRaw;
  Load(fromRaw, raw.Bytes());
  EXPECT_EQ(SmallPixels, PixelsOf(fromRaw));

  TPcxFile alternative = SmallFile();
  // Manufacturer 205 is accepted as well as 10.
  alternative.Manufacturer = 205;
  TqvBitmap fromAlternative;
  Load(fromAlternative, alternative.Bytes());
  EXPECT_EQ(SmallPixels, PixelsOf(fromAlternative));
}

TEST(Pcx, VersionThreeTakesTheSystemPalette)
{
  TPcxFile file = SmallFile();
  file.Version = 3;
  // With no trailing palette, the version 3 file's indices are looked up in a fixed system
  // palette.
  file.Palette = false;
  file.Data = {0, 9, 15, 0, 1, 12, 7, 0};
  TqvBitmap bitmap;
  Load(bitmap, file.Bytes());
  EXPECT_EQ((std::vector<TqvColor>{0xFF000000, 0xFFFF0000, 0xFFFFFFFF, 0xFF800000, 0xFF0000FF, 0xFF808080}),
            PixelsOf(bitmap));
}

TEST(Pcx, AnotherManufacturerLeavesTheBitmapAndTheRestOfTheStream)
{
  TqvBitmap bitmap;
  Fill(bitmap, 1, 1, {0x12345678});
  TPcxFile file = SmallFile();
  file.Manufacturer = 0;
  const std::vector<uint8_t> bytes = file.Bytes();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
  bitmap.LoadFromPcxStream(stream);
  EXPECT_EQ(std::vector<TqvColor>{0x12345678}, PixelsOf(bitmap));
  // An unknown manufacturer neither throws nor changes the bitmap; the stream is left just past
  // the header.
  EXPECT_EQ(PcxHeaderSize, stream.GetPosition());

  file.Manufacturer = 10;
  stream.SetSize(0);
  const std::vector<uint8_t> good = file.Bytes();
  stream.WriteBuffer(good.data(), int32_t(good.size()));
  stream.SetPosition(0);
  bitmap.LoadFromPcxStream(stream);
  // A successful load consumes the whole file, trailing palette included.
  EXPECT_EQ(stream.GetSize(), stream.GetPosition());
}

// ImageMagick's own files decode to the pixels ImageMagick decodes from them.
TEST(Pcx, FilesOfAnotherProgramLoadAsThatProgramReadsThem)
{
  const std::vector<uint8_t> rgb = ResourceBytes("PAL8RGB");
  // 37 × 23 pixels of three bytes each: the reference colours for both encoded files.
  ASSERT_EQ(37u * 23u * 3u, rgb.size());
  std::vector<TqvColor> expected;
  for (size_t i = 0; i < rgb.size(); i += 3)
    expected.push_back(0xFF000000 | TqvColor(rgb[i]) << 16 | TqvColor(rgb[i + 1]) << 8 | rgb[i + 2]);
  for (const char* name : {"PAL8", "PAL8RAW"}) {
    SCOPED_TRACE(name);
    TqvBitmap bitmap;
    Load(bitmap, ResourceBytes(name));
    EXPECT_EQ(37, bitmap.Width);
    EXPECT_EQ(23, bitmap.Height);
    EXPECT_EQ(expected, PixelsOf(bitmap));
  }

  // Three planes of 8 bits: not read as one.
  TqvBitmap untouched;
  Fill(untouched, 1, 1, {0x12345678});
  // A failed load throws before any pixel of the bitmap changes.
  EXPECT_THROW(Load(untouched, ResourceBytes("TRUE24")), EInvalidGraphic);
  EXPECT_EQ(std::vector<TqvColor>{0x12345678}, PixelsOf(untouched));
}

// A stream whose size promises more than it delivers.
class TShortStream : public TMemoryStream {
public:
  // Overstates the size by 10, so a reader that trusts GetSize tries to read more than is there,
  // and the read fails with EReadError.
  int64_t GetSize() override { return TMemoryStream::GetSize() + 10; }
};

enum class TOutcome { Loads, ReadError, Unsupported };

struct TDamage {
  const char* What;
  void (*Damage)(TPcxFile& File);
  TOutcome Outcome;
  std::vector<TqvColor> Pixels;  // when it loads
  // Zero leaves the file whole.
  size_t CutTo = 0;              // the file's length, when it is cut short
};

TEST(Pcx, DamagedFilesNeverReadPastTheirData)
{
  const TDamage damages[] = {
      {"run-length data ending after the first line", [](TPcxFile& f) { f.Data.resize(4); },
       TOutcome::Loads, {PaletteColor(1), PaletteColor(2), PaletteColor(3), Black, Black, Black}},
      {"a run cut off its value at the end",
       [](TPcxFile& f) { f.Data = {1, 2, 3, 0, 0xC2}; }, TOutcome::Loads,
       {PaletteColor(1), PaletteColor(2), PaletteColor(3), Black, Black, Black}},
      {"a raw image shorter than its lines",
       [](TPcxFile& f) {
         f.Encoding = 0;
         f.Data = {1, 2, 3, 0, 200};
       },
       TOutcome::Loads, {PaletteColor(1), PaletteColor(2), PaletteColor(3), PaletteColor(200), Black, Black}},
      {"a width beyond the line size",
       [](TPcxFile& f) {
         f.BytesPerLine = 2;
         f.Data = {1, 2, 0xC1, 200, 9};
       },
       TOutcome::Loads, {PaletteColor(1), PaletteColor(2), Black, PaletteColor(200), PaletteColor(9), Black}},
      {"no line size", [](TPcxFile& f) { f.BytesPerLine = 0; }, TOutcome::Loads, std::vector<TqvColor>(6, Black)},
      {"an empty data part",
       [](TPcxFile& f) {
         f.Version = 3;
         f.Palette = false;
         f.Data.clear();
       },
       TOutcome::ReadError, {}},
      {"Xmax below Xmin", [](TPcxFile& f) { f.XMax = 9; }, TOutcome::ReadError, {}},
      {"Ymax below Ymin", [](TPcxFile& f) { f.YMax = 19; }, TOutcome::ReadError, {}},
      {"a header cut short", [](TPcxFile&) {}, TOutcome::ReadError, {}, 100},
      {"a palette cut short",
       [](TPcxFile& f) {
         f.Palette = false;
         f.Data.resize(700, 0);
       },
       TOutcome::ReadError, {}},
      {"a size its data cannot describe",
       [](TPcxFile& f) {
         f.XMin = f.YMin = 0;
         f.XMax = f.YMax = 0xFFFF;
         f.BytesPerLine = 0xFFFF;
       },
       TOutcome::ReadError, {}},
      {"a wide picture with no line size",
       [](TPcxFile& f) {
         // Width 0xFFFF − 10 + 1 = 65526 with no bytes per line is rejected, although a 3-pixel
         // width with the same zero loads.
         f.XMax = 0xFFFF;
         f.BytesPerLine = 0;
       },
       TOutcome::ReadError, {}},
      {"1 bit per pixel", [](TPcxFile& f) { f.BitsPerPixel = 1; }, TOutcome::Unsupported, {}},
      {"2 bits per pixel", [](TPcxFile& f) { f.BitsPerPixel = 2; }, TOutcome::Unsupported, {}},
      {"4 bits per pixel", [](TPcxFile& f) { f.BitsPerPixel = 4; }, TOutcome::Unsupported, {}},
      {"three planes", [](TPcxFile& f) { f.Planes = 3; }, TOutcome::Unsupported, {}},
  };
  for (const TDamage& d : damages) {
    SCOPED_TRACE(d.What);
    TPcxFile file = SmallFile();
    d.Damage(file);
    std::vector<uint8_t> bytes = file.Bytes();
    // Cuts the finished bytes, header included, to the given length.
    if (d.CutTo) bytes.resize(d.CutTo);
    TqvBitmap bitmap;
    // A one-pixel sentinel, checked after each failure to show the bitmap was left as it was.
    Fill(bitmap, 1, 1, {0x12345678});
    switch (d.Outcome) {
    case TOutcome::Loads:
      Load(bitmap, bytes);
      EXPECT_EQ(d.Pixels, PixelsOf(bitmap));
      break;
    case TOutcome::ReadError:
      EXPECT_THROW(Load(bitmap, bytes), EReadError);
      EXPECT_EQ(std::vector<TqvColor>{0x12345678}, PixelsOf(bitmap));
      break;
    case TOutcome::Unsupported:
      EXPECT_THROW(Load(bitmap, bytes), EInvalidGraphic);
      EXPECT_EQ(std::vector<TqvColor>{0x12345678}, PixelsOf(bitmap));
      break;
    }
  }

  TqvBitmap bitmap;
  Fill(bitmap, 1, 1, {0x12345678});
  // A whole, valid file still fails when the stream's size claims 10 bytes it cannot deliver.
  EXPECT_THROW(Load(bitmap, SmallFile().Bytes(), TShortStream()), EReadError);
  EXPECT_EQ(std::vector<TqvColor>{0x12345678}, PixelsOf(bitmap));
}

}  // namespace
