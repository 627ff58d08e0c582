// The container site as the control sees it: the interfaces it answers (and calling through each),
// GetWindow by the interface it is reached through, ambient properties, coordinate transforms,
// the shared menu without a menu, and the control's property-change announcements.
#include "tests/control_host/host/HostFixture.h"

#include <olectl.h>

#include "platform/OleGraphics.h"

namespace control_host_test {
namespace {

using Microsoft::WRL::ComPtr;
using ::testing::ElementsAre;

class SiteTest : public HostTest {
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    Host = NewActiveHost();
    Host->SetBounds(20, 10, 100, 50);
    Site = Control().ClientSite();
  }

  template <class I>
  ComPtr<I> Ask(REFIID iid)
  {
    ComPtr<I> result;
    EXPECT_EQ(S_OK, Site->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf())));
    return result;
  }

  OleVariant Ambient(DISPID id, WORD flags = DISPATCH_PROPERTYGET, HRESULT* status = nullptr)
  {
    OleVariant result;
    DISPPARAMS none{};
    const HRESULT answer = Ask<IDispatch>(IID_IDispatch)->Invoke(id, IID_NULL, 0, flags, &none,
                                                                 &result, nullptr, nullptr);
    if (status) *status = answer;
    return result;
  }

  void RightPress()
  {
    SendMessageA(Form->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 20));
    SendMessageA(Form->GetHandle(), WM_RBUTTONUP, 0, MAKELPARAM(30, 20));
  }

  TTestHost* Host = nullptr;
  IOleClientSite* Site = nullptr;
};

TEST_F(SiteTest, EveryAnsweredInterfaceReachesItsOwnOperations)
{
  EXPECT_EQ(E_NOINTERFACE, Ask<IOleClientSite>(IID_IOleClientSite)->GetContainer(nullptr));
  POINTL himetric{2540, 0};
  POINTF container{};
  EXPECT_EQ(S_OK, Ask<IOleControlSite>(IID_IOleControlSite)
                    ->TransformCoords(&himetric, &container, XFORMCOORDS_HIMETRICTOCONTAINER));
  EXPECT_EQ(96.0f, container.x);
  HWND window = HWND(1);
  EXPECT_EQ(S_OK, Ask<IOleWindow>(IID_IOleWindow)->GetWindow(&window));
  EXPECT_EQ(nullptr, window);
  EXPECT_EQ(S_OK, Ask<IOleInPlaceSite>(IID_IOleInPlaceSite)->CanInPlaceActivate());
  EXPECT_EQ(S_OK, Ask<IOleInPlaceSiteWindowless>(IID_IOleInPlaceSiteWindowless)
                    ->CanWindowlessActivate());
  RECT border;
  EXPECT_EQ(INPLACE_E_NOTOOLSPACE, Ask<IOleInPlaceFrame>(IID_IOleInPlaceFrame)->GetBorder(&border));
  EXPECT_EQ(S_FALSE, Ask<IOleInPlaceFrame>(IID_IOleInPlaceFrame)->TranslateAccelerator(nullptr, 0));
  EXPECT_EQ(INPLACE_E_NOTOOLSPACE,
            Ask<IOleInPlaceUIWindow>(IID_IOleInPlaceUIWindow)->RequestBorderSpace(nullptr));
  EXPECT_EQ(S_OK, Ask<IPropertyNotifySink>(IID_IPropertyNotifySink)->OnRequestEdit(1));
  IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
  EXPECT_EQ(E_NOTIMPL,
            Ask<IParseDisplayName>(IID_IParseDisplayName)->ParseDisplayName(nullptr, nullptr,
                                                                             nullptr, &moniker));
  EXPECT_EQ(nullptr, moniker);
  EXPECT_EQ(VARIANT_TRUE, Ambient(DISPID_AMBIENT_USERMODE).boolVal);
  // One object: every view leads back to the same identity.
  EXPECT_EQ(static_cast<IUnknown*>(Site), Ask<IUnknown>(IID_IUnknown).Get());
  for (const IID* iid : {&IID_IOleInPlaceSiteEx, &IID_ISimpleFrameSite, &IID_IOleContainer,
                         &IID_IServiceProvider}) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, Site->QueryInterface(*iid, &object));
    EXPECT_EQ(nullptr, object);
  }
}

TEST_F(SiteTest, OnlyTheWindowlessSiteReportsAWindowAndOnlyOncePerRightPress)
{
  const ComPtr<IOleWindow> plain = Ask<IOleWindow>(IID_IOleWindow);
  const ComPtr<IOleInPlaceSite> inPlace = Ask<IOleInPlaceSite>(IID_IOleInPlaceSite);
  const ComPtr<IOleInPlaceFrame> frame = Ask<IOleInPlaceFrame>(IID_IOleInPlaceFrame);
  const ComPtr<IOleInPlaceSiteWindowless> windowless =
    Ask<IOleInPlaceSiteWindowless>(IID_IOleInPlaceSiteWindowless);
  auto windowOf = [](IOleWindow* view, HRESULT expected) {
    HWND window = HWND(1);
    EXPECT_EQ(expected, view->GetWindow(&window));
    return window;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(nullptr, windowOf(windowless.Get(), E_FAIL));
    RightPress();
    EXPECT_TRUE(Host->PopupPending());
    // The other views answer no window and leave the press to the windowless site.
    EXPECT_EQ(nullptr, windowOf(plain.Get(), S_OK));
    EXPECT_EQ(nullptr, windowOf(inPlace.Get(), S_OK));
    EXPECT_EQ(nullptr, windowOf(frame.Get(), S_OK));
    EXPECT_EQ(Form->GetHandle(), windowOf(windowless.Get(), S_OK));
    EXPECT_EQ(nullptr, windowOf(windowless.Get(), E_FAIL));
  }
}

TEST_F(SiteTest, AmbientPropertiesAnswerReadsOnly)
{
  Host->SetName("Player");
  Host->SetColor(clBtnFace);
  Host->GetFont()->SetColor(clRed);
  struct TCase {
    DISPID Id;
    VARTYPE Type;
    LONG Value;
  };
  const TCase cases[] = {{DISPID_AMBIENT_BACKCOLOR, VT_I4, LONG(clBtnFace)},
                         {DISPID_AMBIENT_FORECOLOR, VT_I4, LONG(clRed)},
                         {DISPID_AMBIENT_LOCALEID, VT_I4, LONG(GetUserDefaultLCID())},
                         {DISPID_AMBIENT_MESSAGEREFLECT, VT_BOOL, VARIANT_TRUE},
                         {DISPID_AMBIENT_USERMODE, VT_BOOL, VARIANT_TRUE},
                         {DISPID_AMBIENT_UIDEAD, VT_BOOL, VARIANT_FALSE},
                         {DISPID_AMBIENT_SHOWGRABHANDLES, VT_BOOL, VARIANT_FALSE},
                         {DISPID_AMBIENT_SHOWHATCHING, VT_BOOL, VARIANT_FALSE},
                         {DISPID_AMBIENT_SUPPORTSMNEMONICS, VT_BOOL, VARIANT_TRUE},
                         {DISPID_AMBIENT_AUTOCLIP, VT_BOOL, VARIANT_TRUE}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Id);
    const OleVariant value = Ambient(test.Id);
    EXPECT_EQ(test.Type, value.vt);
    EXPECT_EQ(test.Value, test.Type == VT_BOOL ? LONG(value.boolVal) : value.lVal);
  }
  EXPECT_STREQ(L"Player", Ambient(DISPID_AMBIENT_DISPLAYNAME).bstrVal);

  // Everything else, and anything but a read, is not a member.
  for (DISPID id : {-707, -708, -713, 1}) {
    HRESULT status = S_OK;
    Ambient(id, DISPATCH_PROPERTYGET, &status);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, status);
  }
  HRESULT status = S_OK;
  Ambient(DISPID_AMBIENT_USERMODE, DISPATCH_PROPERTYPUT, &status);
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, status);

  Host->SetComponentDesigning();
  EXPECT_EQ(VARIANT_FALSE, Ambient(DISPID_AMBIENT_USERMODE).boolVal);
  EXPECT_EQ(VARIANT_TRUE, Ambient(DISPID_AMBIENT_UIDEAD).boolVal);
}

TEST_F(SiteTest, TheAmbientFontIsTheParentsWhileFollowingItElseTheHostsOwn)
{
  auto ambientFont = [&] {
    const OleVariant font = Ambient(DISPID_AMBIENT_FONT);
    EXPECT_EQ(VT_DISPATCH, font.vt);
    return font.pdispVal;
  };
  EXPECT_EQ(GetOleFont(Form->GetFont()).Get(), ambientFont());
  Host->GetFont()->SetHeight(-20);
  EXPECT_FALSE(Host->GetParentFont());
  EXPECT_EQ(GetOleFont(Host->GetFont()).Get(), ambientFont());
  EXPECT_NE(GetOleFont(Form->GetFont()).Get(), ambientFont());
}

TEST_F(SiteTest, TransformCoordsScalesBetweenHimetricAndPixels)
{
  const ComPtr<IOleControlSite> site = Ask<IOleControlSite>(IID_IOleControlSite);
  POINTL himetric{2540, 254};
  POINTF container{};
  site->TransformCoords(&himetric, &container, XFORMCOORDS_HIMETRICTOCONTAINER);
  EXPECT_EQ(96.0f, container.x);
  EXPECT_EQ(10.0f, container.y);  // 9.6, rounded by the integer scaling

  struct TCase {
    float X, Y;
    LONG HimetricX, HimetricY;
  };
  for (const TCase& test : {TCase{48.5f, 47.5f, 1283, 1257}, TCase{12, 12, 318, 318}}) {
    container = {test.X, test.Y};
    site->TransformCoords(&himetric, &container, XFORMCOORDS_CONTAINERTOHIMETRIC);
    EXPECT_EQ(test.HimetricX, himetric.x);
    EXPECT_EQ(test.HimetricY, himetric.y);
  }
}

TEST_F(SiteTest, WithoutAMenuTheSharedMenuCallsChangeNothing)
{
  const ComPtr<IOleInPlaceFrame> frame = Ask<IOleInPlaceFrame>(IID_IOleInPlaceFrame);
  const HMENU shared = CreateMenu();
  OLEMENUGROUPWIDTHS widths{};
  EXPECT_EQ(S_OK, frame->InsertMenus(shared, &widths));
  EXPECT_EQ(0, GetMenuItemCount(shared));
  EXPECT_EQ(S_OK, frame->SetMenu(shared, nullptr, nullptr));
  EXPECT_EQ(nullptr, GetMenu(Form->GetHandle()));
  EXPECT_EQ(S_OK, frame->RemoveMenus(shared));
  DestroyMenu(shared);
}

TEST_F(SiteTest, AnnouncedStandardPropertiesAreCopiedIntoTheHost)
{
  Control().Script.Properties[DISPID_BACKCOLOR] = TVariant(int(clYellow));
  Control().Script.Properties[DISPID_FORECOLOR] = TVariant(int(clBlue));
  Control().Script.Properties[DISPID_ENABLED] = TVariant(false);
  Control().NotifyChanged(DISPID_BACKCOLOR);
  Control().NotifyChanged(DISPID_FORECOLOR);
  Control().NotifyChanged(DISPID_ENABLED);
  EXPECT_EQ(clYellow, Host->GetColor());
  EXPECT_EQ(clBlue, Host->GetFont()->GetColor());
  EXPECT_FALSE(Host->GetEnabled());

  // The font announcement binds the host's font to the control's font object, both ways.
  TFont font;
  font.SetStyle({fsItalic});
  const OleVariant oleFont = FontAsOleVariant(&font);
  Control().Script.Properties[DISPID_FONT] = TVariant(static_cast<const VARIANT&>(oleFont));
  Control().NotifyChanged(DISPID_FONT);
  EXPECT_EQ(TFontStyles{fsItalic}, Host->GetFont()->GetStyle());
  font.SetStyle({fsBold});
  EXPECT_EQ(TFontStyles{fsBold}, Host->GetFont()->GetStyle());
  Host->GetFont()->SetStyle({fsUnderline});
  EXPECT_EQ(TFontStyles{fsUnderline}, font.GetStyle());
}

TEST_F(SiteTest, ANestedAnnouncementIsIgnoredAndAPropertyTheControlCannotReturnChangesNothing)
{
  Control().Script.Properties[DISPID_BACKCOLOR] = TVariant(int(clYellow));
  Control().Script.Hooks.push_back(
    {"IDispatch::Invoke(-501, get)", [&] { Control().NotifyChanged(DISPID_BACKCOLOR); }});
  Control().Record.Invokes.clear();
  EXPECT_EQ(S_OK, Control().NotifyChanged(DISPID_BACKCOLOR));
  EXPECT_EQ(1u, Control().Record.Invokes.size());
  EXPECT_EQ(clYellow, Host->GetColor());

  Host->SetColor(clWhite);
  Control().Script.InvokeFailures[DISPID_BACKCOLOR] = TInvokeFailure{};
  EXPECT_EQ(S_OK, Control().NotifyChanged(DISPID_BACKCOLOR));
  EXPECT_EQ(clWhite, Host->GetColor());
}

TEST_F(HostTest, CompletionCopiesTheStandardPropertiesTheRecordDeclares)
{
  TestControlData.FeatureBits = cfBackColor | cfEnabled | cfForeColor;
  Factory->NextScript.Properties[DISPID_BACKCOLOR] = TVariant(int(clAqua));
  Factory->NextScript.Properties[DISPID_ENABLED] = TVariant(true);
  Factory->NextScript.Properties[DISPID_FORECOLOR] = TVariant(int(clNavy));
  TTestHost* host = NewActiveHost();
  EXPECT_EQ(clAqua, host->GetColor());
  EXPECT_EQ(clNavy, host->GetFont()->GetColor());
  // In the order -501, -514, -513, then every ambient may have changed.
  std::vector<std::string> reads;
  for (const TInvokeCall& call : Control().Record.Invokes) reads.push_back(IntToStr(call.Id));
  EXPECT_THAT(reads, ElementsAre("-501", "-514", "-513"));
}

}  // namespace
}  // namespace control_host_test
