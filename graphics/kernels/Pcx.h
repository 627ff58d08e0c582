// The PCX image format as TqvBitmap.LoadFromPcxStream reads it: the header, the checks that decide
// whether and how an image is loaded, and the run-length data. Pure: no Windows header, so the
// fuzz target and the benchmark build it natively.
//
// Only the 256-colour form is read: one plane of 8 bits per pixel, run-length encoded or raw,
// followed by a palette of 256 colours (or, for version 3, the 16 system colours instead). Damaged
// files never make the reader go past its buffers or allocate more than their data could describe:
// data that ends early loads what it holds, and the pixels it does not reach are black.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t PcxHeaderSize = 128;
// The trailing palette: a marker byte, then 256 red, green, blue triples.
inline constexpr int32_t PcxPaletteSize = 769;

// The header fields the reader uses, from the 128 bytes at the start of the file (little-endian).
struct TPcxHeader {
  uint8_t Manufacturer = 0;  // 10 or 205 for a PCX file
  uint8_t Version = 0;       // 3: no palette of its own
  uint8_t Encoding = 0;      // 1: run-length encoded; anything else raw
  uint8_t BitsPerPixel = 0;
  uint16_t XMin = 0;
  uint16_t YMin = 0;
  uint16_t XMax = 0;
  uint16_t YMax = 0;
  uint8_t Planes = 0;
  uint16_t BytesPerLine = 0;
};

TPcxHeader ReadPcxHeader(const uint8_t (&Bytes)[PcxHeaderSize]);

enum class TPcxVerdict {
  Image,        // load it as the layout says
  NotPcx,       // not a PCX file: leave the bitmap alone, no error
  Unsupported,  // a PCX image of another depth (1, 2 or 4 bits, or several planes)
  Damaged,      // a header the data cannot back
};

// What is loaded from a header and the DataSize bytes that follow it. The decoded image is Height
// lines of LineSize bytes, top line first; the first Width bytes of a line are the pixels' colour
// indices.
struct TPcxLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LineSize = 0;
  bool RunLength = false;
  // Version 3: the 16 system colours. Otherwise the last PcxPaletteSize bytes of the data are the
  // palette.
  bool SystemPalette = false;
  // The data that holds pixels: everything after the header but the trailing palette.
  int64_t PixelDataSize = 0;

  int64_t ImageSize() const { return int64_t(Height) * LineSize; }
};

// Damaged: Xmax below Xmin or Ymax below Ymin, a trailing palette the data cannot hold, or an
// image larger than its pixel data could describe (as run-length data, at most 63 bytes for every
// two, which also bounds what a short raw image may claim). Data that ends early otherwise loads.
TPcxVerdict PlanPcx(const TPcxHeader& Header, int64_t DataSize, TPcxLayout& Layout);

// Decodes run-length data into Image until ImageSize bytes have been written or the data ends;
// returns the bytes written. A byte of 0xC0 or more starts a run: its low six bits are the count
// (cut to what is left to write) and the next byte the value; any other byte is written as it is.
size_t DecodePcxRuns(const uint8_t* Data, size_t DataSize, uint8_t* Image, size_t ImageSize);

// How many pixels of row Y the first Produced bytes of the decoded image give; the pixels after them
// are missing (the data ended early, or the row is wider than a line).
int32_t PcxPixelsPresent(const TPcxLayout& Layout, int64_t Produced, int32_t Y);
