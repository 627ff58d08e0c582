#include "platform/ComObj.h"

#include <utility>
#include <vector>

#include "platform/WideString.h"

// OleVariant -------------------------------------------------------------------------------------

OleVariant::OleVariant(const VARIANT& other)
{
  VariantInit(this);
  OleCheck(VariantCopy(this, const_cast<VARIANT*>(&other)));
}

OleVariant::OleVariant(OleVariant&& other) noexcept
{
  *static_cast<tagVARIANT*>(this) = other.Detach();
}

OleVariant& OleVariant::operator=(const OleVariant& other)
{
  if (this != &other) OleCheck(VariantCopy(this, const_cast<OleVariant*>(&other)));
  return *this;
}

OleVariant& OleVariant::operator=(OleVariant&& other) noexcept
{
  if (this != &other) {
    Clear();
    *static_cast<tagVARIANT*>(this) = other.Detach();
  }
  return *this;
}

VARIANT OleVariant::Detach() noexcept
{
  VARIANT value = *this;
  VariantInit(this);
  return value;
}

// Errors ------------------------------------------------------------------------------------------

void OleError(HRESULT ErrorCode)
{
  AnsiString message = SysErrorMessage(static_cast<unsigned long>(ErrorCode));
  if (message.rfind("System error", 0) == 0)
    message = Format("OLE error %.8x", static_cast<uint32_t>(ErrorCode));
  throw EOleSysError(message, ErrorCode);
}

void DispatchInvokeError(HRESULT Status, EXCEPINFO& ExcepInfo)
{
  if (Status != DISP_E_EXCEPTION) OleError(Status);
  if (ExcepInfo.pfnDeferredFillIn) ExcepInfo.pfnDeferredFillIn(&ExcepInfo);
  // Take the strings over so they are freed whatever happens next.
  const WideString source = WideString::Attach(ExcepInfo.bstrSource);
  const WideString description = WideString::Attach(ExcepInfo.bstrDescription);
  const WideString helpFile = WideString::Attach(ExcepInfo.bstrHelpFile);
  ExcepInfo.bstrSource = ExcepInfo.bstrDescription = ExcepInfo.bstrHelpFile = nullptr;
  HRESULT code = ExcepInfo.scode;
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
  if (!Instance || FAILED(Instance->QueryInterface(Iid, Result)) || !*Result)
    throw EInvalidCast("Interface not supported");
}

AnsiString VarToStr(const VARIANT& Value)
{
  if (Value.vt == VT_EMPTY || Value.vt == VT_NULL) return {};
  auto narrow = [](BSTR text) {
    return WideString(std::wstring_view(text, SysStringLen(text))).ToAnsi();
  };
  if (Value.vt == VT_BSTR) return narrow(Value.bstrVal);
  OleVariant text;
  OleCheck(VariantChangeType(&text, const_cast<VARIANT*>(&Value), 0, VT_BSTR));
  return narrow(text.bstrVal);
}

void SafeCallCheck(HRESULT Result)
{
  if (SUCCEEDED(Result)) return;
  TComPtr<IErrorInfo> info;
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

// Dispatch calls by call descriptor ----------------------------------------------------------------

TDispArg::TDispArg(const WideString& Value) noexcept : FKind(TKind::WideText)
{
  FValue.bstrVal = Value.c_bstr();
}

bool TDispArg::Fits(uint8_t Type) const noexcept
{
  const bool byRef = Type & DispArgByRef;
  switch (Type & ~DispArgByRef) {
  case VT_I2: return FKind == (byRef ? TKind::Int16Ref : TKind::Int16);
  case VT_BOOL: return byRef ? FKind == TKind::Int16Ref : FKind == TKind::Int16 || FKind == TKind::Bool;
  case VT_UI1: return FKind == (byRef ? TKind::UInt8Ref : TKind::UInt8);
  case VT_I4:
  case VT_ERROR: return FKind == (byRef ? TKind::Int32Ref : TKind::Int32);
  case VT_R4: return FKind == (byRef ? TKind::FloatRef : TKind::Float);
  case VT_R8:
  case VT_DATE: return FKind == (byRef ? TKind::DoubleRef : TKind::Double);
  case VT_CY: return FKind == (byRef ? TKind::CurrencyRef : TKind::Currency);
  case VT_BSTR: return FKind == (byRef ? TKind::WideTextRef : TKind::WideText);
  case DispArgAnsiString: return FKind == (byRef ? TKind::AnsiTextRef : TKind::AnsiText);
  case VT_DISPATCH: return FKind == (byRef ? TKind::DispatchRef : TKind::Dispatch);
  case VT_UNKNOWN:
    return byRef ? FKind == TKind::UnknownRef : FKind == TKind::Unknown || FKind == TKind::Dispatch;
  case VT_VARIANT: return FKind == (byRef ? TKind::VariantRef : TKind::Variant);
  default: return false;
  }
}

namespace {

// The arguments of one call as DISPPARAMS lists them (last declared first), with the OLE strings
// made for 8-bit text and the by-reference strings, which go back to their variables after the
// call. Whatever is not given back is freed, except a wide string's own text, which its variable
// gets back.
class TDispCallArgs {
public:
  TDispCallArgs(const TCallDesc& CallDesc, std::span<const TDispArg> Args)
    : FVariants(Args.size())
  {
    // Each by-reference string is passed by the address of its entry: the entries never move.
    FReturned.reserve(Args.size());
    const size_t count = Args.size();
    for (size_t i = 0; i < count; ++i) Set(FVariants[count - 1 - i], Args[i], CallDesc.ArgTypes[i]);
  }
  ~TDispCallArgs()
  {
    for (BSTR text : FOwned) SysFreeString(text);
    for (TReturned& text : FReturned) {
      if (text.Wide)
        *text.Wide = WideString::Attach(text.Value);
      else
        SysFreeString(text.Value);
    }
  }
  TDispCallArgs(const TDispCallArgs&) = delete;
  TDispCallArgs& operator=(const TDispCallArgs&) = delete;

  VARIANTARG* Variants() { return FVariants.data(); }

  // Hands the by-reference strings back to their variables.
  void Return()
  {
    for (TReturned& text : FReturned) {
      WideString value = WideString::Attach(std::exchange(text.Value, nullptr));
      if (text.Ansi)
        *text.Ansi = value.ToAnsi();
      else
        *text.Wide = std::move(value);
      text.Ansi = nullptr;
      text.Wide = nullptr;
    }
  }

private:
  struct TReturned {
    BSTR Value;
    AnsiString* Ansi;
    WideString* Wide;
  };

  void Set(VARIANTARG& Variant, const TDispArg& Arg, uint8_t Type)
  {
    using TKind = TDispArg::TKind;
    const VARTYPE type = Type & ~DispArgByRef;
    switch (Arg.Kind()) {
    case TKind::AnsiText:
      FOwned.push_back(nullptr);
      FOwned.back() = WideString(Arg.Text()).Detach();
      Variant.vt = VT_BSTR;
      Variant.bstrVal = FOwned.back();
      return;
    case TKind::Variant:
      // The caller's variant itself, not owned here.
      Variant = *static_cast<const VARIANT*>(Arg.Address());
      return;
    case TKind::AnsiTextRef: {
      auto* text = static_cast<AnsiString*>(Arg.Address());
      FReturned.push_back({WideString(*text).Detach(), text, nullptr});
      break;
    }
    case TKind::WideTextRef: {
      auto* text = static_cast<WideString*>(Arg.Address());
      FReturned.push_back({text->Detach(), nullptr, text});
      break;
    }
    default:
      if (Type & DispArgByRef) {
        Variant.vt = type | VT_BYREF;
        Variant.byref = Arg.Address();
      } else {
        // A scalar or an interface: the value as it is, under the descriptor's type.
        Variant = Arg.Value();
        Variant.vt = type;
      }
      return;
    }
    Variant.vt = VT_BSTR | VT_BYREF;
    Variant.pbstrVal = &FReturned.back().Value;
  }

  std::vector<VARIANTARG> FVariants;
  std::vector<BSTR> FOwned;
  std::vector<TReturned> FReturned;
};

}  // namespace

void DispatchInvoke(IDispatch* Dispatch, DISPID DispID, const TCallDesc& CallDesc,
                    std::span<const TDispArg> Args, VARIANT* Result)
{
  constexpr WORD kinds =
    DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
  const bool put = CallDesc.CallType & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  const int named = CallDesc.NamedArgCount + (put ? 1 : 0);
  bool valid = Dispatch && CallDesc.CallType != 0 && !(CallDesc.CallType & ~kinds) &&
               CallDesc.ArgCount <= MaxDispArgs && named <= CallDesc.ArgCount &&
               Args.size() == CallDesc.ArgCount;
  for (size_t i = 0; valid && i < Args.size(); ++i) valid = Args[i].Fits(CallDesc.ArgTypes[i]);
  if (!valid) throw EOleError("The arguments do not match the call descriptor");

  TDispCallArgs arguments(CallDesc, Args);
  // Named arguments lead the DISPPARAMS list: a put's value first, then the descriptor's named
  // ones from the last backwards.
  DISPID names[MaxDispArgs + 1];
  int name = 0;
  if (put) names[name++] = DISPID_PROPERTYPUT;
  for (int i = CallDesc.NamedArgCount - 1; i >= 0; --i) names[name++] = CallDesc.NamedArgIds[i];
  DISPPARAMS params{arguments.Variants(), named ? names : nullptr, CallDesc.ArgCount, UINT(named)};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  const HRESULT status = Dispatch->Invoke(DispID, IID_NULL, 0, CallDesc.CallType, &params,
                                          put ? nullptr : Result, &exception, &argumentError);
  arguments.Return();
  if (FAILED(status)) DispatchInvokeError(status, exception);
}
