// The SWF header reader on a compressed movie of 50 MB against one of 1 KB: open the file, read the
// header, close. The header costs the same whatever the file's size when the reader inflates only
// as far as the header needs, so the ratio of the two times should be near 1. The movies are
// written to the temporary folder at start and removed at the end; they hold noise, so their
// compressed bodies are as long as their contents.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/Medians.h"
#include "flash_player/Qv_swfinfo.h"
#include "tools/moviegen/Movies.h"

namespace {

using swfwriter::Bytes;

// A tag of binary data, which no reader of the header looks into.
constexpr uint16_t DataTag = 87;

// The library opens files through the platform's Windows file stream; this is the same over a
// descriptor, counting the bytes it reads.
class TDescriptorStream : public TStream {
public:
  explicit TDescriptorStream(const std::string& path) : FHandle(open(path.c_str(), O_RDONLY))
  {
    if (FHandle < 0)
      throw EFOpenError("Cannot open file \"" + path + "\"");
  }
  ~TDescriptorStream() override { close(FHandle); }

  int32_t Read(void* buffer, int32_t count) override
  {
    const ssize_t read = count > 0 ? ::read(FHandle, buffer, size_t(count)) : 0;
    if (read <= 0)
      return 0;
    BytesRead += read;
    return int32_t(read);
  }
  // Read only.
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override
  {
    static constexpr int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return lseek(FHandle, offset, Whence[origin]);
  }

  int64_t BytesRead = 0;

private:
  int FHandle;
};

// A compressed movie of the loader's stage whose file is about `size` bytes long.
std::string WriteMovie(const char* name, size_t size)
{
  swfwriter::Movie movie({.version = 8, .frame = swfwriter::PxRect(0, 0, 550, 400)});
  std::mt19937 random(size);
  Bytes noise(size);
  for (uint8_t& byte : noise)
    byte = uint8_t(random());
  movie.SetLongHeaders(true);
  movie.Tag(DataTag, noise);
  movie.ShowFrame();
  // Stored as it is written, then compressed quickly: the contents are noise anyway.
  Bytes file = movie.Save();
  uLongf packedSize = compressBound(uLong(file.size() - 8));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, file.data() + 8, uLong(file.size() - 8), 1) != Z_OK)
    std::abort();
  packed.resize(packedSize);
  file.resize(8);
  file[0] = 'C';
  file.insert(file.end(), packed.begin(), packed.end());

  const char* folder = std::getenv("TMPDIR");
  const std::string path = std::string(folder ? folder : "/tmp") + "/" + name;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out))
    std::abort();
  return path;
}

void ReadHeader(benchmark::State& state, const std::string& path)
{
  int64_t bytesRead = 0;
  for (auto _ : state) {
    TDescriptorStream file(path);
    TSWFHeader header;
    if (!ReadSwfHeader(file, header) || header.Rect.Xmax != 11000)
      std::abort();
    bytesRead = file.BytesRead;
  }
  state.counters["bytes read"] = double(bytesRead);
}

} // namespace

int main(int argc, char** argv)
{
  const std::string small = WriteMovie("qv_header_1k.swf", 1 << 10);
  const std::string large = WriteMovie("qv_header_50m.swf", 50 << 20);
  benchmark::RegisterBenchmark("header/1 KB", ReadHeader, small)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("header/50 MB", ReadHeader, large)->Unit(benchmark::kMicrosecond);
  const auto times = bench::RunForMedians(argc, argv);
  std::remove(small.c_str());
  std::remove(large.c_str());

  const auto one = times.find("header/1 KB");
  const auto fifty = times.find("header/50 MB");
  if (one != times.end() && fifty != times.end())
    std::printf("\nRatio (the 50 MB movie's time over the 1 KB one's)\n"
                "  %-54s %6.2f   goal: near 1\n",
                "header of a compressed movie: 50 MB vs 1 KB", fifty->second / one->second);
  return 0;
}
