// Feeds arbitrary bytes to the PCX reader's pure part as a PCX file, the way TqvBitmap's loader
// uses it: the header checks, the run-length decoding or the raw data in place, the copy of each
// row's present pixels into the picture, and the trailing palette.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/kernels/Pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < size_t(PcxHeaderSize))
    return 0;
  uint8_t header[PcxHeaderSize];
  std::memcpy(header, data, sizeof header);
  TPcxLayout layout;
  if (PlanPcx(ReadPcxHeader(header), int64_t(size - PcxHeaderSize), layout) != TPcxVerdict::Image)
    return 0;

  const uint8_t* pixelData = data + PcxHeaderSize;
  const auto pixelDataSize = size_t(layout.PixelDataSize);
  const auto imageSize = size_t(layout.ImageSize());
  std::vector<uint8_t> decoded;
  const uint8_t* image = pixelData;
  size_t produced = std::min(pixelDataSize, imageSize);
  if (layout.RunLength) {
    decoded.resize(imageSize);
    produced = DecodePcxRuns(pixelData, pixelDataSize, decoded.data(), imageSize);
    image = decoded.data();
  }
  if (produced > imageSize)
    std::abort();

  std::vector<uint8_t> picture(size_t(layout.Width) * size_t(layout.Height));
  for (int32_t y = 0; y < layout.Height; ++y) {
    const int32_t present = PcxPixelsPresent(layout, int64_t(produced), y);
    if (present < 0 || present > layout.Width)
      std::abort();
    if (present > 0)
      std::memcpy(picture.data() + size_t(y) * size_t(layout.Width),
                  image + size_t(y) * size_t(layout.LineSize), size_t(present));
  }

  if (!layout.SystemPalette) {
    const uint8_t* palette = pixelData + pixelDataSize + 1;
    volatile uint8_t sum = 0;
    for (int i = 0; i < 768; ++i)
      sum = uint8_t(sum + palette[i]);
  }
  return 0;
}
