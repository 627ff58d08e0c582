/*
 * Encodes pictures for the movie writer. Lossless bitmaps are written as a format byte, width,
 * height and zlib-compressed pixel data, in one of three layouts: a colour map with an index byte
 * per pixel, 15-bit packed colours, or 32-bit pixels. Colours with alpha are premultiplied, and
 * map and 15-bit rows are padded to a multiple of four bytes. SplitJpeg divides a JPEG file into
 * its table segments and the remaining segments, each closed into a complete stream.
 */
#include "tools/swf/Bitmap.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace swfwriter {

namespace {

uint8_t Channel(uint32_t argb, int shift)
{
  return static_cast<uint8_t>(argb >> shift);
}

// c * a / 255, rounded.
uint8_t Premultiplied(uint8_t c, uint8_t a)
{
  // For example, c = 1 and a = 128 gives (128 + 127) / 255 = 1, where the exact value 0.502 rounds
  // to 1. With a = 255 the result is always c.
  return static_cast<uint8_t>((c * a + 127) / 255);
}

void PadRow(Bytes& raw, size_t rowStart)
{
  // A 3-pixel 15-bit row of 6 bytes gets 2 zero bytes.
  while ((raw.size() - rowStart) % 4 != 0)
    raw.push_back(0);
}

}  // namespace

Bytes Compress(std::span<const uint8_t> data)
{
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes packed(size);
  // Uses zlib's highest compression level.
  if (compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not compress");
  packed.resize(size);
  return packed;
}

void WriteLossless(ByteWriter& out, const Picture& picture, swf::BitmapFormat format, bool alpha)
{
  // The product is taken in size_t, not in a narrower integer type.
  if (picture.pixels.size() != size_t{picture.width} * picture.height)
    throw std::invalid_argument("a picture needs width x height pixels");
  if (format == swf::kBitmapRgb15 && alpha)
    throw std::invalid_argument("15-bit pixels have no alpha");
  out.U8(format);
  out.U16(picture.width);
  out.U16(picture.height);
  Bytes raw;
  // The colour of a pixel as the version stores it: alpha first, premultiplied, or reserved.
  auto stored = [&](uint32_t argb) {
    const uint8_t a = alpha ? Channel(argb, 24) : 255;
    // Without alpha, a is 255, so the channels pass unchanged and the top byte is 0.
    return uint32_t{alpha ? a : uint8_t{0}} << 24 | uint32_t{Premultiplied(Channel(argb, 16), a)} << 16 |
           uint32_t{Premultiplied(Channel(argb, 8), a)} << 8 | Premultiplied(Channel(argb, 0), a);
  };
  switch (format) {
  case swf::kBitmapColormapped: {
    std::vector<uint32_t> colors;
    std::unordered_map<uint32_t, uint8_t> index;
    for (uint32_t pixel : picture.pixels) {
      // Pixels are keyed by their stored value, so fully transparent pixels all premultiply to 0
      // and share one entry.
      if (index.count(stored(pixel)))
        continue;
      // Raised when a 257th distinct colour appears.
      if (colors.size() == 256)
        throw std::out_of_range("a colour map holds at most 256 colours");
      index[stored(pixel)] = static_cast<uint8_t>(colors.size());
      colors.push_back(stored(pixel));
    }
    // The entry count is written minus one, so 256 colours are stored as 255.
    out.U8(static_cast<uint8_t>(colors.size() - 1));
    for (uint32_t color : colors) {
      // Each map entry is red, green, blue, with alpha appended only when alpha is on.
      raw.insert(raw.end(), {Channel(color, 16), Channel(color, 8), Channel(color, 0)});
      if (alpha)
        raw.push_back(Channel(color, 24));
    }
    for (uint16_t y = 0; y < picture.height; ++y) {
      const size_t start = raw.size();
      for (uint16_t x = 0; x < picture.width; ++x)
        raw.push_back(index.at(stored(picture.pixels[size_t{y} * picture.width + x])));
      PadRow(raw, start);
    }
    break;
  }
  case swf::kBitmapRgb15:
    for (uint16_t y = 0; y < picture.height; ++y) {
      const size_t start = raw.size();
      for (uint16_t x = 0; x < picture.width; ++x) {
        const uint32_t p = picture.pixels[size_t{y} * picture.width + x];
        // Keeps the top 5 bits of each channel, red highest. For example, 0xFF8000 gives 31 << 10
        // | 16 << 5 | 0, written high byte first.
        const uint32_t v = uint32_t{Channel(p, 16)} >> 3 << 10 | uint32_t{Channel(p, 8)} >> 3 << 5 | Channel(p, 0) >> 3;
        raw.insert(raw.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
      }
      PadRow(raw, start);
    }
    break;
  case swf::kBitmapRgb32:
    for (uint32_t pixel : picture.pixels) {
      const uint32_t color = stored(pixel);
      // Bytes go alpha (or 0) first, then red, green and blue. This layout needs no row padding.
      raw.insert(raw.end(), {Channel(color, 24), Channel(color, 16), Channel(color, 8), Channel(color, 0)});
    }
    break;
  default:
    throw std::invalid_argument("unknown bitmap format");
  }
  out.Append(Compress(raw));
}

JpegParts SplitJpeg(std::span<const uint8_t> jpeg)
{
  constexpr uint8_t kStart = 0xD8, kEnd = 0xD9, kScan = 0xDA, kQuantisation = 0xDB, kHuffman = 0xC4;
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != kStart)
    throw std::invalid_argument("not a JPEG file");
  JpegParts parts{{0xFF, kStart}, {0xFF, kStart}};
  size_t p = 2;
  // The loop stops at the end marker, at a byte that is not 0xFF, or when fewer than 4 bytes
  // remain.
  while (p + 4 <= jpeg.size() && jpeg[p] == 0xFF && jpeg[p + 1] != kEnd) {
    const uint8_t marker = jpeg[p + 1];
    // The scan runs to the end of the file, its end marker aside.
    const size_t length = marker == kScan ? jpeg.size() - 2 - p : 2 + (size_t{jpeg[p + 2]} << 8 | jpeg[p + 3]);
    if (p + length > jpeg.size())
      throw std::invalid_argument("JPEG segment runs past the file");
    // Quantisation and Huffman tables go to tables; every other segment, the scan included, goes
    // to picture.
    Bytes& part = marker == kQuantisation || marker == kHuffman ? parts.tables : parts.picture;
    part.insert(part.end(), jpeg.begin() + static_cast<ptrdiff_t>(p), jpeg.begin() + static_cast<ptrdiff_t>(p + length));
    p += length;
  }
  for (Bytes* part : {&parts.tables, &parts.picture})
    part->insert(part->end(), {0xFF, kEnd});
  return parts;
}

}  // namespace swfwriter
