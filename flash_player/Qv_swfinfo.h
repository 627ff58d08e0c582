// Qv_swfinfo: the header of an SWF movie (signature, version, length, frame rectangle, frame rate
// and frame count), read without playing the movie, from plain ("FWS") and zlib-compressed ("CWS")
// files. Pure apart from GetSwfFileHeader, which opens the file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/Streams.h"

// The frame rectangle, in twips (1/20 pixel).
struct TSWFRect {
  int32_t Xmin = 0;
  int32_t Xmax = 0;
  int32_t Ymin = 0;
  int32_t Ymax = 0;
};

struct TSWFHeader {
  std::array<char, 3> Signature{};  // "FWS" or "CWS" for a movie
  uint8_t Version = 0;
  uint32_t FileLength = 0;  // for "CWS", the length of the movie uncompressed
  TSWFRect Rect;
  uint8_t FrameRate = 0;          // the whole part
  uint8_t FrameRateFraction = 0;  // the fractional part, in 1/256
  uint32_t FrameCount = 0;        // stored in 16 bits
};

// A count of bits, 1 to 32.
using TBitWidth = uint8_t;

// The Count bits of Buffer from bit Position on, as an unsigned number whose most significant bit
// is the first read. Bit 0 is the most significant bit of the buffer's first byte. Bits outside the
// buffer read as 0; a count of 0 gives 0, one above 32 reads 32 bits.
uint32_t GetSwfBits(std::span<const uint8_t> Buffer, int32_t Position, TBitWidth Count);

// Reads the header of the movie held in Stream, from the stream's start; the rules are those of
// GetSwfFileHeader, with the stream's size for the file's.
bool ReadSwfHeader(TStream& Stream, TSWFHeader& Header);

// True when FileName is an SWF movie whose header was read into Header. A compressed movie is
// inflated only as far as its header, whatever the file's size; bytes the file does not hold count
// as 0.
//
// False, with Header untouched, when there is no such file or it holds 22 bytes or fewer. False,
// with only Signature, Version and FileLength filled, when the file is neither "FWS" nor "CWS" of
// version 6 or above. A file that cannot be opened raises EFOpenError; a damaged compressed body
// raises EZDecompressionError ("error"). The file is closed on every path.
bool GetSwfFileHeader(const AnsiString& FileName, TSWFHeader& Header);
