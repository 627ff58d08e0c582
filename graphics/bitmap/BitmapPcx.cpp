// TqvBitmap: reading 256-colour PCX images through an 8-bit platform bitmap with a palette.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/bitmap/Bitmap.h"
#include "graphics/kernels/Pcx.h"
#include "graphics/kernels/PixelRuns.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"

namespace {

// The trailing palette's 256 colours as a logical palette.
HPALETTE CreatePcxPalette(const uint8_t* Triples)
{
  alignas(LOGPALETTE) uint8_t buffer[sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY)]{};
  auto* logical = reinterpret_cast<LOGPALETTE*>(buffer);
  logical->palVersion = 0x300;
  logical->palNumEntries = 256;
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = {Triples[3 * i], Triples[3 * i + 1], Triples[3 * i + 2], 0};
  std::memcpy(logical->palPalEntry, entries, sizeof entries);
  return CreatePalette(logical);
}

}  // namespace

void TqvBitmap::LoadFromPcxStream(TStream& Stream)
{
  uint8_t headerBytes[PcxHeaderSize];
  Stream.ReadBuffer(headerBytes, PcxHeaderSize);
  const int64_t dataSize = Stream.GetSize() - Stream.GetPosition();
  TPcxLayout layout;
  switch (PlanPcx(ReadPcxHeader(headerBytes), dataSize, layout)) {
  case TPcxVerdict::NotPcx:
    return;
  case TPcxVerdict::Unsupported:
    throw EInvalidGraphic("PCX image is not a 256-colour image");
  case TPcxVerdict::Damaged:
    throw EReadError("Stream read error");
  case TPcxVerdict::Image:
    break;
  }
  // The platform's streams read at most 2 GB at once.
  if (dataSize > INT32_MAX) throw EReadError("Stream read error");
  std::vector<uint8_t> data(static_cast<size_t>(dataSize));
  Stream.ReadBuffer(data.data(), int32_t(dataSize));

  const auto imageSize = static_cast<size_t>(layout.ImageSize());
  const auto pixelData = static_cast<size_t>(layout.PixelDataSize);
  std::vector<uint8_t> decoded;
  const uint8_t* image = data.data();
  size_t produced = std::min(pixelData, imageSize);
  if (layout.RunLength) {
    decoded.resize(imageSize);
    produced = DecodePcxRuns(data.data(), pixelData, decoded.data(), imageSize);
    image = decoded.data();
  }

  TBitmap indexed;
  indexed.SetPixelFormat(pf8bit);
  indexed.SetSize(layout.Width, layout.Height);
  // The palette goes in after the size: a section takes its colours when it is made.
  indexed.SetPalette(layout.SystemPalette ? CreateSystemPalette16() : CreatePcxPalette(data.data() + pixelData + 1));
  // A line size of 0 leaves no image to copy from at all.
  for (int32_t y = 0; y < layout.Height; ++y) {
    const int32_t present = PcxPixelsPresent(layout, int64_t(produced), y);
    if (present > 0)
      std::memcpy(indexed.GetScanLine(y), image + size_t(y) * size_t(layout.LineSize), size_t(present));
  }
  Assign(&indexed);

  // Colour index 0 need not be black: the pixels the data did not reach are painted black here.
  constexpr TqvColor opaqueBlack = 0xFF000000;
  for (int32_t y = 0; y < layout.Height; ++y) {
    const int32_t present = PcxPixelsPresent(layout, int64_t(produced), y);
    FillLongwordFunc(GetPixelPtr(present, y), Width - present, opaqueBlack);
  }
}
