// Property access by DISPID through the control's IDispatch, and the typed accessors over it.
#include "control_host/host/HostInternal.h"

#include <cmath>

using namespace Qv_flashole_detail;

namespace {

// A variant that does not own its value: a setter hands the caller's value to the control as it
// is (an interface without a reference of its own, a string without a copy).
VARIANT Borrowed(VARTYPE Type)
{
  VARIANT value;
  VariantInit(&value);
  value.vt = Type;
  return value;
}

}  // namespace

void TqvOleControl::InvokeProperty(DISPID DispID, WORD Flags, DISPPARAMS& Params, VARIANT* Result)
{
  EXCEPINFO exception{};
  const HRESULT status =
    FDispatchIntf->Invoke(DispID, IID_NULL, 0, Flags, &Params, Result, &exception, nullptr);
  if (FAILED(status)) DispatchInvokeError(status, exception);
}

void TqvOleControl::GetProperty(DISPID DispID, OleVariant& Value)
{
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
  DISPPARAMS params{const_cast<VARIANT*>(&Value), &named, 1, 1};
  const WORD flags = Value.vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  InvokeProperty(DispID, flags, params, nullptr);
}

// Integers ----------------------------------------------------------------------------------------

int32_t TqvOleControl::GetIntegerProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  return value.lVal;
}

void TqvOleControl::SetIntegerProp(DISPID DispID, int32_t Value)
{
  VARIANT value = Borrowed(VT_I4);
  value.lVal = Value;
  SetProperty(DispID, value);
}

uint8_t TqvOleControl::GetByteProp(DISPID DispID)
{
  return uint8_t(GetIntegerProp(DispID));
}

void TqvOleControl::SetByteProp(DISPID DispID, uint8_t Value)
{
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
  OleVariant value;
  GetProperty(DispID, value);
  return value.iVal;
}

void TqvOleControl::SetSmallintProp(DISPID DispID, int16_t Value)
{
  VARIANT value = Borrowed(VT_I2);
  value.iVal = Value;
  SetProperty(DispID, value);
}

VARIANT_BOOL TqvOleControl::GetWordBoolProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  return value.boolVal;
}

void TqvOleControl::SetWordBoolProp(DISPID DispID, VARIANT_BOOL Value)
{
  VARIANT value = Borrowed(VT_BOOL);
  value.boolVal = Value ? VARIANT_TRUE : VARIANT_FALSE;
  SetProperty(DispID, value);
}

int64_t TqvOleControl::GetCompProp(DISPID DispID)
{
  return std::llrint(GetDoubleProp(DispID));
}

void TqvOleControl::SetCompProp(DISPID DispID, int64_t Value)
{
  VARIANT value = Borrowed(VT_I8);
  value.llVal = Value;
  SetProperty(DispID, value);
}

// Floating point, dates, currency -----------------------------------------------------------------

float TqvOleControl::GetSingleProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  return value.fltVal;
}

void TqvOleControl::SetSingleProp(DISPID DispID, float Value)
{
  VARIANT value = Borrowed(VT_R4);
  value.fltVal = Value;
  SetProperty(DispID, value);
}

double TqvOleControl::GetDoubleProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  return value.dblVal;
}

void TqvOleControl::SetDoubleProp(DISPID DispID, double Value)
{
  VARIANT value = Borrowed(VT_R8);
  value.dblVal = Value;
  SetProperty(DispID, value);
}

DATE TqvOleControl::GetTDateTimeProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  return value.date;
}

void TqvOleControl::SetTDateTimeProp(DISPID DispID, DATE Value)
{
  VARIANT value = Borrowed(VT_DATE);
  value.date = Value;
  SetProperty(DispID, value);
}

CY TqvOleControl::GetCurrencyProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  return value.cyVal;
}

void TqvOleControl::SetCurrencyProp(DISPID DispID, CY Value)
{
  VARIANT value = Borrowed(VT_CY);
  value.cyVal = Value;
  SetProperty(DispID, value);
}

// Interfaces and strings --------------------------------------------------------------------------
// Their value fields are pointers, so a value of another type is not taken as one: an interface
// getter answers none, a string getter the value converted to text.

TComPtr<IDispatch> TqvOleControl::GetIDispatchProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  TComPtr<IDispatch> result;
  if (value.vt == VT_DISPATCH)
    result = value.pdispVal;
  else if (value.vt == VT_UNKNOWN && value.punkVal)
    value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result.GetAddressOf()));
  return result;
}

void TqvOleControl::SetIDispatchProp(DISPID DispID, IDispatch* Value)
{
  VARIANT value = Borrowed(VT_DISPATCH);
  value.pdispVal = Value;
  SetProperty(DispID, value);
}

TComPtr<IUnknown> TqvOleControl::GetIUnknownProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  TComPtr<IUnknown> result;
  if (value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH) result = value.punkVal;
  return result;
}

void TqvOleControl::SetIUnknownProp(DISPID DispID, IUnknown* Value)
{
  VARIANT value = Borrowed(VT_UNKNOWN);
  value.punkVal = Value;
  SetProperty(DispID, value);
}

WideString TqvOleControl::GetWideStringProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return {};
  if (value.vt != VT_BSTR) OleCheck(VariantChangeType(&value, &value, 0, VT_BSTR));
  // The control's string becomes the result without a copy.
  return WideString::Attach(value.Detach().bstrVal);
}

void TqvOleControl::SetWideStringProp(DISPID DispID, const WideString& Value)
{
  VARIANT value = Borrowed(VT_BSTR);
  value.bstrVal = Value.c_bstr();
  SetProperty(DispID, value);
}

AnsiString TqvOleControl::GetStringProp(DISPID DispID)
{
  OleVariant value;
  GetProperty(DispID, value);
  return VarToStr(value);
}

void TqvOleControl::SetStringProp(DISPID DispID, const AnsiString& Value)
{
  OleVariant value;
  value.vt = VT_BSTR;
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
