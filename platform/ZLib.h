// zlib streams in the platform's stream model: TDecompressionStream inflates a zlib stream (the
// format with its 2-byte header) read from a source stream. Pure: no Windows header.
#pragma once

#include "platform/Streams.h"

#include <memory>

struct z_stream_s;

// A zlib failure: "error".
class EZLibError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// A failure while inflating: damaged data raises "error", an operation the stream cannot do
// "Invalid stream operation".
class EZDecompressionError : public EZLibError {
public:
  using EZLibError::EZLibError;
};

// Reads the compressed data from the source's position at construction on, one block at a time and
// only as far as the bytes asked for need. Data that ends early reads short, without an error.
// While it is in use the stream owns the source's position; the source must outlive it.
class TDecompressionStream : public TStream {
  QV_CLASS(TDecompressionStream, TStream)
public:
  explicit TDecompressionStream(TStream& source);
  ~TDecompressionStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  // Raises "Invalid stream operation".
  int32_t Write(const void* buffer, int32_t count) override;
  // Positions are those of the inflated data. Forward moves inflate and skip; a move backwards
  // starts again from the beginning of the compressed data. A move from the end or before the
  // start raises "Invalid stream operation".
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

  // The size of the blocks read from the source.
  static constexpr int32_t BlockSize = 8192;

private:
  void Reset();
  void Skip(int64_t count);

  TStream& FSource;
  const int64_t FSourceStart;
  std::unique_ptr<z_stream_s> FZStream;
  std::unique_ptr<char[]> FBuffer;
  int64_t FPosition = 0;
  bool FEnded = false;
};
