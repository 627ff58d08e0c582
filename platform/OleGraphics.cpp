/*
 * Binds TFont and TPicture objects to OLE font and picture objects through adapters installed with
 * SetAdapter. A font adapter pushes each TFont change into the IFont and pulls each IFont property
 * notice back into the TFont, with one flag stopping the echo of its own writes. A picture adapter
 * only records whether the TPicture has changed since binding, and GetOlePicture hands out either
 * the bound picture or a fresh one made from a bitmap copy. Sizes convert between the TFont's
 * pixel height and the OLE size in points times 10000, using the font's PixelsPerInch.
 */
#include "platform/OleGraphics.h"

#include <cmath>

#include "platform/WideString.h"

namespace {

// Keeps a TFont and an OLE font object alike. The font owns the adapter; the adapter listens to
// the OLE font's property changes through its connection point and stops listening when the font
// lets it go. Its COM references only count the connection's; they never free it.
class TOleFontAdapter final : public TGraphicsAdapter, public IPropertyNotifySink {
public:
  // Without a connection point or a successful Advise, FPoint stays empty: the adapter still
  // copies TFont changes outward but hears nothing back, and the destructor skips Unadvise.
  TOleFontAdapter(TFont* Font, IFont* OleFont) : FFont(Font), FOleFont(OleFont)
  {
    TComPtr<IConnectionPointContainer> container;
    if (SUCCEEDED(FOleFont->QueryInterface(IID_IConnectionPointContainer,
                                           reinterpret_cast<void**>(container.GetAddressOf()))) &&
        SUCCEEDED(container->FindConnectionPoint(IID_IPropertyNotifySink, FPoint.GetAddressOf())))
      if (FAILED(FPoint->Advise(static_cast<IPropertyNotifySink*>(this), &FCookie))) FPoint.Reset();
  }
  ~TOleFontAdapter() override
  {
    if (FPoint) FPoint->Unadvise(FCookie);
  }

  IFont* OleFont() const { return FOleFont.Get(); }

  // The TFont changed: the OLE font follows.
  void Changed() override
  {
    // The put_ calls in CopyToOleFont raise OnChanged on this adapter; the flag makes that echo
    // return at once instead of copying the half-written font back.
    if (FUpdating) return;
    FUpdating = true;
    CopyToOleFont();
    FUpdating = false;
  }

  // The OLE font changed: the TFont follows.
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID) override
  {
    // The same guard the other way, so a TFont change made by CopyToFont is not written back to
    // the OLE font.
    if (FUpdating) return S_OK;
    FUpdating = true;
    const HRESULT status = ComBarrier([&] {
      CopyToFont();
      return S_OK;
    });
    FUpdating = false;
    return status;
  }
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override
  {
    if (!Object) return E_POINTER;
    // Only these two interfaces are answered, and Advise needs the sink as IPropertyNotifySink.
    if (Iid != IID_IUnknown && Iid != IID_IPropertyNotifySink) {
      *Object = nullptr;
      return E_NOINTERFACE;
    }
    *Object = static_cast<IPropertyNotifySink*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }

  void CopyToFont()
  {
    WideString name;
    CY size{};
    BOOL bold = FALSE, italic = FALSE, underline = FALSE, strikethrough = FALSE;
    SHORT charset = DEFAULT_CHARSET;
    FOleFont->get_Name(name.Out());
    FOleFont->get_Size(&size);
    FOleFont->get_Bold(&bold);
    FOleFont->get_Italic(&italic);
    FOleFont->get_Underline(&underline);
    FOleFont->get_Strikethrough(&strikethrough);
    FOleFont->get_Charset(&charset);
    // The values are gathered into a copy and assigned in one step; PixelsPerInch, color and pitch
    // come from the TFont itself, as IFont has none of them.
    TFont copy;
    copy.SetPixelsPerInch(FFont->GetPixelsPerInch());
    copy.SetColor(FFont->GetColor());
    copy.SetPitch(FFont->GetPitch());
    // An empty OLE name leaves the copy's own default name.
    if (!name.IsEmpty()) copy.SetName(name.ToAnsi());
    // The OLE size is in points, scaled by 10000.
    copy.SetHeight(-int(std::lround(double(size.int64) * FFont->GetPixelsPerInch() / 720000.0)));
    TFontStyles style;
    if (bold) style.Include(fsBold);
    if (italic) style.Include(fsItalic);
    if (underline) style.Include(fsUnderline);
    if (strikethrough) style.Include(fsStrikeOut);
    copy.SetStyle(style);
    copy.SetCharset(TFontCharset(charset));
    FFont->Assign(&copy);
  }

  void CopyToOleFont()
  {
    CY size;
    // The inverse of CopyToFont: a height of -16 at 96 pixels per inch gives 16 * 720000 / 96 =
    // 120000, which is 12 points.
    size.int64 = std::llround(-double(FFont->GetHeight()) * 720000.0 / FFont->GetPixelsPerInch());
    const TFontStyles style = FFont->GetStyle();
    FOleFont->put_Name(WideString(FFont->GetName()).c_bstr());
    FOleFont->put_Size(size);
    FOleFont->put_Bold(style.Contains(fsBold));
    FOleFont->put_Italic(style.Contains(fsItalic));
    FOleFont->put_Underline(style.Contains(fsUnderline));
    FOleFont->put_Strikethrough(style.Contains(fsStrikeOut));
    FOleFont->put_Charset(FFont->GetCharset());
  }

private:
  TFont* FFont;
  TComPtr<IFont> FOleFont;
  TComPtr<IConnectionPoint> FPoint;
  DWORD FCookie = 0;
  ULONG FRefs = 0;
  bool FUpdating = false;
};

TComPtr<IFontDisp> AsFontDisp(IFont* Font)
{
  TComPtr<IFontDisp> result;
  IntfCast(Font, IID_IFontDisp, reinterpret_cast<void**>(result.GetAddressOf()));
  return result;
}

}  // namespace

TComPtr<IFontDisp> GetOleFont(TFont* Font)
{
  // An existing font adapter is reused whatever has changed since, because it keeps the OLE font
  // current.
  if (auto* adapter = dynamic_cast<TOleFontAdapter*>(Font->GetAdapter()))
    return AsFontDisp(adapter->OleFont());
  const WideString name(Font->GetName());
  FONTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.lpstrName = name.c_bstr();
  // The same pixel-to-point conversion as in CopyToOleFont; FONTDESC takes bold as a weight rather
  // than a flag.
  description.cySize.int64 =
    std::llround(-double(Font->GetHeight()) * 720000.0 / Font->GetPixelsPerInch());
  description.sWeight = Font->GetStyle().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  description.sCharset = Font->GetCharset();
  description.fItalic = Font->GetStyle().Contains(fsItalic);
  description.fUnderline = Font->GetStyle().Contains(fsUnderline);
  description.fStrikethrough = Font->GetStyle().Contains(fsStrikeOut);
  TComPtr<IFont> oleFont;
  OleCheck(OleCreateFontIndirect(&description, IID_IFont,
                                 reinterpret_cast<void**>(oleFont.GetAddressOf())));
  Font->SetAdapter(std::make_unique<TOleFontAdapter>(Font, oleFont.Get()));
  return AsFontDisp(oleFont.Get());
}

void SetOleFont(TFont* Font, IFontDisp* OleFont)
{
  TComPtr<IFont> font;
  IntfCast(OleFont, IID_IFont, reinterpret_cast<void**>(font.GetAddressOf()));
  auto adapter = std::make_unique<TOleFontAdapter>(Font, font.Get());
  TOleFontAdapter* bound = adapter.get();
  Font->SetAdapter(std::move(adapter));
  // The pull runs after the adapter is installed and under its FUpdating guard, so the TFont
  // change it makes is not pushed back to the OLE font.
  bound->OnChanged(DISPID_UNKNOWN);
}

// Pictures ----------------------------------------------------------------------------------------

namespace {

// Remembers the OLE picture a TPicture is bound to; once the TPicture changes the OLE picture no
// longer shows it, and the next GetOlePicture makes a new one.
class TOlePictureAdapter final : public TGraphicsAdapter {
public:
  explicit TOlePictureAdapter(IPictureDisp* OlePicture) : FOlePicture(OlePicture) {}
  void Changed() override { FCurrent = false; }

  IPictureDisp* OlePicture() const { return FOlePicture.Get(); }
  bool Current() const { return FCurrent; }
  // The picture is about to take over the OLE picture's image: that change is the binding's own.
  void Resume() { FCurrent = true; }

private:
  TComPtr<IPictureDisp> FOlePicture;
  bool FCurrent = true;
};

}  // namespace

TComPtr<IPictureDisp> GetOlePicture(TPicture* Picture)
{
  // A bound adapter is reused only while Current; after a TPicture change, a new OLE picture
  // replaces the binding.
  if (auto* adapter = dynamic_cast<TOlePictureAdapter*>(Picture->GetAdapter());
      adapter && adapter->Current())
    return adapter->OlePicture();
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  // A picture with no graphic, an empty bitmap or another kind of graphic gives an empty OLE
  // picture.
  description.picType = PICTYPE_NONE;
  HBITMAP copy = nullptr;
  if (auto* bitmap = dynamic_cast<TBitmap*>(Picture->GetGraphic()); bitmap && !bitmap->Empty()) {
    // The OLE picture is created with fOwn TRUE and destroys its handle on release, so it gets a
    // copy and the TBitmap keeps its own handle.
    copy = static_cast<HBITMAP>(CopyImage(bitmap->GetHandle(), IMAGE_BITMAP, 0, 0, 0));
    if (!copy) throw EOutOfResources("Out of system resources");
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = copy;
  }
  TComPtr<IPictureDisp> result;
  const HRESULT status = OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE,
                                                  reinterpret_cast<void**>(result.GetAddressOf()));
  if (FAILED(status)) {
    // Nothing owns the copy when creation fails, so it is deleted here.
    if (copy) DeleteObject(copy);
    OleError(status);
  }
  Picture->SetAdapter(std::make_unique<TOlePictureAdapter>(result.Get()));
  return result;
}

void SetOlePicture(TPicture* Picture, IPictureDisp* OlePicture)
{
  TComPtr<IPicture> picture;
  IntfCast(OlePicture, IID_IPicture, reinterpret_cast<void**>(picture.GetAddressOf()));
  auto adapter = std::make_unique<TOlePictureAdapter>(OlePicture);
  // The adapter is installed before SetGraphic below, whose change clears Current on it; Resume
  // sets Current back, so the next GetOlePicture returns OlePicture itself.
  TOlePictureAdapter* bound = adapter.get();
  Picture->SetAdapter(std::move(adapter));
  SHORT type = PICTYPE_NONE;
  OLE_HANDLE handle = 0;
  picture->get_Type(&type);
  picture->get_Handle(&handle);
  if (type == PICTYPE_BITMAP && handle) {
    TBitmap bitmap;
    // The OLE picture keeps its own handle, so the TBitmap takes a copy; the 32-bit OLE_HANDLE
    // goes through uintptr_t to become a pointer-sized handle.
    bitmap.SetHandle(static_cast<HBITMAP>(
      CopyImage(reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle)), IMAGE_BITMAP, 0, 0, 0)));
    Picture->SetGraphic(&bitmap);
  } else {
    Picture->SetGraphic(nullptr);
  }
  bound->Resume();
}

bool HasOlePicture(TPicture* Picture)
{
  // True even after the picture has changed since binding, which Current alone tells apart.
  return dynamic_cast<TOlePictureAdapter*>(Picture->GetAdapter()) != nullptr;
}
