// Bitmaps as movies define them: lossless (zlib-compressed pixels, with or without alpha) and JPEG
// (with the movie's shared tables joined in, and an optional zlib-compressed alpha plane). They are
// kept as stored and decoded only when drawn; decoding gives premultiplied pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace swf {

class JpegDecoder;
class Reader;

// Decoded pixels: premultiplied 0xAARRGGBB (bytes B, G, R, A in memory), rows top first.
struct Image {
  int32_t Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
};

struct Bitmap {
  enum class Encoding : uint8_t { Lossless, Jpeg };

  Encoding Kind = Encoding::Lossless;
  int32_t Width = 0, Height = 0;
  // Lossless: the pixel format (BitmapFormat), whether pixels carry alpha (the second version),
  // the colours of a colour map, and the zlib stream of colour map and pixels.
  uint8_t Format = 0;
  bool Alpha = false;
  uint32_t ColorCount = 0;
  // JPEG: one whole stream; and the zlib stream of one alpha byte per pixel, when there is one.
  std::vector<uint8_t> Data;
  std::vector<uint8_t> AlphaData;
};

// The body of DefineBitsLossless (`alpha` false) or DefineBitsLossless2 after its character id.
// Nothing when its pixel format is unknown.
std::optional<Bitmap> ReadLosslessBitmap(Reader& in, bool alpha);
// A JPEG bitmap from the data of its tag (which may hold tables and picture, even as two streams)
// and the movie's shared tables (empty when there are none). Nothing when the data is not a JPEG
// stream with a frame.
std::optional<Bitmap> ReadJpegBitmap(std::span<const uint8_t> tables, std::span<const uint8_t> data);

// The bitmap's pixels; nothing when they cannot be decoded: damaged data, or a JPEG without a
// decoder. Never throws FormatError.
std::optional<Image> DecodeBitmap(const Bitmap& bitmap, JpegDecoder* decoder);

}  // namespace swf
