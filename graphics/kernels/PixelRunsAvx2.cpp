// The line blend with AVX2, built with AVX2 enabled for this file only: the lane arithmetic of
// LineAlphaBlendMMX on eight pixels at a time, with exactly its results.
// Call no inline function of a shared header here, and keep 256-bit constants out of namespace
// scope: the linker may keep this file's AVX2 build of an inline function for every caller, and a
// constant's initialiser would run at start-up, on processors without AVX2 too.
#include <immintrin.h>

#include <cstdint>

#include "graphics/kernels/PixelRuns.h"

namespace {

// (Bg·256 + α·(Fg − Bg)) >> 8 per channel, as Bg plus the high byte of the wrapped 16-bit product,
// on eight pixels. An α of 255 is raised to 256, which makes the lane formula yield Fg exactly; an
// α of 0 yields Bg exactly: the two early outs, pixel by pixel.
__m256i BlendLine(__m256i src, __m256i dst)
{
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  // Each pixel's α in the low byte of both of its 16-bit lanes.
  const __m256i alphaBytes = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                              3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  const __m256i alpha = _mm256_shuffle_epi8(src, alphaBytes);
  const __m256i a = _mm256_sub_epi16(alpha, _mm256_cmpeq_epi16(alpha, lowBytes));
  const __m256i rb =
      _mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_and_si256(src, lowBytes), _mm256_and_si256(dst, lowBytes)));
  const __m256i ga = _mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_srli_epi16(src, 8), _mm256_srli_epi16(dst, 8)));
  return _mm256_add_epi8(dst, _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(lowBytes, ga)));
}

__m256i Load(const TqvColor* p)
{
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

void Store(TqvColor* p, __m256i v)
{
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The first Count (0 to 7) pixels of eight: masked loads and stores touch no memory beyond them.
__m256i FirstPixels(int32_t Count)
{
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(Count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

}  // namespace

// α = 0: Dst stays; α = 255: Dst := Src; otherwise the lane formula of PixelAlphaBlendMMX
void LineAlphaBlendAVX2(const TqvColor* Src, TqvColor* Dst, int32_t Count)
{
  // A destination that starts inside the source run must see the pixels already blended: the
  // SSE2 routine takes such a run pixel by pixel.
  const auto s = reinterpret_cast<uintptr_t>(Src);
  const auto d = reinterpret_cast<uintptr_t>(Dst);
  if (Count > 0 && d > s && d < s + uintptr_t(Count) * sizeof(TqvColor)) {
    LineAlphaBlendMMX(Src, Dst, Count);
    return;
  }
  // Unlike the SSE2 routine, no prefetching: the processor's own keeps up with these two streams,
  // and the instructions would cost a frame's rows (which come from the cache) more than they save
  // on long runs from memory.
  int32_t i = 0;
  for (; i + 16 <= Count; i += 16) {
    const __m256i blended0 = BlendLine(Load(Src + i), Load(Dst + i));
    const __m256i blended1 = BlendLine(Load(Src + i + 8), Load(Dst + i + 8));
    Store(Dst + i, blended0);
    Store(Dst + i + 8, blended1);
  }
  if (i + 8 <= Count) {
    Store(Dst + i, BlendLine(Load(Src + i), Load(Dst + i)));
    i += 8;
  }
  // The last pixels, fewer than eight.
  if (i < Count) {
    const __m256i mask = FirstPixels(Count - i);
    const auto* src = reinterpret_cast<const int*>(Src + i);
    auto* dst = reinterpret_cast<int*>(Dst + i);
    _mm256_maskstore_epi32(dst, mask,
                           BlendLine(_mm256_maskload_epi32(src, mask), _mm256_maskload_epi32(dst, mask)));
  }
}
