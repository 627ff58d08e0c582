/*
 * Inflates on demand: Read refills one BlockSize buffer from the source whenever zlib has used up
 * its input, and stops when the stream ends, the source runs out or the request is filled. Seek
 * works by reading forward into scratch space; a backward move first resets the inflater and puts
 * the source back at the position construction found.
 */
#include "platform/ZLib.h"

#include <zlib.h>

#include <algorithm>

namespace {

[[noreturn]] void ZLibFailed()
{
  throw EZDecompressionError("error");
}

[[noreturn]] void InvalidOperation()
{
  throw EZDecompressionError("Invalid stream operation");
}

}  // namespace

// TDecompressionStream ----------------------------------------------------------------------------

TDecompressionStream::TDecompressionStream(TStream& source)
  : FSource(source),
    FSourceStart(source.GetPosition()),
    FZStream(std::make_unique<z_stream_s>()),
    FBuffer(std::make_unique<char[]>(BlockSize))
{
  if (inflateInit(FZStream.get()) != Z_OK) ZLibFailed();
}

TDecompressionStream::~TDecompressionStream()
{
  inflateEnd(FZStream.get());
}

int32_t TDecompressionStream::Read(void* buffer, int32_t count)
{
  if (count <= 0 || FEnded) return 0;
  z_stream& z = *FZStream;
  z.next_out = static_cast<Bytef*>(buffer);
  z.avail_out = static_cast<uInt>(count);
  while (z.avail_out > 0) {
    if (z.avail_in == 0) {
      const int32_t read = FSource.Read(FBuffer.get(), BlockSize);
      // An exhausted source ends the read short, without an error.
      if (read <= 0) break;
      z.next_in = reinterpret_cast<Bytef*>(FBuffer.get());
      z.avail_in = static_cast<uInt>(read);
    }
    // Anything but progress is a failure: a stream that wants a preset dictionary would otherwise
    // never move on.
    const int status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      FEnded = true;
      break;
    }
    if (status != Z_OK) ZLibFailed();
  }
  // Example: a count of 100 with 40 bytes of output left unfilled delivers 60 and advances
  // FPosition by 60.
  const auto delivered = count - static_cast<int32_t>(z.avail_out);
  FPosition += delivered;
  return delivered;
}

int32_t TDecompressionStream::Write(const void*, int32_t)
{
  InvalidOperation();
}

int64_t TDecompressionStream::Seek(int64_t offset, TSeekOrigin origin)
{
  int64_t forward = 0;
  // Example: at position 500, soBeginning 200 gives forward -300, so the stream resets and skips
  // 200 from the start.
  if (origin == soBeginning && offset >= 0)
    forward = offset - FPosition;
  else if (origin == soCurrent && offset >= -FPosition)
    forward = offset;
  else
    InvalidOperation();
  if (forward < 0) {
    const int64_t target = FPosition + forward;
    Reset();
    forward = target;
  }
  // Skip stops early when the data runs out, so the returned position can fall short of the
  // target.
  Skip(forward);
  return FPosition;
}

void TDecompressionStream::Reset()
{
  if (inflateReset(FZStream.get()) != Z_OK) ZLibFailed();
  FZStream->next_in = nullptr;
  FZStream->avail_in = 0;
  FSource.SetPosition(FSourceStart);
  FPosition = 0;
  FEnded = false;
}

void TDecompressionStream::Skip(int64_t count)
{
  char scratch[BlockSize];
  while (count > 0) {
    const int32_t read = Read(scratch, static_cast<int32_t>(std::min<int64_t>(count, BlockSize)));
    if (read <= 0) break;
    count -= read;
  }
}
