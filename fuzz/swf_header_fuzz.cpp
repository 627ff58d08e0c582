// The SWF header reader from arbitrary bytes, held against a reading of its own: the body inflated
// by one zlib call over the whole input, and the bit fields cut from a string of bits. Besides
// never crashing, the two must agree on whether the input is a movie, on whether it raises, and on
// every field of the header.
#include "flash_player/Qv_swfinfo.h"
#include "platform/ZLib.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TOutcome {
  bool Raised = false;
  bool Movie = false;
  TSWFHeader Header;
};

// A header no input gives, so that a field left as it was shows.
TSWFHeader Unread()
{
  TSWFHeader header;
  header.Signature = {'?', '?', '?'};
  header.Version = 0xA5;
  header.FileLength = 0xA5A5A5A5;
  header.Rect = {-5, -5, -5, -5};
  header.FrameRate = header.FrameRateFraction = 0xA5;
  header.FrameCount = 0xA5A5A5A5;
  return header;
}

TOutcome Reader(const uint8_t* data, size_t size)
{
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int32_t>(size));
  TOutcome outcome;
  outcome.Header = Unread();
  try {
    outcome.Movie = ReadSwfHeader(stream, outcome.Header);
  } catch (const EZDecompressionError&) {
    outcome.Raised = true;
  }
  return outcome;
}

// The first bytes of the compressed body, as far as zlib gets with the whole input at hand; false
// when it fails before.
bool Inflate(const uint8_t* data, size_t size, uint8_t (&body)[25])
{
  z_stream z{};
  if (inflateInit(&z) != Z_OK) std::abort();
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = body;
  z.avail_out = sizeof(body);
  const int status = inflate(&z, Z_NO_FLUSH);
  inflateEnd(&z);
  return status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
}

int32_t Field(const std::string& bits, size_t& at, size_t count)
{
  if (count == 0) return 0;
  int64_t value = std::stoll(bits.substr(at, count), nullptr, 2);
  if (bits[at] == '1') value -= int64_t(1) << count;
  at += count;
  return static_cast<int32_t>(value);
}

TOutcome Oracle(const uint8_t* data, size_t size)
{
  TOutcome outcome;
  outcome.Header = Unread();
  if (size < 23) return outcome;
  TSWFHeader& h = outcome.Header;
  std::memcpy(h.Signature.data(), data, 3);
  h.Version = data[3];
  h.FileLength = data[4] | data[5] << 8 | data[6] << 16 | uint32_t(data[7]) << 24;

  uint8_t body[25] = {};
  const std::string signature(data, data + 3);
  if (signature == "CWS" && h.Version >= 6) {
    outcome.Raised = !Inflate(data + 8, size - 8, body);
    if (outcome.Raised) return outcome;
  } else if (signature == "FWS") {
    std::memcpy(body, data + 8, std::min<size_t>(size - 8, sizeof(body)));
  } else {
    return outcome;
  }
  outcome.Movie = true;

  std::string bits;
  for (uint8_t byte : body)
    for (int bit = 7; bit >= 0; --bit) bits += (byte >> bit & 1) ? '1' : '0';
  const size_t count = std::stoul(bits.substr(0, 5), nullptr, 2);
  size_t at = 5;
  h.Rect.Xmin = Field(bits, at, count);
  h.Rect.Xmax = Field(bits, at, count);
  h.Rect.Ymin = Field(bits, at, count);
  h.Rect.Ymax = Field(bits, at, count);
  const size_t p = (at + 7) / 8;
  h.FrameRateFraction = body[p];
  h.FrameRate = body[p + 1];
  h.FrameCount = body[p + 2] + 256u * body[p + 3];
  return outcome;
}

bool Same(const TOutcome& a, const TOutcome& b)
{
  if (a.Raised || b.Raised) return a.Raised == b.Raised;
  const TSWFHeader &x = a.Header, &y = b.Header;
  return a.Movie == b.Movie && x.Signature == y.Signature && x.Version == y.Version &&
         x.FileLength == y.FileLength && x.Rect.Xmin == y.Rect.Xmin &&
         x.Rect.Xmax == y.Rect.Xmax && x.Rect.Ymin == y.Rect.Ymin && x.Rect.Ymax == y.Rect.Ymax &&
         x.FrameRate == y.FrameRate && x.FrameRateFraction == y.FrameRateFraction &&
         x.FrameCount == y.FrameCount;
}

void Print(const char* who, const TOutcome& o)
{
  const TSWFHeader& h = o.Header;
  std::fprintf(stderr,
               "%s: raised %d, movie %d, \"%.3s\" version %u, length %u, rectangle %d %d %d %d, "
               "rate %u + %u/256, %u frames\n",
               who, o.Raised, o.Movie, h.Signature.data(), h.Version, h.FileLength, h.Rect.Xmin,
               h.Rect.Xmax, h.Rect.Ymin, h.Rect.Ymax, h.FrameRate, h.FrameRateFraction,
               h.FrameCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const TOutcome read = Reader(data, size);
  const TOutcome expected = Oracle(data, size);
  if (!Same(read, expected)) {
    Print("reader", read);
    Print("oracle", expected);
    std::abort();
  }
  return 0;
}
