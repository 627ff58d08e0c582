/*
 * Tests TDecompressionStream, which inflates zlib data read from another stream. The data is
 * compressed here with zlib itself and served by a memory source that records each read request.
 * The helpers make incompressible noise, so the output spans many source blocks; compress it in
 * one call; read a chunk trimmed to what Read returned; and turn an EZDecompressionError into its
 * message. The tests cover block-sized source reads, sources that hand over a few bytes at a time,
 * cut-short and damaged data, seeking, and the operations the stream refuses.
 */
#include <gtest/gtest.h>

#include "platform/ZLib.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Bytes that do not compress, so the compressed form spans many of the stream's blocks.
std::string Noise(size_t size)
{
  // A fixed seed makes the noise identical on every run.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string Compress(const std::string& bytes)
{
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(size, '\0');
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void.
  EXPECT_EQ(Z_OK, compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                           reinterpret_cast<const Bytef*>(bytes.data()),
                           static_cast<uLong>(bytes.size())));
  packed.resize(size);
  return packed;
}

// A memory source that records the size of every read asked of it.
class TRecordingStream : public TMemoryStream {
public:
  explicit TRecordingStream(const std::string& bytes)
  {
    WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Rewinds after filling so the first read starts at the first byte.
    SetPosition(0);
  }

  int32_t Read(void* buffer, int32_t count) override
  {
    // Records the size asked for, before the cap below, so Requests shows what the decompressor
    // wanted, not what it got.
    Requests.push_back(count);
    return TMemoryStream::Read(buffer, std::min(count, MaxTransfer));
  }

  std::vector<int32_t> Requests;
  // Hands over at most this many bytes at a time, as a pipe may.
  int32_t MaxTransfer = INT32_MAX;
};

std::string ReadChunk(TStream& stream, int32_t count)
{
  std::string bytes(static_cast<size_t>(count), '\0');
  // Clamps a negative result to 0 so resize never receives a huge size_t.
  bytes.resize(static_cast<size_t>(std::max(stream.Read(bytes.data(), count), 0)));
  return bytes;
}

// Other exception types are not caught and propagate to the test.
AnsiString ErrorOf(const std::function<void()>& action)
{
  try {
    action();
  } catch (const EZDecompressionError& e) {
    return e.Message;
  }
  return "no error";
}

}  // namespace

TEST(TDecompressionStream, InflatesFromItsSourceInBlocksOnlyAsFarAsAsked)
{
  const std::string data = Noise(100000);
  // The compressed data starts where the source stands when the stream is made.
  TRecordingStream source("head" + Compress(data) + "tail");
  // Skips the 4 bytes of "head".
  source.SetPosition(4);
  TDecompressionStream stream(source);

  EXPECT_TRUE(data.substr(0, 25) == ReadChunk(stream, 25));
  // One 25-byte read caused exactly one source read, of a whole block.
  EXPECT_EQ(std::vector<int32_t>{TDecompressionStream::BlockSize}, source.Requests);

  std::string rest;
  // The last asks for more than is left.
  for (int32_t chunk : {1, 8191, 20000, 3, 70000, 5000})
    rest += ReadChunk(stream, chunk);
  EXPECT_TRUE(data.substr(25) == rest);
  EXPECT_EQ("", ReadChunk(stream, 10));
  for (int32_t request : source.Requests) EXPECT_EQ(TDecompressionStream::BlockSize, request);
}

TEST(TDecompressionStream, GathersASourceThatHandsOverLittleAtATime)
{
  const std::string data = Noise(20000);
  TRecordingStream source(Compress(data));
  // Each source read now yields at most 3 bytes, so the stream must keep reading to fill a block.
  source.MaxTransfer = 3;
  TDecompressionStream stream(source);
  EXPECT_TRUE(data == ReadChunk(stream, 30000));
}

TEST(TDecompressionStream, DataThatEndsEarlyReadsShort)
{
  const std::string data = Noise(50000);
  const std::string packed = Compress(data);
  // Keeps only the first half of the compressed bytes.
  TRecordingStream source(packed.substr(0, packed.size() / 2));
  TDecompressionStream stream(source);
  const std::string got = ReadChunk(stream, 50000);
  EXPECT_LT(got.size(), data.size());
  // A short read returns a correct prefix and raises nothing.
  EXPECT_TRUE(data.substr(0, got.size()) == got);
  EXPECT_EQ("", ReadChunk(stream, 10));
}

TEST(TDecompressionStream, DamagedDataRaisesError)
{
  const std::string packed = Compress(Noise(30000));
  std::string badBlock = packed;
  // Byte 2 is the first byte after the two-byte zlib header.
  badBlock[2] = 0x07;  // the last block, of the reserved type
  std::string badCheck = packed;
  // Flips a bit of the final byte, which belongs to zlib's Adler-32 trailer.
  badCheck.back() ^= 1;

  // A stream that needs a preset dictionary cannot be inflated without one.
  z_stream z{};
  ASSERT_EQ(Z_OK, deflateInit(&z, Z_DEFAULT_COMPRESSION));
  ASSERT_EQ(Z_OK, deflateSetDictionary(&z, reinterpret_cast<const Bytef*>("dict"), 4));
  std::string withDictionary(64, '\0');
  char text[] = "dictionary";
  z.next_in = reinterpret_cast<Bytef*>(text);
  // sizeof includes the terminating NUL, so 11 bytes are compressed.
  z.avail_in = sizeof(text);
  z.next_out = reinterpret_cast<Bytef*>(withDictionary.data());
  z.avail_out = static_cast<uInt>(withDictionary.size());
  // Z_STREAM_END shows the 64-byte buffer held the whole output in one call.
  ASSERT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
  withDictionary.resize(z.total_out);
  deflateEnd(&z);

  // The first case replaces the two header bytes.
  for (const std::string& damaged : {"\x12\x34" + packed.substr(2), badBlock, badCheck,
                                     withDictionary}) {
    TRecordingStream source(damaged);
    TDecompressionStream stream(source);
    EXPECT_EQ("error", ErrorOf([&] { ReadChunk(stream, 40000); }));
  }
}

TEST(TDecompressionStream, SeeksForwardAndBackOverTheInflatedData)
{
  const std::string data = Noise(40000);
  TRecordingStream source("head" + Compress(data));
  source.SetPosition(4);
  TDecompressionStream stream(source);

  ReadChunk(stream, 100);
  EXPECT_EQ(100, stream.GetPosition());
  EXPECT_EQ(30000, stream.Seek(30000, soBeginning));
  EXPECT_TRUE(data.substr(30000, 10) == ReadChunk(stream, 10));
  // 30010 - 29010 = 1000: a backward move from where the last read stopped.
  EXPECT_EQ(1000, stream.Seek(-29010, soCurrent));
  EXPECT_TRUE(data.substr(1000, 10) == ReadChunk(stream, 10));
  EXPECT_EQ(0, stream.Seek(0, soBeginning));
  // Seeking back to 0 returns the source to where it stood when the stream was made.
  EXPECT_EQ(4, source.GetPosition());
  EXPECT_TRUE(data.substr(0, 10) == ReadChunk(stream, 10));
  // A move past the end stops there.
  EXPECT_EQ(40000, stream.Seek(50000, soCurrent));
  EXPECT_EQ("", ReadChunk(stream, 10));
}

TEST(TDecompressionStream, RefusesWhatItCannotDo)
{
  TRecordingStream source(Compress("abc"));
  TDecompressionStream stream(source);
  ReadChunk(stream, 2);
  const std::function<void()> actions[] = {
    [&] { stream.Write("x", 1); },
    [&] { stream.Seek(0, soEnd); },
    [&] { stream.GetSize(); },
    [&] { stream.Seek(-1, soBeginning); },
    [&] { stream.Seek(-3, soCurrent); },
  };
  for (const auto& action : actions) EXPECT_EQ("Invalid stream operation", ErrorOf(action));
  // The refused operations left the position at 2, so the last byte still follows.
  EXPECT_EQ("c", ReadChunk(stream, 10));
}
