// Property access by DISPID through the control's IDispatch, and the typed accessors over it.
#include "control_host/host/HostInternal.h"

#include <cmath>

using namespace Qv_flashole_detail;

namespace {

// Reads a property and takes its value with Take, from the value field as it stands.
template <class F>
auto ReadProperty(TqvOleControl& Host, DISPID DispID, F Take)
{
  OleVariant value;
  // GetProperty clears value first, then fills it from the control.
  Host.GetProperty(DispID, value);
  return Take(value);
}

// Writes a variant of Type whose value Fill puts in. The variant does not own its value: the
// caller's value goes to the control as it is (an interface without a reference of its own, a
// string without a copy).
template <class F>
void WriteProperty(TqvOleControl& Host, DISPID DispID, VARTYPE Type, F Fill)
{
  // A plain VARIANT rather than OleVariant, so nothing is released on exit.
  VARIANT value;
  VariantInit(&value);
  value.vt = Type;
  Fill(value);
  Host.SetProperty(DispID, value);
}

}  // namespace

void TqvOleControl::InvokeProperty(DISPID DispID, WORD Flags, DISPPARAMS& Params, VARIANT* Result)
{
  EXCEPINFO exception{};
  const HRESULT status =
    FDispatchIntf->Invoke(DispID, IID_NULL, 0, Flags, &Params, Result, &exception, nullptr);
  // A failed call, with its EXCEPINFO, is turned into an exception by DispatchInvokeError.
  if (FAILED(status)) DispatchInvokeError(status, exception);
}

void TqvOleControl::GetProperty(DISPID DispID, OleVariant& Value)
{
  // CreateControl may throw. An unavailable host has no dispatch interface, so the value stays
  // empty.
  CreateControl();
  Value.Clear();
  // Without a control there is nothing to read: the value stays empty.
  if (!FDispatchIntf) return;
  DISPPARAMS none{};
  InvokeProperty(DispID, DISPATCH_PROPERTYGET, none, &Value);
}

void TqvOleControl::SetProperty(DISPID DispID, const VARIANT& Value)
{
  if (FUnavailable) return;
  CreateControl();
  DISPID named = DISPID_PROPERTYPUT;
  // A property put names its single value DISPID_PROPERTYPUT, with one argument and one named
  // argument.
  DISPPARAMS params{const_cast<VARIANT*>(&Value), &named, 1, 1};
  // An interface is set by reference with PROPERTYPUTREF; every other type is set by value.
  const WORD flags = Value.vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  InvokeProperty(DispID, flags, params, nullptr);
}

// Integers ----------------------------------------------------------------------------------------

int32_t TqvOleControl::GetIntegerProp(DISPID DispID)
{
  return ReadProperty(*this, DispID, [](const VARIANT& value) { return value.lVal; });
}

void TqvOleControl::SetIntegerProp(DISPID DispID, int32_t Value)
{
  WriteProperty(*this, DispID, VT_I4, [&](VARIANT& value) { value.lVal = Value; });
}

uint8_t TqvOleControl::GetByteProp(DISPID DispID)
{
  // Narrower integers are read as 32 bits and cut. Example: 300 read as a byte gives 44.
  return uint8_t(GetIntegerProp(DispID));
}

void TqvOleControl::SetByteProp(DISPID DispID, uint8_t Value)
{
  // Widened to 32 bits, so the value keeps its sign or size as sent.
  SetIntegerProp(DispID, Value);
}

int8_t TqvOleControl::GetShortIntProp(DISPID DispID)
{
  return int8_t(GetIntegerProp(DispID));
}

void TqvOleControl::SetShortIntProp(DISPID DispID, int8_t Value)
{
  SetIntegerProp(DispID, Value);
}

uint16_t TqvOleControl::GetWordProp(DISPID DispID)
{
  return uint16_t(GetIntegerProp(DispID));
}

void TqvOleControl::SetWordProp(DISPID DispID, uint16_t Value)
{
  SetIntegerProp(DispID, Value);
}

int16_t TqvOleControl::GetSmallintProp(DISPID DispID)
{
  return ReadProperty(*this, DispID, [](const VARIANT& value) { return value.iVal; });
}

void TqvOleControl::SetSmallintProp(DISPID DispID, int16_t Value)
{
  WriteProperty(*this, DispID, VT_I2, [&](VARIANT& value) { value.iVal = Value; });
}

VARIANT_BOOL TqvOleControl::GetWordBoolProp(DISPID DispID)
{
  return ReadProperty(*this, DispID, [](const VARIANT& value) { return value.boolVal; });
}

void TqvOleControl::SetWordBoolProp(DISPID DispID, VARIANT_BOOL Value)
{
  WriteProperty(*this, DispID, VT_BOOL,
                [&](VARIANT& value) { value.boolVal = Value ? VARIANT_TRUE : VARIANT_FALSE; });
}

int64_t TqvOleControl::GetCompProp(DISPID DispID)
{
  // Read as a double and rounded by llrint in the current rounding mode. Example: 2.5 gives 2
  // under the default nearest-even mode.
  return std::llrint(GetDoubleProp(DispID));
}

void TqvOleControl::SetCompProp(DISPID DispID, int64_t Value)
{
  WriteProperty(*this, DispID, VT_I8, [&](VARIANT& value) { value.llVal = Value; });
}

// Floating point, dates, currency -----------------------------------------------------------------

float TqvOleControl::GetSingleProp(DISPID DispID)
{
  return ReadProperty(*this, DispID, [](const VARIANT& value) { return value.fltVal; });
}

void TqvOleControl::SetSingleProp(DISPID DispID, float Value)
{
  WriteProperty(*this, DispID, VT_R4, [&](VARIANT& value) { value.fltVal = Value; });
}

double TqvOleControl::GetDoubleProp(DISPID DispID)
{
  return ReadProperty(*this, DispID, [](const VARIANT& value) { return value.dblVal; });
}

void TqvOleControl::SetDoubleProp(DISPID DispID, double Value)
{
  WriteProperty(*this, DispID, VT_R8, [&](VARIANT& value) { value.dblVal = Value; });
}

DATE TqvOleControl::GetTDateTimeProp(DISPID DispID)
{
  return ReadProperty(*this, DispID, [](const VARIANT& value) { return value.date; });
}

void TqvOleControl::SetTDateTimeProp(DISPID DispID, DATE Value)
{
  WriteProperty(*this, DispID, VT_DATE, [&](VARIANT& value) { value.date = Value; });
}

CY TqvOleControl::GetCurrencyProp(DISPID DispID)
{
  return ReadProperty(*this, DispID, [](const VARIANT& value) { return value.cyVal; });
}

void TqvOleControl::SetCurrencyProp(DISPID DispID, CY Value)
{
  WriteProperty(*this, DispID, VT_CY, [&](VARIANT& value) { value.cyVal = Value; });
}

// Interfaces and strings --------------------------------------------------------------------------
// Their value fields are pointers, so a value of another type is not taken as one: an interface
// getter answers none, a string getter the value converted to text.

TComPtr<IDispatch> TqvOleControl::GetIDispatchProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  TComPtr<IDispatch> result;
  // A VT_UNKNOWN answer is asked for IDispatch; any other type gives none.
  if (value.vt == VT_DISPATCH)
    result = value.pdispVal;
  else if (value.vt == VT_UNKNOWN && value.punkVal)
    value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result.GetAddressOf()));
  return result;
}

void TqvOleControl::SetIDispatchProp(DISPID DispID, IDispatch* Value)
{
  WriteProperty(*this, DispID, VT_DISPATCH, [&](VARIANT& value) { value.pdispVal = Value; });
}

TComPtr<IUnknown> TqvOleControl::GetIUnknownProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  TComPtr<IUnknown> result;
  // A dispatch interface is also an IUnknown, so both tags are accepted.
  if (value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH) result = value.punkVal;
  return result;
}

void TqvOleControl::SetIUnknownProp(DISPID DispID, IUnknown* Value)
{
  WriteProperty(*this, DispID, VT_UNKNOWN, [&](VARIANT& value) { value.punkVal = Value; });
}

WideString TqvOleControl::GetWideStringProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  // Empty and null give an empty string. Other types are converted to text, and a failed
  // conversion throws.
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return {};
  if (value.vt != VT_BSTR) OleCheck(VariantChangeType(&value, &value, 0, VT_BSTR));
  // The control's string becomes the result without a copy.
  return WideString::Attach(value.Detach().bstrVal);
}

void TqvOleControl::SetWideStringProp(DISPID DispID, const WideString& Value)
{
  WriteProperty(*this, DispID, VT_BSTR, [&](VARIANT& value) { value.bstrVal = Value.c_bstr(); });
}

AnsiString TqvOleControl::GetStringProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  // VarToStr turns any type into 8-bit text.
  return VarToStr(value);
}

void TqvOleControl::SetStringProp(DISPID DispID, const AnsiString& Value)
{
  OleVariant value;
  value.vt = VT_BSTR;
  // The 8-bit text is widened into a new BSTR held by value.
  value.bstrVal = WideString(Value).Detach();
  SetProperty(DispID, value);
}

OleVariant TqvOleControl::GetOleVariantProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  return value;
}

void TqvOleControl::SetOleVariantProp(DISPID DispID, const VARIANT& Value)
{
  SetProperty(DispID, Value);
}
