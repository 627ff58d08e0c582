// The platform's COM helpers: an owned OLE variant, counted interface references, the OLE error
// routines, and the barrier that keeps exceptions from crossing a COM boundary.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#undef RegisterClass  // the platform's own, see Classes.h

#include <wrl/client.h>

#include <new>

#include "platform/SysUtils.h"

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
