// The scripted control's automation side: persistence, IDispatch with its property store, the
// connection points and the events it fires through them, and property browsing.
#include <cstring>
#include <string>
#include <utility>

#include "tests/control_host/support/ScriptedControl.h"

namespace control_host_test {

namespace {

// An OLE string for an [out] argument; null for an empty text. False when out of memory.
bool CopyText(const std::wstring& text, BSTR& copy)
{
  copy = text.empty() ? nullptr : SysAllocString(text.c_str());
  // True both for an empty text, whose null copy is the intended answer, and for a successful
  // allocation; false only when SysAllocString gave null for a non-empty text.
  return text.empty() || copy;
}

// Overwrites the whole EXCEPINFO from a scripted failure, so the caller must not hold strings in
// it beforehand. When any copy fails, the structure is reset to carry only E_OUTOFMEMORY, so a
// caller never sees half of a failure.
void FillException(const TInvokeFailure& failure, EXCEPINFO& exception)
{
  exception = {};
  exception.scode = failure.Code;
  exception.dwHelpContext = failure.HelpContext;
  if (!CopyText(failure.Source, exception.bstrSource) ||
      !CopyText(failure.Description, exception.bstrDescription) ||
      !CopyText(failure.HelpFile, exception.bstrHelpFile)) {
    // The help file needs no freeing here: it is the last copy in the chain, so it is null both
    // when it failed and when an earlier copy failed and stopped the chain.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    exception = {};
    exception.scode = E_OUTOFMEMORY;
  }
}

// Frees the three strings a sink may have written into the exception; members the sink left null
// are a no-op for SysFreeString.
void FreeException(EXCEPINFO& exception)
{
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
}

// Task-memory copies of the predefined values' texts and their cookies (positions).
HRESULT CopyPredefined(const std::vector<TPredefinedValue>& values, CALPOLESTR& strings,
                       CADWORD& cookies)
{
  // The cookie of each text is its position in `values`, which GetPredefinedValue later takes back
  // as an index into the same vector.
  const ULONG count = ULONG(values.size());
  strings.pElems = static_cast<LPOLESTR*>(CoTaskMemAlloc(count * sizeof(LPOLESTR)));
  cookies.pElems = static_cast<DWORD*>(CoTaskMemAlloc(count * sizeof(DWORD)));
  // `complete` turns false at the first failed allocation, and that stops the loop.
  bool complete = strings.pElems && cookies.pElems;
  for (ULONG i = 0; complete && i < count; ++i) {
    const std::wstring& text = values[i].Text;
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    strings.pElems[i] = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    cookies.pElems[i] = i;
    if (strings.pElems[i]) {
      std::memcpy(strings.pElems[i], text.c_str(), bytes);
      // cElems counts only the strings actually copied, so the cleanup below frees exactly those:
      // if the third of five allocations fails, cElems is 2.
      strings.cElems = i + 1;
    } else {
      complete = false;
    }
  }
  if (complete) {
    // The cookies' count is set only on success; the strings' count already reached `count` in the
    // loop.
    cookies.cElems = count;
    return S_OK;
  }
  if (strings.pElems)
    for (ULONG i = 0; i < strings.cElems; ++i) CoTaskMemFree(strings.pElems[i]);
  CoTaskMemFree(strings.pElems);
  CoTaskMemFree(cookies.pElems);
  // Both arrays are zeroed so the caller gets an empty pair along with the failure.
  strings = {};
  cookies = {};
  return E_OUTOFMEMORY;
}

}  // namespace

// IPersist, IPersistStreamInit

HRESULT STDMETHODCALLTYPE TScriptedControl::GetClassID(CLSID* clsid)
{
  return Guarded([&] {
    Log("IPersist::GetClassID");
    if (!clsid) return E_POINTER;
    *clsid = CLSID_ScriptedControl;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::IsDirty()
{
  return Guarded([&] {
    Log("IPersistStreamInit::IsDirty");
    return Script.IsDirtyResult;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::Load(LPSTREAM stream)
{
  return Guarded([&] {
    Log("IPersistStreamInit::Load");
    if (!stream) return E_POINTER;
    // Reads the whole stream in 4 KB chunks and records every byte, so a test can compare what the
    // host gave with what Save wrote.
    std::vector<BYTE> bytes;
    BYTE chunk[4096];
    for (;;) {
      ULONG read = 0;
      const HRESULT answer = stream->Read(chunk, sizeof chunk, &read);
      if (FAILED(answer)) return answer;
      bytes.insert(bytes.end(), chunk, chunk + read);
      // Any success other than S_OK, or an empty read, ends the loop; the bytes of that last read
      // were already kept.
      if (answer != S_OK || read == 0) break;
    }
    // Each Load appends one entry, even when the scripted result is a failure.
    Record.Loads.push_back(std::move(bytes));
    return Script.LoadResult;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::Save(LPSTREAM stream, BOOL clearDirty)
{
  return Guarded([&] {
    Log(CallText("IPersistStreamInit::Save", long(clearDirty)));
    if (!stream) return E_POINTER;
    // A scripted failure is answered before anything is written, so the stream stays untouched.
    if (FAILED(Script.SaveResult)) return Script.SaveResult;
    const std::vector<BYTE>& bytes = Script.SaveBytes;
    if (!bytes.empty()) {
      ULONG written = 0;
      const HRESULT answer = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
      if (FAILED(answer)) return answer;
      // A short write counts as a full medium: 10 scripted bytes with 6 written answer
      // STG_E_MEDIUMFULL.
      if (written != bytes.size()) return STG_E_MEDIUMFULL;
    }
    // A success code other than S_OK is passed back as scripted.
    return Script.SaveResult;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetSizeMax(ULARGE_INTEGER* size)
{
  return Guarded([&] {
    Log("IPersistStreamInit::GetSizeMax");
    if (!size) return E_POINTER;
    // The size is exactly what Save writes, with no slack.
    size->QuadPart = Script.SaveBytes.size();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::InitNew()
{
  return Guarded([&] {
    Log("IPersistStreamInit::InitNew");
    return Script.InitNewResult;
  });
}

// IDispatch

HRESULT STDMETHODCALLTYPE TScriptedControl::GetTypeInfoCount(UINT* count)
{
  return Guarded([&] {
    Log("IDispatch::GetTypeInfoCount");
    if (!count) return E_POINTER;
    *count = 0;
    // With no type information announced, members can only be reached by DISPID; GetTypeInfo and
    // GetIDsOfNames below both decline.
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
  return Guarded([&] {
    Log("IDispatch::GetTypeInfo");
    if (info) *info = nullptr;
    return E_NOTIMPL;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
  return Answer("IDispatch::GetIDsOfNames", E_NOTIMPL);
}

// A scripted failure comes first, then a scripted method, then the property store.
HRESULT STDMETHODCALLTYPE TScriptedControl::Invoke(DISPID id, REFIID iid, LCID, WORD flags,
                                                   DISPPARAMS* params, VARIANT* result,
                                                   EXCEPINFO* exception, UINT*)
{
  return Guarded([&] {
    // Every call is recorded before any check, so rejected calls still show up in the record.
    Record.Invokes.push_back(RecordInvoke(id, flags, params));
    Log(CallText("IDispatch::Invoke", std::to_string(id) + ", " + InvokeFlagsText(flags)));
    // IDispatch requires IID_NULL for this reserved argument.
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!params) return E_INVALIDARG;
    const auto failure = Script.InvokeFailures.find(id);
    if (failure != Script.InvokeFailures.end()) {
      // Exception details are filled only for DISP_E_EXCEPTION and only when the caller gave room;
      // other scripted failures are returned bare.
      if (failure->second.Result == DISP_E_EXCEPTION && exception)
        FillException(failure->second, *exception);
      return failure->second.Result;
    }
    const auto method = Script.Methods.find(id);
    if (method != Script.Methods.end()) {
      // A copy: the handler may replace itself in the script.
      const TMethodHandler handler = method->second;
      // An id scripted with an empty handler answers S_OK without touching the result.
      return handler ? handler(flags, *params, result) : S_OK;
    }
    return AnswerProperty(id, flags, *params, result);
  });
}

// Serves ids that have neither a scripted failure nor a method as plain stored properties: a put
// stores a copy of its single value, a get copies it back out.
HRESULT TScriptedControl::AnswerProperty(DISPID id, WORD flags, const DISPPARAMS& params,
                                         VARIANT* result)
{
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    // A put must carry exactly one argument, named DISPID_PROPERTYPUT; any other shape is a count
    // error.
    if (params.cArgs != 1 || !params.rgvarg || params.cNamedArgs != 1 ||
        !params.rgdispidNamedArgs || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_BADPARAMCOUNT;
    TVariant value;
    // VariantCopyInd follows a by-reference argument to its value, so the store keeps the value
    // and not a pointer into the caller's data.
    const HRESULT copied = VariantCopyInd(value.Out(), &params.rgvarg[0]);
    if (FAILED(copied)) return copied;
    // A put both creates the property and replaces any earlier value.
    Script.Properties[id] = std::move(value);
    return S_OK;
  }
  const auto stored = Script.Properties.find(id);
  // A get of an id never put, or a call that is neither a put nor a get such as a plain method
  // call, is DISP_E_MEMBERNOTFOUND.
  if (!(flags & DISPATCH_PROPERTYGET) || stored == Script.Properties.end())
    return DISP_E_MEMBERNOTFOUND;
  if (params.cArgs != 0) return DISP_E_BADPARAMCOUNT;
  // A caller that wants no result still gets S_OK for an existing property.
  if (!result) return S_OK;
  return stored->second.CopyTo(result);
}

// IConnectionPointContainer

HRESULT STDMETHODCALLTYPE TScriptedControl::EnumConnectionPoints(IEnumConnectionPoints** points)
{
  return Guarded([&] {
    Log("IConnectionPointContainer::EnumConnectionPoints");
    if (points) *points = nullptr;
    return E_NOTIMPL;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::FindConnectionPoint(REFIID iid,
                                                                IConnectionPoint** point)
{
  return Guarded([&] {
    // Only two connection points exist, the event point and the property-notify point, told apart
    // by their interface ids.
    TScriptedConnectionPoint* const found = iid == FEventPoint.Iid()    ? &FEventPoint
                                            : iid == FNotifyPoint.Iid() ? &FNotifyPoint
                                                                        : nullptr;
    Log(CallText("IConnectionPointContainer::FindConnectionPoint",
                 found ? found->Name() : IidName(iid)));
    if (!point) return E_POINTER;
    *point = found;
    // For an unknown iid, *point was already set to null above.
    if (!found) return CONNECT_E_NOCONNECTION;
    // The caller gets its own reference on the point, which lives inside the control.
    found->AddRef();
    return S_OK;
  });
}

// Events and change notifications

template <class I, class Call>
HRESULT TScriptedControl::CallSinks(const TScriptedConnectionPoint& point, Call&& call)
{
  const TKeepAlive alive(*this);
  // `auto` makes this a copy of the sink list, so sinks that advise or unadvise during a call do
  // not change this loop.
  const auto sinks = point.Sinks<I>();
  // No advised sink answers CONNECT_E_NOCONNECTION, so a test can tell an event nobody heard from
  // one that was heard.
  if (sinks.empty()) return CONNECT_E_NOCONNECTION;
  HRESULT first = S_OK;
  for (const auto& sink : sinks) {
    const HRESULT answer = call(*sink.Get());
    // Every sink is called even after a failure, and the answer is the first failure: answers
    // S_OK, E_FAIL, E_ABORT give E_FAIL.
    if (FAILED(answer) && SUCCEEDED(first)) first = answer;
  }
  return first;
}

HRESULT TScriptedControl::FireEvent(DISPID id, const std::vector<TVariant>& args)
{
  // Shallow copies: `args` keep ownership of their values for the length of the call.
  std::vector<VARIANT> reversed;
  // DISPPARAMS holds arguments in reverse order, so args (a, b) become rgvarg {b, a}.
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) reversed.push_back(arg->Get());
  // Events carry no named arguments.
  DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
  return FireEventRaw(id, params);
}

HRESULT TScriptedControl::FireEventRaw(DISPID id, DISPPARAMS& params)
{
  return CallSinks<IDispatch>(FEventPoint, [&](IDispatch& sink) {
    LogOut(CallText("IDispatch::Invoke", long(id)));
    TVariant result;
    // Each sink gets a fresh exception, and any strings it writes there are freed straight after
    // its call.
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT answer = sink.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                       &params, result.Out(), &exception, &argumentError);
    FreeException(exception);
    return answer;
  });
}

HRESULT TScriptedControl::NotifyChanged(DISPID id)
{
  return Notify("IPropertyNotifySink::OnChanged", &IPropertyNotifySink::OnChanged, id);
}

HRESULT TScriptedControl::NotifyRequestEdit(DISPID id)
{
  return Notify("IPropertyNotifySink::OnRequestEdit", &IPropertyNotifySink::OnRequestEdit, id);
}

// Shared by OnChanged and OnRequestEdit: the member pointer picks the sink method, and `name` is
// only for the log.
HRESULT TScriptedControl::Notify(const char* name,
                                 HRESULT (STDMETHODCALLTYPE IPropertyNotifySink::*method)(DISPID),
                                 DISPID id)
{
  return CallSinks<IPropertyNotifySink>(FNotifyPoint, [&](IPropertyNotifySink& sink) {
    LogOut(CallText(name, long(id)));
    return (sink.*method)(id);
  });
}

// IPerPropertyBrowsing

HRESULT STDMETHODCALLTYPE TScriptedControl::GetDisplayString(DISPID id, BSTR* text)
{
  return Guarded([&] {
    Log(CallText("IPerPropertyBrowsing::GetDisplayString", long(id)));
    if (!text) return E_POINTER;
    *text = nullptr;
    const auto found = Script.DisplayStrings.find(id);
    if (found == Script.DisplayStrings.end()) return E_NOTIMPL;
    // An empty scripted text answers S_OK with a null BSTR.
    return CopyText(found->second, *text) ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::MapPropertyToPage(DISPID id, CLSID* page)
{
  return Guarded([&] {
    Log(CallText("IPerPropertyBrowsing::MapPropertyToPage", long(id)));
    if (!page) return E_POINTER;
    *page = CLSID_NULL;
    const auto found = Script.PropertyPages.find(id);
    if (found == Script.PropertyPages.end()) return PERPROP_E_NOPAGEAVAILABLE;
    *page = found->second.Page;
    // A scripted entry pairs a page with any result, so a failure can still come with a page set.
    return found->second.Result;
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetPredefinedStrings(DISPID id, CALPOLESTR* strings,
                                                                 CADWORD* cookies)
{
  return Guarded([&] {
    Log(CallText("IPerPropertyBrowsing::GetPredefinedStrings", long(id)));
    if (!strings || !cookies) return E_POINTER;
    *strings = {};
    *cookies = {};
    const auto found = Script.PredefinedValues.find(id);
    if (found == Script.PredefinedValues.end()) return E_NOTIMPL;
    // The cookies are positions in the value list, which GetPredefinedValue takes back as indices.
    return CopyPredefined(found->second, *strings, *cookies);
  });
}

HRESULT STDMETHODCALLTYPE TScriptedControl::GetPredefinedValue(DISPID id, DWORD cookie,
                                                               VARIANT* value)
{
  return Guarded([&] {
    Log(CallText("IPerPropertyBrowsing::GetPredefinedValue", long(id)));
    if (!value) return E_POINTER;
    VariantInit(value);
    const auto found = Script.PredefinedValues.find(id);
    // A cookie past the end, e.g. 3 for a list of three, is E_INVALIDARG, and `value` stays empty
    // from VariantInit.
    if (found == Script.PredefinedValues.end() || cookie >= found->second.size())
      return E_INVALIDARG;
    return found->second[cookie].Value.CopyTo(value);
  });
}

}  // namespace control_host_test
