#include "flash_control/swf/format/Bitmap.h"

#include <algorithm>

#include "flash_control/swf/JpegDecoder.h"
#include "flash_control/swf/format/Codes.h"
#include "flash_control/swf/format/Inflate.h"
#include "flash_control/swf/format/Reader.h"

namespace swf {

namespace {

// JPEG markers.
constexpr uint8_t kMarkerStart = 0xD8;
constexpr uint8_t kMarkerEnd = 0xD9;
constexpr uint8_t kMarkerScan = 0xDA;
constexpr uint8_t kMarkerTemporary = 0x01;

bool IsRestart(uint8_t marker)
{
  return marker >= 0xD0 && marker <= 0xD7;
}

// Start-of-frame markers: C0 to CF but for the Huffman table (C4), the reserved C8 and the
// arithmetic conditioning table (CC).
bool IsFrame(uint8_t marker)
{
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

struct JpegFrame {
  int32_t Width = 0, Height = 0;
  bool Scanned = false;
};

// Copies the marker segments of `in` to `out`, leaving out its start and end markers, so that
// tables and picture, or a picture stored as two streams, join into one. False when `in` is not a
// sequence of segments.
bool CopySegments(std::span<const uint8_t> in, std::vector<uint8_t>& out, JpegFrame& frame)
{
  size_t p = 0;
  while (p < in.size()) {
    if (in[p] != 0xFF)
      return false;
    while (p < in.size() && in[p] == 0xFF)
      ++p;  // fill bytes
    if (p == in.size())
      break;
    const uint8_t marker = in[p++];
    if (marker == kMarkerStart || marker == kMarkerEnd)
      continue;
    out.push_back(0xFF);
    out.push_back(marker);
    if (marker == kMarkerTemporary || IsRestart(marker))
      continue;
    if (in.size() - p < 2)
      return false;
    const size_t length = size_t{in[p]} << 8 | in[p + 1];
    if (length < 2 || length > in.size() - p)
      return false;
    if (IsFrame(marker) && length >= 7) {
      frame.Height = in[p + 3] << 8 | in[p + 4];
      frame.Width = in[p + 5] << 8 | in[p + 6];
    }
    out.insert(out.end(), in.begin() + static_cast<ptrdiff_t>(p), in.begin() + static_cast<ptrdiff_t>(p + length));
    p += length;
    if (marker != kMarkerScan)
      continue;
    // The coded data runs to the next marker that is neither a restart nor a stuffed zero byte.
    size_t end = p;
    while (end + 1 < in.size() && !(in[end] == 0xFF && in[end + 1] != 0x00 && !IsRestart(in[end + 1])))
      ++end;
    if (end + 1 >= in.size())
      end = in.size();
    out.insert(out.end(), in.begin() + static_cast<ptrdiff_t>(p), in.begin() + static_cast<ptrdiff_t>(end));
    p = end;
    frame.Scanned = true;
  }
  return true;
}

uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
  return a << 24 | r << 16 | g << 8 | b;
}

// Colours stored premultiplied never exceed their alpha; damaged ones are held to it.
uint32_t Premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
  return Pack(a, std::min(r, a), std::min(g, a), std::min(b, a));
}

uint32_t Expand5(uint32_t v)
{
  return v << 3 | v >> 2;
}

// Bytes of one stored row: rows of colour-mapped and 15-bit pixels are padded to 32 bits.
size_t RowBytes(const Bitmap& bitmap)
{
  const size_t width = static_cast<size_t>(bitmap.Width);
  switch (bitmap.Format) {
  case kBitmapColormapped: return (width + 3) & ~size_t{3};
  case kBitmapRgb15: return (width * 2 + 3) & ~size_t{3};
  default: return width * 4;
  }
}

std::optional<Image> DecodeLossless(const Bitmap& bitmap)
{
  const size_t entry = bitmap.Alpha ? 4 : 3;
  const size_t mapBytes = bitmap.Format == kBitmapColormapped ? bitmap.ColorCount * entry : 0;
  const size_t rowBytes = RowBytes(bitmap);
  const size_t expected = mapBytes + rowBytes * static_cast<size_t>(bitmap.Height);
  const std::vector<uint8_t> raw = Inflate(bitmap.Data, expected);
  if (raw.size() < expected)
    return std::nullopt;

  std::vector<uint32_t> colors;
  for (size_t i = 0; i < mapBytes; i += entry) {
    const uint8_t* c = &raw[i];
    colors.push_back(bitmap.Alpha ? Premultiplied(c[3], c[0], c[1], c[2]) : Pack(255, c[0], c[1], c[2]));
  }
  Image image{bitmap.Width, bitmap.Height, {}};
  image.Pixels.resize(static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height));
  uint32_t* out = image.Pixels.data();
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    const uint8_t* row = &raw[mapBytes + static_cast<size_t>(y) * rowBytes];
    for (int32_t x = 0; x < bitmap.Width; ++x) {
      switch (bitmap.Format) {
      case kBitmapColormapped:
        // Indices past the colour map are transparent.
        *out++ = row[x] < colors.size() ? colors[row[x]] : 0;
        break;
      case kBitmapRgb15: {
        const uint32_t v = uint32_t{row[2 * x]} << 8 | row[2 * x + 1];
        *out++ = Pack(255, Expand5(v >> 10 & 31), Expand5(v >> 5 & 31), Expand5(v & 31));
        break;
      }
      default: {
        const uint8_t* p = row + 4 * x;
        *out++ = bitmap.Alpha ? Premultiplied(p[0], p[1], p[2], p[3]) : Pack(255, p[1], p[2], p[3]);
        break;
      }
      }
    }
  }
  return image;
}

std::optional<Image> DecodeJpeg(const Bitmap& bitmap, JpegDecoder* decoder)
{
  if (decoder == nullptr)
    return std::nullopt;
  Image image{bitmap.Width, bitmap.Height, {}};
  const size_t count = static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height);
  image.Pixels.resize(count);
  const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(image.Pixels.data()), count * 4);
  if (!decoder->Decode(bitmap.Data, bitmap.Width, bitmap.Height, bytes))
    return std::nullopt;
  // The decoder's bytes B, G, R, A as 0xAARRGGBB; JPEG pictures are opaque.
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &bytes[i * 4];
    image.Pixels[i] = Pack(255, p[2], p[1], p[0]);
  }
  if (bitmap.AlphaData.empty())
    return image;
  // The alpha plane: colours are stored premultiplied by it. A plane cut short leaves the rest
  // opaque.
  const std::vector<uint8_t> alpha = Inflate(bitmap.AlphaData, count);
  for (size_t i = 0; i < alpha.size(); ++i) {
    const uint32_t c = image.Pixels[i];
    image.Pixels[i] = Premultiplied(alpha[i], c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
  }
  return image;
}

}  // namespace

std::optional<Bitmap> ReadLosslessBitmap(Reader& in, bool alpha)
{
  Bitmap bitmap;
  bitmap.Kind = Bitmap::Encoding::Lossless;
  bitmap.Alpha = alpha;
  bitmap.Format = in.U8();
  bitmap.Width = in.U16();
  bitmap.Height = in.U16();
  if (bitmap.Format == kBitmapColormapped)
    bitmap.ColorCount = in.U8() + 1u;
  // Only the first version has 15-bit pixels.
  if (bitmap.Format != kBitmapColormapped && bitmap.Format != kBitmapRgb32 && (alpha || bitmap.Format != kBitmapRgb15))
    return std::nullopt;
  const auto data = in.Bytes(in.Remaining());
  bitmap.Data.assign(data.begin(), data.end());
  return bitmap;
}

std::optional<Bitmap> ReadJpegBitmap(std::span<const uint8_t> tables, std::span<const uint8_t> data)
{
  Bitmap bitmap;
  bitmap.Kind = Bitmap::Encoding::Jpeg;
  JpegFrame frame;
  bitmap.Data = {0xFF, kMarkerStart};
  if (!CopySegments(tables, bitmap.Data, frame) || !CopySegments(data, bitmap.Data, frame) || !frame.Scanned ||
      frame.Width == 0 || frame.Height == 0)
    return std::nullopt;
  bitmap.Data.push_back(0xFF);
  bitmap.Data.push_back(kMarkerEnd);
  bitmap.Width = frame.Width;
  bitmap.Height = frame.Height;
  return bitmap;
}

std::optional<Image> DecodeBitmap(const Bitmap& bitmap, JpegDecoder* decoder)
{
  try {
    return bitmap.Kind == Bitmap::Encoding::Lossless ? DecodeLossless(bitmap) : DecodeJpeg(bitmap, decoder);
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

}  // namespace swf
