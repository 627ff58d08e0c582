// Bitmaps for the bitmap tags: lossless pixels in each stored format, and JPEG files taken apart into
// the tables a movie shares and the picture that uses them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flash_control/swf/format/Codes.h"
#include "tools/swf/ByteWriter.h"

namespace swfwriter {

// Straight (not premultiplied) 0xAARRGGBB pixels, rows top first.
struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> pixels = {};
};

// The body of DefineBitsLossless (`alpha` false: alpha is dropped) or DefineBitsLossless2 after
// the character id: the format and size, then colour map and pixels compressed with zlib. Colour
// maps hold at most 256 colours; 15-bit pixels are only in the first version. The second version
// stores colours premultiplied by their alpha.
void WriteLossless(ByteWriter& out, const Picture& picture, swf::BitmapFormat format, bool alpha);

// A JPEG file's tables (its quantisation and Huffman tables between a start and an end marker: a
// movie's JPEGTables) and its picture without them (for DefineBits).
struct JpegParts {
  Bytes tables;
  Bytes picture;
};
JpegParts SplitJpeg(std::span<const uint8_t> jpeg);

// zlib, at the best compression.
Bytes Compress(std::span<const uint8_t> data);

}  // namespace swfwriter
