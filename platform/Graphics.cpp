/*
 * Wraps the system's drawing objects (brushes, pens, fonts, device contexts, icons) and the
 * picture that holds any graphic. Brushes, pens and fonts build their system object lazily in
 * GetHandle from their stored attributes, and each setter that changes one of those attributes
 * frees the object so the next GetHandle remakes it. The canvas selects its pen and brush into the
 * device context only for the length of one drawing call. The picture owns one graphic, forwards
 * that graphic's change events as its own, and stores it in form data under its class name, which
 * a registry of graphic classes turns back into a new graphic when reading.
 */
#include "platform/Graphics.h"

#include "platform/FormData.h"
#include "platform/Screen.h"
#include "platform/Streams.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// Brushes and pens

void TBrush::Assign(TPersistent* Source)
{
  // Goes through the setters so that each changed attribute frees the cached brush.
  if (auto* brush = dynamic_cast<TBrush*>(Source)) {
    SetColor(brush->GetColor());
    SetStyle(brush->GetStyle());
    SetBitmap(brush->GetBitmap());
    return;
  }
  inherited::Assign(Source);
}

void TBrush::SetStyle(TBrushStyle Style)
{
  if (Style == FStyle) return;
  FStyle = Style;
  FreeHandle();
}

void TBrush::SetBitmap(TBitmap* Bitmap)
{
  // Also for the same bitmap: its image may have changed since the pattern was made.
  FBitmap = Bitmap;
  FreeHandle();
}

HBRUSH TBrush::GetHandle()
{
  // The cached brush stays valid until a setter frees it.
  if (FHandle) return FHandle;
  const COLORREF color = COLORREF(ColorToRGB(FColor));
  // A non-empty pattern bitmap wins over the style.
  if (FBitmap && !FBitmap->Empty()) {
    FHandle = CreatePatternBrush(FBitmap->GetHandle());
  } else {
    switch (FStyle) {
    case bsSolid: FHandle = CreateSolidBrush(color); break;
    // The stock clear brush is returned without being cached in FHandle, so FreeHandle never
    // deletes it.
    case bsClear: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case bsHorizontal: FHandle = CreateHatchBrush(HS_HORIZONTAL, color); break;
    case bsVertical: FHandle = CreateHatchBrush(HS_VERTICAL, color); break;
    case bsFDiagonal: FHandle = CreateHatchBrush(HS_FDIAGONAL, color); break;
    case bsBDiagonal: FHandle = CreateHatchBrush(HS_BDIAGONAL, color); break;
    case bsCross: FHandle = CreateHatchBrush(HS_CROSS, color); break;
    case bsDiagCross: FHandle = CreateHatchBrush(HS_DIAGCROSS, color); break;
    }
  }
  return FHandle;
}

void TPen::Assign(TPersistent* Source)
{
  if (auto* pen = dynamic_cast<TPen*>(Source)) {
    SetColor(pen->GetColor());
    SetWidth(pen->GetWidth());
    SetStyle(pen->GetStyle());
    return;
  }
  inherited::Assign(Source);
}

void TPen::SetWidth(int Width)
{
  if (Width == FWidth) return;
  FWidth = Width;
  FreeHandle();
}

void TPen::SetStyle(TPenStyle Style)
{
  if (Style == FStyle) return;
  FStyle = Style;
  FreeHandle();
}

HPEN TPen::GetHandle()
{
  // The style is passed through as the system pen style, since the enum values match the system's
  // pen styles.
  if (!FHandle) FHandle = CreatePen(int(FStyle), FWidth, COLORREF(ColorToRGB(FColor)));
  return FHandle;
}

// Fonts

const TTypeInfo& FontCharsetTypeInfo()
{
  // Name table for the charset identifiers in form data.
  static const TIdentMapEntry names[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"}, {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"}, {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"}, {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"}, {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"}, {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"}, {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"}, {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"}, {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"}};
  // The lambda runs once, so the type is created and its names are registered exactly once.
  static const TTypeInfo& info = []() -> const TTypeInfo& {
    static const TTypeInfo type = TTypeInfo::Integer("TFontCharset", 0, 255);
    RegisterIntegerConsts(type, names);
    return type;
  }();
  return info;
}

// Takes the screen's resolution at construction; Size converts through it.
TFont::TFont() : FPixelsPerInch(Screen()->GetPixelsPerInch()) {}

TFont::~TFont()
{
  FreeHandle();
}

void TFont::Publish(TPublisher<TFont>& p)
{
  p.Property("Charset", &TFont::GetCharset, &TFont::SetCharset).OfType(FontCharsetTypeInfo());
  p.Property("Color", &TFont::GetColor, &TFont::SetColor).OfType(ColorTypeInfo());
  p.Property("Height", &TFont::GetHeight, &TFont::SetHeight);
  p.Property("Name", &TFont::GetName, &TFont::SetName);
  p.Property("Pitch", &TFont::GetPitch, &TFont::SetPitch).Default(fpDefault);
  p.Property("Size", &TFont::GetSize, &TFont::SetSize).Stored(false);
  p.Property("Style", &TFont::GetStyle, &TFont::SetStyle);
}

// Copies the fields directly rather than through the setters, so one Changed is announced instead
// of one per attribute; assigning a font to itself changes nothing.
void TFont::Assign(TPersistent* Source)
{
  auto* font = dynamic_cast<TFont*>(Source);
  if (!font) {
    inherited::Assign(Source);
    return;
  }
  if (font == this) return;
  FreeHandle();
  FColor = font->FColor;
  FHeight = font->FHeight;
  FName = font->FName;
  FStyle = font->FStyle;
  FCharset = font->FCharset;
  FPitch = font->FPitch;
  FPixelsPerInch = font->FPixelsPerInch;
  Changed();
}

void TFont::FreeHandle()
{
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TFont::Changed()
{
  // The adapter hears of the change before the OnChange handler does.
  if (FAdapter) FAdapter->Changed();
  if (OnChange) OnChange(this);
}

HFONT TFont::GetHandle()
{
  if (!FHandle) {
    // The zero-initialised structure leaves every field not set below at 0, including the end of
    // the face name.
    LOGFONTA font{};
    font.lfHeight = FHeight;
    font.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = FStyle.Contains(fsItalic);
    font.lfUnderline = FStyle.Contains(fsUnderline);
    font.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    font.lfCharSet = FCharset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    static constexpr BYTE pitches[] = {DEFAULT_PITCH, VARIABLE_PITCH, FIXED_PITCH};
    // Indexed by the TFontPitch value: fpDefault, fpVariable and fpFixed map to the default,
    // variable and fixed pitches in that order.
    font.lfPitchAndFamily = pitches[FPitch];
    // std::string::copy writes no terminator; copying at most LF_FACESIZE - 1 characters keeps the
    // last zeroed byte as the terminator.
    FName.copy(font.lfFaceName, LF_FACESIZE - 1);
    FHandle = CreateFontIndirectA(&font);
  }
  return FHandle;
}

void TFont::SetColor(TColor Color)
{
  // Colour is not part of the logical font, so the handle is kept and only the change is
  // announced.
  if (Color == FColor) return;
  FColor = Color;
  Changed();
}

void TFont::SetHeight(int Height)
{
  if (Height == FHeight) return;
  FHeight = Height;
  FreeHandle();
  Changed();
}

int TFont::GetSize() const
{
  // MulDiv rounds: a height of -11 at 96 pixels per inch gives -(-792 / 96 = -8.25, rounded to -8)
  // = 8 points.
  return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int Size)
{
  // Converts points to a negative character height: 8 points at 96 pixels per inch gives -(768 /
  // 72 = 10.67, rounded to 11) = -11.
  SetHeight(-MulDiv(Size, FPixelsPerInch, 72));
}

void TFont::SetName(const AnsiString& Name)
{
  // An empty name is ignored, so the font always keeps a face name.
  if (Name.empty() || Name == FName) return;
  FName = Name;
  FreeHandle();
  Changed();
}

void TFont::SetStyle(TFontStyles Style)
{
  if (Style == FStyle) return;
  FStyle = Style;
  FreeHandle();
  Changed();
}

void TFont::SetCharset(TFontCharset Charset)
{
  if (Charset == FCharset) return;
  FCharset = Charset;
  FreeHandle();
  Changed();
}

void TFont::SetPitch(TFontPitch Pitch)
{
  if (Pitch == FPitch) return;
  FPitch = Pitch;
  FreeHandle();
  Changed();
}

// Canvas

namespace {

// Selects the canvas's pen and brush into its context for one drawing call.
class TToolSelection {
public:
  // Member order makes the pen be selected before the brush; both old objects are remembered.
  TToolSelection(HDC DC, HPEN Pen, HBRUSH Brush)
    : FDC(DC), FOldPen(SelectObject(DC, Pen)), FOldBrush(SelectObject(DC, Brush))
  {
  }
  // Restores in reverse order, so the canvas's pen and brush are not left selected in the context
  // once the call ends.
  ~TToolSelection()
  {
    SelectObject(FDC, FOldBrush);
    SelectObject(FDC, FOldPen);
  }
  TToolSelection(const TToolSelection&) = delete;
  TToolSelection& operator=(const TToolSelection&) = delete;

private:
  HDC FDC;
  HGDIOBJ FOldPen;
  HGDIOBJ FOldBrush;
};

}  // namespace

TCanvas::~TCanvas() = default;

HDC TCanvas::GetHandle()
{
  if (!FHandle) CreateHandle();
  // A plain canvas's CreateHandle makes nothing, so drawing before SetHandle gives a context lands
  // here.
  if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  return FHandle;
}

void TCanvas::SetHandle(HDC Handle)
{
  // Does not release the previous context; a plain canvas never owns one.
  FHandle = Handle;
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::Rectangle(dc, X1, Y1, X2, Y2);
}

void TCanvas::FillRect(const TRect& R)
{
  // Fills with the brush directly, so the tools need not be selected.
  const RECT rect = ToRECT(R);
  ::FillRect(GetHandle(), &rect, FBrush.GetHandle());
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic)
{
  // A null or empty graphic draws nothing; otherwise the graphic is drawn at its own size.
  if (Graphic && !Graphic->Empty())
    Graphic->Draw(*this, Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic)
{
  if (Graphic && !Graphic->Empty()) Graphic->Draw(*this, R);
}

void TCanvas::MoveTo(int X, int Y)
{
  // Needs no pen or brush: it only moves the context's current position.
  MoveToEx(GetHandle(), X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y)
{
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::LineTo(dc, X, Y);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::Ellipse(dc, X1, Y1, X2, Y2);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::RoundRect(dc, X1, Y1, X2, Y2, X3, Y3);
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
  // The points are converted before the context is obtained, so a failure there selects nothing.
  std::vector<POINT> points;
  points.reserve(Points.size());
  for (const TPoint& p : Points) points.push_back(ToPOINT(p));
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::Polygon(dc, points.data(), int(points.size()));
}

void TCanvas::DrawFocusRect(const TRect& R)
{
  const RECT rect = ToRECT(R);
  const HDC dc = GetHandle();
  TToolSelection tools(dc, FPen.GetHandle(), FBrush.GetHandle());
  ::DrawFocusRect(dc, &rect);
}

// Icon

TIcon::~TIcon()
{
  if (FHandle) DestroyIcon(FHandle);
}

void TIcon::SetHandle(HICON Handle)
{
  // Setting the handle already held keeps it instead of destroying it.
  if (FHandle && FHandle != Handle) DestroyIcon(FHandle);
  FHandle = Handle;
}

HICON TIcon::ReleaseHandle()
{
  return std::exchange(FHandle, nullptr);
}

// Picture

namespace {

// Pairs a graphic class with the function that makes an empty instance of it, for reading form
// data.
struct TGraphicClass {
  const TClassInfo* Class;
  TGraphic* (*Create)();
};

std::vector<TGraphicClass>& GraphicClasses()
{
  // A function-local static, so the table exists before any registration, whatever the order of
  // static initialisation; TBitmap is present from the start.
  static std::vector<TGraphicClass> classes = {
    {&TBitmap::StaticClass(), []() -> TGraphic* { return new TBitmap; }}};
  return classes;
}

}  // namespace

void TPicture::RegisterGraphicClass(const TClassInfo& Class, TGraphic* (*Create)())
{
  auto& classes = GraphicClasses();
  auto known = std::find_if(classes.begin(), classes.end(),
                            [&](const TGraphicClass& entry) { return entry.Class == &Class; });
  // Registering a known class again replaces its factory instead of adding a second entry.
  if (known != classes.end())
    known->Create = Create;
  else
    classes.push_back({&Class, Create});
}

TPicture::~TPicture()
{
  delete FGraphic;
}

// Deletes the previous graphic, hooks the new one's OnChange to this picture, and announces the
// change, also when the picture becomes empty.
void TPicture::TakeGraphic(TGraphic* Graphic)
{
  delete FGraphic;
  FGraphic = Graphic;
  if (FGraphic) FGraphic->OnChange = Bind<&TPicture::GraphicChanged>(this);
  Changed();
}

void TPicture::GraphicChanged(TObject*)
{
  Changed();
}

void TPicture::Changed()
{
  if (FAdapter) FAdapter->Changed();
  if (OnChange) OnChange(this);
}

void TPicture::DefineProperties(TFiler& Filer)
{
  inherited::DefineProperties(Filer);
  // The Data property is stored only while the picture holds a graphic.
  Filer.DefineBinaryProperty(
    "Data", [this](TStream& stream) { ReadData(stream); },
    [this](TStream& stream) { WriteData(stream); }, FGraphic != nullptr);
}

void TPicture::ReadData(TStream& Stream)
{
  // The format is one length byte, the class name, then the graphic's own data.
  uint8_t length = 0;
  Stream.ReadBuffer(&length, 1);
  AnsiString name(length, '\0');
  Stream.ReadBuffer(name.data(), length);
  const auto& classes = GraphicClasses();
  auto known = std::find_if(classes.begin(), classes.end(), [&](const TGraphicClass& entry) {
    // Class names are compared without regard to case.
    return SameText(entry.Class->ClassName, name);
  });
  if (known == classes.end()) throw EClassNotFound("Class " + name + " not found");
  TGraphic* graphic = known->Create();
  // If the graphic's data cannot be read, the new graphic is freed and the picture keeps its old
  // graphic.
  try {
    graphic->ReadData(Stream);
  } catch (...) {
    delete graphic;
    throw;
  }
  TakeGraphic(graphic);
}

void TPicture::WriteData(TStream& Stream)
{
  // Assumes FGraphic is set, as Data is flagged for storing only then.
  const AnsiString name = FGraphic->ClassName();
  const auto length = static_cast<uint8_t>(name.size());
  Stream.WriteBuffer(&length, 1);
  Stream.WriteBuffer(name.data(), length);
  FGraphic->WriteData(Stream);
}

void TPicture::SetGraphic(TGraphic* Graphic)
{
  if (!Graphic) {
    TakeGraphic(nullptr);
    return;
  }
  // Copies through an empty graphic of the same class; if Assign throws, the copy is freed and the
  // old graphic stays.
  TGraphic* copy = Graphic->CreateNew();
  try {
    copy->Assign(Graphic);
  } catch (...) {
    delete copy;
    throw;
  }
  TakeGraphic(copy);
}

TBitmap* TPicture::GetBitmap()
{
  if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic)) return bitmap;
  // Any graphic that is not a bitmap is deleted and replaced by an empty bitmap.
  TakeGraphic(new TBitmap);
  return static_cast<TBitmap*>(FGraphic);
}

void TPicture::Assign(TPersistent* Source)
{
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(picture->GetGraphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(graphic);
  } else {
    inherited::Assign(Source);
  }
}

void TPicture::AssignTo(TPersistent* Dest)
{
  // Hands the graphic over only when the destination is a graphic and the picture holds one;
  // otherwise the base class handles it.
  if (auto* graphic = dynamic_cast<TGraphic*>(Dest); graphic && FGraphic) {
    graphic->Assign(FGraphic);
    return;
  }
  inherited::AssignTo(Dest);
}
