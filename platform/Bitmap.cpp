// TBitmap: the image as a system bitmap, its canvas and the bitmap file format.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/DibSections.h"
#include "platform/FileStreams.h"
#include "platform/Graphics.h"

namespace {

// The message of every EInvalidGraphic that loading throws for data it rejects, and of SetHandle
// for a handle that is neither kind of bitmap.
const char* const SInvalidBitmap = "Bitmap image is not valid";

// A header with room for the largest colour table; bit-field masks take its first three entries.
struct TDibInfo {
  // Header must stay first: Info() casts the whole struct to BITMAPINFO, so the colour table or
  // the three masks sit right after the 40-byte header, where the system looks for them.
  BITMAPINFOHEADER Header{};
  RGBQUAD Colors[256]{};

  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
  DWORD* Masks() { return reinterpret_cast<DWORD*>(Colors); }
};

// Red in 5 bits, green in 6, blue in 5. Rebuild writes these for pf16bit, and FormatOfSection
// calls a 16-bit section pf16bit only when its masks equal them exactly.
const DWORD Masks565[3] = {0xF800, 0x07E0, 0x001F};

// pf15bit and pf16bit both store 16 bits a pixel. pfDevice and pfCustom have no fixed depth and
// give 0.
int BitCountOf(TPixelFormat Format)
{
  switch (Format) {
  case pf1bit: return 1;
  case pf4bit: return 4;
  case pf8bit: return 8;
  case pf15bit:
  case pf16bit: return 16;
  case pf24bit: return 24;
  case pf32bit: return 32;
  case pfDevice:
  case pfCustom: break;
  }
  return 0;
}

TPixelFormat FormatOfSection(const DIBSECTION& Section)
{
  switch (Section.dsBmih.biBitCount) {
  case 1: return pf1bit;
  case 4: return pf4bit;
  case 8: return pf8bit;
  case 16:
    // A 16-bit BI_RGB section is 5-5-5, so pf15bit; bit-field sections with other masks, and
    // 32-bit bit-field sections, fall to pfCustom.
    if (Section.dsBmih.biCompression == BI_RGB) return pf15bit;
    return std::equal(Masks565, Masks565 + 3, Section.dsBitfields) ? pf16bit : pfCustom;
  case 24: return pf24bit;
  case 32: return Section.dsBmih.biCompression == BI_RGB ? pf32bit : pfCustom;
  default: return pfCustom;
  }
}

int64_t StrideOf(int64_t Width, int BitCount)
{
  // Rows are padded to whole 32-bit words: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes, not 30. The 64-bit arithmetic keeps wide images from overflowing.
  return (Width * BitCount + 31) / 32 * 4;
}

bool QuerySection(HBITMAP Handle, DIBSECTION& Section)
{
  // GetObject fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap it
  // returns the smaller BITMAP size, so the size test tells the two apart.
  return GetObjectA(Handle, sizeof Section, &Section) == int(sizeof Section);
}

// A memory device context with one bitmap selected, put back and deleted at the end of the scope.
class TMemoryDC {
public:
  // Throws if no context can be made. The destructor selects the old object back before deleting,
  // so Bitmap is no longer held by the context once the scope ends.
  explicit TMemoryDC(HBITMAP Bitmap) : FDC(CreateCompatibleDC(nullptr))
  {
    if (!FDC) throw EOutOfMemory("Out of system resources");
    FOld = SelectObject(FDC, Bitmap);
  }
  ~TMemoryDC()
  {
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;

  HDC Handle() const { return FDC; }

private:
  HDC FDC;
  HGDIOBJ FOld;
};

// A new bitmap handle, deleted at the end of the scope unless it has been handed on: building a
// bitmap can fail after the handle exists.
class TNewBitmap {
public:
  // Release hands the handle on and clears it, so the destructor deletes only a bitmap that never
  // reached its owner.
  TNewBitmap() = default;
  ~TNewBitmap()
  {
    if (Handle) DeleteObject(Handle);
  }
  TNewBitmap(const TNewBitmap&) = delete;
  TNewBitmap& operator=(const TNewBitmap&) = delete;

  HBITMAP Release() { return std::exchange(Handle, nullptr); }

  HBITMAP Handle = nullptr;
};

// The screen's context, for compatible bitmaps, the display depth and the halftone palette;
// released at the end of the scope.
class TScreenDC {
public:
  TScreenDC() : FDC(GetDC(nullptr)) {}
  ~TScreenDC() { ReleaseDC(nullptr, FDC); }
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  HDC Handle() const { return FDC; }

private:
  HDC FDC;
};

// The 16 standard colours of the display.
const COLORREF Standard16[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                 0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The colours a new section of 8 bits or fewer starts with: black and white, the 16 standard
// colours, or the system's halftone palette.
int DefaultColorTable(int BitCount, RGBQUAD* Colors)
{
  // RGBQUAD stores blue, green, red, then a reserved byte that stays 0.
  auto put = [&](int i, BYTE r, BYTE g, BYTE b) { Colors[i] = RGBQUAD{b, g, r, 0}; };
  if (BitCount == 1) {
    put(0, 0, 0, 0);
    put(1, 255, 255, 255);
    return 2;
  }
  if (BitCount == 4) {
    for (int i = 0; i < 16; ++i)
      put(i, GetRValue(Standard16[i]), GetGValue(Standard16[i]), GetBValue(Standard16[i]));
    return 16;
  }
  // Only 8 bits reach here. Entries the halftone palette does not fill keep what Colors held, and
  // the count is still 256.
  TScreenDC screen;
  HPALETTE halftone = CreateHalftonePalette(screen.Handle());
  PALETTEENTRY entries[256]{};
  const UINT count = halftone ? GetPaletteEntries(halftone, 0, 256, entries) : 0;
  if (halftone) DeleteObject(halftone);
  for (UINT i = 0; i < count; ++i) put(int(i), entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
  return 256;
}

// Throws both when no section is made and when it came back without a bit pointer, deleting the
// handle in that case, so on return *Bits can be written at once.
HBITMAP CreateSection(TDibInfo& Info, void** Bits)
{
  HBITMAP section = CreateDIBSection(nullptr, Info.Info(), DIB_RGB_COLORS, Bits, nullptr, 0);
  if (!section || !*Bits) {
    if (section) DeleteObject(section);
    throw EOutOfMemory("Out of system resources");
  }
  return section;
}

// memcpy reads the value whatever the alignment of Data + Offset; the caller must have checked
// that Offset + sizeof(T) lies inside the data.
template <class T>
T ReadAt(const uint8_t* Data, size_t Offset)
{
  T value;
  std::memcpy(&value, Data + Offset, sizeof value);
  return value;
}

}  // namespace

// The buffer holds the LOGPALETTE header and 16 entries; 0x300 is the version LOGPALETTE requires.
// The caller owns the palette that comes back.
HPALETTE CreateSystemPalette16()
{
  alignas(LOGPALETTE) uint8_t buffer[sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY)]{};
  auto* logical = reinterpret_cast<LOGPALETTE*>(buffer);
  logical->palVersion = 0x300;
  logical->palNumEntries = 16;
  PALETTEENTRY entries[16];
  for (int i = 0; i < 16; ++i)
    entries[i] = {GetRValue(Standard16[i]), GetGValue(Standard16[i]), GetBValue(Standard16[i]), 0};
  std::memcpy(logical->palPalEntry, entries, sizeof entries);
  return CreatePalette(logical);
}

// The canvas of a bitmap: a memory device context of its own with the image selected.

class TBitmap::TBitmapCanvas : public TCanvas {
public:
  // Holds a reference to its TBitmap, which creates it on first use and deletes it in its
  // destructor.
  explicit TBitmapCanvas(TBitmap& Bitmap) : FBitmap(Bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // Clears the canvas's handle first, then selects the original bitmap and palette back so the
  // image is free to be replaced or deleted. The next drawing makes a context again through
  // CreateHandle.
  void FreeContext()
  {
    if (!HandleAllocated()) return;
    const HDC dc = GetHandle();
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    if (FOldPalette) SelectPalette(dc, FOldPalette, TRUE);
    FOldBitmap = nullptr;
    FOldPalette = nullptr;
    DeleteDC(dc);
  }

protected:
  // Made only when the canvas first needs a handle. It selects the image and palette as they are
  // at that moment and remembers what they displaced, for FreeContext to put back.
  void CreateHandle() override
  {
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) throw EOutOfMemory("Out of system resources");
    if (FBitmap.FHandle) FOldBitmap = SelectObject(dc, FBitmap.FHandle);
    if (FBitmap.FPalette) {
      FOldPalette = SelectPalette(dc, FBitmap.FPalette, TRUE);
      RealizePalette(dc);
    }
    SetHandle(dc);
  }

private:
  TBitmap& FBitmap;
  HGDIOBJ FOldBitmap = nullptr;
  HPALETTE FOldPalette = nullptr;
};

// Lifetime and handles

TBitmap::TBitmap() = default;

// The canvas goes first: its destructor unselects the image, which is then deleted with the
// palette, both owned by this bitmap.
TBitmap::~TBitmap()
{
  delete FCanvas;
  if (FHandle) DeleteObject(FHandle);
  if (FPalette) DeleteObject(FPalette);
}

TCanvas* TBitmap::GetCanvas()
{
  if (!FCanvas) FCanvas = new TBitmapCanvas(*this);
  return FCanvas;
}

void TBitmap::FreeContext()
{
  if (FCanvas) FCanvas->FreeContext();
}

// Frees the canvas context before deleting, so the old image is never deleted while selected.
// Passing the current handle keeps it. The cached row order is dropped because the new handle may
// differ; width and height are left to the caller.
void TBitmap::ReplaceHandle(HBITMAP Handle)
{
  FreeContext();
  if (FHandle && FHandle != Handle) DeleteObject(FHandle);
  FHandle = Handle;
  FRowOrderKnown = false;
}

// FirstRowIsTop is asked once per handle; ReplaceHandle clears the flag so the next call asks
// again.
bool TBitmap::RowsTopDown(const DIBSECTION& Section)
{
  if (!FRowOrderKnown) {
    FTopDown = FirstRowIsTop(ImageDC(), Section);
    FRowOrderKnown = true;
  }
  return FTopDown;
}

void TBitmap::SetHandle(HBITMAP Handle)
{
  // Takes ownership of Handle. A DIB section gives its size and a pixel format from its header, a
  // device-dependent bitmap gets pfDevice, and anything else empties the bitmap and throws. In
  // that case FHandle is cleared, so the rejected handle is not deleted later.
  Changing([&] {
    ReplaceHandle(Handle);
    DIBSECTION section;
    BITMAP plain;
    if (!Handle) {
      FWidth = FHeight = 0;
    } else if (QuerySection(Handle, section)) {
      FWidth = section.dsBm.bmWidth;
      FHeight = section.dsBm.bmHeight;
      FHandleType = bmDIB;
      FPixelFormat = FormatOfSection(section);
    } else if (GetObjectA(Handle, sizeof plain, &plain) == int(sizeof plain)) {
      FWidth = plain.bmWidth;
      FHeight = plain.bmHeight;
      FHandleType = bmDDB;
      FPixelFormat = pfDevice;
    } else {
      FHandle = nullptr;
      FWidth = FHeight = 0;
      throw EInvalidGraphic(SInvalidBitmap);
    }
  });
}

// The caller gets the handle and must delete it; the canvas is freed first so the handle is not
// left selected. The palette stays.
HBITMAP TBitmap::ReleaseHandle()
{
  HBITMAP handle = FHandle;
  Changing([&] {
    FreeContext();
    FHandle = nullptr;
    FWidth = FHeight = 0;
  });
  return handle;
}

HPALETTE TBitmap::ReleasePalette()
{
  HPALETTE palette = FPalette;
  Changing([&] {
    FreeContext();
    FPalette = nullptr;
  });
  return palette;
}

// Takes ownership of Palette and deletes the previous one. For a section of 8 bits or fewer it
// copies up to 2^bits entries into the colour table, 16 for a 4-bit image, so the pixels show in
// the new colours.
void TBitmap::SetPalette(HPALETTE Palette)
{
  if (Palette == FPalette) return;
  Changing([&] {
    FreeContext();
    if (FPalette) DeleteObject(FPalette);
    FPalette = Palette;
    DIBSECTION section;
    if (!FPalette || !FHandle || !QuerySection(FHandle, section) || section.dsBmih.biBitCount > 8) return;
    PALETTEENTRY entries[256]{};
    const UINT count = GetPaletteEntries(FPalette, 0, 1u << section.dsBmih.biBitCount, entries);
    RGBQUAD colors[256]{};
    for (UINT i = 0; i < count; ++i) colors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    SetDIBColorTable(ImageDC(), 0, count, colors);
  });
}

// Size and format

void TBitmap::SetSize(int Width, int Height)
{
  // Negative sizes count as 0, and Rebuild gives a zero-sized bitmap no handle.
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == FWidth && Height == FHeight) return;
  Changing([&] { Rebuild(Width, Height, FPixelFormat, FHandleType); });
}

void TBitmap::SetPixelFormat(TPixelFormat Format)
{
  // pfCustom has no depth to build with. Choosing pfDevice also turns the image into a
  // device-dependent bitmap.
  if (Format == pfCustom) throw EInvalidGraphic("Invalid pixel format");
  if (Format == FPixelFormat) return;
  Changing([&] { Rebuild(FWidth, FHeight, Format, Format == pfDevice ? bmDDB : bmDIB); });
}

void TBitmap::SetHandleType(TBitmapHandleType Type)
{
  if (Type == FHandleType) return;
  // A device-dependent bitmap is always pfDevice; turning one into a section keeps the format, and
  // Rebuild picks a depth for pfDevice.
  Changing([&] { Rebuild(FWidth, FHeight, Type == bmDDB ? pfDevice : FPixelFormat, Type); });
}

// Builds the new image, copies the old one into it, and only then replaces the handle; if anything
// throws first, TNewBitmap deletes the new image and the old one stays as it was.
void TBitmap::Rebuild(int Width, int Height, TPixelFormat Format, TBitmapHandleType Type)
{
  if (Type == bmDIB && Format == pfDevice) {
    TScreenDC screen;
    const int depth = GetDeviceCaps(screen.Handle(), BITSPIXEL) * GetDeviceCaps(screen.Handle(), PLANES);
    // Picks from the screen's depth: a 16-bit display gives pf16bit, a 32-bit one pf32bit.
    Format = depth <= 8 ? pf8bit : depth <= 16 ? pf16bit : depth <= 24 ? pf24bit : pf32bit;
  }
  // A zero size keeps the requested format and type but no handle.
  if (Width <= 0 || Height <= 0) {
    ReplaceHandle(nullptr);
    FWidth = Width;
    FHeight = Height;
    FPixelFormat = Format;
    FHandleType = Type;
    return;
  }

  TNewBitmap image;
  if (Type == bmDDB) {
    TScreenDC screen;
    image.Handle = CreateCompatibleBitmap(screen.Handle(), Width, Height);
    if (!image.Handle) throw EOutOfMemory("Out of system resources");
    TMemoryDC target(image.Handle);
    // New device bitmaps start black, as new sections do through the memset of zeros.
    PatBlt(target.Handle(), 0, 0, Width, Height, BLACKNESS);
  } else {
    TDibInfo info;
    info.Header.biSize = sizeof(BITMAPINFOHEADER);
    info.Header.biWidth = Width;
    info.Header.biHeight = Height;
    info.Header.biPlanes = 1;
    info.Header.biBitCount = WORD(BitCountOf(Format));
    info.Header.biCompression = BI_RGB;
    DIBSECTION old;
    // Queried while the old image is still selected in ImageDC, so its colour table can be read
    // below.
    const bool oldIsSection = FHandle && QuerySection(FHandle, old);
    if (Format == pf16bit) {
      info.Header.biCompression = BI_BITFIELDS;
      std::copy(Masks565, Masks565 + 3, info.Masks());
    } else if (info.Header.biBitCount <= 8) {
      const int entries = 1 << info.Header.biBitCount;
      // A change of size keeps the colours the image has.
      if (oldIsSection && old.dsBmih.biBitCount == info.Header.biBitCount)
        GetDIBColorTable(ImageDC(), 0, entries, info.Colors);
      else
        DefaultColorTable(info.Header.biBitCount, info.Colors);
      info.Header.biClrUsed = entries;
    }
    void* bits = nullptr;
    image.Handle = CreateSection(info, &bits);
    // Zero is black in the colour formats and the first table entry in the palette formats.
    std::memset(bits, 0, size_t(StrideOf(Width, info.Header.biBitCount) * Height));
  }

  // Only the overlap is copied: 100x50 resized to 80x60 copies 80x50, and the new bottom strip
  // stays black.
  if (FHandle) {
    const int w = std::min(Width, FWidth);
    const int h = std::min(Height, FHeight);
    TMemoryDC target(image.Handle);
    BitBlt(target.Handle(), 0, 0, w, h, ImageDC(), 0, 0, SRCCOPY);
  }
  // Released first so the guard does not delete the handle now owned by the bitmap.
  ReplaceHandle(image.Release());
  FWidth = Width;
  FHeight = Height;
  FPixelFormat = Type == bmDDB ? pfDevice : Format;
  FHandleType = Type;
}

void* TBitmap::GetScanLine(int Row)
{
  if (!FHandle || Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  if (FHandleType == bmDDB) SetHandleType(bmDIB);
  GdiFlush();
  DIBSECTION section;
  QuerySection(FHandle, section);
  auto* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
  const int line = RowsTopDown(section) ? Row : FHeight - 1 - Row;
  return bits + ptrdiff_t(line) * section.dsBm.bmWidthBytes;
}

// Copies

void TBitmap::Assign(TPersistent* Source)
{
  // Sources that are not TBitmap go to the inherited Assign; a null source empties the bitmap, and
  // assigning the bitmap to itself does nothing.
  auto* source = dynamic_cast<TBitmap*>(Source);
  if (Source && !source) {
    inherited::Assign(Source);
    return;
  }
  if (source != this) Changing([&] { AssignBitmap(source); });
}

// The source's pixels and palette are copied into new objects before this bitmap changes, so each
// bitmap deletes only its own.
void TBitmap::AssignBitmap(TBitmap* source)
{
  if (!source) {
    ReplaceHandle(nullptr);
    FWidth = FHeight = 0;
    SetPalette(nullptr);
    return;
  }

  TNewBitmap copy;
  DIBSECTION section;
  if (!source->FHandle) {
    // Nothing to copy.
  } else if (QuerySection(source->FHandle, section)) {
    TDibInfo info;
    info.Header = section.dsBmih;
    info.Header.biSize = sizeof(BITMAPINFOHEADER);
    // The copy runs bottom-up, as the sections made here do, whatever order the source has.
    info.Header.biHeight = section.dsBm.bmHeight;
    if (section.dsBmih.biCompression == BI_BITFIELDS) std::copy(section.dsBitfields, section.dsBitfields + 3, info.Masks());
    if (section.dsBmih.biBitCount <= 8)
      info.Header.biClrUsed = GetDIBColorTable(source->ImageDC(), 0, 256, info.Colors);
    void* bits = nullptr;
    copy.Handle = CreateSection(info, &bits);
    const size_t stride = size_t(section.dsBm.bmWidthBytes);
    const size_t rows = size_t(section.dsBm.bmHeight);
    const auto* from = static_cast<const uint8_t*>(section.dsBm.bmBits);
    const bool flip = source->RowsTopDown(section);
    // Drawing still pending on the source must land before its bits are read.
    GdiFlush();
    if (!flip) {
      std::memcpy(bits, from, stride * rows);
    } else {
      for (size_t y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(bits) + (rows - 1 - y) * stride, from + y * stride, stride);
    }
  } else {
    // A device-dependent source is copied to a compatible bitmap of the same size through BitBlt.
    TScreenDC screen;
    copy.Handle = CreateCompatibleBitmap(screen.Handle(), source->FWidth, source->FHeight);
    if (!copy.Handle) throw EOutOfMemory("Out of system resources");
    TMemoryDC target(copy.Handle);
    BitBlt(target.Handle(), 0, 0, source->FWidth, source->FHeight, source->ImageDC(), 0, 0, SRCCOPY);
  }

  // A new palette with the same entries, so both bitmaps can delete theirs.
  HPALETTE palette = nullptr;
  if (source->FPalette) {
    PALETTEENTRY entries[256]{};
    const UINT count = GetPaletteEntries(source->FPalette, 0, 256, entries);
    alignas(LOGPALETTE) uint8_t buffer[sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY)]{};
    auto* logical = reinterpret_cast<LOGPALETTE*>(buffer);
    logical->palVersion = 0x300;
    logical->palNumEntries = WORD(count);
    std::memcpy(logical->palPalEntry, entries, count * sizeof(PALETTEENTRY));
    palette = CreatePalette(logical);
  }

  // Cleared before SetHandle and set after, so SetPalette writes the copied palette into the new
  // section's colour table, for 8 bits or fewer.
  SetPalette(nullptr);
  if (copy.Handle) {
    SetHandle(copy.Release());
  } else {
    // A source without pixels passes on only its size, format and type.
    ReplaceHandle(nullptr);
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    FPixelFormat = source->FPixelFormat;
    FHandleType = source->FHandleType;
  }
  SetPalette(palette);
}

void TBitmap::Draw(TCanvas& Canvas, const TRect& R)
{
  if (!FHandle) return;
  const HDC target = Canvas.GetHandle();
  const int oldMode = SetStretchBltMode(target, COLORONCOLOR);
  StretchBlt(target, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, ImageDC(), 0, 0, FWidth, FHeight, SRCCOPY);
  SetStretchBltMode(target, oldMode);
}

// The bitmap file format

void TBitmap::LoadFromPackedDib(const uint8_t* Data, size_t Size, size_t BitsOffset)
{
  // 16 bytes cover the size field and every field read from the 12-byte core header.
  if (Size < 16) throw EInvalidGraphic(SInvalidBitmap);
  const uint32_t headerSize = ReadAt<uint32_t>(Data, 0);
  // The core header has 16-bit sizes and 3-byte colours. Any other header must be at least
  // BITMAPINFOHEADER and fit in the data; only its first 40 bytes are used.
  const bool core = headerSize == sizeof(BITMAPCOREHEADER);
  if (!core && (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > Size)) throw EInvalidGraphic(SInvalidBitmap);

  TDibInfo info;
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  if (core) {
    info.Header.biWidth = ReadAt<uint16_t>(Data, 4);
    info.Header.biHeight = ReadAt<uint16_t>(Data, 6);
    info.Header.biPlanes = ReadAt<uint16_t>(Data, 8);
    info.Header.biBitCount = ReadAt<uint16_t>(Data, 10);
  } else {
    std::memcpy(&info.Header, Data, sizeof(BITMAPINFOHEADER));
    info.Header.biSize = sizeof(BITMAPINFOHEADER);
  }
  const BITMAPINFOHEADER h = info.Header;
  const int bitCount = h.biBitCount;
  const bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                          bitCount == 32;
  const bool knownCompression =
      h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32));
  // Rejected are a width of 0 or less, a zero height, INT32_MIN (which cannot be negated), planes
  // other than 1, unknown depths, and compressed data such as RLE.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1 || !knownDepth ||
      !knownCompression)
    throw EInvalidGraphic(SInvalidBitmap);

  size_t offset = headerSize;
  if (h.biCompression == BI_BITFIELDS) {
    // A plain header is followed by the three masks; the larger headers carry them inside.
    const size_t at = headerSize == sizeof(BITMAPINFOHEADER) ? offset : sizeof(BITMAPINFOHEADER);
    // The 12 bytes are the three DWORD masks.
    if (at + 12 > Size) throw EInvalidGraphic(SInvalidBitmap);
    std::memcpy(info.Masks(), Data + at, 12);
    if (headerSize == sizeof(BITMAPINFOHEADER)) offset += 12;
  }
  // Core colour tables use 3-byte entries, the others 4-byte RGBQUAD; a core header always has the
  // full table.
  const size_t entrySize = core ? 3 : 4;
  size_t entries = core ? 0 : h.biClrUsed;
  if (bitCount <= 8) {
    const size_t most = size_t(1) << bitCount;
    // biClrUsed of 0 means a full table, 256 for 8 bits; more than 2^bits is rejected. Above 8
    // bits, biClrUsed entries are skipped at the next offset step without being read.
    if (entries == 0) entries = most;
    if (entries > most) throw EInvalidGraphic(SInvalidBitmap);
    if (offset + entries * entrySize > Size) throw EInvalidGraphic(SInvalidBitmap);
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* e = Data + offset + i * entrySize;
      info.Colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    info.Header.biClrUsed = DWORD(entries);
  } else {
    info.Header.biClrUsed = 0;
  }
  offset += entries * entrySize;
  // 0, as for resources, means the pixels follow the colour table; a file header gives its own
  // offset.
  if (BitsOffset == 0) BitsOffset = offset;

  const int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  const int64_t stride = StrideOf(h.biWidth, bitCount);
  const int64_t imageSize = stride * rows;
  // Width 10, 24 bits, height -5: stride 32, 5 rows, 160 bytes, which must fit after BitsOffset.
  // BitsOffset is checked against Size first so Size - BitsOffset cannot wrap, and the INT32_MAX
  // cap keeps biSizeImage and the later casts in range.
  if (imageSize > INT32_MAX || BitsOffset > Size || uint64_t(imageSize) > Size - BitsOffset)
    throw EInvalidGraphic(SInvalidBitmap);
  info.Header.biSizeImage = DWORD(imageSize);

  // Sections made here are bottom-up, as the system makes them, whatever order the file has.
  info.Header.biHeight = int32_t(rows);
  void* bits = nullptr;
  HBITMAP section = CreateSection(info, &bits);
  // A positive height is bottom-up and copied whole; a negative one is top-down, so its rows are
  // reversed.
  if (h.biHeight > 0) {
    std::memcpy(bits, Data + BitsOffset, size_t(imageSize));
  } else {
    for (int64_t y = 0; y < rows; ++y)
      std::memcpy(static_cast<uint8_t*>(bits) + (rows - 1 - y) * stride, Data + BitsOffset + y * stride,
                  size_t(stride));
  }
  // The section is made before anything changes, so rejected data leaves the bitmap as it was. The
  // palette is cleared so it is not written over the loaded colour table.
  Changing([&] {
    SetPalette(nullptr);
    SetHandle(section);
  });
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName)
{
  // Resources hold the packed DIB without a file header, so the pixels follow the colour table.
  TResourceStream stream(Instance, ResName, RT_BITMAP);
  LoadFromPackedDib(static_cast<const uint8_t*>(stream.Memory()), size_t(stream.GetSize()), 0);
}

void TBitmap::LoadFromResourceID(HINSTANCE Instance, int ResID)
{
  TResourceStream stream(Instance, ResID, RT_BITMAP);
  LoadFromPackedDib(static_cast<const uint8_t*>(stream.Memory()), size_t(stream.GetSize()), 0);
}

void TBitmap::LoadFromStream(TStream& Stream)
{
  // Reads from the current position; an exhausted stream empties the bitmap.
  const int64_t available = Stream.GetSize() - Stream.GetPosition();
  if (available <= 0) {
    Assign(nullptr);
    return;
  }
  BITMAPFILEHEADER file;
  Stream.ReadBuffer(&file, sizeof file);
  const int64_t rest = available - int64_t(sizeof file);
  // A bfSize of 0 means the rest of the stream. bfOffBits counts from the file start and the
  // packed data begins after the 14-byte file header: bfOffBits 54 gives pixels 40 bytes in, right
  // after a 40-byte header.
  int64_t length = file.bfSize == 0 ? rest : int64_t(file.bfSize) - int64_t(sizeof file);
  if (file.bfType != 0x4D42 || length <= 0 || length > rest || file.bfOffBits < sizeof file ||
      file.bfOffBits - sizeof file > uint64_t(length))
    throw EInvalidGraphic(SInvalidBitmap);
  std::string packed(size_t(length), '\0');
  Stream.ReadBuffer(packed.data(), int32_t(length));
  LoadFromPackedDib(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), file.bfOffBits - sizeof file);
}

// The data is an int32 length followed by a whole bitmap file; 0 empties the bitmap. Copying
// exactly that many bytes into a memory stream keeps LoadFromStream, even with a bfSize of 0, from
// reading past them.
void TBitmap::ReadData(TStream& Stream)
{
  int32_t size = 0;
  Stream.ReadBuffer(&size, sizeof size);
  if (size < 0 || size > Stream.GetSize() - Stream.GetPosition())
    throw EReadError("Stream read error");
  if (size == 0) {
    Assign(nullptr);
    return;
  }
  TMemoryStream file;
  file.CopyFrom(Stream, size);
  file.SetPosition(0);
  LoadFromStream(file);
}

// The reverse of ReadData. An empty bitmap writes a length of 0, because SaveToStream writes
// nothing for it.
void TBitmap::WriteData(TStream& Stream)
{
  TMemoryStream file;
  SaveToStream(file);
  const auto size = static_cast<int32_t>(file.GetSize());
  Stream.WriteBuffer(&size, sizeof size);
  Stream.WriteBuffer(file.Memory(), size);
}

// Gives header, masks or colour table, and bottom-up rows; a device-dependent bitmap is saved as
// 24 bits. No handle gives an empty string, and *BitsOffset receives where the pixels start.
std::string TBitmap::SavePackedDib(size_t* BitsOffset)
{
  if (!FHandle) return {};
  TDibInfo info;
  DIBSECTION section;
  const bool isSection = QuerySection(FHandle, section);
  if (isSection) {
    info.Header = section.dsBmih;
    if (section.dsBmih.biCompression == BI_BITFIELDS) std::copy(section.dsBitfields, section.dsBitfields + 3, info.Masks());
    if (section.dsBmih.biBitCount <= 8)
      info.Header.biClrUsed = GetDIBColorTable(ImageDC(), 0, 256, info.Colors);
  } else {
    info.Header.biBitCount = 24;
    info.Header.biPlanes = 1;
    info.Header.biCompression = BI_RGB;
  }
  // The header is always 40 bytes with a positive height, even when the section is top-down.
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = FWidth;
  info.Header.biHeight = FHeight;
  const size_t stride = size_t(StrideOf(FWidth, info.Header.biBitCount));
  info.Header.biSizeImage = DWORD(stride * size_t(FHeight));

  const size_t masks = info.Header.biCompression == BI_BITFIELDS ? 12 : 0;
  const size_t colors = info.Header.biBitCount <= 8 ? info.Header.biClrUsed * sizeof(RGBQUAD) : 0;
  const size_t offset = sizeof(BITMAPINFOHEADER) + masks + colors;
  std::string packed(offset + info.Header.biSizeImage, '\0');
  // Copying straight from info works because the masks or colours follow the header in TDibInfo;
  // at most one of the two is present.
  std::memcpy(packed.data(), &info, offset);
  char* rows = packed.data() + offset;
  if (isSection) {
    GdiFlush();
    // GetScanLine counts from the top, so line FHeight - 1 goes first.
    for (int y = 0; y < FHeight; ++y)  // bottom row first
      std::memcpy(rows + size_t(y) * stride, GetScanLine(FHeight - 1 - y), stride);
  } else {
    // With a positive height in info, GetDIBits returns 24-bit rows bottom-up.
    GetDIBits(ImageDC(), FHandle, 0, UINT(FHeight), rows, info.Info(), DIB_RGB_COLORS);
  }
  if (BitsOffset) *BitsOffset = offset;
  return packed;
}

// Writes nothing for an empty bitmap; bfOffBits adds the 14-byte file header to the pixel offset.
void TBitmap::SaveToStream(TStream& Stream)
{
  size_t offset = 0;
  const std::string packed = SavePackedDib(&offset);
  if (packed.empty()) return;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfSize = DWORD(sizeof file + packed.size());
  file.bfOffBits = DWORD(sizeof file + offset);
  Stream.WriteBuffer(&file, sizeof file);
  Stream.WriteBuffer(packed.data(), int32_t(packed.size()));
}
