// Decoded bitmaps, kept for drawing them again. The bytes they hold are capped: the least recently
// drawn go first. The stage empties it whenever movies come or go, so a bitmap is known by its
// address in a movie that is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "flash_control/swf/format/Bitmap.h"
#include "flash_control/swf/raster/WorkBudget.h"

namespace swf {

class BitmapCache {
public:
  BitmapCache(JpegDecoder* decoder, size_t maxBytes) : decoder_(decoder), maxBytes_(maxBytes) {}

  // The pixels of `bitmap`, decoded first unless kept from before; decoding takes a unit of
  // `budget` a pixel. Null when they cannot be decoded or the budget does not reach that far. The
  // pixels stay valid until the next call.
  const Image* Get(const Bitmap& bitmap, raster::WorkBudget& budget);
  void Clear();

private:
  struct Entry {
    std::optional<Image> Pixels;  // none when the bitmap cannot be decoded
    uint64_t LastUse = 0;
  };
  static size_t Bytes(const Entry& entry);

  JpegDecoder* decoder_;
  size_t maxBytes_;
  size_t bytes_ = 0;
  uint64_t clock_ = 0;
  std::unordered_map<const Bitmap*, Entry> entries_;
};

}  // namespace swf
