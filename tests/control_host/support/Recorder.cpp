/*
 * Turns what the scripted control sees into record entries and log text. IidName maps an interface
 * identifier to a name through a fixed table and falls back to the identifier's registry form. The
 * CallText overloads and HexCallText all end in the string overload, so every entry has the form
 * "Name(argument)". RecordInvoke copies Invoke's DISPPARAMS into a TInvokeCall, reading only
 * through pointers that are not null, and InvokeFlagsText spells out Invoke's flags.
 */
#include "tests/control_host/support/Recorder.h"

#include <objsafe.h>
#include <servprov.h>

#include <cstdio>
#include <iterator>

#include "tests/control_host/support/ScriptedControl.h"

namespace control_host_test {

namespace {

// Iid is a reference, so each entry points at an identifier constant defined elsewhere rather than
// holding its own copy.
struct TIidName {
  const IID& Iid;
  const char* Name;
};

// The interfaces a control and its container exchange, and those COM itself may ask for.
const TIidName IidNames[] = {
  {IID_IUnknown, "IUnknown"},
  {IID_IOleObject, "IOleObject"},
  {IID_IOleControl, "IOleControl"},
  {IID_IPersist, "IPersist"},
  {IID_IPersistStreamInit, "IPersistStreamInit"},
  {IID_IPersistStream, "IPersistStream"},
  {IID_IPersistStorage, "IPersistStorage"},
  {IID_IPersistPropertyBag, "IPersistPropertyBag"},
  {IID_IDispatch, "IDispatch"},
  {IID_IConnectionPointContainer, "IConnectionPointContainer"},
  {IID_IConnectionPoint, "IConnectionPoint"},
  {IID_IOleWindow, "IOleWindow"},
  {IID_IOleInPlaceObject, "IOleInPlaceObject"},
  {IID_IOleInPlaceObjectWindowless, "IOleInPlaceObjectWindowless"},
  {IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
  {IID_IViewObject, "IViewObject"},
  {IID_IViewObject2, "IViewObject2"},
  {IID_IViewObjectEx, "IViewObjectEx"},
  {IID_IPerPropertyBrowsing, "IPerPropertyBrowsing"},
  {IID_IProvideClassInfo, "IProvideClassInfo"},
  {IID_IProvideClassInfo2, "IProvideClassInfo2"},
  {IID_ISpecifyPropertyPages, "ISpecifyPropertyPages"},
  {IID_IQuickActivate, "IQuickActivate"},
  {IID_IPointerInactive, "IPointerInactive"},
  {IID_IObjectSafety, "IObjectSafety"},
  {IID_IDataObject, "IDataObject"},
  {IID_IRunnableObject, "IRunnableObject"},
  {IID_IMarshal, "IMarshal"},
  {IID_IOleClientSite, "IOleClientSite"},
  {IID_IOleControlSite, "IOleControlSite"},
  {IID_IOleInPlaceSite, "IOleInPlaceSite"},
  {IID_IOleInPlaceSiteEx, "IOleInPlaceSiteEx"},
  {IID_IOleInPlaceSiteWindowless, "IOleInPlaceSiteWindowless"},
  {IID_IOleInPlaceFrame, "IOleInPlaceFrame"},
  {IID_IOleInPlaceUIWindow, "IOleInPlaceUIWindow"},
  {IID_IOleContainer, "IOleContainer"},
  {IID_ISimpleFrameSite, "ISimpleFrameSite"},
  {IID_IPropertyNotifySink, "IPropertyNotifySink"},
  {IID_IParseDisplayName, "IParseDisplayName"},
  {IID_IServiceProvider, "IServiceProvider"},
  {IID_IAdviseSink, "IAdviseSink"},
  {DIID_ScriptedControlEvents, "events"},
};

// Interface arguments keep only the pointer, uncounted, in Interface, and Value stays empty. Every
// other type, by-reference ones included, goes into Value through TVariant's VARIANT constructor,
// and Interface is null.
TArgument CopyArgument(const VARIANT& argument)
{
  if (argument.vt == VT_UNKNOWN || argument.vt == VT_DISPATCH)
    return {argument.vt, TVariant(), argument.punkVal};
  return {argument.vt, TVariant(argument), nullptr};
}

}  // namespace

std::string IidName(REFIID iid)
{
  // Linear search in table order; the first matching entry gives the name.
  for (const TIidName& known : IidNames)
    if (known.Iid == iid) return known.Name;
  // A registry-form identifier is 38 characters with its braces, so 40 wide characters leave room
  // for the terminator.
  wchar_t text[40];
  StringFromGUID2(iid, text, int(std::size(text)));
  // Each wide character is narrowed one by one. This is enough because registry-form text is only
  // hex digits, hyphens and braces.
  return std::string(text, text + wcslen(text));
}

// For example, CallText("IOleObject::DoVerb", -5) gives "IOleObject::DoVerb(-5)".
std::string CallText(const char* name, long argument)
{
  return CallText(name, std::to_string(argument));
}

std::string CallText(const char* name, const std::string& argument)
{
  return std::string(name) + "(" + argument + ")";
}

std::string HexCallText(const char* name, unsigned long argument)
{
  // An unsigned long on Windows has at most 8 hex digits, so "0x", the digits and the terminator
  // fit in 16. For example, 0x201 gives "Name(0x201)".
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", argument);
  return CallText(name, std::string(text));
}

TInvokeCall RecordInvoke(DISPID id, WORD flags, const DISPPARAMS* params)
{
  // ArgumentCount comes from cArgs even when rgvarg is null, so it can be larger than the size of
  // Arguments. A null params gives a count of 0 and empty lists.
  TInvokeCall call{id, flags, params ? params->cArgs : 0, {}, {}};
  if (!params) return call;
  // Named identifiers are copied only when the array is given, cNamedArgs of them.
  if (params->rgdispidNamedArgs)
    call.Named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
  // Arguments are kept in DISPPARAMS order, so rgvarg[0] is the last declared argument.
  if (params->rgvarg)
    for (UINT i = 0; i < params->cArgs; ++i)
      call.Arguments.push_back(CopyArgument(params->rgvarg[i]));
  return call;
}

std::string InvokeFlagsText(WORD flags)
{
  // The table's order fixes the output order. For example, DISPATCH_METHOD | DISPATCH_PROPERTYGET
  // gives "method|get".
  static const struct {
    WORD Flag;
    const char* Text;
  } names[] = {{DISPATCH_METHOD, "method"},
               {DISPATCH_PROPERTYGET, "get"},
               {DISPATCH_PROPERTYPUT, "put"},
               {DISPATCH_PROPERTYPUTREF, "putref"}};
  std::string text;
  for (const auto& name : names) {
    if (!(flags & name.Flag)) continue;
    if (!text.empty()) text += "|";
    text += name.Text;
  }
  // Bits outside the four are ignored. A value with none of the four bits gives "none".
  return text.empty() ? "none" : text;
}

}  // namespace control_host_test
