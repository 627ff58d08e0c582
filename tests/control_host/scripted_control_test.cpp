// Smoke tests of the scripted test control, driven through raw COM with a minimal container: the
// tool the host's tests rely on must itself call, answer and release as it says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/control_host/support/ScriptedControl.h"

namespace control_host_test {
namespace {

using Microsoft::WRL::ComPtr;
using ::testing::ElementsAre;

// A container's site: the client site, the windowless in-place site (answered only when
// `Windowless`) and a property-change sink. It records the calls the control makes on it by
// method name; its reference count is a plain counter.
class TFakeSite final : public IOleClientSite,
                        public IOleInPlaceSiteWindowless,
                        public IPropertyNotifySink {
public:
  // The flag only decides whether QueryInterface hands out IOleInPlaceSiteWindowless.
  // IOleInPlaceSite is answered either way, so a site built with `false` still lets the control
  // activate, but through the windowed sequence.
  explicit TFakeSite(bool windowless = true) : FWindowless(windowless) {}

  // The calls are logged by bare method name, with no interface prefix, so the list compares
  // directly with what OutCalls strips from the control's record.
  std::vector<std::string> Calls;
  // DISPIDs passed to OnChanged, in order, one per notification; duplicates are kept.
  std::vector<DISPID> Changed;
  LONG Refs() const { return FRefs; }

  // IUnknown resolves through the IOleClientSite base, so every IUnknown pointer handed out is the
  // same.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
  {
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
      *object = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleInPlaceSite)
      *object = static_cast<IOleInPlaceSite*>(this);
    else if (FWindowless && iid == IID_IOleInPlaceSiteWindowless)
      *object = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (iid == IID_IPropertyNotifySink)
      *object = static_cast<IPropertyNotifySink*>(this);
    // Any interface not listed fails with the out pointer already nulled, as COM expects on
    // failure.
    if (!*object) return E_NOINTERFACE;
    // Each successful answer adds a reference, so Refs() counts every pointer the control still
    // holds; TearDown expects it back at zero.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  // Nothing is deleted at zero: the object lives in the fixture or on the test's stack, and the
  // counter only measures balance.
  ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
  {
    *window = nullptr;
    // The site has no window of its own to offer.
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
  // Logged, and S_OK from Record lets the control go on activating.
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return Record("CanInPlaceActivate"); }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return Record("OnInPlaceActivate"); }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  // The control gets no frame or document window, and a 300 by 200 rectangle at the origin for
  // both position and clip.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                             IOleInPlaceUIWindow** document, LPRECT position,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO) override
  {
    *frame = nullptr;
    *document = nullptr;
    *position = *clip = RECT{0, 0, 300, 200};
    return Record("GetWindowContext");
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override
  {
    return Record("OnInPlaceDeactivate");
  }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return E_NOTIMPL; }

  // IOleInPlaceSiteEx, IOleInPlaceSiteWindowless
  HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override
  {
    *noRedraw = FALSE;
    // Flags other than ACTIVATE_WINDOWLESS log a name with a trailing '?', so the comparison with
    // the expected sequence fails and shows the wrong flags.
    return Record(flags == ACTIVATE_WINDOWLESS ? "OnInPlaceActivateEx" : "OnInPlaceActivateEx?");
  }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL) override
  {
    return Record("OnInPlaceDeactivateEx");
  }
  HRESULT STDMETHODCALLTYPE RequestUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE CanWindowlessActivate() override
  {
    return Record("CanWindowlessActivate");
  }
  // S_FALSE: the site reports that the control does not hold the mouse capture.
  HRESULT STDMETHODCALLTYPE GetCapture() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetCapture(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetFocus() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetFocus(BOOL) override { return S_OK; }
  // The site has no DC to lend, so the control cannot draw through it.
  HRESULT STDMETHODCALLTYPE GetDC(LPCRECT, DWORD, HDC* dc) override
  {
    *dc = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InvalidateRect(LPCRECT, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AdjustRect(LPRECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override
  {
    // S_FALSE: the site does no default processing of window messages.
    return S_FALSE;
  }

  // IPropertyNotifySink
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID id) override
  {
    Changed.push_back(id);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }

private:
  // Every recorded site call answers S_OK, so logging a step also lets it go ahead.
  HRESULT Record(const char* call)
  {
    Calls.push_back(call);
    return S_OK;
  }

  const bool FWindowless;
  LONG FRefs = 0;
};

// An event sink: answers the control's event interface and keeps each call's DISPID and
// argument types in the order the DISPPARAMS array holds them.
class TFakeEvents final : public IDispatch {
public:
  DISPID LastId = 0;
  std::vector<VARTYPE> LastTypes;
  std::wstring LastText;  // the first VT_BSTR argument
  // Runs after the fields are filled, with the caller's DISPPARAMS, so a test can write through
  // by-reference arguments before Invoke returns.
  std::function<void(DISPPARAMS&)> OnInvoke;
  LONG Refs() const { return FRefs; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
  {
    *object = nullptr;
    // DIID_ScriptedControlEvents must be answered, because Advise queries the sink for the point's
    // interface and refuses a sink that lacks it.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_ScriptedControlEvents)
      return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
  {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
  {
    return E_NOTIMPL;
  }
  // The fields are reset on each call, so they describe only the latest event.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override
  {
    LastId = id;
    LastTypes.clear();
    LastText.clear();
    // rgvarg holds arguments in reverse of their declared order. For FireEvent(150, {L"Close",
    // 2.5, by-ref VT_I4}) the loop sees VT_I4|VT_BYREF, VT_R8, VT_BSTR.
    for (UINT i = 0; i < params->cArgs; ++i) {
      LastTypes.push_back(params->rgvarg[i].vt);
      // Only the first BSTR met in array order is kept, which is the last declared BSTR argument.
      if (params->rgvarg[i].vt == VT_BSTR && LastText.empty()) LastText = params->rgvarg[i].bstrVal;
    }
    if (OnInvoke) OnInvoke(*params);
    return S_OK;
  }

private:
  LONG FRefs = 0;
};

// The method names of the calls the control logged as made out of itself, in order.
std::vector<std::string> OutCalls(const TControlRecord& record)
{
  // Keeps entries that start with OutCall and drops everything through the first "::". For
  // example, "-> IOleInPlaceSite::GetWindowContext" becomes "GetWindowContext", the form TFakeSite
  // records.
  std::vector<std::string> calls;
  for (const std::string& call : record.Calls)
    if (call.rfind(OutCall, 0) == 0) calls.push_back(call.substr(call.find("::") + 2));
  return calls;
}

class ScriptedControlTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // OLE must be up before the factory or any control exists.
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    // Baseline of live controls, so TearDown checks that this test left none behind rather than
    // that none exist.
    FLiveBefore = TScriptedControl::LiveObjects();
    // Made after OleInitialize. Create reaches the control through CoCreateInstance, and Control()
    // reads the one this factory made last.
    Factory.emplace();
  }

  void TearDown() override
  {
    // The factory lets go of the last control; every control must be gone and must have
    // returned every reference it took on the container's objects.
    Factory.reset();
    // Checked only after the factory is reset, because it lets go of the last control.
    EXPECT_EQ(FLiveBefore, TScriptedControl::LiveObjects());
    // The fixture's sink objects must get back every reference the controls took, even through
    // connections the test never undid.
    EXPECT_EQ(0, Site.Refs());
    EXPECT_EQ(0, Events.Refs());
    OleUninitialize();
  }

  // The control as the host creates it, and the object behind it.
  ComPtr<IOleObject> Create()
  {
    // EXPECT rather than ASSERT: a failed creation yields a null pointer, and the test goes on.
    ComPtr<IOleObject> object;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_ScriptedControl, nullptr,
                                     CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                     IID_PPV_ARGS(&object)));
    return object;
  }
  // Valid only after Create. It names the control behind the latest creation, so within a loop it
  // follows each new instance.
  TScriptedControl& Control() { return *Factory->Last(); }

  // Asks for the container, finds the point for `iid` and advises `sink`. It returns the cookie,
  // which stays 0 if Advise fails.
  DWORD Connect(IOleObject* object, REFIID iid, IUnknown* sink)
  {
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    EXPECT_EQ(S_OK, object->QueryInterface(IID_PPV_ARGS(&container)));
    EXPECT_EQ(S_OK, container->FindConnectionPoint(iid, &point));
    EXPECT_EQ(S_OK, point->Advise(sink, &cookie));
    return cookie;
  }

  // Optional so that the factory can be built after OleInitialize and destroyed in TearDown before
  // the reference checks.
  std::optional<TScriptedControlFactory> Factory;
  TFakeSite Site;
  // Sinks live in the fixture, so their counts outlive each control and can be checked in
  // TearDown.
  TFakeEvents Events;

private:
  LONG FLiveBefore = 0;
};

TEST_F(ScriptedControlTest, ActivationCallsTheSiteInOrderAndCloseReleasesIt)
{
  // The windowed sequence is shared by two cases: one asks for windowed activation, and one asks
  // for windowless activation on a site that refuses it.
  const std::vector<std::string> windowed{
    "IOleObject::SetClientSite(site)",    "IOleObject::DoVerb(-5)",
    "-> IOleInPlaceSite::CanInPlaceActivate", "-> IOleInPlaceSite::OnInPlaceActivate",
    "-> IOleInPlaceSite::GetWindowContext",   "IOleObject::Close(1)",
    "-> IOleInPlaceSite::OnInPlaceDeactivate", "IOleObject::SetClientSite(null)"};
  const struct {
    const char* Name;
    TActivation Activation;
    bool SiteWindowless;
    std::vector<std::string> Calls;
  } cases[] = {
    {"windowless",
     TActivation::Windowless,
     true,
     {"IOleObject::SetClientSite(site)", "IOleObject::DoVerb(-5)",
      "-> IOleInPlaceSiteWindowless::CanWindowlessActivate",
      "-> IOleInPlaceSiteEx::OnInPlaceActivateEx", "-> IOleInPlaceSite::GetWindowContext",
      "IOleObject::Close(1)", "-> IOleInPlaceSite::OnInPlaceDeactivate",
      "IOleObject::SetClientSite(null)"}},
    // Like a real control, it falls back to windowed activation on a site without windowless
    // support.
    {"windowless on a windowed site", TActivation::Windowless, false, windowed},
    {"windowed", TActivation::Windowed, true, windowed},
    {"none",
     TActivation::None,
     true,
     {"IOleObject::SetClientSite(site)", "IOleObject::DoVerb(-5)", "IOleObject::Close(1)",
      "IOleObject::SetClientSite(null)"}},
  };
  // Each case uses its own TFakeSite, so its log and count start empty. The fixture's Site is
  // untouched here.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TFakeSite site(test.SiteWindowless);
    // Set before Create, because a control copies the factory's script when it is made.
    Factory->NextScript.Activation = test.Activation;
    ComPtr<IOleObject> object = Create();
    TScriptedControl& control = Control();
    // Baseline taken with only the test's own pointer held; it must come back after Close and
    // SetClientSite(null).
    const LONG refs = control.RefCount();
    const bool activates = test.Activation != TActivation::None;

    // 300 by 200 at (10, 20). The recorded verb must carry this rectangle, with right = 310,
    // rather than the site's 300 wide window context.
    const RECT bounds{10, 20, 310, 220};
    ASSERT_EQ(S_OK, object->SetClientSite(&site));
    // OLEIVERB_INPLACEACTIVATE is -5, which is why the log reads DoVerb(-5).
    ASSERT_EQ(S_OK, object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, nullptr, &bounds));
    EXPECT_EQ(activates, control.InPlaceSite() != nullptr);
    // A windowless site pointer is held only in the case whose third expected call is
    // CanWindowlessActivate.
    EXPECT_EQ(test.Calls[2] == "-> IOleInPlaceSiteWindowless::CanWindowlessActivate",
              control.WindowlessSite() != nullptr);
    ASSERT_EQ(1u, control.Record.Verbs.size());
    EXPECT_EQ(310, control.Record.Verbs[0].Position->right);
    // The window context is asked for once when the control activates, and never with
    // TActivation::None.
    EXPECT_EQ(activates ? 1u : 0u, control.Record.WindowContexts.size());

    // OLECLOSE_NOSAVE is logged as Close(1). Closing must drop the in-place site but keep the
    // client site.
    ASSERT_EQ(S_OK, object->Close(OLECLOSE_NOSAVE));
    EXPECT_EQ(nullptr, control.InPlaceSite());
    // That leaves exactly one reference on the site, the one taken by SetClientSite.
    EXPECT_EQ(1, site.Refs());  // only the client site is held now
    ASSERT_EQ(S_OK, object->SetClientSite(nullptr));
    EXPECT_EQ(0, site.Refs());

    EXPECT_EQ(test.Calls, control.Record.Calls);
    // What the control logged as made out of itself is what the site saw.
    EXPECT_EQ(site.Calls, OutCalls(control.Record));
    EXPECT_EQ(refs, control.RefCount());
  }
  // One control per case, four in all.
  EXPECT_EQ(4, Factory->Instances());
}

TEST_F(ScriptedControlTest, EventReachesAConnectedSinkWithItsArgumentsReversed)
{
  ComPtr<IOleObject> object = Create();
  TScriptedControl& control = Control();
  const LONG refs = control.RefCount();
  // Advise takes a reference on Events through its QueryInterface; Unadvise below must give it
  // back.
  const DWORD cookie = Connect(object.Get(), DIID_ScriptedControlEvents, &Events);
  EXPECT_THAT(control.EventPoint().Cookies(), ElementsAre(cookie));

  // The sink writes through the by-reference argument, the last declared and so the first in
  // the array; the test owns that storage.
  LONG answer = 5;
  // rgvarg[0] is the by-reference VT_I4, so plVal points at `answer`.
  Events.OnInvoke = [](DISPPARAMS& params) { *params.rgvarg[0].plVal = 42; };
  // The arguments are declared as "Close", 2.5 and a by-reference VT_I4, in that order.
  EXPECT_EQ(S_OK, control.FireEvent(150, {L"Close", 2.5, TVariant::ByRef(VT_I4, &answer)}));
  EXPECT_EQ(150, Events.LastId);
  // Array order reverses the declared order.
  EXPECT_THAT(Events.LastTypes, ElementsAre(VT_I4 | VT_BYREF, VT_R8, VT_BSTR));
  EXPECT_EQ(L"Close", Events.LastText);
  // The sink's write through plVal reached the test's own variable.
  EXPECT_EQ(42, answer);
  EXPECT_EQ("-> IDispatch::Invoke(150)", control.Record.Calls.back());

  // The container and point pointers count on the control, so they are reset before comparing
  // reference counts.
  ComPtr<IConnectionPointContainer> container;
  ComPtr<IConnectionPoint> point;
  object.As(&container);
  container->FindConnectionPoint(DIID_ScriptedControlEvents, &point);
  // A cookie that was never handed out is refused, and the real connection survives.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(cookie + 1));
  EXPECT_EQ(S_OK, point->Unadvise(cookie));
  point.Reset();
  container.Reset();
  EXPECT_EQ(0u, control.EventPoint().AdviseCount());
  // Unadvise released the sink's last reference.
  EXPECT_EQ(0, Events.Refs());
  // With no sink connected, firing reports CONNECT_E_NOCONNECTION.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, control.FireEvent(150, {}));
  EXPECT_EQ(refs, control.RefCount());
}

TEST_F(ScriptedControlTest, PropertiesRoundTripAndAnswerAsScripted)
{
  ComPtr<IOleObject> object = Create();
  TScriptedControl& control = Control();
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, object.As(&dispatch));

  TVariant text(L"Transparent");
  VARIANT argument = text.Get();
  // A property put needs its single argument named DISPID_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  // The fields are, in order: argument array, named DISPIDs, 1 argument, 1 named.
  DISPPARAMS put{&argument, &named, 1, 1};
  DISPPARAMS none{};
  // The put stores the value under DISPID 133 in the control's property store, and the get then
  // copies it back out.
  EXPECT_EQ(S_OK, dispatch->Invoke(133, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr,
                                   nullptr));
  TVariant read;
  EXPECT_EQ(S_OK, dispatch->Invoke(133, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, read.Out(),
                                   nullptr, nullptr));
  EXPECT_EQ(L"Transparent", read.Text());
  // DISPID 134 was never stored, so the get fails with DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, dispatch->Invoke(134, IID_NULL, 0, DISPATCH_PROPERTYGET,
                                                    &none, read.Out(), nullptr, nullptr));

  // Invokes[0] is the put, the first Invoke this control received.
  const TInvokeCall& written = control.Record.Invokes[0];
  EXPECT_EQ(DISPATCH_PROPERTYPUT, written.Flags);
  EXPECT_EQ(1u, written.ArgumentCount);
  EXPECT_THAT(written.Named, ElementsAre(DISPID_PROPERTYPUT));
  EXPECT_EQ(VT_BSTR, written.Arguments[0].Type);
  EXPECT_EQ(L"Transparent", written.Arguments[0].Value.Text());

  // A scripted exception fills the caller's EXCEPINFO.
  control.Script.InvokeFailures[7] = {DISP_E_EXCEPTION, L"Scripted", L"No movie", L"", 12};
  EXCEPINFO exception{};
  EXPECT_EQ(DISP_E_EXCEPTION, dispatch->Invoke(7, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                               read.Out(), &exception, nullptr));
  EXPECT_EQ(std::wstring(L"No movie"), exception.bstrDescription);
  EXPECT_EQ(12u, exception.dwHelpContext);
  // The BSTRs filled into EXCEPINFO belong to the caller.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);

  // A hook announces a change while the property is being read; it runs once.
  Connect(object.Get(), IID_IPropertyNotifySink, static_cast<IPropertyNotifySink*>(&Site));
  // The hook is keyed on the log entry of a get of 133. It is not Repeat, so only the first
  // matching read triggers it.
  control.Script.Hooks.push_back(
    {"IDispatch::Invoke(133, get)", [&control] { control.NotifyChanged(133); }});
  // Two reads, but only the first may notify.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(S_OK, dispatch->Invoke(133, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, read.Out(),
                                     nullptr, nullptr));
  EXPECT_THAT(Site.Changed, ElementsAre(133));
  // The last three entries show the notification logged between the first get's entry and the
  // second get, and nothing after the second get.
  EXPECT_THAT(std::vector<std::string>(control.Record.Calls.end() - 3, control.Record.Calls.end()),
              ElementsAre("IDispatch::Invoke(133, get)", "-> IPropertyNotifySink::OnChanged(133)",
                          "IDispatch::Invoke(133, get)"));
}

// Each interface the control answers must lead to its own methods: a wrong cast where two
// interfaces share a base would land the call in another method.
TEST_F(ScriptedControlTest, EachAnsweredInterfaceReachesItsOwnMethods)
{
  // PerPropertyBrowsing is off by default, so it is switched on in NextScript before the control
  // is made.
  Factory->NextScript.Interfaces.PerPropertyBrowsing = true;
  ComPtr<IOleObject> object = Create();
  TScriptedControl& control = Control();
  // A memory DC gives Draw a real device context to receive.
  const HDC dc = CreateCompatibleDC(nullptr);
  const struct {
    const IID& Iid;
    std::function<void(IUnknown*)> Call;
    const char* Logged;
  } cases[] = {
    {IID_IOleObject,
     [](IUnknown* i) {
       DWORD s;
       static_cast<IOleObject*>(i)->GetMiscStatus(DVASPECT_CONTENT, &s);
     },
     "IOleObject::GetMiscStatus"},
    {IID_IOleControl, [](IUnknown* i) { static_cast<IOleControl*>(i)->FreezeEvents(TRUE); },
     "IOleControl::FreezeEvents(1)"},
    {IID_IPersist, [](IUnknown* i) { CLSID c; static_cast<IPersist*>(i)->GetClassID(&c); },
     "IPersist::GetClassID"},
    {IID_IPersistStreamInit, [](IUnknown* i) { static_cast<IPersistStreamInit*>(i)->InitNew(); },
     "IPersistStreamInit::InitNew"},
    {IID_IDispatch, [](IUnknown* i) { UINT n; static_cast<IDispatch*>(i)->GetTypeInfoCount(&n); },
     "IDispatch::GetTypeInfoCount"},
    {IID_IConnectionPointContainer,
     [](IUnknown* i) {
       IEnumConnectionPoints* e;
       static_cast<IConnectionPointContainer*>(i)->EnumConnectionPoints(&e);
     },
     "IConnectionPointContainer::EnumConnectionPoints"},
    {IID_IOleWindow, [](IUnknown* i) { HWND w; static_cast<IOleWindow*>(i)->GetWindow(&w); },
     "IOleWindow::GetWindow"},
    {IID_IOleInPlaceObject, [](IUnknown* i) { static_cast<IOleInPlaceObject*>(i)->UIDeactivate(); },
     "IOleInPlaceObject::UIDeactivate"},
    {IID_IOleInPlaceObjectWindowless,
     [](IUnknown* i) {
       LRESULT r;
       // WM_SETFOCUS is 0x7, as the expected log entry shows.
       static_cast<IOleInPlaceObjectWindowless*>(i)->OnWindowMessage(WM_SETFOCUS, 0, 0, &r);
     },
     "IOleInPlaceObjectWindowless::OnWindowMessage(0x7)"},
    {IID_IOleInPlaceActiveObject,
     [](IUnknown* i) { static_cast<IOleInPlaceActiveObject*>(i)->EnableModeless(TRUE); },
     "IOleInPlaceActiveObject::EnableModeless(1)"},
    {IID_IViewObject,
     [dc](IUnknown* i) {
       const RECTL bounds{0, 0, 10, 10};
       // DVASPECT_TRANSPARENT is 32, as the expected log entry shows.
       static_cast<IViewObject*>(i)->Draw(DVASPECT_TRANSPARENT, -1, nullptr, nullptr, nullptr, dc,
                                          &bounds, nullptr, nullptr, 0);
     },
     "IViewObject::Draw(32)"},
    {IID_IViewObject2,
     [](IUnknown* i) {
       SIZEL s;
       static_cast<IViewObject2*>(i)->GetExtent(DVASPECT_CONTENT, -1, nullptr, &s);
     },
     "IViewObject2::GetExtent"},
    {IID_IPerPropertyBrowsing,
     [](IUnknown* i) { BSTR t; static_cast<IPerPropertyBrowsing*>(i)->GetDisplayString(5, &t); },
     "IPerPropertyBrowsing::GetDisplayString(5)"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Logged);
    ComPtr<IUnknown> view;
    // The pointer returned is the one for test.Iid, stored untyped; Call casts it back to that
    // interface.
    ASSERT_EQ(S_OK,
              object->QueryInterface(test.Iid, reinterpret_cast<void**>(view.GetAddressOf())));
    test.Call(view.Get());
    // The last log entry names the method actually reached, which would differ if the control
    // answered the IID with a pointer to another interface.
    EXPECT_EQ(test.Logged, control.Record.Calls.back());
  }
  DeleteDC(dc);
  // Exactly one draw was recorded, from the IViewObject case.
  EXPECT_EQ(1u, control.Record.Draws.size());

  // A switched-off interface is refused.
  control.Script.Interfaces.Dispatch = false;
  ComPtr<IDispatch> dispatch;
  EXPECT_EQ(E_NOINTERFACE, object.As(&dispatch));
}

}  // namespace
}  // namespace control_host_test
