// The base of the host's tests: OLE started, the scripted control's class registered, a form to
// parent hosts on, and TTestHost, a concrete host of the scripted control whose record each test
// may change before it makes a host.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control_host/Qv_flashole.h"
#include "platform/Forms.h"
#include "tests/control_host/support/ScriptedControl.h"

namespace control_host_test {

// Event DISPIDs of the test host's record, one per handler slot, in slot order.
enum : DISPID {
  evInteger = 1,  // (int32_t)
  evMixed = 2,    // (int32_t, double, int32_t)
  evText = 3,     // (const WideString&, const WideString&)
  evByRef = 4,    // (int32_t*)
  evOldText = 5,  // old layout: (const char*, AnsiString*)
};

using TIntegerEvent = TEvent<void(TObject*, int32_t)>;
using TMixedEvent = TEvent<void(TObject*, int32_t, double, int32_t)>;
using TTextEvent = TEvent<void(TObject*, const WideString&, const WideString&)>;
using TByRefEvent = TEvent<void(TObject*, int32_t*)>;
using TOldTextEvent = TEvent<void(TObject*, const char*, AnsiString*)>;

// A concrete host of the scripted control. Its record is TestControlData, which tests may change;
// the fixture resets it before each test.
class TTestHost : public TqvOleControl {
  QV_CLASS(TTestHost, TqvOleControl)
public:
  explicit TTestHost(TComponent* owner);

  TOleEvent<TIntegerEvent> OnInteger;
  TOleEvent<TMixedEvent> OnMixed;
  TOleEvent<TTextEvent> OnText;
  TOleEvent<TByRefEvent> OnByRef;
  TOleEvent<TOldTextEvent> OnOldText;

  int TransparentChanges = 0;

  // What the tests read of the host's state.
  bool Unavailable() const { return FUnavailable; }
  int32_t ComRefs() const { return FComRefs; }
  HGLOBAL Storage() const { return FStorage; }
  bool PopupPending() const { return FPopupPending; }
  DWORD EventCookie() const { return FEventCookie; }
  DWORD PropCookie() const { return FPropCookie; }
  bool Completed() const { return FControlIntf != nullptr; }
  bool Windowless() const { return FWindowlessIntf != nullptr; }
  TqvBitmap* BackBuffer() const { return FBackBuffer; }
  TqvBitmap* FrameBuffer() const { return FFrameBuffer; }
  bool FirstPaint() const { return FFirstPaint; }
  bool Captured() const { return FCaptured; }
  void SetComponentDesigning() { SetDesigning(true); }
  using TqvOleControl::ReadData;
  using TqvOleControl::WriteData;

protected:
  void InitControlData() override;
  void TransparentChanged() override { ++TransparentChanges; }
  TOleEventSlot* DeclaredEventSlots() override { return &OnInteger; }
};

extern TControlData2 TestControlData;

// Records what the test handlers receive.
class THandlers : public TObject {
public:
  std::vector<std::string> Log;
  TObject* LastSender = nullptr;

  void Integer(TObject* sender, int32_t value);
  void Mixed(TObject* sender, int32_t a, double b, int32_t c);
  void Text(TObject* sender, const WideString& command, const WideString& args);
  void ByRef(TObject* sender, int32_t* value);
  void OldText(TObject* sender, const char* text, AnsiString* reference);
  void Raise(TObject* sender, int32_t value);
};

// Exceptions the application was asked to report, by message.
class TReports : public TObject {
public:
  std::vector<std::string> Messages;
  void Report(TObject*, Exception& error) { Messages.push_back(error.Message); }
};

class HostTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A host owned and parented by the form; not completed or activated (the test decides).
  TTestHost* NewHost();
  // ... completed and activated in place, as the Flash player's constructor does.
  TTestHost* NewActiveHost();
  TScriptedControl& Control() const { return *Factory->Last(); }
  std::vector<std::string>& Calls() const { return Control().Record.Calls; }
  void PumpMessages();

  std::unique_ptr<TScriptedControlFactory> Factory;
  TForm* Form = nullptr;
  THandlers Handlers;
  TReports Reports;

private:
  bool FOleInitialized = false;
};

}  // namespace control_host_test
