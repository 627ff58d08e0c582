/*
 * Finds the row order of a section selected into a device context: device pixel (0, 0) is inverted
 * through the context, the row in memory that changed tells which end is first, and both saved
 * rows are written back.
 */
#include "platform/DibSections.h"

#include <cstdint>
#include <cstring>
#include <vector>

bool FirstRowIsTop(HDC DC, const DIBSECTION& Section)
{
  const BITMAP& image = Section.dsBm;
  if (image.bmHeight < 2 || !image.bmBits) return true;
  const size_t stride = size_t(image.bmWidthBytes);
  auto* first = static_cast<uint8_t*>(image.bmBits);
  uint8_t* last = first + (size_t(image.bmHeight) - 1) * stride;

  GdiFlush();
  const std::vector<uint8_t> firstRow(first, first + stride);
  const std::vector<uint8_t> lastRow(last, last + stride);

  // Device pixel (0, 0), whatever mapping, mirroring or clipping the caller set up.
  const int saved = SaveDC(DC);
  SetLayout(DC, 0);
  if (GetGraphicsMode(DC) == GM_ADVANCED) ModifyWorldTransform(DC, nullptr, MWT_IDENTITY);
  SetMapMode(DC, MM_TEXT);
  SetWindowOrgEx(DC, 0, 0, nullptr);
  SetViewportOrgEx(DC, 0, 0, nullptr);
  SelectClipRgn(DC, nullptr);
  PatBlt(DC, 0, 0, 1, 1, DSTINVERT);
  // Batched drawing must reach the bits before the first row is compared.
  GdiFlush();
  RestoreDC(DC, saved);

  const bool top = std::memcmp(first, firstRow.data(), stride) != 0;
  std::memcpy(first, firstRow.data(), stride);
  std::memcpy(last, lastRow.data(), stride);
  return top;
}
