// The header decoding of Qv_swfinfo, over any stream. Pure: no Windows header.
#include "flash_player/Qv_swfinfo.h"

#include "platform/ZLib.h"

#include <algorithm>

namespace {

// A file of fewer bytes holds no movie.
constexpr int64_t MinimumSize = 23;
// The start of the file that is never compressed: signature, version and length.
constexpr int32_t StartSize = 8;
// The most the rest of the header takes: the frame rectangle (at most 5 + 4 x 31 bits, so 17
// bytes), the frame rate and the frame count.
constexpr int32_t BodySize = 25;

constexpr std::array<char, 3> Plain = {'F', 'W', 'S'};
constexpr std::array<char, 3> Compressed = {'C', 'W', 'S'};
// Compression came with version 6.
constexpr uint8_t FirstCompressedVersion = 6;

// Reads until `bytes` is full or the stream has no more, since a stream may hand over less than
// asked before its end. What is not read stays as it was.
void ReadUpTo(TStream& Stream, std::span<uint8_t> bytes)
{
  for (size_t done = 0; done < bytes.size();) {
    const int32_t read =
      Stream.Read(bytes.data() + done, static_cast<int32_t>(bytes.size() - done));
    if (read <= 0) break;
    done += static_cast<size_t>(read);
  }
}

// The next Count bits as a two's complement number, widened to 32 bits.
int32_t SignedBits(std::span<const uint8_t> Buffer, int32_t& Position, TBitWidth Count)
{
  const uint32_t bits = GetSwfBits(Buffer, Position, Count);
  Position += Count;
  if (Count == 0) return 0;
  const uint32_t sign = 1u << (Count - 1);
  return static_cast<int32_t>((bits ^ sign) - sign);
}

void DecodeBody(std::span<const uint8_t, BodySize> body, TSWFHeader& Header)
{
  const auto bits = static_cast<TBitWidth>(GetSwfBits(body, 0, 5));
  int32_t position = 5;
  Header.Rect.Xmin = SignedBits(body, position, bits);
  Header.Rect.Xmax = SignedBits(body, position, bits);
  Header.Rect.Ymin = SignedBits(body, position, bits);
  Header.Rect.Ymax = SignedBits(body, position, bits);
  const size_t p = static_cast<size_t>(position + 7) / 8;
  Header.FrameRateFraction = body[p];
  Header.FrameRate = body[p + 1];
  Header.FrameCount = body[p + 2] | body[p + 3] << 8;
}

}  // namespace

uint32_t GetSwfBits(std::span<const uint8_t> Buffer, int32_t Position, TBitWidth Count)
{
  const int64_t end = static_cast<int64_t>(Position) + std::min<TBitWidth>(Count, 32);
  const auto size = static_cast<int64_t>(Buffer.size()) * 8;
  uint32_t result = 0;
  for (int64_t bit = Position; bit < end; ++bit) {
    const bool set =
      bit >= 0 && bit < size && (Buffer[static_cast<size_t>(bit / 8)] >> (7 - bit % 8)) & 1;
    result = result << 1 | (set ? 1u : 0u);
  }
  return result;
}

bool ReadSwfHeader(TStream& Stream, TSWFHeader& Header)
{
  if (Stream.GetSize() < MinimumSize) return false;
  Stream.SetPosition(0);
  std::array<uint8_t, StartSize> start{};
  ReadUpTo(Stream, start);
  std::copy_n(start.begin(), Header.Signature.size(), Header.Signature.begin());
  Header.Version = start[3];
  Header.FileLength =
    start[4] | start[5] << 8 | start[6] << 16 | static_cast<uint32_t>(start[7]) << 24;

  std::array<uint8_t, BodySize> body{};
  if (Header.Signature == Compressed && Header.Version >= FirstCompressedVersion) {
    TDecompressionStream inflated(Stream);
    ReadUpTo(inflated, body);
  } else if (Header.Signature == Plain) {
    ReadUpTo(Stream, body);
  } else {
    return false;
  }
  DecodeBody(body, Header);
  return true;
}
