/*
 * Builds the scripted control's record and the fixture the host tests run in. SetUp puts
 * TestControlData back to its default for each test. When a TTestHost initialises, it points its
 * class data at that record and stores where OnInteger lies inside it, so the event slots can be
 * found from that position. THandlers log what each event delivers, and TearDown checks that no
 * scripted control object or counted instance outlives the test.
 */
#include "tests/control_host/host/HostFixture.h"

namespace control_host_test {

namespace {

// One DISPID for each slot starting at OnInteger; EventTotal is taken from this array's length, so
// the array and the slots must grow together.
const DISPID TestEventIds[] = {evInteger, evMixed, evText, evByRef, evOldText};

TControlData2 DefaultControlData()
{
  TControlData2 data{};
  data.ClassGuid = CLSID_ScriptedControl;
  data.EventGuid = DIID_ScriptedControlEvents;
  data.EventTotal = std::size(TestEventIds);
  data.EventIdTable = TestEventIds;
  data.LayoutVersion = 401;
  return data;
}

}  // namespace

TControlData2 TestControlData = DefaultControlData();

TTestHost::TTestHost(TComponent* owner) : TqvOleControl(owner)
{
  InitializeHost();
}

void TTestHost::InitControlData()
{
  // The offset is measured from the TqvOleControl base of this host, not from its full object, so
  // it matches the pointer the control code itself works from.
  TestControlData.FirstHandlerPos =
    uint32_t(reinterpret_cast<char*>(&OnInteger) -
             reinterpret_cast<char*>(static_cast<TqvOleControl*>(this)));
  FClassData = &TestControlData;
}

void THandlers::Integer(TObject* sender, int32_t value)
{
  LastSender = sender;
  Log.push_back(Format("integer %d", value));
}

void THandlers::Mixed(TObject* sender, int32_t a, double b, int32_t c)
{
  LastSender = sender;
  Log.push_back(Format("mixed %d %.2f %d", a, b, c));
}

void THandlers::Text(TObject* sender, const WideString& command, const WideString& args)
{
  LastSender = sender;
  Log.push_back("text " + command.ToAnsi() + "|" + args.ToAnsi());
}

// The handler writes a value back through the reference, so a test can see whether a change made
// by a handler reaches the control.
void THandlers::ByRef(TObject* sender, int32_t* value)
{
  LastSender = sender;
  Log.push_back(Format("byref %d", *value));
  *value = 42;
}

// The handler also replaces the referenced string, so a test can check the change travels back
// through the old-layout event.
void THandlers::OldText(TObject* sender, const char* text, AnsiString* reference)
{
  LastSender = sender;
  Log.push_back(AnsiString("old ") + text + "|" + *reference);
  *reference = "changed";
}

void THandlers::Raise(TObject*, int32_t)
{
  // Throws so that tests can see how an exception from a handler is reported.
  throw EConvertError("handler failed");
}

void HostTest::SetUp()
{
  // OleUninitialize is called only when this call succeeded, which keeps the two calls paired;
  // S_FALSE from a thread that was already initialised also counts as success.
  FOleInitialized = SUCCEEDED(OleInitialize(nullptr));
  // Tests change the record freely, so each test starts from the same default.
  TestControlData = DefaultControlData();
  Factory = std::make_unique<TScriptedControlFactory>();
  Form = new TForm(Application());
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(0, 0, 400, 300);
  // Anything the application would report is collected in Reports, where tests can read it.
  Application()->OnException = Bind<&TReports::Report>(&Reports);
}

void HostTest::TearDown()
{
  Application()->OnException = {};
  // Finalize runs while the factory still exists; only after it is the factory dropped and both
  // live counts expected to be zero.
  Application()->Finalize();
  Factory.reset();
  EXPECT_EQ(0, TScriptedControl::LiveObjects());
  EXPECT_EQ(0, TestControlData.LiveInstances);
  if (FOleInitialized) OleUninitialize();
}

TTestHost* HostTest::NewHost()
{
  // The form owns the host, so any host a test does not delete is freed along with the form.
  auto* host = new TTestHost(Form);
  host->SetParent(Form);
  return host;
}

TTestHost* HostTest::NewActiveHost()
{
  TTestHost* host = NewHost();
  host->CreateWnd();
  return host;
}

void HostTest::PumpMessages()
{
  Application()->ProcessMessages();
}

}  // namespace control_host_test
