// The platform's COM helpers: an owned OLE variant, counted interface references, the OLE error
// routines, and the barrier that keeps exceptions from crossing a COM boundary.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#undef RegisterClass  // the platform's own, see Classes.h

#include <wrl/client.h>

#include <cstdint>
#include <new>
#include <span>
#include <string_view>

#include "platform/SysUtils.h"

class WideString;

// A counted interface reference: clearing or replacing it releases what it held.
template <class I>
using TComPtr = Microsoft::WRL::ComPtr<I>;

// A VARIANT that owns its value: cleared when destroyed, reassigned or handed to a COM call as an
// [out] argument (Out). It is a VARIANT, so its address can be passed as one.
class OleVariant : public tagVARIANT {
public:
  OleVariant() noexcept { VariantInit(this); }
  // A copy of the value (strings and arrays copied, interfaces counted); raises on failure.
  OleVariant(const VARIANT& other);
  OleVariant(const OleVariant& other) : OleVariant(static_cast<const VARIANT&>(other)) {}
  OleVariant(OleVariant&& other) noexcept;
  ~OleVariant() { VariantClear(this); }
  OleVariant& operator=(const OleVariant& other);
  OleVariant& operator=(OleVariant&& other) noexcept;

  void Clear() noexcept { VariantClear(this); }
  // Clears the value and returns the variant for a call that fills it.
  VARIANT* Out() noexcept
  {
    Clear();
    return this;
  }
  // Gives the value up to the caller, leaving the variant empty.
  VARIANT Detach() noexcept;
};

// Raises EOleSysError for a failing status, with the system's text for it.
[[noreturn]] void OleError(HRESULT ErrorCode);
inline void OleCheck(HRESULT Result)
{
  if (FAILED(Result)) OleError(Result);
}
// The error of a failed IDispatch::Invoke: for DISP_E_EXCEPTION, EOleException with the
// description, source and help that the object filled in (its deferred fill-in run first; the
// strings are freed); for any other status, EOleSysError.
[[noreturn]] void DispatchInvokeError(HRESULT Status, EXCEPINFO& ExcepInfo);

// Asks Instance for an interface; raises EInvalidCast "Interface not supported" when it has none.
void IntfCast(IUnknown* Instance, REFIID Iid, void** Result);

// A variant as 8-bit text: empty and null give "", anything else converts by the system's rules
// (a value that does not convert raises EOleSysError).
AnsiString VarToStr(const VARIANT& Value);

// Runs a COM entry point's body and returns its status; nothing it raises crosses the boundary:
// running out of memory gives E_OUTOFMEMORY, an OLE error its own failing status, anything else
// E_FAIL.
template <class F>
HRESULT ComBarrier(F&& Body) noexcept
{
  try {
    return Body();
  } catch (const EOleSysError& error) {
    return FAILED(error.ErrorCode) ? HRESULT(error.ErrorCode) : E_FAIL;
  } catch (const EOutOfMemory&) {
    return E_OUTOFMEMORY;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// The check after a call through a dual interface: a failing status raises EOleException with the
// error information the object left on the thread (IErrorInfo), or EOleSysError when it left none.
void SafeCallCheck(HRESULT Result);

// Dispatch calls by call descriptor ----------------------------------------------------------------

// The most arguments a call descriptor describes.
inline constexpr int MaxDispArgs = 32;
// Argument type codes of a call descriptor besides the variant types: 8-bit text, passed to the
// member as a new OLE string, and the flag of an argument passed by reference.
inline constexpr uint8_t DispArgAnsiString = 0x7F;
inline constexpr uint8_t DispArgByRef = 0x80;

// How a dispatch member is called: the call kind (DISPATCH_METHOD, DISPATCH_PROPERTYGET,
// DISPATCH_PROPERTYPUT or DISPATCH_PROPERTYPUTREF), and the type code of each argument in
// declared order: VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR, VT_DISPATCH, VT_ERROR,
// VT_BOOL, VT_VARIANT, VT_UNKNOWN, VT_UI1 or DispArgAnsiString, each optionally with
// DispArgByRef. The last NamedArgCount arguments are named by NamedArgIds, in order; a property
// put's value is the last argument and is named DISPID_PROPERTYPUT besides (the named ones then
// come right before it).
struct TCallDesc {
  uint8_t CallType;
  uint8_t ArgCount;
  uint8_t NamedArgCount;
  uint8_t ArgTypes[MaxDispArgs];
  DISPID NamedArgIds[MaxDispArgs];
};

// One argument of a dispatch call as its caller holds it: a value, or for a by-reference argument
// the address of the caller's variable, which the member may change. The call descriptor's code
// must agree with what is held (VT_BOOL takes a bool or a 16-bit value, VT_DATE a double,
// VT_UNKNOWN an IDispatch too): a value is never taken for another type. The caller's values and
// variables must outlive the call.
class TDispArg {
public:
  enum class TKind {
    None,
    Int16, UInt8, Int32, Float, Double, Currency, Bool, WideText, AnsiText, Dispatch, Unknown,
    Variant,
    Int16Ref, UInt8Ref, Int32Ref, FloatRef, DoubleRef, CurrencyRef, WideTextRef, AnsiTextRef,
    DispatchRef, UnknownRef, VariantRef,
  };

  TDispArg() noexcept = default;
  TDispArg(int16_t Value) noexcept : FKind(TKind::Int16) { FValue.iVal = Value; }
  TDispArg(uint8_t Value) noexcept : FKind(TKind::UInt8) { FValue.bVal = Value; }
  TDispArg(int32_t Value) noexcept : FKind(TKind::Int32) { FValue.lVal = Value; }
  TDispArg(long Value) noexcept : FKind(TKind::Int32) { FValue.lVal = Value; }
  TDispArg(float Value) noexcept : FKind(TKind::Float) { FValue.fltVal = Value; }
  TDispArg(double Value) noexcept : FKind(TKind::Double) { FValue.dblVal = Value; }
  TDispArg(CY Value) noexcept : FKind(TKind::Currency) { FValue.cyVal = Value; }
  TDispArg(bool Value) noexcept : FKind(TKind::Bool)
  {
    FValue.boolVal = Value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  // The string's own buffer is passed, without a copy.
  TDispArg(const WideString& Value) noexcept;
  TDispArg(const AnsiString& Value) noexcept : FKind(TKind::AnsiText), FText(Value) {}
  TDispArg(const char* Value) noexcept : FKind(TKind::AnsiText), FText(Value ? Value : "") {}
  TDispArg(IDispatch* Value) noexcept : FKind(TKind::Dispatch) { FValue.pdispVal = Value; }
  TDispArg(IUnknown* Value) noexcept : FKind(TKind::Unknown) { FValue.punkVal = Value; }
  // A variant argument is passed as the variant itself.
  TDispArg(const VARIANT& Value) noexcept : FKind(TKind::Variant), FAddress(&Value) {}
  // Any other pointer would silently become a bool.
  TDispArg(const void*) = delete;

  TDispArg(int16_t* Variable) noexcept : FKind(TKind::Int16Ref), FAddress(Variable) {}
  TDispArg(uint8_t* Variable) noexcept : FKind(TKind::UInt8Ref), FAddress(Variable) {}
  TDispArg(int32_t* Variable) noexcept : FKind(TKind::Int32Ref), FAddress(Variable) {}
  TDispArg(long* Variable) noexcept : FKind(TKind::Int32Ref), FAddress(Variable) {}
  TDispArg(float* Variable) noexcept : FKind(TKind::FloatRef), FAddress(Variable) {}
  TDispArg(double* Variable) noexcept : FKind(TKind::DoubleRef), FAddress(Variable) {}
  TDispArg(CY* Variable) noexcept : FKind(TKind::CurrencyRef), FAddress(Variable) {}
  TDispArg(WideString* Variable) noexcept : FKind(TKind::WideTextRef), FAddress(Variable) {}
  TDispArg(AnsiString* Variable) noexcept : FKind(TKind::AnsiTextRef), FAddress(Variable) {}
  // The member may replace the interface: it releases the one held and gives a counted one.
  TDispArg(IDispatch** Variable) noexcept : FKind(TKind::DispatchRef), FAddress(Variable) {}
  TDispArg(IUnknown** Variable) noexcept : FKind(TKind::UnknownRef), FAddress(Variable) {}
  TDispArg(VARIANT* Variable) noexcept : FKind(TKind::VariantRef), FAddress(Variable) {}

  TKind Kind() const noexcept { return FKind; }
  // Whether the descriptor's type code Type (with DispArgByRef) can take this argument.
  bool Fits(uint8_t Type) const noexcept;
  // The value of a by-value argument; scalars and interfaces only.
  const VARIANT& Value() const noexcept { return FValue; }
  std::string_view Text() const noexcept { return FText; }
  // The caller's variable (or variant argument).
  void* Address() const noexcept { return const_cast<void*>(FAddress); }

private:
  TKind FKind = TKind::None;
  VARIANT FValue{};
  std::string_view FText;
  const void* FAddress = nullptr;
};

// Calls member DispID of Dispatch as CallDesc describes, with Args in declared order; a by-reference
// argument's variable holds what the member left there. Result receives the member's result (not
// for a property put, which has none) and may be null. Arguments that do not agree with the
// descriptor raise EOleError before anything is called; a failing call raises as
// DispatchInvokeError does.
void DispatchInvoke(IDispatch* Dispatch, DISPID DispID, const TCallDesc& CallDesc,
                    std::span<const TDispArg> Args, VARIANT* Result);
