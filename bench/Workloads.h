// What the kernel benchmarks time, shared by the native benchmark and the one of the shipped 32-bit
// Windows build: pictures of random pixels whose alphas are a third 0, a third 255 and a third in
// between, blended as the blitters do and scaled as the plain drawing does. Pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/kernels/Compose.h"
#include "graphics/kernels/PixelRuns.h"

namespace bench {

// The game's frame, and 4 MB of pixels (as a square image for pixman and one run for the blends).
constexpr int32_t FrameWidth = 740;
constexpr int32_t FrameHeight = 400;
constexpr int32_t BufferSide = 1024;

struct TPicture {
  int32_t Width, Height;
  std::vector<TqvColor> Src, Dst;

  size_t Pixels() const { return Src.size(); }
  size_t Bytes() const { return Src.size() * sizeof(TqvColor); }
};

inline TPicture RandomPicture(int32_t width, int32_t height, uint32_t seed)
{
  std::mt19937 random(seed);
  auto pixel = [&random]() -> TqvColor {
    const TqvColor rgb = random() & 0x00FFFFFF;
    switch (random() % 3) {
    case 0:
      return rgb;
    case 1:
      return rgb | 0xFF000000;
    default:
      return rgb | (1 + random() % 254) << 24;
    }
  };
  TPicture picture{width, height, std::vector<TqvColor>(size_t(width) * size_t(height)), {}};
  for (TqvColor& p : picture.Src)
    p = pixel();
  picture.Dst.resize(picture.Src.size());
  for (TqvColor& p : picture.Dst)
    p = pixel();
  return picture;
}

inline const TPicture& Frame()
{
  static const TPicture frame = RandomPicture(FrameWidth, FrameHeight, 1);
  return frame;
}

inline const TPicture& Buffer()
{
  static const TPicture buffer = RandomPicture(BufferSide, BufferSide, 2);
  return buffer;
}

// The source over Dst with a line blend: the frame row by row, as the blitters call it, the buffer
// as one run.
inline void BlendPicture(const TPicture& Picture, std::vector<TqvColor>& Dst, TLineFunc Line, bool ByRow)
{
  const int32_t runs = ByRow ? Picture.Height : 1;
  const int32_t count = ByRow ? Picture.Width : int32_t(Picture.Pixels());
  for (int32_t r = 0; r < runs; ++r)
    Line(Picture.Src.data() + size_t(r) * size_t(count), Dst.data() + size_t(r) * size_t(count), count);
}

// The frame's source scaled into Dst, a picture of Width x Height, by the plain scaled copy.
inline void StretchFrame(std::vector<TqvColor>& Dst, int32_t Width, int32_t Height)
{
  const TPicture& frame = Frame();
  const TqvPixels target = TopDownPixels(Dst.data(), Width, Height);
  const TqvPixels source = TopDownPixels(const_cast<TqvColor*>(frame.Src.data()), FrameWidth, FrameHeight);
  DrawPixels(TqvDrawMode::Opaque, target, Rect(0, 0, Width, Height), Rect(0, 0, Width, Height), source,
             Rect(0, 0, FrameWidth, FrameHeight));
}

}  // namespace bench
