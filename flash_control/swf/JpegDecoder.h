// JPEG pictures are decoded by the system the engine runs on: the engine checks and joins a
// movie's JPEG data into one whole stream, learns its size from it, and hands it to this interface
// for the pixels. The program that plays movies passes one to the Player; without one, JPEG
// bitmaps are not drawn.
#pragma once

#include <cstdint>
#include <span>

namespace swf {

class JpegDecoder {
public:
  // Decodes `jpeg`, one whole stream from its start-of-image marker to its end-of-image marker,
  // into `pixels`: `width` x `height` pixels of bytes B, G, R, A, rows top first, without gaps.
  // False, with `pixels` in any state, when the stream is not a picture of exactly that size.
  // Called from inside the Player's calls; must not throw.
  virtual bool Decode(std::span<const uint8_t> jpeg, int32_t width, int32_t height, std::span<uint8_t> pixels) noexcept = 0;

protected:
  ~JpegDecoder() = default;
};

}  // namespace swf
