// TqvBitmap: the library's 32-bit image, a top-down DIB section selected into a memory device
// context, so code, the system's drawing functions and hosted controls all reach the same pixels.
#pragma once

#include <windows.h>
#undef DrawText  // the method below; the system's is called by its A or W name

#include <cstdint>
#include <span>

#include "graphics/kernels/ColorModel.h"
#include "platform/Classes.h"
#include "platform/Types.h"

class TCanvas;
class TList;
class TGraphic;
class TStream;
class TqvBitmapLink;
class WideString;

class TqvBitmap : public TPersistent {
  QV_CLASS(TqvBitmap, TPersistent)
public:
  TqvBitmap();
  ~TqvBitmap() override;

  // (Re)creates the pixel store at |Width| x |Height|; the old pixels are discarded, not copied. A
  // zero size, or the size the store already has, changes nothing. Raises Exception with "Can't
  // allocate the DIB handle", "Can't create compatible DC" or "Can't select an object into DC",
  // leaving the bitmap without a store (Width and Height keep their old values).
  void SetSize(int32_t Width, int32_t Height);
  bool Empty() const { return Handle == nullptr; }
  void Clear(TqvColor Color);

  // From a TqvBitmap (pixels, Name and flags), a TBitmap (a 32-bit section keeps its alpha, anything
  // else becomes opaque), a TPicture or any other TGraphic (opaque).
  void Assign(TPersistent* Source) override;

  // A bitmap resource of another module. A module or resource that cannot be found changes nothing.
  void LoadFromResource(const AnsiString& ModuleName, const AnsiString& ResName);

  // The stream record: name (length-prefixed), width, height, then the pixels rows top first (bottom
  // first when the stored height is negative). The flags are not stored.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);

  // A 256-colour PCX image (run-length encoded or raw; version 3 takes the 16 system colours
  // instead of its own palette), opaque, from the stream's position to its end. A stream that does
  // not start with the PCX manufacturer byte (10 or 205) changes nothing and raises nothing. Other
  // depths raise EInvalidGraphic "PCX image is not a 256-colour image"; a header or palette the
  // stream cannot supply, bounds that end before they start, or a picture larger than its data could
  // describe raise EReadError "Stream read error". In those cases the bitmap is unchanged. Data that
  // ends early loads what it holds; the pixels it does not reach are black.
  void LoadFromPcxStream(TStream& Stream);

  // A new link to R of this bitmap, named after it, which belongs to the caller; or to the rectangle
  // that StringToRect reads from RectText.
  TqvBitmapLink* GetBitmapLink(const TRect& R);
  TqvBitmapLink* GetBitmapLink(const AnsiString& RectText);

  // AlphaBlend := some pixel has an alpha other than 0 and 255. The rectangle is not consulted.
  void CheckingAlphaBlend();
  void CheckingAlphaBlend(const TRect& R);
  // Pixels whose red, green and blue each lie within 5 of Color's become the transparent key;
  // Transparent := any did. The rectangle is not consulted.
  void CheckingTransparent(TqvColor Color);
  void CheckingTransparent(const TRect& R, TqvColor Color);

  void SetAlpha(uint8_t Alpha);
  void SetAlpha(uint8_t Alpha, const TRect& R);

  // Unchecked: the coordinates must lie inside the image.
  TqvColor* GetScanLine(int32_t Y) const { return Bits + ptrdiff_t(Y) * Width; }
  TqvColor* GetPixelPtr(int32_t X, int32_t Y) const { return Bits + ptrdiff_t(Y) * Width + X; }
  // Checked: 0 and no effect outside the image or without pixels.
  TqvColor GetPixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TqvColor Color);

  // Adjust the colour of every pixel whose alpha is not 0, keeping its alpha.
  void ChangeBitmapBrightness(int32_t Amount);
  void ChangeBitmapSat(int32_t Amount);
  void ChangeBitmapHue(int32_t Amount);
  void SetBitmapHue(int32_t Hue);

  // Turns the image upside down.
  void FlipHorz();

  // The canvas over DC, made on first use and moved to each new DC.
  TCanvas* GetCanvas();

  // Drawing - the mode follows AlphaBlend (blended), then Transparent (colour-keyed), else plain.
  // A device context that belongs to a live TqvBitmap is drawn into that bitmap's pixels, moved by
  // the context's window origin.

  void Draw(HDC DC, int32_t X, int32_t Y);
  void Draw(HDC DC, int32_t X, int32_t Y, const TRect& SrcRect);
  void Draw(HDC DC, const TRect& DstRect);
  void Draw(HDC DC, const TRect& DstRect, const TRect& SrcRect);
  void Draw(TCanvas* Canvas, int32_t X, int32_t Y);
  void Draw(TCanvas* Canvas, int32_t X, int32_t Y, const TRect& SrcRect);
  void Draw(TCanvas* Canvas, const TRect& DstRect);
  void Draw(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect);
  void Draw(TqvBitmap* Dst, int32_t X, int32_t Y);
  void Draw(TqvBitmap* Dst, int32_t X, int32_t Y, const TRect& SrcRect);
  void Draw(TqvBitmap* Dst, const TRect& DstRect);
  void Draw(TqvBitmap* Dst, const TRect& DstRect, const TRect& SrcRect);

  // DstRect covered with unscaled copies of SrcRect from its top-left; cells cut by DstRect's right
  // and bottom edges show the top-left part of SrcRect.
  void Tile(HDC DC, const TRect& DstRect, const TRect& SrcRect);
  void Tile(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect);
  void Tile(TqvBitmap* Dst, const TRect& DstRect, const TRect& SrcRect);
  // As Tile, drawing only the cells that overlap ClipRect (all of them when ClipRect is empty).
  void TileClip(HDC DC, const TRect& DstRect, const TRect& ClipRect, const TRect& SrcRect);
  void TileClip(TCanvas* Canvas, const TRect& DstRect, const TRect& ClipRect, const TRect& SrcRect);
  void TileClip(TqvBitmap* Dst, const TRect& DstRect, const TRect& ClipRect, const TRect& SrcRect);

  // Puts SrcRect of Src underneath this bitmap's pixels at (X, Y): where this bitmap is transparent
  // the source shows, where it is partly transparent it is composed over the source.
  void MergeDraw(TqvBitmap* Src, int32_t X, int32_t Y, const TRect& SrcRect);
  // Fills R (cut to the image) with Color; composed by Color's alpha when AlphaBlend is set.
  void FillRect(const TRect& R, TqvColor Color);
  // Renders Graphic stretched into R, keeping the pixels it leaves untouched (or paints pure magenta).
  void DrawGraphic(TGraphic* Graphic, const TRect& R);

  // Figures on the bitmap's own canvas, drawn by the Qv_utils helpers of the same names (Drawing.h).
  // Colours count by their red, green and blue; every pixel a figure draws becomes opaque, where the
  // system's drawing alone would leave its alpha 0, and the other pixels keep theirs. A bitmap without
  // pixels draws nothing.
  // Width one-pixel edges inwards from R's border, lighter than Color at the top and left and darker
  // at the bottom and right when Raised, the other way round otherwise.
  void DrawBevel(const TRect& R, TqvColor Color, int32_t Width, bool Raised);
  void DrawEdge(const TRect& R, TqvColor TopLeft, TqvColor BottomRight);
  // Outlined, not filled.
  void DrawEllipse(const TRect& R, TqvColor Color);
  void DrawFocusRect(const TRect& R, TqvColor Color);
  // From R's top-left corner towards its bottom-right one, which is not drawn.
  void DrawLine(const TRect& R, TqvColor Color);
  void DrawRect(const TRect& R, TqvColor Color);
  void FillEllipse(const TRect& R, TqvColor Color);
  // Corners rounded by circles of Radius.
  void DrawRoundRect(const TRect& R, int32_t Radius, TqvColor Color);
  void FillRoundRect(const TRect& R, int32_t Radius, TqvColor Color);
  void DrawPolygon(std::span<const TPoint> Points, TColor Color);
  void FillPolygon(std::span<const TPoint> Points, TColor Color);
  void FillHalftonePolygon(std::span<const TPoint> Points, TqvColor Color1, TqvColor Color2);
  void FillHalftoneRect(const TRect& R, TqvColor Color1, TqvColor Color2);
  void FillGradientRect(const TRect& R, TqvColor Color1, TqvColor Color2, bool Vertical);
  void FillRadialGradientRect(const TRect& R, TqvColor Color1, TqvColor Color2, const TPoint& Center);
  void MoveTo(int32_t X, int32_t Y);
  void LineTo(int32_t X, int32_t Y, TqvColor Color);
  // Text in the font of the bitmap's canvas: in Color from R's top-left corner, or in the font's
  // colour at (X, Y); its pixels become opaque. The results are those of the Qv_utils helpers; 0
  // for a bitmap without pixels.
  int32_t DrawText(const WideString& Text, const TRect& R, TqvColor Color);
  int32_t DrawText(const WideString& Text, int32_t X, int32_t Y);
  // Turned a quarter, in Color: read from top to bottom when Clockwise.
  int32_t DrawVerticalText(const WideString& Text, const TRect& R, TqvColor Color, bool Clockwise);
  int32_t TextHeight(const WideString& Text);
  int32_t TextWidth(const WideString& Text, int32_t Flags);

  // First pixel of row 0; null while the bitmap has no store.
  TqvColor* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  AnsiString Name;
  BITMAPINFO BitmapInfo{};
  HBITMAP Handle = nullptr;
  HDC DC = nullptr;
  TCanvas* Canvas = nullptr;
  bool AlphaBlend = false;
  bool Transparent = false;

protected:
  // Into a TBitmap, a TPicture's bitmap or the clipboard, as a 32-bit image drawn by this bitmap's
  // mode over the target's pixels.
  void AssignTo(TPersistent* Dest) override;

private:
  void ReleaseStore();
  void DrawToBitmap(TqvBitmap* Dst, const TRect& DstRect, const TRect& SrcRect);
  template <class TCellDraw>
  void ForEachTile(const TRect& DstRect, const TRect& SrcRect, TCellDraw DrawCell);
  template <class TAdjust>
  void AdjustColors(TAdjust Adjust);
  template <class TPaint>
  void PaintOpaque(TPaint Paint);
};

// The live bitmaps: every TqvBitmap that owns a device context, so that a device context handed to
// a drawing call can be recognised as a bitmap's own. Made by the first RegisterBitmap; searched
// linearly.
extern TList* LiveBitmaps;
void RegisterBitmap(TqvBitmap* Bitmap);
void UnregisterBitmap(TqvBitmap* Bitmap);
// The first live bitmap whose DC is DC, or nullptr.
TqvBitmap* FindBitmapByDC(HDC DC);
// Drops the list; the library's finalisation calls it.
void FreeLiveBitmaps();
