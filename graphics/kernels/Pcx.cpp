#include "graphics/kernels/Pcx.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t Word(const uint8_t* Bytes, size_t Offset)
{
  return uint16_t(Bytes[Offset] | Bytes[Offset + 1] << 8);
}

// The most bytes run-length data of Size bytes can produce: 63 for every pair, 1 for a last odd byte.
int64_t MostDecodedFrom(int64_t Size)
{
  return Size / 2 * 63 + Size % 2;
}

}  // namespace

TPcxHeader ReadPcxHeader(const uint8_t (&Bytes)[PcxHeaderSize])
{
  TPcxHeader header;
  header.Manufacturer = Bytes[0];
  header.Version = Bytes[1];
  header.Encoding = Bytes[2];
  header.BitsPerPixel = Bytes[3];
  header.XMin = Word(Bytes, 4);
  header.YMin = Word(Bytes, 6);
  header.XMax = Word(Bytes, 8);
  header.YMax = Word(Bytes, 10);
  header.Planes = Bytes[65];
  header.BytesPerLine = Word(Bytes, 66);
  return header;
}

TPcxVerdict PlanPcx(const TPcxHeader& Header, int64_t DataSize, TPcxLayout& Layout)
{
  if (Header.Manufacturer != 10 && Header.Manufacturer != 205) return TPcxVerdict::NotPcx;
  if (Header.BitsPerPixel != 8 || Header.Planes != 1) return TPcxVerdict::Unsupported;
  if (Header.XMax < Header.XMin || Header.YMax < Header.YMin) return TPcxVerdict::Damaged;

  TPcxLayout layout;
  layout.Width = int32_t(Header.XMax) - Header.XMin + 1;
  layout.Height = int32_t(Header.YMax) - Header.YMin + 1;
  layout.LineSize = int32_t(Header.Planes) * Header.BytesPerLine;
  layout.RunLength = Header.Encoding == 1;
  layout.SystemPalette = Header.Version == 3;
  layout.PixelDataSize = DataSize - (layout.SystemPalette ? 0 : PcxPaletteSize);
  if (layout.PixelDataSize < 0) return TPcxVerdict::Damaged;

  // Neither the decoded lines nor the picture may be larger than the data could describe.
  const int64_t most = MostDecodedFrom(layout.PixelDataSize);
  if (layout.ImageSize() > most || int64_t(layout.Width) * layout.Height > most) return TPcxVerdict::Damaged;
  Layout = layout;
  return TPcxVerdict::Image;
}

size_t DecodePcxRuns(const uint8_t* Data, size_t DataSize, uint8_t* Image, size_t ImageSize)
{
  size_t in = 0;
  size_t out = 0;
  while (out < ImageSize && in < DataSize) {
    const uint8_t b = Data[in];
    if (b < 0xC0) {
      // A stretch of plain bytes is copied at once.
      size_t end = in + 1;
      const size_t limit = in + std::min(DataSize - in, ImageSize - out);
      while (end < limit && Data[end] < 0xC0) ++end;
      std::memcpy(Image + out, Data + in, end - in);
      out += end - in;
      in = end;
      continue;
    }
    // A run whose value byte is missing ends the data.
    if (in + 1 >= DataSize) break;
    const size_t count = std::min<size_t>(b & 0x3F, ImageSize - out);
    std::memset(Image + out, Data[in + 1], count);
    out += count;
    in += 2;
  }
  return out;
}

int32_t PcxPixelsPresent(const TPcxLayout& Layout, int64_t Produced, int32_t Y)
{
  const int64_t reached = Produced - int64_t(Y) * Layout.LineSize;
  return int32_t(std::clamp<int64_t>(reached, 0, std::min(Layout.Width, Layout.LineSize)));
}
