// What the scripted control records. The call log is what call-order tests compare whole; the
// other lists keep the arguments of the calls whose arguments tests look at.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/control_host/support/Variant.h"

namespace control_host_test {

// The marker in front of every call the control makes out of itself (into its site or a sink).
inline constexpr const char* OutCall = "-> ";

// IOleObject::DoVerb
struct TVerbCall {
  LONG Verb;
  bool Site;    // a client site was given
  LONG Index;
  HWND Parent;
  std::optional<RECT> Position;
};

// What the site answered to IOleInPlaceSite::GetWindowContext during activation.
struct TWindowContext {
  HRESULT Result;
  bool Frame;     // a frame was returned (the control released it)
  bool Document;  // a document window was returned (released too)
  RECT Position;
  RECT Clip;
  OLEINPLACEFRAMEINFO Info;  // handles the site owns: the control frees none of them
};

// IOleInPlaceObject::SetObjectRects
struct TObjectRects {
  std::optional<RECT> Position;
  std::optional<RECT> Clip;
};

// One argument of an Invoke, copied. Interfaces are kept by address only, uncounted, so a
// recorded call never keeps the caller's objects alive; by-reference arguments keep the
// reference as it was given.
struct TArgument {
  VARTYPE Type;
  TVariant Value;          // empty for interfaces
  const void* Interface;   // VT_UNKNOWN / VT_DISPATCH: the pointer passed
};

// IDispatch::Invoke
struct TInvokeCall {
  DISPID Id;
  WORD Flags;
  UINT ArgumentCount;
  std::vector<DISPID> Named;
  std::vector<TArgument> Arguments;  // in DISPPARAMS order: the last declared argument first
};

// IViewObject::Draw
struct TDrawCall {
  DWORD Aspect;
  LONG Index;
  HDC Dc;
  std::optional<RECTL> Bounds;
};

// IOleInPlaceObjectWindowless::OnWindowMessage
struct TWindowMessage {
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
};

struct TControlRecord {
  // One short entry per call, in order: "IOleObject::DoVerb(-5)" for calls into the control,
  // "-> IOleInPlaceSiteEx::OnInPlaceActivateEx" (OutCall) for calls it makes into its site and
  // sinks. Each entry names the interface that declares the method. AddRef, Release and
  // QueryInterface are not logged here.
  std::vector<std::string> Calls;
  // QueryInterface on the control, by interface name (IidName), answered or not.
  std::vector<std::string> Queries;

  std::vector<TVerbCall> Verbs;
  std::vector<TWindowContext> WindowContexts;
  std::vector<TObjectRects> ObjectRects;
  std::vector<TInvokeCall> Invokes;
  std::vector<std::vector<BYTE>> Loads;  // the bytes each IPersistStreamInit::Load read
  std::vector<TDrawCall> Draws;
  std::vector<TWindowMessage> Messages;
};

// The interface's name for the interfaces a control and its container exchange
// ("IOleInPlaceSiteWindowless", "events" for the scripted control's event interface), else the
// identifier in registry form.
std::string IidName(REFIID iid);

// Log entries with an argument: "Name(-5)", "Name(text)", "Name(0x201)".
std::string CallText(const char* name, long argument);
std::string CallText(const char* name, const std::string& argument);
std::string HexCallText(const char* name, unsigned long argument);

// A copy of Invoke's arguments for the record.
TInvokeCall RecordInvoke(DISPID id, WORD flags, const DISPPARAMS* params);
// Invoke's flags as the log writes them: "get", "put", "putref", "method", joined by "|"
// ("none" for none).
std::string InvokeFlagsText(WORD flags);

}  // namespace control_host_test
