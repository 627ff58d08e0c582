/*
 * Implements the owned OLE variant's copy, move and detach, and the routines that turn failing COM
 * statuses into exceptions. Copies go through VariantCopy and raise through OleCheck. Moves take
 * the raw VARIANT over with Detach, which resets the source so its destructor frees nothing.
 * OleError, DispatchInvokeError and SafeCallCheck all end by throwing: the first with system text
 * only, the other two with the description, source and help the object supplied.
 */
#include "platform/ComObj.h"

#include "platform/WideString.h"

// OleVariant -------------------------------------------------------------------------------------

OleVariant::OleVariant(const VARIANT& other)
{
  // VariantCopy clears its destination before copying, so the destination must hold VT_EMPTY first
  // rather than uninitialised bits.
  VariantInit(this);
  OleCheck(VariantCopy(this, const_cast<VARIANT*>(&other)));
}

// Takes the source's bits as they are, with no copy; Detach leaves the source VT_EMPTY so its
// destructor frees nothing.
OleVariant::OleVariant(OleVariant&& other) noexcept
{
  *static_cast<tagVARIANT*>(this) = other.Detach();
}

OleVariant& OleVariant::operator=(const OleVariant& other)
{
  // VariantCopy clears this value before copying into it; the self check keeps it from clearing
  // the very value it is about to copy.
  if (this != &other) OleCheck(VariantCopy(this, const_cast<OleVariant*>(&other)));
  return *this;
}

OleVariant& OleVariant::operator=(OleVariant&& other) noexcept
{
  if (this != &other) {
    // Frees the current value before its bits are overwritten; without it a string, array or
    // interface reference would leak.
    Clear();
    *static_cast<tagVARIANT*>(this) = other.Detach();
  }
  return *this;
}

VARIANT OleVariant::Detach() noexcept
{
  // A shallow copy of the bits: after VariantInit, whatever the value points at belongs to the
  // caller alone.
  VARIANT value = *this;
  VariantInit(this);
  return value;
}

// Errors ------------------------------------------------------------------------------------------

void OleError(HRESULT ErrorCode)
{
  AnsiString message = SysErrorMessage(static_cast<unsigned long>(ErrorCode));
  // A prefix test. When the system text begins with "System error", the status in eight hex digits
  // replaces it, e.g. E_FAIL gives "OLE error 80004005".
  if (message.rfind("System error", 0) == 0)
    message = Format("OLE error %.8x", static_cast<uint32_t>(ErrorCode));
  throw EOleSysError(message, ErrorCode);
}

void DispatchInvokeError(HRESULT Status, EXCEPINFO& ExcepInfo)
{
  // OleError never returns, so every status except DISP_E_EXCEPTION ends here.
  if (Status != DISP_E_EXCEPTION) OleError(Status);
  // An object may put off filling EXCEPINFO until asked; this must run before the strings and
  // codes are read.
  if (ExcepInfo.pfnDeferredFillIn) ExcepInfo.pfnDeferredFillIn(&ExcepInfo);
  // Take the strings over so they are freed whatever happens next.
  const WideString source = WideString::Attach(ExcepInfo.bstrSource);
  const WideString description = WideString::Attach(ExcepInfo.bstrDescription);
  const WideString helpFile = WideString::Attach(ExcepInfo.bstrHelpFile);
  // Nulled so that a caller clearing EXCEPINFO later does not free the strings a second time.
  ExcepInfo.bstrSource = ExcepInfo.bstrDescription = ExcepInfo.bstrHelpFile = nullptr;
  HRESULT code = ExcepInfo.scode;
  // A zero scode means the object gave wCode instead: wCode 5 becomes 0x80040005 (error severity,
  // interface facility); both zero give E_FAIL.
  if (code == 0)
    code = ExcepInfo.wCode ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, ExcepInfo.wCode) : E_FAIL;
  AnsiString message = description.ToAnsi();
  if (message.empty()) message = SysErrorMessage(static_cast<unsigned long>(code));
  throw EOleException(message, code, source.ToAnsi(), helpFile.ToAnsi(),
                      static_cast<int>(ExcepInfo.dwHelpContext));
}

void IntfCast(IUnknown* Instance, REFIID Iid, void** Result)
{
  *Result = nullptr;
  // Result is nulled first so a failure leaves no stale pointer; a null Instance, a failing
  // QueryInterface and a success with a null result all raise.
  if (!Instance || FAILED(Instance->QueryInterface(Iid, Result)) || !*Result)
    throw EInvalidCast("Interface not supported");
}

AnsiString VarToStr(const VARIANT& Value)
{
  if (Value.vt == VT_EMPTY || Value.vt == VT_NULL) return {};
  // The length comes from SysStringLen, not a terminator, so embedded null characters survive; a
  // null BSTR has length 0.
  auto narrow = [](BSTR text) {
    return WideString(std::wstring_view(text, SysStringLen(text))).ToAnsi();
  };
  if (Value.vt == VT_BSTR) return narrow(Value.bstrVal);
  // Owns the converted string and frees it when the function returns.
  OleVariant text;
  OleCheck(VariantChangeType(&text, const_cast<VARIANT*>(&Value), 0, VT_BSTR));
  return narrow(text.bstrVal);
}

void SafeCallCheck(HRESULT Result)
{
  if (SUCCEEDED(Result)) return;
  TComPtr<IErrorInfo> info;
  // GetErrorInfo gives S_FALSE and no object when the callee left no error information; then only
  // the status is reported.
  if (GetErrorInfo(0, info.GetAddressOf()) != S_OK || !info) OleError(Result);
  WideString description, source, helpFile;
  DWORD helpContext = 0;
  info->GetDescription(description.Out());
  info->GetSource(source.Out());
  info->GetHelpFile(helpFile.Out());
  info->GetHelpContext(&helpContext);
  AnsiString message = description.ToAnsi();
  if (message.empty()) message = SysErrorMessage(static_cast<unsigned long>(Result));
  throw EOleException(message, Result, source.ToAnsi(), helpFile.ToAnsi(), int(helpContext));
}
