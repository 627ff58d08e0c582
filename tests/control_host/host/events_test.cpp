// Events from the control to the component's handlers: by position through typed slots, the old
// layout with 8-bit strings, the standard mouse, click and key events, and a raising handler.
#include "tests/control_host/host/HostFixture.h"

namespace control_host_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Binds each typed slot to the shared Handlers, so every test reads Handlers.Log and LastSender.
class EventTest : public HostTest {
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    Host = NewActiveHost();
    Host->OnInteger.Set(Bind<&THandlers::Integer>(&Handlers));
    Host->OnMixed.Set(Bind<&THandlers::Mixed>(&Handlers));
    Host->OnText.Set(Bind<&THandlers::Text>(&Handlers));
    Host->OnByRef.Set(Bind<&THandlers::ByRef>(&Handlers));
    Host->OnOldText.Set(Bind<&THandlers::OldText>(&Handlers));
  }

  TTestHost* Host = nullptr;
};

TEST_F(EventTest, ArgumentsReachTheHandlerInDeclaredOrderWithTheHostAsSender)
{
  // The empty second string shows as nothing after the "|" separator.
  EXPECT_EQ(S_OK, Control().FireEvent(evText, {TVariant(L"Close"), TVariant(L"")}));
  EXPECT_EQ(S_OK, Control().FireEvent(evMixed, {TVariant(3), TVariant(2.5), TVariant(-4)}));
  EXPECT_EQ(S_OK, Control().FireEvent(evInteger, {TVariant(7)}));
  // Events are logged in firing order, and 2.5 is formatted with two decimals.
  EXPECT_THAT(Handlers.Log, ElementsAre("text Close|", "mixed 3 2.50 -4", "integer 7"));
  EXPECT_EQ(Host, Handlers.LastSender);
  // The sink answers the control's event interface as its IDispatch.
  EXPECT_EQ(1, Control().EventPoint().AdviseCount());
}

TEST_F(EventTest, AByReferenceArgumentLetsTheHandlerAnswerTheControl)
{
  LONG value = 5;
  // The handler writes 42 back through the reference.
  Control().FireEvent(evByRef, {TVariant::ByRef(VT_I4, &value)});
  EXPECT_THAT(Handlers.Log, ElementsAre("byref 5"));
  EXPECT_EQ(42, value);
}

TEST_F(EventTest, UnknownEventsEmptySlotsAndArgumentsTheHandlerCannotTakeDoNothing)
{
  // Emptying the slot leaves no handler for evMixed.
  Host->OnMixed.Set({});
  // 99 is no event the host knows.
  EXPECT_EQ(S_OK, Control().FireEvent(99, {TVariant(1)}));
  EXPECT_EQ(S_OK, Control().FireEvent(evMixed, {TVariant(1), TVariant(2.0), TVariant(3)}));
  // A typed slot never takes a string for a number, nor too few arguments.
  EXPECT_EQ(S_OK, Control().FireEvent(evInteger, {TVariant(L"7")}));
  EXPECT_EQ(S_OK, Control().FireEvent(evInteger, {}));
  // A plain value where a reference is expected is not delivered.
  EXPECT_EQ(S_OK, Control().FireEvent(evByRef, {TVariant(5)}));
  EXPECT_THAT(Handlers.Log, IsEmpty());
}

TEST_F(EventTest, AHandlerThatRaisesIsReportedOnceAndTheControlStillGetsOk)
{
  Host->OnInteger.Set(Bind<&THandlers::Raise>(&Handlers));
  EXPECT_EQ(S_OK, Control().FireEvent(evInteger, {TVariant(1)}));
  // Exactly one report, and the control still sees S_OK.
  EXPECT_THAT(Reports.Messages, ElementsAre("handler failed"));
}

TEST_F(EventTest, TheOldLayoutHandsStringsOverAs8BitTextAndWritesReferencesBack)
{
  // LayoutVersion lives in the shared TestControlData and is read when an event fires, so changing
  // it switches the layout for the next event.
  TestControlData.LayoutVersion = 200;
  BSTR reference = SysAllocString(L"before");
  // U+00E9 reaches the handler as the single byte 0xE9.
  Control().FireEvent(evOldText, {TVariant(L"caf\u00e9"), TVariant::ByRef(VT_BSTR, &reference)});
  EXPECT_THAT(Handlers.Log, ElementsAre("old caf\xe9|before"));
  // The handler's new text is written back into the BSTR, which the caller frees.
  EXPECT_STREQ(L"changed", reference);
  SysFreeString(reference);

  // Without a FirstHandlerPos the slots are those the class declares; other types go as before.
  TestControlData.LayoutVersion = 300;
  Control().FireEvent(evInteger, {TVariant(9)});
  EXPECT_EQ("integer 9", Handlers.Log.back());
}

TEST_F(EventTest, AnOldLayoutEventWithMoreThan32ArgumentsIsNotDelivered)
{
  TestControlData.LayoutVersion = 200;
  // 33 arguments, one over the limit; the first is a string so it matches evOldText's leading
  // text.
  std::vector<TVariant> many(33, TVariant(1));
  many[0] = TVariant(L"a");
  // S_OK is returned even though nothing is delivered.
  EXPECT_EQ(S_OK, Control().FireEvent(evOldText, many));
  EXPECT_THAT(Handlers.Log, IsEmpty());
}

// Records the host's own mouse and click events.
class TMouseLog : public TObject {
public:
  std::vector<std::string> Log;
  void Down(TObject*, TMouseButton button, TShiftState shift, int x, int y)
  {
    // Shift bits are logged as one integer, so a test compares the whole set at once.
    Log.push_back(Format("down %d %d %d,%d", int(button), int(shift.Bits()), x, y));
  }
  void Move(TObject*, TShiftState shift, int x, int y)
  {
    Log.push_back(Format("move %d %d,%d", int(shift.Bits()), x, y));
  }
  void Up(TObject*, TMouseButton button, TShiftState shift, int x, int y)
  {
    Log.push_back(Format("up %d %d %d,%d", int(button), int(shift.Bits()), x, y));
  }
  void Click(TObject*) { Log.push_back("click"); }
  void DblClick(TObject*) { Log.push_back("dblclick"); }
};

TEST_F(EventTest, StandardMouseEventsTranslateButtonsAndShiftKeys)
{
  TMouseLog mouse;
  Host->OnMouseDown = Bind<&TMouseLog::Down>(&mouse);
  Host->OnMouseMove = Bind<&TMouseLog::Move>(&mouse);
  Host->OnMouseUp = Bind<&TMouseLog::Up>(&mouse);
  Host->OnClick = Bind<&TMouseLog::Click>(&mouse);
  Host->OnDblClick = Bind<&TMouseLog::DblClick>(&mouse);
  // Arguments: button mask, shift mask, x, y.
  Control().FireEvent(DISPID_MOUSEDOWN, {TVariant(2), TVariant(1), TVariant(5), TVariant(7)});
  // Mask 6 sets two buttons, and the event reports the right one.
  Control().FireEvent(DISPID_MOUSEDOWN, {TVariant(6), TVariant(0), TVariant(1), TVariant(1)});
  Control().FireEvent(DISPID_MOUSEMOVE, {TVariant(1), TVariant(6), TVariant(2), TVariant(3)});
  Control().FireEvent(DISPID_MOUSEUP, {TVariant(4), TVariant(2), TVariant(4), TVariant(4)});
  // Only three arguments, so this up event is not delivered, and the log has one "up" line.
  Control().FireEvent(DISPID_MOUSEUP, {TVariant(4), TVariant(2), TVariant(4)});
  Control().FireEvent(DISPID_CLICK, {});
  Control().FireEvent(DISPID_DBLCLICK, {});
  EXPECT_THAT(mouse.Log, ElementsAre("down 1 17 5,7",   // right; shift + right
                                     "down 1 48 1,1",   // 6: right; right + middle
                                     "move 14 2,3",     // left; left + ctrl + alt
                                     "up 2 36 4,4",     // middle; middle + ctrl
                                     "click", "dblclick"));
}

TEST_F(EventTest, KeyEventsFireNothingAndHandBackTheKeyUnchanged)
{
  TMouseLog log;
  Host->OnClick = Bind<&TMouseLog::Click>(&log);
  // Passed by reference so any change by the host would show in key.
  SHORT key = 65;
  Control().FireEvent(DISPID_KEYDOWN, {TVariant::ByRef(VT_I2, &key), TVariant(0)});
  Control().FireEvent(DISPID_KEYUP, {TVariant::ByRef(VT_I2, &key), TVariant(1)});
  Control().FireEvent(DISPID_KEYPRESS, {TVariant::ByRef(VT_I2, &key)});
  EXPECT_EQ(65, key);
  EXPECT_THAT(log.Log, IsEmpty());
  EXPECT_THAT(Handlers.Log, IsEmpty());
}

TEST_F(EventTest, TwoHostsShareTheRecordAndEachDeliversToItsOwnHandlers)
{
  // Kept before the second host is made; after that, Control() gives the second host's control.
  TScriptedControl& first = Control();
  TTestHost* second = NewActiveHost();
  THandlers others;
  second->OnInteger.Set(Bind<&THandlers::Integer>(&others));
  // Both controls are alive at once and counted in the shared data.
  EXPECT_EQ(2, TestControlData.LiveInstances);
  first.FireEvent(evInteger, {TVariant(1)});
  Control().FireEvent(evInteger, {TVariant(2)});
  EXPECT_THAT(Handlers.Log, ElementsAre("integer 1"));
  EXPECT_THAT(others.Log, ElementsAre("integer 2"));
  // The second host is the sender of its own event.
  EXPECT_EQ(second, others.LastSender);
}

}  // namespace
}  // namespace control_host_test
