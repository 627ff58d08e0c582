// The platform's graphics objects: brushes and pens, the canvas over a device context, the abstract
// graphic, the bitmap and the picture that holds any graphic.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string>

#include "platform/Classes.h"
#include "platform/Colors.h"
#include "platform/Events.h"
#include "platform/GraphicsTypes.h"
#include "platform/Types.h"

class TStream;
class TCanvas;
class TBitmap;

// An image that cannot be read, or an operation an image cannot do.
class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};

class EInvalidGraphicOperation : public Exception {
public:
  using Exception::Exception;
};

// A drawing tool whose system object is made on first use and remade after a change.
template <class THandle>
class TGraphicsObject : public TPersistent {
public:
  ~TGraphicsObject() override { FreeHandle(); }

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Color)
  {
    if (Color == FColor) return;
    FColor = Color;
    FreeHandle();
  }

protected:
  explicit TGraphicsObject(TColor Color) : FColor(Color) {}

  void FreeHandle()
  {
    if (FHandle) DeleteObject(FHandle);
    FHandle = nullptr;
  }

  TColor FColor;
  THandle FHandle = nullptr;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// A brush: solid white until changed, hatched in its colour, clear (paints nothing), or a pattern
// of copies of a bitmap.
class TBrush : public TGraphicsObject<HBRUSH> {
  QV_CLASS(TBrush, TPersistent)
public:
  TBrush() : TGraphicsObject(0xFFFFFF) {}
  // Colour, style and pattern bitmap.
  void Assign(TPersistent* Source) override;
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle Style);
  // The pattern, which takes the place of the style while it is set. The brush does not own it: it
  // must live as long as it is the brush's bitmap, so set nullptr before freeing it.
  TBitmap* GetBitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Bitmap);
  HBRUSH GetHandle();

private:
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

// The values are those of the system's pen styles.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// A pen; solid, black and one pixel wide until changed. A clear pen draws nothing.
class TPen : public TGraphicsObject<HPEN> {
  QV_CLASS(TPen, TPersistent)
public:
  TPen() : TGraphicsObject(0x000000) {}
  void Assign(TPersistent* Source) override;
  int GetWidth() const { return FWidth; }
  void SetWidth(int Width);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle Style);
  HPEN GetHandle();

private:
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
};

// Fonts -------------------------------------------------------------------------------------------

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
QV_ENUM_TYPE(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
QV_ENUM_TYPE(TFontPitch, fpDefault, fpVariable, fpFixed)

// The system's character set numbers (ANSI_CHARSET 0, DEFAULT_CHARSET 1, ...); their names are the
// identifiers of FontCharsetTypeInfo in form data.
using TFontCharset = uint8_t;
const TTypeInfo& FontCharsetTypeInfo();

// What keeps a graphics object bound to a system object of another kind (a font to an OLE font
// object): told of every change of the graphics object, which owns it.
class TGraphicsAdapter {
public:
  virtual ~TGraphicsAdapter() = default;
  virtual void Changed() = 0;
};

// A logical font: what the system's font object is made from. The object is made on first use and
// made again after a change; every change is announced through OnChange. Height is in pixels
// (negative: the character height, positive: the cell height); Size is the same in points at
// PixelsPerInch and is not stored in form data, since Height is.
class TFont : public TPersistent {
  QV_CLASS(TFont, TPersistent)
public:
  TFont();
  ~TFont() override;

  // From another font: every attribute, one change announced.
  void Assign(TPersistent* Source) override;

  HFONT GetHandle();

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Color);
  int GetHeight() const { return FHeight; }
  void SetHeight(int Height);
  int GetSize() const;
  void SetSize(int Size);
  const AnsiString& GetName() const { return FName; }
  void SetName(const AnsiString& Name);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles Style);
  TFontCharset GetCharset() const { return FCharset; }
  void SetCharset(TFontCharset Charset);
  TFontPitch GetPitch() const { return FPitch; }
  void SetPitch(TFontPitch Pitch);
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int PixelsPerInch) { FPixelsPerInch = PixelsPerInch; }

  TNotifyEvent OnChange;

  // The adapter that binds this font to another font object (OleGraphics.h), or null; the font owns
  // it and tells it of every change.
  TGraphicsAdapter* GetAdapter() const { return FAdapter.get(); }
  void SetAdapter(std::unique_ptr<TGraphicsAdapter> Adapter) { FAdapter = std::move(Adapter); }

protected:
  virtual void Changed();

private:
  static void Publish(TPublisher<TFont>& p);
  void FreeHandle();

  std::unique_ptr<TGraphicsAdapter> FAdapter;

  HFONT FHandle = nullptr;
  TColor FColor = clWindowText;
  int FHeight = -11;
  AnsiString FName = "MS Sans Serif";
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch;
};

class TGraphic;

// Drawing on a device context. A plain canvas draws on the context it is given and never owns it;
// descendants that own one (the bitmap's) make it on first use. The pen and brush are selected into
// the context for the length of each drawing call only, so the context is left as it was found.
class TCanvas : public TPersistent {
  QV_CLASS(TCanvas, TPersistent)
public:
  TCanvas() = default;
  ~TCanvas() override;

  // Raises EInvalidOperation "Canvas does not allow drawing" when there is no context to draw on.
  HDC GetHandle();
  // Draws on Handle from now on; a canvas that obtains its own context releases it first.
  virtual void SetHandle(HDC Handle);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TBrush* GetBrush() { return &FBrush; }
  TPen* GetPen() { return &FPen; }
  TFont* GetFont() { return &FFont; }

  // Outlined with the pen and filled with the brush; the right and bottom edges are outside.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // Filled with the brush, no outline.
  void FillRect(const TRect& R);
  // The graphic at its own size with its top-left at (X, Y), or stretched into R.
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);

  // Lines and figures. Lines are drawn with the pen and stop one pixel short of their end point;
  // figures are outlined with the pen and filled with the brush, their right and bottom edges
  // outside.
  // The pen position, kept by the device context.
  void MoveTo(int X, int Y);
  // A line from the pen position to (X, Y), which becomes the pen position.
  void LineTo(int X, int Y);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // Corners rounded by ellipses X3 wide and Y3 high.
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  // The closed figure through Points, filled by the alternate rule.
  void Polygon(std::span<const TPoint> Points);
  // The system's dotted focus outline, drawn by inverting: a second call takes it away.
  void DrawFocusRect(const TRect& R);

protected:
  // Descendants that own their context create it here; the plain canvas has none to make.
  virtual void CreateHandle() {}

private:
  HDC FHandle = nullptr;
  TBrush FBrush;
  TPen FPen;
  TFont FFont;
};

// An image that can draw itself on a canvas and be stored in a stream.
class TGraphic : public TPersistent {
  QV_CLASS(TGraphic, TPersistent)
public:
  virtual bool Empty() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int Width) = 0;
  virtual void SetHeight(int Height) = 0;
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  // A new, empty graphic of this one's class (copies are made by assigning into it).
  virtual TGraphic* CreateNew() const = 0;

  // Told of every change of the image: its size, format, handle or palette, once per operation.
  TNotifyEvent OnChange;

protected:
  friend class TCanvas;
  friend class TPicture;
  virtual void Changed()
  {
    if (OnChange) OnChange(this);
  }
  // Draws the whole image stretched into R of the canvas.
  virtual void Draw(TCanvas& Canvas, const TRect& R) = 0;
  // The graphic as form data stores it inside a picture; by default its stream format.
  virtual void ReadData(TStream& Stream) { LoadFromStream(Stream); }
  virtual void WriteData(TStream& Stream) { SaveToStream(Stream); }
};

enum TBitmapHandleType { bmDIB, bmDDB };

// A bitmap held as a system bitmap: a device-independent section (bmDIB, with scan lines) or a
// device-dependent bitmap (bmDDB, pixel format pfDevice). Changing the size or the format keeps the
// pixels the old and new images share; pixels a change adds start black (0).
class TBitmap : public TGraphic {
  QV_CLASS(TBitmap, TGraphic)
public:
  TBitmap();
  ~TBitmap() override;

  // From another TBitmap (a copy of its pixels, format and palette) or nothing (empties this
  // bitmap); a TPicture hands over its graphic.
  void Assign(TPersistent* Source) override;

  bool Empty() const override { return FHandle == nullptr; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int Width) override { SetSize(Width, FHeight); }
  void SetHeight(int Height) override { SetSize(FWidth, Height); }
  // Negative sizes count as 0; an image with no pixels has no handle.
  void SetSize(int Width, int Height);

  TPixelFormat GetPixelFormat() const { return FPixelFormat; }
  // pfDevice makes a device-dependent bitmap, any other format a section of that format; pfCustom
  // raises EInvalidGraphic "Invalid pixel format".
  void SetPixelFormat(TPixelFormat Format);
  TBitmapHandleType GetHandleType() const { return FHandleType; }
  void SetHandleType(TBitmapHandleType Type);

  // The bitmap takes ownership of a handle it is given and frees it; its size, format and handle
  // type follow from the handle.
  HBITMAP GetHandle() const { return FHandle; }
  void SetHandle(HBITMAP Handle);
  // Gives up the handle to the caller, leaving the bitmap empty.
  HBITMAP ReleaseHandle();
  // The palette handle, owned like the bitmap handle; 0 when there is none. Giving a section of 8
  // bits or fewer a palette also writes the palette's colours into its colour table.
  HPALETTE GetPalette() const { return FPalette; }
  void SetPalette(HPALETTE Palette);
  HPALETTE ReleasePalette();

  // The first byte of picture row Row (0 is the top). A device-dependent bitmap is turned into a
  // section first. Raises EInvalidGraphicOperation "Scan line index out of range".
  void* GetScanLine(int Row);

  // A canvas drawing on this bitmap through a memory device context the bitmap owns.
  TCanvas* GetCanvas();

  // A bitmap resource (RT_BITMAP) of a module; EResNotFound when it is missing.
  void LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName);
  void LoadFromResourceID(HINSTANCE Instance, int ResID);

  // The bitmap file format: a file header and a packed device-independent bitmap. Reading accepts
  // uncompressed and bit-field images of 1, 4, 8, 16, 24 and 32 bits and raises EInvalidGraphic
  // "Bitmap image is not valid" for anything else. Writing stores a bottom-up section.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  TGraphic* CreateNew() const override { return new TBitmap; }

  // The image as a packed device-independent bitmap (the clipboard's CF_DIB): header, masks or
  // colour table, then the rows bottom first; empty for an empty bitmap. BitsOffset receives where
  // the rows start.
  std::string SavePackedDib(size_t* BitsOffset = nullptr);

protected:
  void Draw(TCanvas& Canvas, const TRect& R) override;
  // Form data holds a bitmap as a 32-bit byte count and then the bitmap file (nothing for an empty
  // bitmap: a count of 0).
  void ReadData(TStream& Stream) override;
  void WriteData(TStream& Stream) override;

private:
  class TBitmapCanvas;
  friend class TBitmapCanvas;

  // Runs one operation that changes the image and announces the change once at its end, however
  // many changes of its own it makes (an assignment sets a palette and a handle).
  template <class F>
  void Changing(F&& Body)
  {
    ++FChanging;
    try {
      Body();
    } catch (...) {
      --FChanging;
      throw;
    }
    if (--FChanging == 0) Changed();
  }

  // Replaces the image by Handle (owned from now on), or by nothing.
  void ReplaceHandle(HBITMAP Handle);
  // Assign from another bitmap, or nothing.
  void AssignBitmap(TBitmap* Source);
  // Whether the section's first row in memory is its top row; found once per handle.
  bool RowsTopDown(const DIBSECTION& Section);
  // A new image of the given size, format and handle type with the old pixels copied in.
  void Rebuild(int Width, int Height, TPixelFormat Format, TBitmapHandleType Type);
  // Frees the canvas's memory device context so the image can change under it.
  void FreeContext();
  // A device context with the image selected: the canvas's.
  HDC ImageDC() { return GetCanvas()->GetHandle(); }
  void LoadFromPackedDib(const uint8_t* Data, size_t Size, size_t BitsOffset);

  HBITMAP FHandle = nullptr;
  HPALETTE FPalette = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  TBitmapHandleType FHandleType = bmDDB;
  TBitmapCanvas* FCanvas = nullptr;
  int FChanging = 0;
  bool FRowOrderKnown = false;
  bool FTopDown = false;
};

// Holds one graphic of any kind, owned, and copies graphics in and out. OnChange announces every
// new graphic. In form data the picture is the binary property "Data": the graphic's class name (a
// length byte and the characters) and then the graphic's own data.
class TPicture : public TPersistent {
  QV_CLASS(TPicture, TPersistent)
public:
  TPicture() = default;
  ~TPicture() override;

  // From another picture, a graphic (copied into a new graphic of its class) or nothing.
  void Assign(TPersistent* Source) override;

  TGraphic* GetGraphic() const { return FGraphic; }
  // A copy of Graphic, or nothing for nullptr.
  void SetGraphic(TGraphic* Graphic);
  // The picture's bitmap; a picture holding no bitmap gets a new empty one, replacing its graphic.
  TBitmap* GetBitmap();

  int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

  TNotifyEvent OnChange;

  // The adapter that binds this picture to an OLE picture object (OleGraphics.h), or null; the
  // picture owns it and tells it of every change.
  TGraphicsAdapter* GetAdapter() const { return FAdapter.get(); }
  void SetAdapter(std::unique_ptr<TGraphicsAdapter> Adapter) { FAdapter = std::move(Adapter); }

  // Makes a graphic class known to form data by its class name; TBitmap is known from the start.
  static void RegisterGraphicClass(const TClassInfo& Class, TGraphic* (*Create)());

protected:
  void AssignTo(TPersistent* Dest) override;
  void DefineProperties(TFiler& Filer) override;
  virtual void Changed();

private:
  void TakeGraphic(TGraphic* Graphic);
  void GraphicChanged(TObject* Sender);
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  std::unique_ptr<TGraphicsAdapter> FAdapter;

  TGraphic* FGraphic = nullptr;
};

// An icon or cursor held by its system handle, which it owns.
class TIcon : public TPersistent {
  QV_CLASS(TIcon, TPersistent)
public:
  TIcon() = default;
  ~TIcon() override;
  TIcon(const TIcon&) = delete;
  TIcon& operator=(const TIcon&) = delete;

  bool Empty() const { return FHandle == nullptr; }
  HICON GetHandle() const { return FHandle; }
  // Takes ownership of Handle; the icon held before is destroyed.
  void SetHandle(HICON Handle);
  // Gives the icon up to the caller, leaving this object empty.
  HICON ReleaseHandle();

private:
  HICON FHandle = nullptr;
};

// A new logical palette of the 16 standard colours of the display, which the caller owns: the
// palette of images that bring none of their own.
HPALETTE CreateSystemPalette16();
