// The host's automation services against the scripted control and its type library: font and
// picture properties bound both ways, enumerated properties read from the type information, method
// calls by descriptor, display strings and predefined values, and help contexts. What the type
// information lends is counted on the control and must all come back.
#include "tests/control_host/host/HostFixture.h"

#include <olectl.h>

#include <functional>
#include <utility>

#include "platform/Lists.h"
#include "platform/OleGraphics.h"

namespace control_host_test {
namespace {

using Microsoft::WRL::ComPtr;
using ::testing::ElementsAre;

// The scripted control's members (ScriptedControl.idl).
enum : DISPID {
  idSize = 1,     // SizeEnum, get and put
  idShape = 2,    // ShapeEnum, put only
  idMode = 3,     // ModeEnum, put by reference
  idLevel = 4,    // LevelEnum, a variable
  idCount = 5,    // long
  idPicture = 6,  // IPictureDisp
  idPicture2 = 7, // a second picture property of the record (not in the type library)
  idMix = 10,
};

// Other interfaces of the type library the control may describe itself by.
const IID IID_IScriptedDerived = {
  0x5B8E3F78, 0x2C4A, 0x4B9E, {0x9D, 0x61, 0x7F, 0x0A, 0x3C, 0x2E, 0x1B, 0x45}};
const IID IID_IScriptedRaw = {
  0x5B8E3F79, 0x2C4A, 0x4B9E, {0x9D, 0x61, 0x7F, 0x0A, 0x3C, 0x2E, 0x1B, 0x45}};

// The record's font and picture properties, which AutomationTest installs into TestControlData
// before it makes its host.
const DISPID FontIds[] = {DISPID_FONT};
const DISPID PictureIds[] = {idPicture, idPicture2};

// No AddRef is taken here, and the raw VARIANT is never cleared; it only borrows the pointer so
// the TVariant constructor can receive it.
TVariant DispatchVariant(IDispatch* object)
{
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  return TVariant(value);
}

ComPtr<IFont> NewOleFont(const wchar_t* name, LONGLONG points, bool bold)
{
  FONTDESC description{sizeof(FONTDESC), const_cast<LPOLESTR>(name), {}, 0, 0, FALSE, FALSE, FALSE};
  // cySize is a CY, a fixed-point number with four decimal places, so 12 points is stored as
  // 120000.
  description.cySize.int64 = points * 10000;
  description.sWeight = bold ? FW_BOLD : FW_NORMAL;
  ComPtr<IFont> font;
  // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only be used in functions
  // that return void; on failure the returned pointer is null.
  EXPECT_EQ(S_OK, OleCreateFontIndirect(&description, IID_PPV_ARGS(&font)));
  return font;
}

ComPtr<IPictureDisp> NewOlePicture(int width, int height)
{
  PICTDESC description{sizeof(PICTDESC), PICTYPE_BITMAP, {}};
  const HDC screen = ::GetDC(nullptr);
  // The bitmap is created compatible with the screen, so it has the screen's colour format.
  description.bmp.hbitmap = CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(nullptr, screen);
  ComPtr<IPictureDisp> picture;
  // TRUE gives the picture ownership of the bitmap, which it deletes when released, so nothing
  // here frees the bitmap.
  EXPECT_EQ(S_OK, OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE,
                                     reinterpret_cast<void**>(picture.GetAddressOf())));
  return picture;
}

// The width and height of the bitmap an OLE picture holds.
std::pair<LONG, LONG> PictureSize(IDispatch* picture)
{
  ComPtr<IPicture> view;
  OLE_HANDLE handle = 0;
  BITMAP bitmap{};
  // A null picture, a missing IPicture or a failed get_Handle each leave the BITMAP zeroed, and
  // the result is then (0, 0).
  if (picture && SUCCEEDED(picture->QueryInterface(IID_PPV_ARGS(&view))) &&
      SUCCEEDED(view->get_Handle(&handle)))
    GetObjectW(reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle)), sizeof bitmap, &bitmap);
  return {bitmap.bmWidth, bitmap.bmHeight};
}

class AutomationTest : public HostTest {
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    // The record is changed before the host is made, so the host sees these property lists from
    // the start.
    TestControlData.FontPropCount = 1;
    TestControlData.FontPropIds = FontIds;
    TestControlData.PicturePropCount = 2;
    TestControlData.PicturePropIds = PictureIds;
    Host = NewHost();
  }

  // Writes the control made with its put or putref, in order.
  std::vector<DISPID> Writes() const
  {
    std::vector<DISPID> writes;
    for (const TInvokeCall& call : Control().Record.Invokes)
      if (call.Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) writes.push_back(call.Id);
    return writes;
  }
  // The interface the control holds in a property.
  IDispatch* Held(DISPID id) { return Control().Script.Properties[id].Get().pdispVal; }

  void ExpectNothingHandedOut()
  {
    // Called at the end of the tests that read type information, including those that fail part
    // way through, to check that every borrowed piece was given back.
    const THandedOut& out = Control().HandedOut();
    EXPECT_EQ(0, out.TypeInfos);
    EXPECT_EQ(0, out.TypeAttrs);
    EXPECT_EQ(0, out.FuncDescs);
    EXPECT_EQ(0, out.VarDescs);
  }

  TTestHost* Host = nullptr;
};

// Fonts -------------------------------------------------------------------------------------------

TEST_F(AutomationTest, AReadFontFollowsTheControlsFontAndChangesIt)
{
  // A 12-point bold Arial font, which is read back below as size 12 with the style {fsBold}.
  const ComPtr<IFont> controlFont = NewOleFont(L"Arial", 12, true);
  ComPtr<IDispatch> dispatch;
  controlFont.As(&dispatch);
  // The host makes its first read of this property on its first GetTFontProp call.
  Control().Script.Properties[DISPID_FONT] = DispatchVariant(dispatch.Get());

  // The result is a host TFont tied to this IFont, not a snapshot: the lines below change one side
  // and read the other.
  TFont* font = Host->GetTFontProp(DISPID_FONT);
  ASSERT_NE(nullptr, font);
  WideString face;
  controlFont->get_Name(face.Out());
  EXPECT_EQ(face.ToAnsi(), font->GetName());
  EXPECT_EQ(12, font->GetSize());
  EXPECT_EQ(TFontStyles{fsBold}, font->GetStyle());

  // An italic set on the control's font shows in the TFont's style straight away, with bold kept.
  controlFont->put_Italic(TRUE);
  EXPECT_EQ((TFontStyles{fsBold, fsItalic}), font->GetStyle());
  // SetStyle replaces the whole set, so on the control's font bold goes off as underline comes on.
  font->SetStyle({fsUnderline});
  BOOL underline = FALSE, bold = TRUE;
  controlFont->get_Underline(&underline);
  controlFont->get_Bold(&bold);
  EXPECT_TRUE(underline);
  EXPECT_FALSE(bold);

  // Bound once: the next read asks the control nothing, and a write only changes the bound font.
  EXPECT_EQ(font, Host->GetTFontProp(DISPID_FONT));
  TFont other;
  other.SetStyle({fsStrikeOut});
  // Setting from another TFont copies that font's style into the font already bound, so
  // strikethrough appears on the control's font and no put is sent.
  Host->SetTFontProp(DISPID_FONT, &other);
  BOOL strikethrough = FALSE;
  controlFont->get_Strikethrough(&strikethrough);
  EXPECT_TRUE(strikethrough);
  // The single Invoke is the get made by the first read; the repeated read and the write added
  // none.
  EXPECT_EQ(1u, Control().Record.Invokes.size());
  EXPECT_THAT(Writes(), ElementsAre());
}

TEST_F(AutomationTest, AWrittenFontGivesTheControlAnOleFontThatFollowsTheHost)
{
  TFont value;
  value.SetName("Tahoma");
  value.SetStyle({fsItalic});
  // No font is bound yet, so this write sends a new OLE font made from value, by putref.
  Host->SetTFontProp(DISPID_FONT, &value);
  ASSERT_THAT(Writes(), ElementsAre(DISPID_FONT));
  EXPECT_EQ(DISPATCH_PROPERTYPUTREF, Control().Record.Invokes.back().Flags);

  ComPtr<IFont> written;
  ASSERT_EQ(S_OK, Held(DISPID_FONT)->QueryInterface(IID_PPV_ARGS(&written)));
  BOOL italic = FALSE;
  written->get_Italic(&italic);
  EXPECT_TRUE(italic);
  // Later changes to the host's font still reach the OLE font the control was given, so the host
  // keeps that font bound after the write.
  Host->GetTFontProp(DISPID_FONT)->SetStyle({fsStrikeOut});
  BOOL strikethrough = FALSE;
  written->get_Strikethrough(&strikethrough);
  EXPECT_TRUE(strikethrough);
  // Nor does an unknown DISPID write anything.
  Host->SetTFontProp(idCount, &value);
  EXPECT_EQ(nullptr, Host->GetTFontProp(idCount));
  EXPECT_THAT(Writes(), ElementsAre(DISPID_FONT));
}

TEST_F(AutomationTest, AControlWithoutAFontOrPictureLeavesTheObjectsUnboundAndNotANonFontRaises)
{
  // An empty property: the host still returns a TFont, but with no adapter behind it, and the
  // picture read gets no OLE picture.
  Control().Script.Properties[DISPID_FONT] = TVariant();
  Control().Script.Properties[idPicture] = TVariant();
  TFont* font = Host->GetTFontProp(DISPID_FONT);
  ASSERT_NE(nullptr, font);
  EXPECT_EQ(nullptr, font->GetAdapter());
  EXPECT_FALSE(HasOlePicture(Host->GetTPictureProp(idPicture)));

  // A picture is an IDispatch but not an IFont, and reading it as the font raises EInvalidCast
  // instead of returning an unbound font.
  Control().Script.Properties[DISPID_FONT] = DispatchVariant(NewOlePicture(2, 2).Get());
  EXPECT_THROW(Host->GetTFontProp(DISPID_FONT), EInvalidCast);
}

// Pictures ----------------------------------------------------------------------------------------

TEST_F(AutomationTest, AReadPictureTakesTheControlsImageWithoutWritingItBack)
{
  // A 4 by 3 bitmap picture; the host's TPicture reports those sizes.
  Control().Script.Properties[idPicture] = DispatchVariant(NewOlePicture(4, 3).Get());
  TPicture* picture = Host->GetTPictureProp(idPicture);
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(4, picture->GetWidth());
  EXPECT_EQ(3, picture->GetHeight());
  EXPECT_TRUE(HasOlePicture(picture));
  EXPECT_THAT(Writes(), ElementsAre());
  // idCount is not one of the record's picture properties.
  EXPECT_EQ(nullptr, Host->GetTPictureProp(idCount));
}

TEST_F(AutomationTest, AWrittenPictureIsSentAndLaterChangesWriteTheMatchingPropertyOnly)
{
  TPicture value;
  value.GetBitmap()->SetSize(5, 2);
  // The host's 5 by 2 picture reaches the control by putref, as an OLE picture of the same size.
  Host->SetTPictureProp(idPicture, &value);
  ASSERT_THAT(Writes(), ElementsAre(idPicture));
  EXPECT_EQ(DISPATCH_PROPERTYPUTREF, Control().Record.Invokes.back().Flags);
  EXPECT_EQ((std::pair<LONG, LONG>(5, 2)), PictureSize(Held(idPicture)));

  // The bound picture changes: its own property is written again, the other one is not.
  TBitmap bitmap;
  bitmap.SetSize(7, 1);
  // Replacing the graphic of the bound picture writes idPicture again, this time with the 7 by 1
  // bitmap.
  Host->GetTPictureProp(idPicture)->SetGraphic(&bitmap);
  EXPECT_THAT(Writes(), ElementsAre(idPicture, idPicture));
  EXPECT_EQ((std::pair<LONG, LONG>(7, 1)), PictureSize(Held(idPicture)));
  // So does a change of its bitmap in place.
  Host->GetTPictureProp(idPicture)->GetBitmap()->SetSize(3, 2);
  // Resizing makes the third write, and the control then holds a 3 by 2 bitmap.
  EXPECT_THAT(Writes(), ElementsAre(idPicture, idPicture, idPicture));
  EXPECT_EQ((std::pair<LONG, LONG>(3, 2)), PictureSize(Held(idPicture)));
  // A picture not bound yet writes nothing when it changes.
  Control().Script.Properties[idPicture2] = TVariant();
  Host->GetTPictureProp(idPicture2)->SetGraphic(&bitmap);
  EXPECT_THAT(Writes(), ElementsAre(idPicture, idPicture, idPicture));
}

TEST_F(AutomationTest, APictureWriteDoesNotReEnterItselfAndAFailedOneStillEnds)
{
  TPicture value;
  value.GetBitmap()->SetSize(3, 3);
  TPicture other;
  other.GetBitmap()->SetSize(9, 9);
  // While the control takes the picture, the host's picture changes and another write arrives.
  Control().Script.Hooks.push_back({"IDispatch::Invoke(6, putref)", [&] {
                                      TBitmap bitmap;
                                      bitmap.SetSize(4, 4);
                                      Host->GetTPictureProp(idPicture)->SetGraphic(&bitmap);
                                      Host->SetTPictureProp(idPicture, &other);
                                    }});
  Host->SetTPictureProp(idPicture, &value);
  // Neither the graphic change nor the nested SetTPictureProp added a write while the outer write
  // was running.
  EXPECT_THAT(Writes(), ElementsAre(idPicture));

  // The next putref of idPicture fails with DISP_E_MEMBERNOTFOUND, and the host raises it as
  // EOleSysError.
  Control().Script.InvokeFailures[idPicture].Result = DISP_E_MEMBERNOTFOUND;
  EXPECT_THROW(Host->SetTPictureProp(idPicture, &other), EOleSysError);
  Control().Script.InvokeFailures.clear();
  // This write reaches the control, which shows that the failed write did not leave the host
  // marked as still writing.
  Host->SetTPictureProp(idPicture, &other);
  EXPECT_EQ((std::pair<LONG, LONG>(9, 9)), PictureSize(Held(idPicture)));
}

TEST_F(HostTest, AnUnavailableHostReadsUnboundObjectsAndWritesNothing)
{
  // Static, because TestControlData still points at this array after the test body returns, while
  // TearDown tears the host down.
  static const DISPID fontIds[] = {DISPID_FONT};
  TestControlData.FontPropCount = 1;
  TestControlData.FontPropIds = fontIds;
  // Creation fails with class-not-registered, which leaves the host unavailable.
  Factory->CreateResult = REGDB_E_CLASSNOTREG;
  TTestHost* host = NewHost();
  ASSERT_TRUE(host->Unavailable());
  TFont font;
  // Calls still return normally: the write sends nothing, the read gives a font with no adapter,
  // and no enumeration descriptors are built.
  host->SetTFontProp(DISPID_FONT, &font);
  EXPECT_EQ(nullptr, host->GetTFontProp(DISPID_FONT)->GetAdapter());
  EXPECT_EQ(nullptr, host->GetEnumPropDesc(1));
  EXPECT_EQ(nullptr, TestControlData.EnumDescs);
}

// Component messages ------------------------------------------------------------------------------

TEST_F(AutomationTest, TheHostsOwnColourFontAndStateChangesAreNotWrittenToTheControl)
{
  // The window is created first, so the snapshot of calls below already holds those made during
  // creation.
  Host->CreateWnd();
  const std::vector<std::string> calls = Control().Record.Calls;
  Host->SetColor(clRed);
  Host->GetFont()->SetStyle({fsBold});
  Host->SetEnabled(false);
  // Each component message is sent to the host with wParam 1, and none of them reaches the
  // control.
  for (UINT message : {CM_UIACTIVATE, CM_UIDEACTIVATE, CM_DOCWINDOWACTIVATE, CM_DIALOGKEY})
    Host->Perform(message, 1, 0);
  EXPECT_EQ(clRed, Host->GetColor());
  EXPECT_EQ(calls, Control().Record.Calls);
}

// Enumerated properties ---------------------------------------------------------------------------

TEST_F(AutomationTest, EnumeratedPropertiesComeFromTheTypeLibraryWithTheirUnderscoresTrimmed)
{
  TEnumPropDesc* size = Host->GetEnumPropDesc(idSize);
  ASSERT_NE(nullptr, size);
  std::vector<AnsiString> strings;
  size->GetStrings([&](const AnsiString& text) { strings.push_back(text); });
  // Each entry is the value, then " - ", then the constant's name, in type library order; the -1
  // entry keeps "_" as its name.
  EXPECT_THAT(strings, ElementsAre("1 - Small", "2 - Medium", "3 - Large", "-1 - _"));
  EXPECT_EQ("3 - Large", size->ValueToString(3));
  // A value that has no constant comes back as the bare number.
  EXPECT_EQ("99", size->ValueToString(99));

  // A put-only property, a put by reference and a variable are found; a plain long and the font
  // are not enumerations.
  for (DISPID id : {idShape, idMode, idLevel}) EXPECT_NE(nullptr, Host->GetEnumPropDesc(id)) << id;
  // 99 is not a member at all.
  for (DISPID id : {DISPID(idCount), DISPID(DISPID_FONT), DISPID(99)}) EXPECT_EQ(nullptr, Host->GetEnumPropDesc(id)) << id;
  EXPECT_EQ(2u, Host->GetEnumPropDesc(idLevel)->Values().size());
  EXPECT_EQ(5, Host->GetEnumPropDesc(idLevel)->StringToValue("lvHigh"));
  // The walk did make type information objects, so the zero counts that follow mean each one was
  // released, not that none was made.
  EXPECT_GT(Control().HandedOut().TypeInfosMade, 0);
  ExpectNothingHandedOut();
}

TEST_F(AutomationTest, AnInterfacesBaseIsReadFirstAndIUnknownEndsTheWay)
{
  // The control now describes itself by a derived interface, and the two descriptors come out with
  // the base's property 30 first.
  Control().Script.TypeInfoGuid = IID_IScriptedDerived;
  ASSERT_NE(nullptr, Host->GetEnumPropDesc(31));
  ASSERT_EQ(2u, TestControlData.EnumDescs->size());
  EXPECT_EQ(30, TestControlData.EnumDescs->front()->GetPropId());
  // The descriptors are cached in the shared record, so they are dropped before another interface
  // is tried.
  Host->DestroyEnumPropDescs();
  // An interface whose chain ends right at IUnknown still yields its enumerated property 32.
  Control().Script.TypeInfoGuid = IID_IScriptedRaw;
  EXPECT_NE(nullptr, Host->GetEnumPropDesc(32));
  ExpectNothingHandedOut();
}

TEST_F(AutomationTest, StringToValueTakesACodeOrANameAndRaisesForAnythingElse)
{
  const TEnumPropDesc* size = Host->GetEnumPropDesc(idSize);
  ASSERT_NE(nullptr, size);
  const struct {
    const char* Text;
    int32_t Value;
  } accepted[] = {{"2 - Medium", 2}, {"Medium", 2}, {"medium", 2}, {"-1", -1},
                  {"_", -1},         {"3", 3},      {"LARGE", 3}};
  for (const auto& row : accepted) EXPECT_EQ(row.Value, size->StringToValue(row.Text)) << row.Text;

  const struct {
    const char* Text;
    const char* Message;
  } refused[] = {{"7", "'7' is not a valid property value"},
                 {"x", "'x' is not a valid property value"},
                 {"Medium ", "'Medium ' is not a valid property value"},
                 {"", "'' is not a valid property value"}};
  for (const auto& row : refused) {
    try {
      size->StringToValue(row.Text);
      ADD_FAILURE() << row.Text;
    } catch (const EOleError& error) {
      EXPECT_EQ(row.Message, error.Message);
    }
  }
  // A number that does not even parse is a conversion error.
  EXPECT_THROW(size->StringToValue("-"), EConvertError);
  EXPECT_THROW(size->StringToValue("99999999999"), EConvertError);
}

TEST_F(AutomationTest, DescriptorsAreSharedByInstancesAndFreedWithTheLast)
{
  TTestHost* second = NewHost();
  // Control() is the factory's most recent control, so taking it right after the second host is
  // made gives that host's control.
  TScriptedControl& secondControl = Control();
  // The first host builds the descriptors into the shared TestControlData.
  TEnumPropDesc* first = Host->GetEnumPropDesc(idSize);
  ASSERT_NE(nullptr, TestControlData.EnumDescs);
  EXPECT_EQ(first, second->GetEnumPropDesc(idSize));
  // The first host built them from its control's type information; the second never asked its own.
  for (const std::string& call : secondControl.Record.Calls)
    EXPECT_EQ(std::string::npos, call.find("GetTypeInfo")) << call;

  // Deleting one host leaves the descriptors for the other; deleting the last host frees them and
  // clears the pointer.
  delete Host;
  EXPECT_NE(nullptr, TestControlData.EnumDescs);
  EXPECT_EQ(first, second->GetEnumPropDesc(idSize));
  delete second;
  EXPECT_EQ(nullptr, TestControlData.EnumDescs);
}

TEST_F(AutomationTest, AFailedWalkLeavesNoDescriptorsAndReleasesWhatItHeld)
{
  // GetTypeInfo fails at the very start of the walk, and its HRESULT is carried in the
  // EOleSysError.
  Control().Script.TypeInfoResult = E_NOTIMPL;
  try {
    Host->GetEnumPropDesc(idSize);
    ADD_FAILURE();
  } catch (const EOleSysError& error) {
    EXPECT_EQ(E_NOTIMPL, error.ErrorCode);
  }
  EXPECT_EQ(nullptr, TestControlData.EnumDescs);

  // Half-way: the constants' names cannot be read.
  Control().Script.TypeInfoResult = S_OK;
  Control().HandedOut().DocumentationResult = TYPE_E_ELEMENTNOTFOUND;
  EXPECT_THROW(Host->GetEnumPropDesc(idSize), EOleSysError);
  EXPECT_EQ(nullptr, TestControlData.EnumDescs);
  // The failure came after type information objects were made, so more than one was made and yet
  // all were given back.
  EXPECT_GT(Control().HandedOut().TypeInfosMade, 1);
  ExpectNothingHandedOut();

  Control().HandedOut().DocumentationResult = S_OK;
  // With names readable again the same call succeeds, so neither failure left a half-built list in
  // the way.
  EXPECT_NE(nullptr, Host->GetEnumPropDesc(idSize));
}

// Methods -----------------------------------------------------------------------------------------

// Every result variable a method may fill.
struct TResults {
  int16_t Short = 0;
  int32_t Long = 0;
  float Single = 0;
  double Double = 0;
  CY Currency{};
  AnsiString Text;
  // Filled as a whole VARIANT; the loop first puts a string in it, so a replacement can be seen.
  OleVariant Variant;
};

// Gives a TVariant an exact VARTYPE such as VT_I2 or VT_DATE; the rows pass only value types, so
// clearing the raw VARIANT afterwards frees nothing the result depends on.
TVariant Typed(VARTYPE type, const std::function<void(VARIANT&)>& set)
{
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  set(value);
  TVariant result(value);
  VariantClear(&value);
  return result;
}

TEST_F(AutomationTest, InvokeMethodStoresEachResultTypeInItsVariable)
{
  TVariant returned;
  // The member copies returned into the result slot only when the host passes one, so each row
  // decides what comes back.
  Control().Script.Methods[idMix] = [&](WORD, DISPPARAMS&, VARIANT* result) {
    return result ? returned.CopyTo(result) : S_OK;
  };
  CY currency;
  currency.int64 = 123456789;
  // Each row gives the declared result type, what the control returns, the TResults member that
  // receives it, and the check to run on it.
  const struct {
    uint8_t Type;
    TVariant Returned;
    std::function<TDispArg(TResults&)> Place;
    std::function<void(const TResults&)> Check;
  } rows[] = {
    {VT_I2, Typed(VT_I2, [](VARIANT& v) { v.iVal = -5; }), [](TResults& r) { return &r.Short; },
     [](const TResults& r) { EXPECT_EQ(-5, r.Short); }},
    {VT_BOOL, TVariant(true), [](TResults& r) { return &r.Short; },
     [](const TResults& r) { EXPECT_EQ(VARIANT_TRUE, r.Short); }},
    {VT_I4, TVariant(70000), [](TResults& r) { return &r.Long; },
     [](const TResults& r) { EXPECT_EQ(70000, r.Long); }},
    {VT_R4, Typed(VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }), [](TResults& r) { return &r.Single; },
     [](const TResults& r) { EXPECT_EQ(1.5f, r.Single); }},
    {VT_R8, TVariant(2.25), [](TResults& r) { return &r.Double; },
     [](const TResults& r) { EXPECT_EQ(2.25, r.Double); }},
    {VT_CY, Typed(VT_CY, [&](VARIANT& v) { v.cyVal = currency; }),
     [](TResults& r) { return &r.Currency; },
     [](const TResults& r) { EXPECT_EQ(123456789, r.Currency.int64); }},
    {VT_DATE, Typed(VT_DATE, [](VARIANT& v) { v.date = 45000.5; }),
     [](TResults& r) { return &r.Double; }, [](const TResults& r) { EXPECT_EQ(45000.5, r.Double); }},
    {VT_BSTR, TVariant(L"h\u00e9llo"), [](TResults& r) { return &r.Text; },
     [](const TResults& r) { EXPECT_EQ("h\xe9llo", r.Text); }},
    {VT_VARIANT, TVariant(L"whole"), [](TResults& r) { return static_cast<VARIANT*>(&r.Variant); },
     [](const TResults& r) {
       // For a VT_VARIANT result the whole VARIANT is stored, replacing the "previous" string.
       EXPECT_EQ(VT_BSTR, r.Variant.vt);
       EXPECT_STREQ(L"whole", r.Variant.bstrVal);
     }},
    // Nothing is stored for these, whatever the control returns.
    {VT_EMPTY, TVariant(5), [](TResults& r) { return &r.Long; },
     [](const TResults& r) { EXPECT_EQ(-1, r.Long); }},
    {VT_ERROR, TVariant(5), [](TResults& r) { return &r.Long; },
     [](const TResults& r) { EXPECT_EQ(-1, r.Long); }},
    {VT_DISPATCH, TVariant(5), [](TResults&) { return TDispArg(); },
     [](const TResults& r) { EXPECT_EQ(-1, r.Long); }},
    // A value of another type is converted, never taken bit for bit.
    {VT_I2, TVariant(7), [](TResults& r) { return &r.Short; },
     [](const TResults& r) { EXPECT_EQ(7, r.Short); }},
    {VT_R8, TVariant(3), [](TResults& r) { return &r.Double; },
     [](const TResults& r) { EXPECT_EQ(3.0, r.Double); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Type);
    returned = row.Returned;
    TResults results;
    // -1 marks Long as untouched, for the rows that expect nothing to be stored.
    results.Long = -1;
    results.Variant = OleVariant(TVariant(L"previous").Get());
    // A method with no arguments and the row's result type.
    const TMethodDesc method{idMix, row.Type, {DISPATCH_METHOD, 0, 0, {}, {}}};
    Host->InvokeMethod(method, {}, row.Place(results));
    row.Check(results);
    // Every row is sent as DISPATCH_METHOD, whatever its result type.
    EXPECT_EQ(DISPATCH_METHOD, Control().Record.Invokes.back().Flags);
  }
}

TEST_F(AutomationTest, InvokeMethodPassesEveryArgumentKindInDeclaredOrder)
{
  // Nineteen declared arguments: plain types, AnsiString as a kind of its own, two interfaces and
  // a variant, then five passed by reference.
  const TMethodDesc method{
    idMix,
    VT_EMPTY,
    {DISPATCH_METHOD,
     19,
     0,
     {VT_I2, VT_BOOL, VT_UI1, VT_I4, VT_ERROR, VT_R4, VT_R8, VT_DATE, VT_CY, VT_BSTR,
      DispArgAnsiString, VT_DISPATCH, VT_UNKNOWN, VT_VARIANT, VT_I4 | DispArgByRef,
      VT_BSTR | DispArgByRef, DispArgAnsiString | DispArgByRef, VT_VARIANT | DispArgByRef,
      VT_R8 | DispArgByRef},
     {}}};
  // The member writes through every reference it is given.
  Control().Script.Methods[idMix] = [](WORD, DISPPARAMS& params, VARIANT*) {
    // Here args[0] is real, args[1] is variantOut, args[2] is ansiOut, args[3] is wideOut and
    // args[4] is number.
    VARIANTARG* args = params.rgvarg;  // last declared first
    *args[0].pdblVal = 0.5;
    VariantClear(args[1].pvarVal);
    args[1].pvarVal->vt = VT_I4;
    args[1].pvarVal->lVal = 77;
    SysFreeString(*args[2].pbstrVal);
    *args[2].pbstrVal = SysAllocString(L"narrow out");
    SysFreeString(*args[3].pbstrVal);
    *args[3].pbstrVal = SysAllocString(L"wide out");
    *args[4].plVal += 1;
    return S_OK;
  };
  CY currency;
  currency.int64 = 25000;
  const WideString wide(L"wide");
  const OleVariant variant(TVariant(9).Get());
  IDispatch* dispatch = Host;
  // The host itself supplies both interfaces; IUnknown is reached through IOleClientSite so that
  // one particular base is used.
  IUnknown* unknown = static_cast<IOleClientSite*>(Host);
  // 41 goes in and the member adds one, so 42 should come back.
  int32_t number = 41;
  WideString wideOut(L"wide in");
  AnsiString ansiOut = "narrow in";
  OleVariant variantOut;
  double real = 0;
  // The values are matched to the declared types in order; long(E_FAIL) fills the VT_ERROR slot.
  Host->InvokeMethod(method,
                     {int16_t(-2), true, uint8_t(200), 70000, long(E_FAIL), 1.5f, 2.5, 3.5,
                      currency, wide, "ansi", dispatch, unknown, variant, &number, &wideOut,
                      &ansiOut, static_cast<VARIANT*>(&variantOut), &real});

  const TInvokeCall& call = Control().Record.Invokes.back();
  EXPECT_EQ(idMix, call.Id);
  EXPECT_EQ(19u, call.ArgumentCount);
  EXPECT_TRUE(call.Named.empty());
  std::vector<VARTYPE> types;
  // Reversing the recorded arguments puts them back in declared order.
  for (auto arg = call.Arguments.rbegin(); arg != call.Arguments.rend(); ++arg)
    types.push_back(arg->Type);
  // Both AnsiString kinds go out as VT_BSTR, and the by-value variant goes as its contents, VT_I4
  // for 9.
  EXPECT_THAT(types, ElementsAre(VT_I2, VT_BOOL, VT_UI1, VT_I4, VT_ERROR, VT_R4, VT_R8, VT_DATE,
                                 VT_CY, VT_BSTR, VT_BSTR, VT_DISPATCH, VT_UNKNOWN, VT_I4,
                                 VT_I4 | VT_BYREF, VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF,
                                 VT_VARIANT | VT_BYREF, VT_R8 | VT_BYREF));
  const auto& args = call.Arguments;  // last declared first
  // args[18] is the first declared argument; the indices count down from it, so the VT_I4 70000 is
  // args[15] and the currency value is args[10].
  EXPECT_EQ(-2, args[18].Value.Get().iVal);
  EXPECT_EQ(VARIANT_TRUE, args[17].Value.Get().boolVal);
  EXPECT_EQ(200, args[16].Value.Get().bVal);
  EXPECT_EQ(E_FAIL, args[14].Value.Get().scode);
  EXPECT_EQ(25000, args[10].Value.Get().cyVal.int64);
  EXPECT_EQ(L"wide", args[9].Value.Text());
  EXPECT_EQ(L"ansi", args[8].Value.Text());
  EXPECT_EQ(dispatch, args[7].Interface);
  EXPECT_EQ(unknown, args[6].Interface);
  EXPECT_EQ(9, args[5].Value.Get().lVal);
  // What the member left in the references reached the caller's variables.
  EXPECT_EQ(42, number);
  EXPECT_EQ(L"wide out", wideOut);
  EXPECT_EQ("narrow out", ansiOut);
  EXPECT_EQ(77, variantOut.lVal);
  EXPECT_EQ(0.5, real);
}

TEST_F(AutomationTest, NamedArgumentsAndAPutsValueAreNamed)
{
  // An empty member, because the call only needs to be recorded.
  Control().Script.Methods[idMix] = {};
  const TMethodDesc named{idMix, VT_EMPTY, {DISPATCH_METHOD, 3, 2, {VT_I4, VT_I4, VT_I4}, {71, 72}}};
  Host->InvokeMethod(named, {1, 2, 3});
  const TInvokeCall* call = &Control().Record.Invokes.back();
  // The named DISPIDs are listed in reverse, like rgvarg, so 72 comes before 71, and Arguments[0]
  // is the last value, 3.
  EXPECT_THAT(call->Named, ElementsAre(72, 71));
  EXPECT_EQ(3, call->Arguments[0].Value.Get().lVal);

  const TMethodDesc put{idMix, VT_EMPTY, {DISPATCH_PROPERTYPUT, 2, 1, {VT_I4, VT_I4}, {71}}};
  Host->InvokeMethod(put, {10, 20});
  call = &Control().Record.Invokes.back();
  EXPECT_EQ(DISPATCH_PROPERTYPUT, call->Flags);
  // For a put, DISPID_PROPERTYPUT names the value being put, which is the last argument (20), and
  // it comes first, before the declared name 71.
  EXPECT_THAT(call->Named, ElementsAre(DISPID_PROPERTYPUT, 71));
  EXPECT_EQ(20, call->Arguments[0].Value.Get().lVal);
}

TEST_F(AutomationTest, ArgumentsOrAResultThatDoNotMatchTheDescriptorAreRefusedBeforeTheCall)
{
  const TMethodDesc method{idMix, VT_I4, {DISPATCH_METHOD, 1, 0, {VT_I4}, {}}};
  int32_t number = 0;
  double real = 0;
  // The three calls pass a double for a VT_I4 argument, then leave the argument out, then give a
  // double variable for a VT_I4 result.
  EXPECT_THROW(Host->InvokeMethod(method, {2.5}, &number), EOleError);
  EXPECT_THROW(Host->InvokeMethod(method, {}, &number), EOleError);
  EXPECT_THROW(Host->InvokeMethod(method, {1}, &real), EOleError);
  // A put's value needs a name of its own, so one declared name plus DISPID_PROPERTYPUT makes two
  // names for one argument.
  const TMethodDesc tooManyNames{idMix, VT_EMPTY, {DISPATCH_PROPERTYPUT, 1, 1, {VT_I4}, {71}}};
  EXPECT_THROW(Host->InvokeMethod(tooManyNames, {1}), EOleError);
  // Flags of 0 give no dispatch kind.
  const TMethodDesc noKind{idMix, VT_EMPTY, {0, 0, 0, {}, {}}};
  EXPECT_THROW(Host->InvokeMethod(noKind), EOleError);
  // None of these calls reached the control.
  EXPECT_TRUE(Control().Record.Invokes.empty());
}

TEST_F(AutomationTest, AFailingMethodRaisesTheControlsOwnDescriptionOrItsStatus)
{
  TInvokeFailure failure;
  failure.Source = L"Scripted";
  failure.Description = L"The control refused";
  failure.HelpFile = L"scripted.hlp";
  failure.HelpContext = 12;
  failure.Code = E_ACCESSDENIED;
  // With these details filled in, the failure arrives as an EOleException carrying the
  // description, source, help context and code.
  Control().Script.InvokeFailures[idMix] = failure;
  const TMethodDesc method{idMix, VT_EMPTY, {DISPATCH_METHOD, 0, 0, {}, {}}};
  try {
    Host->InvokeMethod(method);
    ADD_FAILURE();
  } catch (const EOleException& error) {
    EXPECT_EQ("The control refused", error.Message);
    EXPECT_EQ("Scripted", error.Source);
    EXPECT_EQ(12, error.HelpContext);
    EXPECT_EQ(E_ACCESSDENIED, error.ErrorCode);
  }
  // The EOleException clause comes first, so a status-only failure reaching it counts as a failed
  // check.
  Control().Script.InvokeFailures[idMix].Result = DISP_E_MEMBERNOTFOUND;
  try {
    Host->InvokeMethod(method);
    ADD_FAILURE();
  } catch (const EOleException&) {
    ADD_FAILURE();
  } catch (const EOleSysError& error) {
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, error.ErrorCode);
  }
}

TEST_F(HostTest, AnUnavailableHostCallsNoMethodAndAnswersNothing)
{
  Factory->CreateResult = REGDB_E_CLASSNOTREG;
  TTestHost* host = NewHost();
  int32_t result = 5;
  // result keeps its 5, because nothing is written to it.
  host->InvokeMethod({idMix, VT_I4, {DISPATCH_METHOD, 0, 0, {}, {}}}, {}, &result);
  EXPECT_EQ(5, result);
  TStringList strings;
  // The stale entry is cleared even though no strings come back.
  strings.Add("stale");
  host->GetPropDisplayStrings(idSize, strings);
  EXPECT_EQ(0, strings.Count());
  EXPECT_EQ("", host->GetPropDisplayString(idSize));
  host->SetPropDisplayString(idSize, "Medium");
  EXPECT_FALSE(host->IsCustomProperty(idSize));
  EXPECT_FALSE(host->IsPropPageProperty(idSize));
  int32_t context = 1;
  AnsiString file = "stale";
  // When it answers false, both outputs are reset, to 0 and to empty.
  EXPECT_FALSE(host->GetHelpContext("", context, file));
  EXPECT_EQ(0, context);
  EXPECT_EQ("", file);
}

// Display strings ---------------------------------------------------------------------------------

class BrowsingTest : public HostTest {
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    // NextScript is what the factory gives the next control it makes, so it is set up before
    // NewHost.
    Factory->NextScript.Interfaces.PerPropertyBrowsing = true;
    TControlScript& script = Factory->NextScript;
    script.Properties[idSize] = TVariant(2);
    script.Properties[idCount] = TVariant(12);
    script.DisplayStrings[idSize] = L"Medium size";
    // The values' cookies are their positions in this list, 0 and 1.
    script.PredefinedValues[idSize] = {{L"Small", TVariant(1)}, {L"M\u00e9dium", TVariant(2)}};
    Host = NewHost();
  }

  TTestHost* Host = nullptr;
};

TEST_F(BrowsingTest, DisplayStringsAreTheControlsOwnElseThePropertysText)
{
  // idSize has a display string of its own; idCount has none, so its value 12 is shown as text.
  EXPECT_EQ("Medium size", Host->GetPropDisplayString(idSize));
  EXPECT_EQ("12", Host->GetPropDisplayString(idCount));
  // This follows whether the control supplied a display string for the property.
  EXPECT_TRUE(Host->IsCustomProperty(idSize));
  EXPECT_FALSE(Host->IsCustomProperty(idCount));

  TStringList strings;
  strings.Add("stale");
  Host->GetPropDisplayStrings(idSize, strings);
  ASSERT_EQ(2, strings.Count());
  EXPECT_EQ("Small", strings[0]);
  EXPECT_EQ("M\xe9" "dium", strings[1]);
  // Each string's object holds its cookie, here position 0 or 1.
  EXPECT_EQ(0, ObjectAsNumber(strings.GetObject(0)));
  EXPECT_EQ(1, ObjectAsNumber(strings.GetObject(1)));
  // idCount has no predefined values, so the list is emptied.
  Host->GetPropDisplayStrings(idCount, strings);
  EXPECT_EQ(0, strings.Count());
}

TEST_F(BrowsingTest, SettingADisplayStringWritesThePredefinedValueOrElseTheText)
{
  // The user's locale matches the accented capital with its small letter.
  Host->SetPropDisplayString(idSize, "M\xc9" "DIUM");
  // The matching entry is sent as the value GetPredefinedValue returns for cookie 1, the integer
  // 2, not as text.
  EXPECT_EQ(2, Control().Script.Properties[idSize].Get().lVal);
  EXPECT_EQ(VT_I4, Control().Script.Properties[idSize].Type());
  EXPECT_THAT(Control().Record.Calls,
              testing::Contains("IPerPropertyBrowsing::GetPredefinedValue(1)"));
  // The lower-case "small" matches the first entry, which has the value 1.
  Host->SetPropDisplayString(idSize, "small");
  EXPECT_EQ(1, Control().Script.Properties[idSize].Get().lVal);

  // Text that matches no entry is put as the string itself, by DISPATCH_PROPERTYPUT.
  Host->SetPropDisplayString(idSize, "Huge");
  EXPECT_EQ(L"Huge", Control().Script.Properties[idSize].Text());
  EXPECT_EQ(DISPATCH_PROPERTYPUT, Control().Record.Invokes.back().Flags);
}

TEST_F(BrowsingTest, APropertyHasAPageWhenTheControlNamesOne)
{
  // Any CLSID that is not null serves as the page here.
  const CLSID page = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
  const struct {
    HRESULT Result;
    CLSID Page;
    bool HasPage;
  } rows[] = {{S_OK, page, true},
              {S_FALSE, page, true},
              {S_OK, CLSID_NULL, false},
              {PERPROP_E_NOPAGEAVAILABLE, page, false}};
  // Both success codes count when the CLSID is not null; a null CLSID or PERPROP_E_NOPAGEAVAILABLE
  // means there is no page.
  for (const auto& row : rows) {
    Control().Script.PropertyPages[idSize] = {row.Result, row.Page};
    EXPECT_EQ(row.HasPage, Host->IsPropPageProperty(idSize)) << std::hex << row.Result;
  }
  // idCount has no page entry.
  EXPECT_FALSE(Host->IsPropPageProperty(idCount));
}

TEST_F(HostTest, WithoutPropertyBrowsingTheHelpersUseThePropertyItself)
{
  // Unlike BrowsingTest, this script does not turn PerPropertyBrowsing on.
  Factory->NextScript.Properties[idSize] = TVariant(3);
  TTestHost* host = NewHost();
  EXPECT_EQ("3", host->GetPropDisplayString(idSize));
  EXPECT_FALSE(host->IsCustomProperty(idSize));
  EXPECT_FALSE(host->IsPropPageProperty(idSize));
  // The text is written as it is: "Large" is not converted to 3.
  host->SetPropDisplayString(idSize, "Large");
  EXPECT_EQ(L"Large", Control().Script.Properties[idSize].Text());
}

// Help --------------------------------------------------------------------------------------------

TEST_F(AutomationTest, HelpContextsOfTheClassItsMembersAndItsEventHandlers)
{
  const struct {
    const char* Member;
    int32_t Context;
  } rows[] = {{"", 100},         {"Size", 201},      {"aboutbox", 211}, {"Integer", 301},
              {"OnInteger_", 301}, {"OnText", 303}, {"Mixed_", 302}};
  for (const auto& row : rows) {
    int32_t context = -1;
    AnsiString file;
    ASSERT_TRUE(Host->GetHelpContext(row.Member, context, file)) << row.Member;
    EXPECT_EQ(row.Context, context) << row.Member;
    // Every hit reports the type library's help file.
    EXPECT_EQ("scripted.hlp", file) << row.Member;
  }
  // Members of an interface that is neither default nor the event source are not looked at.
  for (const char* member : {"Extra", "OnExtra_", "Nothing", "On", "_"}) {
    int32_t context = -1;
    AnsiString file = "stale";
    EXPECT_FALSE(Host->GetHelpContext(member, context, file)) << member;
    // A miss clears both outputs.
    EXPECT_EQ(0, context);
    EXPECT_EQ("", file);
  }
  ExpectNothingHandedOut();
}

TEST_F(AutomationTest, HelpNeedsClassInformationAndReleasesItOnFailure)
{
  int32_t context = 0;
  AnsiString file;
  // The documentation read fails with E_OUTOFMEMORY, raised as EOleSysError, and every piece taken
  // up to that point is still given back.
  Control().HandedOut().DocumentationResult = E_OUTOFMEMORY;
  EXPECT_THROW(Host->GetHelpContext("OnInteger_", context, file), EOleSysError);
  ExpectNothingHandedOut();
  // Without class information offered, the host's query for it raises EInvalidCast.
  Control().Script.Interfaces.ProvideClassInfo = false;
  EXPECT_THROW(Host->GetHelpContext("Size", context, file), EInvalidCast);
}

}  // namespace
}  // namespace control_host_test
