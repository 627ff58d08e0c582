#include <gtest/gtest.h>

#include "flash_player/Qv_swfinfo.h"
#include "platform/FileStreams.h"
#include "platform/ZLib.h"
#include "tools/moviegen/Movies.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using swfwriter::Bytes;
using swfwriter::Movie;
using swfwriter::MovieHeader;

namespace {

// Every field set to a value no header read gives, to tell which fields a read has filled.
TSWFHeader Untouched()
{
  TSWFHeader header;
  header.Signature = {'?', '?', '?'};
  header.Version = 99;
  header.FileLength = 0xDEADBEEF;
  header.Rect = {-1, -2, -3, -4};
  header.FrameRate = 77;
  header.FrameRateFraction = 77;
  header.FrameCount = 0xDEADBEEF;
  return header;
}

bool operator==(const TSWFHeader& a, const TSWFHeader& b)
{
  return a.Signature == b.Signature && a.Version == b.Version && a.FileLength == b.FileLength &&
         a.Rect.Xmin == b.Rect.Xmin && a.Rect.Xmax == b.Rect.Xmax && a.Rect.Ymin == b.Rect.Ymin &&
         a.Rect.Ymax == b.Rect.Ymax && a.FrameRate == b.FrameRate &&
         a.FrameRateFraction == b.FrameRateFraction && a.FrameCount == b.FrameCount;
}

// The header of Untouched() with the first 8 bytes' fields of `start` filled.
TSWFHeader StartOnly(const char* start, uint8_t version, uint32_t length)
{
  TSWFHeader header = Untouched();
  std::memcpy(header.Signature.data(), start, 3);
  header.Version = version;
  header.FileLength = length;
  return header;
}

// The header that the writer's movie states.
TSWFHeader Expected(const Movie& movie, uint32_t fileLength)
{
  const MovieHeader& written = movie.Header();
  TSWFHeader header;
  header.Signature = {written.compressed ? 'C' : 'F', 'W', 'S'};
  header.Version = written.version;
  header.FileLength = fileLength;
  header.Rect = {written.frame.xMin, written.frame.xMax, written.frame.yMin, written.frame.yMax};
  const auto rate = static_cast<uint16_t>(std::lround(written.frameRate * 256));
  header.FrameRate = static_cast<uint8_t>(rate >> 8);
  header.FrameRateFraction = static_cast<uint8_t>(rate);
  header.FrameCount = movie.FrameCount();
  return header;
}

// A movie of that many frames, with a background colour so that it is never too short to count.
Movie MovieOf(const MovieHeader& header, int frames)
{
  Movie movie(header);
  movie.SetBackgroundColor(swfwriter::Rgb(0x2E5E8A));
  for (int i = 0; i < frames; ++i) movie.ShowFrame();
  return movie;
}

// The length that the movie's start states.
uint32_t StatedLength(const Bytes& movie)
{
  return movie[4] | movie[5] << 8 | movie[6] << 16 | static_cast<uint32_t>(movie[7]) << 24;
}

Bytes Compress(const Bytes& bytes, int level = Z_DEFAULT_COMPRESSION)
{
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  Bytes packed(size);
  EXPECT_EQ(Z_OK, compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                            level));
  packed.resize(size);
  return packed;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A folder of its own under the system's temporary folder, removed with its files afterwards.
class SwfHeaderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    Folder = Format("%sqv_swfinfo_%u\\", temp, GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(Folder.c_str(), nullptr));
  }

  void TearDown() override
  {
    for (const AnsiString& name : Created) DeleteFileA(name.c_str());
    RemoveDirectoryA(Folder.c_str());
  }

  AnsiString WriteFile(const char* name, const Bytes& bytes)
  {
    Created.push_back(Folder + name);
    TFileStream file(Created.back(), fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return Created.back();
  }

  // The header read from a file that holds `bytes`, starting from Untouched().
  TSWFHeader Read(const Bytes& bytes, bool expected)
  {
    TSWFHeader header = Untouched();
    EXPECT_EQ(expected, GetSwfFileHeader(WriteFile("movie.swf", bytes), header));
    return header;
  }

  AnsiString Folder;
  std::vector<AnsiString> Created;
};

}  // namespace

TEST(GetSwfBits, ReadsAnyRunOfUpTo32BitsMostSignificantFirst)
{
  const uint8_t buffer[] = {0xA5, 0x3C, 0xFF, 0x00, 0x81, 0x7E, 0x12, 0xC9};
  uint64_t all = 0;
  for (uint8_t byte : buffer) all = all << 8 | byte;
  for (int32_t position : {0, 1, 3, 7, 8, 13, 31}) {
    for (int count = 0; count <= 32; ++count) {
      const uint32_t expected =
        count == 0 ? 0 : static_cast<uint32_t>(all << position >> (64 - count));
      EXPECT_EQ(expected, GetSwfBits(buffer, position, static_cast<TBitWidth>(count)))
        << "position " << position << ", count " << count;
    }
  }
}

TEST(GetSwfBits, BitsOutsideTheBufferReadAsZero)
{
  const uint8_t buffer[] = {0xA5, 0x81};
  const struct {
    int32_t position;
    int count;
    uint32_t expected;
  } cases[] = {
    {12, 8, 0x10},           // runs off the end
    {-4, 8, 0x0A},           // starts before the start
    {16, 32, 0},             // wholly after
    {INT32_MAX, 32, 0},      // far after, without overflow
    {INT32_MIN, 32, 0},      // far before
    {0, 40, 0xA5810000},     // more than 32 bits read 32
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, GetSwfBits(buffer, c.position, static_cast<TBitWidth>(c.count)))
      << "position " << c.position << ", count " << c.count;
  EXPECT_EQ(0u, GetSwfBits({}, 0, 32));
}

TEST_F(SwfHeaderTest, ReadsPlainAndCompressedMovies)
{
  const struct {
    const char* what;
    MovieHeader header;
    int frames;
  } cases[] = {
    {"550 x 400 at 12, one frame", {.version = 7, .frame = {0, 11000, 0, 8000}, .frameRate = 12},
     1},
    {"negative corner", {.version = 8, .frame = {-20, 11000, -1, 8000}}, 2},
    // 31-bit fields, the widest the 5-bit count allows.
    {"widest fields", {.version = 6, .frame = {-(1 << 30), (1 << 30) - 1, 1 << 29, -7}}, 1},
    {"empty rectangle", {.version = 6, .frame = {}, .frameRate = 0.5}, 2},
    {"fraction and a two-byte frame count", {.frame = {0, 20, 0, 20}, .frameRate = 29.97}, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool compressed : {false, true}) {
      MovieHeader header = c.header;
      header.compressed = compressed;
      const Movie movie = MovieOf(header, c.frames);
      const Bytes file = movie.Save();
      const uint32_t length = static_cast<uint32_t>(MovieOf(c.header, c.frames).Save().size());
      EXPECT_TRUE(Read(file, true) == Expected(movie, length)) << "compressed " << compressed;
    }
  }

  // The Flash player's loader movie: the first case compressed, 272 bytes long uncompressed.
  TSWFHeader loader = StartOnly("CWS", 7, 272);
  loader.Rect = {0, 11000, 0, 8000};
  loader.FrameRate = 12;
  loader.FrameRateFraction = 0;
  loader.FrameCount = 1;
  EXPECT_TRUE(Read(moviegen::LoaderMovie().Save(), true) == loader);
}

TEST_F(SwfHeaderTest, ReadsTheBuildsMovies)
{
  // Beside the test program, as the build wrote them.
  const struct {
    const char* file;
    Movie movie;
  } movies[] = {
    {"menu.swf", moviegen::MenuMovie()},
    {"zarinelle.swf", moviegen::ZarinelleMovie()},
    {"loader.swf", moviegen::LoaderMovie()},
  };
  for (const auto& m : movies) {
    SCOPED_TRACE(m.file);
    TSWFHeader header = Untouched();
    ASSERT_TRUE(GetSwfFileHeader(m.file, header));
    EXPECT_TRUE(header == Expected(m.movie, StatedLength(m.movie.Save())));
  }
}

TEST_F(SwfHeaderTest, ReadsMoviesOfAnotherWriter)
{
  // Written by the SWF driver of Debian's FreeHEP graphics library (package
  // libfreehep-graphicsio-swf-java): version 8, 640 by 480 pixels, 24.5 frames a second, a
  // background colour and three frames, once plain and once compressed.
  const struct {
    const char* name;
    const char* signature;
  } movies[] = {{"fixtures/freehep_plain.swf", "FWS"}, {"fixtures/freehep_compressed.swf", "CWS"}};
  for (const auto& m : movies) {
    TSWFHeader expected = StartOnly(m.signature, 8, 38);
    expected.Rect = {0, 12800, 0, 9600};
    expected.FrameRate = 24;
    expected.FrameRateFraction = 128;
    expected.FrameCount = 3;
    TSWFHeader header = Untouched();
    EXPECT_TRUE(GetSwfFileHeader(m.name, header)) << m.name;
    EXPECT_TRUE(header == expected) << m.name;
  }
}

TEST_F(SwfHeaderTest, ShortFilesAndOtherSignatures)
{
  // A 23-byte movie: a rectangle of 1-bit fields (0, -1, 0, -1), 24 frames a second, 2 frames.
  const Bytes movie = {'F', 'W', 'S', 4, 23, 0, 0, 0, 0x0A, 0x80, 0, 24, 2, 0};
  const Bytes padded = Concat({movie, Bytes(23 - movie.size())});
  TSWFHeader expected = StartOnly("FWS", 4, 23);
  expected.Rect = {0, -1, 0, -1};
  expected.FrameRate = 24;
  expected.FrameRateFraction = 0;
  expected.FrameCount = 2;
  EXPECT_TRUE(Read(padded, true) == expected);

  EXPECT_TRUE(Read(Bytes(padded.begin(), padded.end() - 1), false) == Untouched());
  EXPECT_TRUE(Read({}, false) == Untouched());
  // Compression came with version 6.
  Bytes version5 = Concat({{'C', 'W', 'S', 5, 23, 0, 0, 0}, Bytes(15)});
  EXPECT_TRUE(Read(version5, false) == StartOnly("CWS", 5, 23));
  for (const char* other : {"GIF", "fws", "FWT", "\0\0\0"}) {
    Bytes bytes = padded;
    std::memcpy(bytes.data(), other, 3);
    EXPECT_TRUE(Read(bytes, false) == StartOnly(other, 4, 23)) << other;
  }

  TSWFHeader header = Untouched();
  EXPECT_FALSE(GetSwfFileHeader(Folder + "missing.swf", header));
  EXPECT_FALSE(GetSwfFileHeader(Folder, header));
  EXPECT_FALSE(GetSwfFileHeader("", header));
  EXPECT_TRUE(header == Untouched());
}

TEST_F(SwfHeaderTest, ACompressedBodyThatEndsEarlyReadsAsZeros)
{
  // 31-bit fields: the rectangle takes 17 bytes, and nothing after it arrives.
  const Bytes plain = MovieOf({.frame = {-(1 << 30), 0, 0, 1}, .frameRate = 12}, 5).Save();
  const Bytes start = {'C', 'W', 'S', 6, plain[4], plain[5], plain[6], plain[7]};
  const Bytes rectangle(plain.begin() + 8, plain.begin() + 25);
  TSWFHeader expected = StartOnly("CWS", 6, StatedLength(plain));
  expected.Rect = {-(1 << 30), 0, 0, 1};
  expected.FrameRate = 0;
  expected.FrameRateFraction = 0;
  expected.FrameCount = 0;

  // A whole zlib stream of the rectangle alone (with bytes after its end, which are not read, to
  // make up the least size of a movie), and the movie's stream cut off after the rectangle (stored,
  // so that the cut falls between two bytes: 2 bytes of zlib header, 5 of block header).
  const Bytes cut = Compress(Bytes(plain.begin() + 8, plain.end()), Z_NO_COMPRESSION);
  const Bytes bodies[] = {Concat({Compress(rectangle), Bytes(8, 0xFF)}),
                          Bytes(cut.begin(), cut.begin() + 2 + 5 + 17)};
  for (const Bytes& body : bodies)
    EXPECT_TRUE(Read(Concat({start, body}), true) == expected);
}

TEST_F(SwfHeaderTest, ADamagedCompressedBodyRaisesErrorAndReleasesTheFile)
{
  const Bytes file = Concat({{'C', 'W', 'S', 7, 0, 1, 0, 0}, Bytes(30, 0xFF)});
  const AnsiString name = WriteFile("damaged.swf", file);
  TSWFHeader header = Untouched();
  try {
    GetSwfFileHeader(name, header);
    ADD_FAILURE() << "no error";
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ("error", e.Message);
  }
  // No handle of ours is left open: the file can be had exclusively.
  HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, handle);
  CloseHandle(handle);
}

TEST_F(SwfHeaderTest, ALockedFileRaisesTheOpenError)
{
  const AnsiString name = WriteFile("locked.swf", moviegen::LoaderMovie().Save());
  HANDLE lock = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, lock);
  TSWFHeader header = Untouched();
  try {
    GetSwfFileHeader(name, header);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(0u, e.Message.find("Cannot open file \"" + name + "\"")) << e.Message;
  }
  EXPECT_TRUE(header == Untouched());
  CloseHandle(lock);

  // A reader that lets others read does not keep us out.
  HANDLE reader = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  EXPECT_TRUE(GetSwfFileHeader(name, header));
  CloseHandle(reader);
}

TEST(ReadSwfHeader, GathersAStreamThatHandsOverLittleAtATime)
{
  // Hands over at most three bytes at a time, as a pipe may.
  class TTrickleStream : public TMemoryStream {
  public:
    int32_t Read(void* buffer, int32_t count) override
    {
      return TMemoryStream::Read(buffer, std::min(count, 3));
    }
  };
  for (bool compressed : {false, true}) {
    const Movie movie = MovieOf({.frame = {-20, 11000, 0, 8000}, .compressed = compressed}, 3);
    const Bytes bytes = movie.Save();
    TTrickleStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    TSWFHeader header;
    EXPECT_TRUE(ReadSwfHeader(stream, header));
    EXPECT_TRUE(header == Expected(movie, StatedLength(bytes))) << "compressed " << compressed;
  }
}
