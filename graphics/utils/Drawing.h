// The drawing half of Qv_utils: free functions that draw on a platform canvas or a device context.
// Each sets the pen and brush properties it needs on the canvas and leaves them so. Colours are the
// platform's TColor; rectangles exclude their right and bottom edges, and an empty one draws
// nothing. Temporary bitmaps and canvases live only inside a call.
#pragma once

#include <windows.h>
#undef DrawText  // the function below; the system's is called by its A or W name

#include <cstdint>
#include <span>

#include "platform/Colors.h"
#include "platform/Types.h"
#include "platform/WideString.h"

class TCanvas;
class TIcon;
class TqvBitmap;

// Thin wrappers: the canvas's pen and brush set for one figure
void MoveTo(TCanvas* Canvas, int X, int Y);
// Solid pen of Color.
void LineTo(TCanvas* Canvas, int X, int Y, TColor Color);
// A one-pixel bevel: the left and top edges in TopLeft, the right and bottom ones in BottomRight.
void DrawEdge(TCanvas* Canvas, const TRect& R, TColor TopLeft, TColor BottomRight);
void DrawEdge(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor TopLeft, TColor BottomRight);
// Outline in a solid pen, not filled.
void DrawRect(TCanvas* Canvas, const TRect& R, TColor Color);
void DrawRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor Color);
// The system's focus rectangle, with the brush solid in Color.
void DrawFocusRect(TCanvas* Canvas, const TRect& R, TColor Color);
void FillRect(TCanvas* Canvas, const TRect& R, TColor Color);
void FillRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor Color);
// Through a temporary canvas on DC.
void FillRect(HDC DC, int Left, int Top, int Right, int Bottom, TColor Color);
// Filled without an outline.
void FillEllipse(TCanvas* Canvas, const TRect& R, TColor Color);
void FillEllipse(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor Color);
// Corners rounded by circles Corner pixels across: outlined and not filled, or filled in Color with
// the pen's style kept and its colour set to Color.
void DrawRoundRect(TCanvas* Canvas, const TRect& R, int Corner, TColor Color);
void FillRoundRect(TCanvas* Canvas, const TRect& R, int Corner, TColor Color);
// The closed figure through Points: outlined only, or outlined and filled, in Color.
void DrawPolygon(TCanvas* Canvas, std::span<const TPoint> Points, TColor Color);
void FillPolygon(TCanvas* Canvas, std::span<const TPoint> Points, TColor Color);

// Shaded fills
// Bands from Color1 to Color2, left to right or top to bottom: at most 255, one per pixel for a
// smaller extent; the first band is Color1 and the last one step short of Color2.
void FillGradientRect(TCanvas* Canvas, const TRect& R, TColor Color1, TColor Color2, bool Vertical);
// 51 circles from Color2 outside to Color1 at the centre, which lies at Center percent of R's width
// and height; drawn inside R only. The low three bytes of the colours are taken as red, green and
// blue (system colours are not resolved). The canvas's clipping is as it was afterwards.
void FillRadialGradientRect(TCanvas* Canvas, const TRect& R, TColor Color1, TColor Color2, const TPoint& Center);
// A checkerboard of single pixels: Color2 where x + y is even, Color1 elsewhere, from 0 at the
// least. The canvas's brush keeps no pattern afterwards.
void FillHalftoneRect(TCanvas* Canvas, const TRect& R, TColor Color1, TColor Color2);
// The same pattern in the polygon, with a clear pen.
void FillHalftonePolygon(TCanvas* Canvas, std::span<const TPoint> Points, TColor Color1, TColor Color2);
// R composed over what is there with a uniform opacity of Alpha/255 (the low byte of Alpha).
void FillAlphaRect(TCanvas* Canvas, const TRect& R, TColor Color, int Alpha);

// Glyphs and icons
// A system frame-control glyph (DrawFrameControl's Type and State) in Color, leaving every other
// pixel of R as it was.
void DrawFrameControlGlyph(TCanvas* Canvas, const TRect& R, UINT Type, UINT State, TColor Color);
// The silhouette of Glyph at (X, Y) in Color at an opacity of 100/255: every pixel of the glyph that
// is not (near) the transparent key and not fully transparent.
void DrawGlyphShadow(TCanvas* Canvas, int X, int Y, TqvBitmap* Glyph, TColor Color);
// The icon at its own size, centred on a small icon's rectangle centred in R; nothing without one.
void DrawIcon(TCanvas* Canvas, const TRect& R, TIcon* Icon);
void DrawIcon(TCanvas* Canvas, const TRect& R, HICON Icon);
void DrawIcon(HDC DC, const TRect& R, TIcon* Icon);
void DrawIcon(HDC DC, const TRect& R, HICON Icon);

// Text, in the canvas's font (selected into its device context for the length of the call) and
// its colour
// The text's height and width in pixels. With Flags other than 0 the width is the system's text
// layout for those flags (the width DrawText would take), measured on the ANSI form of the text.
int TextHeight(TCanvas* Canvas, const WideString& Text);
int TextWidth(TCanvas* Canvas, const WideString& Text, int Flags);
// The system's text layout in R with Format, on a transparent background; returns what the system
// returns (the height of the text) and R as the system updates it. The text is never changed.
int DrawText(TCanvas* Canvas, const WideString& Text, TRect& R, UINT Format);
// At (X, Y), in a rectangle of the text's own size.
int DrawText(TCanvas* Canvas, const WideString& Text, int X, int Y);
// The text laid out with Format in R turned a quarter: read from top to bottom when Clockwise,
// from bottom to top otherwise; in the face, size and style of the canvas's font and the default
// window-text colour, or TextColor. Returns what the layout returned; an empty R draws nothing.
int DrawVerticalText(TCanvas* Canvas, const WideString& Text, const TRect& R, UINT Format, bool Clockwise);
int DrawVerticalText(TCanvas* Canvas, const WideString& Text, const TRect& R, UINT Format, bool Clockwise,
                     TColor TextColor);
