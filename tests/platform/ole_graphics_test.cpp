// The OLE adapters: a TFont bound to an OLE font and a TPicture bound to an OLE picture, against
// the system's own OLE font and picture objects.
#include <gtest/gtest.h>

#include <olectl.h>

#include "platform/OleGraphics.h"
#include "platform/WideString.h"

namespace {

using Microsoft::WRL::ComPtr;

class OleGraphics : public ::testing::Test {
protected:
  void SetUp() override { FInitialized = SUCCEEDED(OleInitialize(nullptr)); }
  void TearDown() override
  {
    if (FInitialized) OleUninitialize();
  }

private:
  bool FInitialized = false;
};

class TChanges : public TObject {
public:
  void Changed(TObject*) { ++Count; }
  int Count = 0;
};

ComPtr<IFont> AsFont(IFontDisp* font)
{
  ComPtr<IFont> result;
  EXPECT_EQ(S_OK, font->QueryInterface(IID_PPV_ARGS(&result)));
  return result;
}

// The references an object has.
ULONG References(IUnknown* object)
{
  object->AddRef();
  return object->Release();
}

// The face an OLE font reports: the system's nearest installed face to the one it was given.
AnsiString FaceOf(IFont* font)
{
  WideString name;
  font->get_Name(name.Out());
  return name.ToAnsi();
}

TEST_F(OleGraphics, AFontMakesAnOleFontLikeItAndBothFollowEachOther)
{
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-16);  // 12 points at 96 pixels per inch
  font.SetStyle({fsBold});
  const ComPtr<IFont> ole = AsFont(GetOleFont(&font).Get());
  EXPECT_EQ(ole.Get(), AsFont(GetOleFont(&font).Get()).Get());
  CY size{};
  BOOL bold = FALSE;
  ole->get_Size(&size);
  ole->get_Bold(&bold);
  EXPECT_EQ(120000, size.int64);
  EXPECT_TRUE(bold);

  font.SetStyle({fsItalic});
  BOOL italic = FALSE;
  ole->get_Bold(&bold);
  ole->get_Italic(&italic);
  EXPECT_FALSE(bold);
  EXPECT_TRUE(italic);
  size.int64 = 140000;
  ole->put_Size(size);
  ole->put_Name(WideString(L"Courier New").c_bstr());
  EXPECT_EQ(14, font.GetSize());
  EXPECT_EQ(FaceOf(ole.Get()), font.GetName());
  EXPECT_EQ(TFontStyles{fsItalic}, font.GetStyle());
}

TEST_F(OleGraphics, AFontBoundToAnOleFontTakesItOverAndLetsItGoWhenItDies)
{
  FONTDESC description{sizeof(FONTDESC), const_cast<LPOLESTR>(L"Courier New"), {}, FW_BOLD, 0,
                       TRUE, FALSE, FALSE};
  description.cySize.int64 = 90000;
  ComPtr<IFontDisp> ole;
  ASSERT_EQ(S_OK, OleCreateFontIndirect(&description, IID_PPV_ARGS(&ole)));
  const ULONG unbound = References(ole.Get());
  {
    TFont font;
    font.SetColor(clRed);
    TChanges changes;
    font.OnChange = Bind<&TChanges::Changed>(&changes);
    SetOleFont(&font, ole.Get());
    EXPECT_EQ(1, changes.Count);
    EXPECT_EQ(FaceOf(AsFont(ole.Get()).Get()), font.GetName());
    EXPECT_EQ(9, font.GetSize());
    EXPECT_EQ((TFontStyles{fsBold, fsItalic}), font.GetStyle());
    // What the OLE font does not have stays the font's own.
    EXPECT_EQ(clRed, font.GetColor());
    EXPECT_EQ(ole.Get(), GetOleFont(&font).Get());
    EXPECT_GT(References(ole.Get()), unbound);
    font.SetStyle({});
    BOOL bold = TRUE;
    AsFont(ole.Get())->get_Bold(&bold);
    EXPECT_FALSE(bold);
    font.OnChange = {};
  }
  // The font's binding held the OLE font and listened to it; both are let go with the font.
  EXPECT_EQ(unbound, References(ole.Get()));
  BOOL italic = FALSE;
  EXPECT_EQ(S_OK, AsFont(ole.Get())->put_Italic(italic));
}

TEST_F(OleGraphics, APictureMakesAnOlePictureOfACopyAndANewOneAfterAChange)
{
  TPicture picture;
  const ComPtr<IPictureDisp> none = GetOlePicture(&picture);
  ComPtr<IPicture> view;
  ASSERT_EQ(S_OK, none.As(&view));
  SHORT type = -1;
  view->get_Type(&type);
  EXPECT_EQ(PICTYPE_NONE, type);

  TBitmap bitmap;
  bitmap.SetSize(5, 4);
  picture.SetGraphic(&bitmap);
  const ComPtr<IPictureDisp> first = GetOlePicture(&picture);
  EXPECT_TRUE(HasOlePicture(&picture));
  EXPECT_NE(none.Get(), first.Get());
  EXPECT_EQ(first.Get(), GetOlePicture(&picture).Get());
  ASSERT_EQ(S_OK, first.As(&view));
  OLE_HANDLE handle = 0;
  view->get_Type(&type);
  view->get_Handle(&handle);
  EXPECT_EQ(PICTYPE_BITMAP, type);
  const auto copy = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
  EXPECT_NE(picture.GetBitmap()->GetHandle(), copy);
  BITMAP info{};
  GetObjectW(copy, sizeof info, &info);
  EXPECT_EQ(5, info.bmWidth);
  EXPECT_EQ(4, info.bmHeight);

  picture.SetGraphic(nullptr);
  EXPECT_NE(first.Get(), GetOlePicture(&picture).Get());
}

TEST_F(OleGraphics, APictureBoundToAnOlePictureTakesACopyOfItsImage)
{
  PICTDESC description{sizeof(PICTDESC), PICTYPE_BITMAP, {}};
  const HDC screen = GetDC(nullptr);
  description.bmp.hbitmap = CreateCompatibleBitmap(screen, 6, 2);
  ReleaseDC(nullptr, screen);
  ComPtr<IPictureDisp> ole;
  ASSERT_EQ(S_OK, OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE,
                                     reinterpret_cast<void**>(ole.GetAddressOf())));

  TPicture picture;
  EXPECT_FALSE(HasOlePicture(&picture));
  SetOlePicture(&picture, ole.Get());
  EXPECT_TRUE(HasOlePicture(&picture));
  EXPECT_EQ(6, picture.GetWidth());
  EXPECT_EQ(2, picture.GetHeight());
  EXPECT_NE(description.bmp.hbitmap, picture.GetBitmap()->GetHandle());
  // Taking the image over is the binding's own change: the OLE picture still shows the picture.
  EXPECT_EQ(ole.Get(), GetOlePicture(&picture).Get());

  ComPtr<IDispatch> notAPicture;
  FONTDESC font{sizeof(FONTDESC), const_cast<LPOLESTR>(L"Arial"), {}, FW_NORMAL, 0, 0, 0, 0};
  ASSERT_EQ(S_OK, OleCreateFontIndirect(&font, IID_PPV_ARGS(&notAPicture)));
  EXPECT_THROW(SetOlePicture(&picture, reinterpret_cast<IPictureDisp*>(notAPicture.Get())),
               EInvalidCast);
}

}  // namespace
