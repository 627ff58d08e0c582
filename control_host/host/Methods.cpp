// Calls of the control's methods by method descriptor, with the result stored by its type.
#include "control_host/host/HostInternal.h"

using namespace Qv_flashole_detail;

namespace {

// Result types whose value is dropped.
bool StoresNothing(uint8_t Type)
{
  return Type == VT_EMPTY || Type == VT_NULL || Type == VT_DISPATCH || Type == VT_ERROR;
}

// Whether Result (a variable, or none) can take a result of Type; a VT_BSTR result is stored as
// 8-bit text.
bool ResultFits(uint8_t Type, const TDispArg& Result)
{
  switch (Type) {
  case VT_I2:
  case VT_BOOL:
  case VT_I4:
  case VT_R4:
  case VT_R8:
  case VT_DATE:
  case VT_CY:
  case VT_VARIANT: return Result.Kind() == TDispArg::TKind::None || Result.Fits(Type | DispArgByRef);
  case VT_BSTR:
    return Result.Kind() == TDispArg::TKind::None || Result.Fits(DispArgAnsiString | DispArgByRef);
  default: return StoresNothing(Type);
  }
}

// Stores Value at Result by Type. A value of another type than the method declared is converted
// first, so the variable never receives the bits of another type.
void StoreResult(uint8_t Type, OleVariant& Value, const TDispArg& Result)
{
  if (StoresNothing(Type) || Result.Kind() == TDispArg::TKind::None) return;
  void* place = Result.Address();
  if (Type == VT_VARIANT) {
    auto* variant = static_cast<VARIANT*>(place);
    VariantClear(variant);
    *variant = Value.Detach();
    return;
  }
  if (Type == VT_BSTR) {
    *static_cast<AnsiString*>(place) = VarToStr(Value);
    return;
  }
  if (Value.vt != Type) OleCheck(VariantChangeType(&Value, &Value, 0, Type));
  switch (Type) {
  case VT_I2:
  case VT_BOOL: *static_cast<int16_t*>(place) = Value.iVal; break;
  case VT_I4: *static_cast<int32_t*>(place) = Value.lVal; break;
  case VT_R4: *static_cast<float*>(place) = Value.fltVal; break;
  case VT_R8:
  case VT_DATE: *static_cast<double*>(place) = Value.dblVal; break;
  case VT_CY: *static_cast<CY*>(place) = Value.cyVal; break;
  }
}

}  // namespace

void TqvOleControl::InvokeMethod(const TMethodDesc& Method, std::initializer_list<TDispArg> Args,
                                 const TDispArg& Result)
{
  if (FUnavailable) return;
  if (!ResultFits(Method.ResultType, Result))
    throw EOleError("The result variable does not match the method's result type");
  CreateControl();
  OleVariant value;
  DispatchInvoke(FDispatchIntf.Get(), Method.DispID, Method.CallDesc,
                 std::span<const TDispArg>(Args.begin(), Args.size()), &value);
  StoreResult(Method.ResultType, value, Result);
}
