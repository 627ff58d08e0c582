// The host's lifecycle against the scripted control: creation, completion, activation, layout and
// destruction, in the exact order of the calls the control sees.
#include "tests/control_host/host/HostFixture.h"

#include "platform/FormData.h"
#include "platform/Streams.h"

namespace control_host_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

bool SameRect(const RECT& a, const RECT& b)
{
  return EqualRect(&a, &b);
}

TEST_F(HostTest, ConstructionCompletionActivationAndDestructionCallTheControlInOrder)
{
  TTestHost* host = new TTestHost(Form);
  EXPECT_THAT(Calls(), ElementsAre("IOleObject::GetMiscStatus", "IOleObject::GetExtent"));
  Calls().clear();

  host->SetParent(Form);
  host->CreateWnd();
  EXPECT_THAT(Calls(),
              ElementsAre("IOleObject::GetClientSite", "IOleObject::SetClientSite(site)",
                          "IOleObject::GetClientSite", "IPersistStreamInit::InitNew",
                          "IConnectionPointContainer::FindConnectionPoint(notify)",
                          "IConnectionPoint::Advise(notify)",
                          "IConnectionPointContainer::FindConnectionPoint(events)",
                          "IConnectionPoint::Advise(events)",
                          "IOleControl::OnAmbientPropertyChange(-1)", "IOleObject::GetExtent",
                          "IOleObject::DoVerb(-5)",
                          "-> IOleInPlaceSiteWindowless::CanWindowlessActivate",
                          "-> IOleInPlaceSiteEx::OnInPlaceActivateEx",
                          "-> IOleInPlaceSite::GetWindowContext",
                          "IOleInPlaceObjectWindowless::OnWindowMessage(0x7)"));
  // Activation: no message, the host as site, index 0, no parent window, the host's bounds.
  ASSERT_EQ(1u, Control().Record.Verbs.size());
  const TVerbCall& verb = Control().Record.Verbs[0];
  EXPECT_TRUE(verb.Site);
  EXPECT_EQ(0, verb.Index);
  EXPECT_EQ(nullptr, verb.Parent);
  EXPECT_TRUE(SameRect(RECT{0, 0, 96, 96}, *verb.Position));
  EXPECT_TRUE(host->Windowless());
  const LONG activeRefs = Control().RefCount();
  EXPECT_GT(activeRefs, 1);

  Calls().clear();
  delete host;
  EXPECT_THAT(Calls(), ElementsAre("IOleObject::Close(1)",
                                   "-> IOleInPlaceSite::OnInPlaceDeactivate",
                                   "IOleObject::Close(1)",
                                   "IConnectionPointContainer::FindConnectionPoint(events)",
                                   "IConnectionPoint::Unadvise(events)",
                                   "IConnectionPointContainer::FindConnectionPoint(notify)",
                                   "IConnectionPoint::Unadvise(notify)",
                                   "IOleObject::SetClientSite(null)"));
  // Nothing of the host is left in the control, and only the factory's reference remains.
  EXPECT_EQ(0, Control().EventPoint().AdviseCount());
  EXPECT_EQ(0, Control().NotifyPoint().AdviseCount());
  EXPECT_EQ(nullptr, Control().ClientSite());
  EXPECT_EQ(1, Control().RefCount());
}

TEST_F(HostTest, AClassThatIsNotRegisteredLeavesTheHostUnavailableAndQuiet)
{
  Factory->CreateResult = REGDB_E_CLASSNOTREG;
  TTestHost* host = NewHost();
  EXPECT_TRUE(host->Unavailable());
  EXPECT_FALSE(host->GetIsAvailable());
  EXPECT_EQ(nullptr, Factory->Last());
  host->CreateWnd();
  host->SetIntegerProp(7, 1);
  host->SetWideStringProp(8, WideString(L"x"));
  host->SetBounds(1, 2, 30, 40);
  EXPECT_EQ(Rect(1, 2, 31, 42), host->GetBoundsRect());
  EXPECT_EQ(nullptr, host->FrameBuffer());

  TMemoryStream stream;
  WriteComponent(stream, host);
  const std::string written(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
  EXPECT_EQ(std::string::npos, written.find("ControlData"));
  EXPECT_THAT(Reports.Messages, IsEmpty());
}

TEST_F(HostTest, AControlInvisibleAtRunTimeIsNeverActivatedOrClosedAndStaysSmall)
{
  Factory->NextScript.MiscStatus = OLEMISC_INVISIBLEATRUNTIME;
  Factory->NextScript.Extent = {5080, 5080};
  TTestHost* host = NewHost();
  EXPECT_FALSE(host->GetVisible());
  EXPECT_EQ(32, host->GetWidth());
  EXPECT_EQ(32, host->GetHeight());

  host->CreateWnd();
  EXPECT_TRUE(host->Completed());
  // Once completed, its natural size is its own.
  EXPECT_EQ(192, host->GetWidth());
  EXPECT_TRUE(Control().Record.Verbs.empty());
  Calls().clear();
  host->DestroyWindowHandle();
  EXPECT_THAT(Calls(), IsEmpty());
  // Destruction closes it once, whatever it reports.
  delete host;
  EXPECT_THAT(Calls(), ElementsAre("IOleObject::Close(1)",
                                   "IConnectionPointContainer::FindConnectionPoint(events)",
                                   "IConnectionPoint::Unadvise(events)",
                                   "IConnectionPointContainer::FindConnectionPoint(notify)",
                                   "IConnectionPoint::Unadvise(notify)",
                                   "IOleObject::SetClientSite(null)"));
}

TEST_F(HostTest, TheNaturalSizeFollowsTheExtentAndSetBoundsHandsTheControlItsOwnOrigin)
{
  TTestHost* host = NewActiveHost();
  EXPECT_EQ(96, host->GetWidth());
  EXPECT_EQ(96, host->GetHeight());

  Control().Record.ObjectRects.clear();
  host->SetBounds(10, 20, 300, 200);
  EXPECT_EQ(Rect(10, 20, 310, 220), host->GetBoundsRect());
  // Given to the in-place object and to the windowless object, both rectangles from (0, 0).
  ASSERT_EQ(2u, Control().Record.ObjectRects.size());
  for (const TObjectRects& rects : Control().Record.ObjectRects) {
    EXPECT_TRUE(SameRect(RECT{0, 0, 300, 200}, *rects.Position));
    EXPECT_TRUE(SameRect(RECT{0, 0, 300, 200}, *rects.Clip));
  }
  EXPECT_EQ(300, host->FrameBuffer()->Width);
  EXPECT_EQ(200, host->BackBuffer()->Height);
}

TEST_F(HostTest, CompletionHappensOnceAndAFailedOneIsUndoneAndTriedAgain)
{
  TTestHost* host = NewHost();
  Control().Script.InitNewResult = E_OUTOFMEMORY;
  EXPECT_THROW(host->CreateControl(), EOleSysError);
  EXPECT_FALSE(host->Completed());
  EXPECT_EQ(0u, host->EventCookie());

  Control().Script.InitNewResult = S_OK;
  host->CreateControl();
  host->CreateControl();
  int initNews = 0;
  for (const std::string& call : Calls()) initNews += call == "IPersistStreamInit::InitNew";
  EXPECT_EQ(2, initNews);
  EXPECT_TRUE(host->Completed());
  EXPECT_NE(0u, host->EventCookie());
  EXPECT_NE(0u, host->PropCookie());
}

TEST_F(HostTest, AControlWithoutASiteOfItsOwnIsGivenTheHostWhateverGetClientSiteSays)
{
  for (TClientSiteAnswer answer : {TClientSiteAnswer::Failure, TClientSiteAnswer::NullSuccess}) {
    SCOPED_TRACE(int(answer));
    Factory->NextScript.ClientSite = answer;
    TTestHost* host = new TTestHost(Form);
    host->CreateControl();
    EXPECT_THAT(std::vector<std::string>(Calls().begin() + 2, Calls().begin() + 5),
                ElementsAre("IOleObject::GetClientSite", "IOleObject::SetClientSite(site)",
                            "IPersistStreamInit::InitNew"));
    delete host;
  }
}

TEST_F(HostTest, ASiteFirstControlIsGivenItsSiteDuringConstruction)
{
  struct TCase {
    DWORD MiscStatus;
    uint32_t SiteFlags;
    bool Early;
  };
  const TCase cases[] = {{OLEMISC_SETCLIENTSITEFIRST, 0, true},
                         {0, sfSiteFirstAlways, true},
                         {OLEMISC_SETCLIENTSITEFIRST, sfSiteFirstNever, false},
                         {0, 0, false}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.SiteFlags);
    Factory->NextScript.MiscStatus = test.MiscStatus;
    TestControlData.SiteFlags = test.SiteFlags;
    TTestHost* host = new TTestHost(Form);
    EXPECT_EQ(test.Early, Calls()[1] == "IOleObject::SetClientSite(site)");
    delete host;
  }
}

TEST_F(HostTest, ConstructionFailuresRaiseTheControlsStatus)
{
  Factory->NextScript.MiscStatusResult = E_ACCESSDENIED;
  try {
    new TTestHost(Form);
    FAIL() << "no error";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(E_ACCESSDENIED, error.ErrorCode);
  }
  Factory->NextScript = {};
  Factory->NextScript.Interfaces.PersistStreamInit = false;
  EXPECT_THROW(new TTestHost(Form), EOleSysError);
  Factory->NextScript = {};
  Factory->NextScript.ExtentResult = E_FAIL;
  EXPECT_THROW(new TTestHost(Form), EOleSysError);
}

TEST_F(HostTest, AnActivationThatLeavesNoInPlaceObjectFails)
{
  Factory->NextScript.Activation = TActivation::None;
  TTestHost* host = NewHost();
  try {
    host->CreateWnd();
    FAIL() << "no error";
  } catch (const EOleError& error) {
    EXPECT_EQ("OLE control activation failed", error.Message);
  }
}

TEST_F(HostTest, AWindowedActivationIsToldOfNoWindowsAndGetsTheHostAsFrame)
{
  Factory->NextScript.Activation = TActivation::Windowed;
  TTestHost* host = NewHost();
  host->CreateControl();
  host->SetBounds(10, 20, 100, 50);
  host->CreateWnd();
  EXPECT_THAT(std::vector<std::string>(Calls().end() - 4, Calls().end() - 1),
              ElementsAre("-> IOleInPlaceSite::CanInPlaceActivate",
                          "-> IOleInPlaceSite::OnInPlaceActivate",
                          "-> IOleInPlaceSite::GetWindowContext"));
  ASSERT_EQ(1u, Control().Record.WindowContexts.size());
  const TWindowContext& context = Control().Record.WindowContexts[0];
  EXPECT_EQ(S_OK, context.Result);
  EXPECT_TRUE(context.Frame);
  EXPECT_FALSE(context.Document);
  EXPECT_EQ(nullptr, context.Info.hwndFrame);
  EXPECT_EQ(0u, context.Info.cAccelEntries);
  // The position on the screen, the clip in the parent.
  const TPoint origin = Form->ClientToScreen(Point(10, 20));
  EXPECT_TRUE(SameRect(RECT{origin.X, origin.Y, origin.X + 100, origin.Y + 50}, context.Position));
  EXPECT_TRUE(SameRect(RECT{10, 20, 110, 70}, context.Clip));
}

TEST_F(HostTest, RenamingTellsTheControlAndRenamesACaptionThatFollowedTheName)
{
  TestControlData.FeatureBits = cfCaption;
  TTestHost* host = NewActiveHost();
  Control().Script.Properties[-518] = TVariant(L"");
  host->SetName("First");
  EXPECT_EQ(L"First", Control().Script.Properties[-518].Text());
  Calls().clear();
  host->SetName("Second");
  EXPECT_THAT(Calls(), ElementsAre("IOleControl::OnAmbientPropertyChange(-702)",
                                   "IDispatch::Invoke(-518, get)", "IDispatch::Invoke(-518, put)"));
  EXPECT_EQ(L"Second", Control().Script.Properties[-518].Text());

  // A caption of its own stays.
  Control().Script.Properties[-518] = TVariant(L"Mine");
  host->SetName("Third");
  EXPECT_EQ(L"Mine", Control().Script.Properties[-518].Text());
}

TEST_F(HostTest, ReParentingGivesBackASiteAndAnnouncesTheAmbients)
{
  TTestHost* host = NewActiveHost();
  auto* other = new TForm(Application());
  Control().Script.ClientSite = TClientSiteAnswer::NullSuccess;
  Calls().clear();
  host->SetParent(other);
  EXPECT_THAT(Calls(), ElementsAre("IOleObject::GetClientSite", "IOleObject::SetClientSite(site)",
                                   "IOleControl::OnAmbientPropertyChange(-1)"));
  Calls().clear();
  host->SetParent(nullptr);
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(HostTest, StoredStateReachesTheControlWhenItIsCompletedAndIsFreedThen)
{
  TTestHost* host = NewHost();
  const std::string bytes = "stored state";
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
  host->ReadData(stream);
  ASSERT_NE(nullptr, host->Storage());
  host->CreateWnd();
  ASSERT_EQ(1u, Control().Record.Loads.size());
  EXPECT_EQ(bytes, std::string(Control().Record.Loads[0].begin(), Control().Record.Loads[0].end()));
  EXPECT_EQ(nullptr, host->Storage());
  EXPECT_EQ(Calls().end(),
            std::find(Calls().begin(), Calls().end(), "IPersistStreamInit::InitNew"));
}

TEST_F(HostTest, ControlDataReadAfterCompletionIsWrittenBackUnchangedAndNeverLoaded)
{
  TTestHost* host = NewActiveHost();
  host->SetName("Host");
  const std::string bytes(238, '\x55');
  TMemoryStream in;
  in.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  in.SetPosition(0);
  host->ReadData(in);
  Control().Script.SaveBytes = {1, 2, 3};

  TMemoryStream out;
  host->WriteData(out);
  EXPECT_EQ(bytes, std::string(static_cast<const char*>(out.Memory()), size_t(out.GetSize())));
  EXPECT_TRUE(Control().Record.Loads.empty());

  // Without stored bytes the control saves, clearing its dirty state, and nothing stays behind.
  TTestHost* fresh = NewActiveHost();
  Factory->Last()->Script.SaveBytes = {1, 2, 3};
  TMemoryStream saved;
  fresh->WriteData(saved);
  EXPECT_EQ(std::string("\1\2\3"),
            std::string(static_cast<const char*>(saved.Memory()), size_t(saved.GetSize())));
  EXPECT_EQ("IPersistStreamInit::Save(1)", Factory->Last()->Record.Calls.back());
  EXPECT_EQ(nullptr, fresh->Storage());
}

TEST_F(HostTest, AControlThatFailsToSaveLeavesNoBlockAndTheErrorGoesOn)
{
  TTestHost* host = NewActiveHost();
  Control().Script.SaveResult = STG_E_MEDIUMFULL;
  TMemoryStream out;
  EXPECT_THROW(host->WriteData(out), EOleSysError);
  EXPECT_EQ(nullptr, host->Storage());
  // A designer keeps going.
  host->SetComponentDesigning();
  EXPECT_NO_THROW(host->WriteData(out));
}

}  // namespace
}  // namespace control_host_test
