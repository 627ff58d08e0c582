/*
 * Wraps a real ITypeInfo so that every reference and every lent TYPEATTR, FUNCDESC and VARDESC is
 * counted in a THandedOut shared by the spies of one walk; once everything was released, those
 * counts are back at zero. Most methods pass straight through to the real information.
 * GetRefTypeInfo wraps what it returns in a new spy on the same counts, so every ITypeInfo a
 * caller reaches from a spy is counted. GetDocumentation can be made to fail through the shared
 * DocumentationResult.
 */
#include "tests/control_host/support/TypeInfoSpy.h"

#include <utility>

#include "platform/ComObj.h"

namespace control_host_test {

TTypeInfoSpy::TTypeInfoSpy(ITypeInfo* real, std::shared_ptr<THandedOut> counts)
  : FReal(real), FCounts(std::move(counts))
{
  // Counts the caller's first reference, matching FRefs starting at 1; TypeInfosMade only ever
  // grows.
  ++FCounts->TypeInfos;
  ++FCounts->TypeInfosMade;
}

ITypeInfo* TTypeInfoSpy::Make(ITypeInfo* real, std::shared_ptr<THandedOut> counts)
{
  return new TTypeInfoSpy(real, std::move(counts));
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::QueryInterface(REFIID iid, void** object)
{
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_ITypeInfo) return E_NOINTERFACE;
  *object = static_cast<ITypeInfo*>(this);
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE TTypeInfoSpy::AddRef()
{
  ++FCounts->TypeInfos;
  // TypeInfos moves with every AddRef and Release, so it sums the live references over all spies.
  return ULONG(++FRefs);
}

ULONG STDMETHODCALLTYPE TTypeInfoSpy::Release()
{
  --FCounts->TypeInfos;
  const LONG refs = --FRefs;
  // The spy deletes itself at zero, while the shared counts outlive it for the test to read.
  if (refs == 0) delete this;
  return ULONG(refs);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetTypeAttr(TYPEATTR** attr)
{
  const HRESULT answer = FReal->GetTypeAttr(attr);
  // Counted only on success, so a failed call that lent nothing needs no release.
  if (SUCCEEDED(answer)) ++FCounts->TypeAttrs;
  return answer;
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetTypeComp(ITypeComp** comp)
{
  return FReal->GetTypeComp(comp);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetFuncDesc(UINT index, FUNCDESC** desc)
{
  const HRESULT answer = FReal->GetFuncDesc(index, desc);
  if (SUCCEEDED(answer)) ++FCounts->FuncDescs;
  return answer;
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetVarDesc(UINT index, VARDESC** desc)
{
  const HRESULT answer = FReal->GetVarDesc(index, desc);
  if (SUCCEEDED(answer)) ++FCounts->VarDescs;
  return answer;
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetNames(MEMBERID id, BSTR* names, UINT max, UINT* count)
{
  return FReal->GetNames(id, names, max, count);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetRefTypeOfImplType(UINT index, HREFTYPE* type)
{
  return FReal->GetRefTypeOfImplType(index, type);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetImplTypeFlags(UINT index, INT* flags)
{
  return FReal->GetImplTypeFlags(index, flags);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids)
{
  return FReal->GetIDsOfNames(names, count, ids);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::Invoke(PVOID instance, MEMBERID id, WORD flags,
                                               DISPPARAMS* params, VARIANT* result,
                                               EXCEPINFO* exception, UINT* argumentError)
{
  return FReal->Invoke(instance, id, flags, params, result, exception, argumentError);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc,
                                                         DWORD* context, BSTR* file)
{
  // A scripted failure is answered before the real information is asked, so the out arguments are
  // left as the caller set them.
  if (FAILED(FCounts->DocumentationResult)) return FCounts->DocumentationResult;
  return FReal->GetDocumentation(id, name, doc, context, file);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR* dll,
                                                    BSTR* name, WORD* ordinal)
{
  return FReal->GetDllEntry(id, kind, dll, name, ordinal);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetRefTypeInfo(HREFTYPE type, ITypeInfo** info)
{
  if (!info) return E_POINTER;
  *info = nullptr;
  return ComBarrier([&] {
    Microsoft::WRL::ComPtr<ITypeInfo> real;
    const HRESULT answer = FReal->GetRefTypeInfo(type, &real);
    // Wraps the result only when the call succeeded and gave an object; the spy takes its own
    // reference on the real information, and the local one is dropped when the lambda ends.
    if (SUCCEEDED(answer) && real) *info = Make(real.Get(), FCounts);
    return answer;
  });
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::AddressOfMember(MEMBERID id, INVOKEKIND kind,
                                                        PVOID* address)
{
  return FReal->AddressOfMember(id, kind, address);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::CreateInstance(IUnknown* outer, REFIID iid, PVOID* object)
{
  return FReal->CreateInstance(outer, iid, object);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetMops(MEMBERID id, BSTR* mops)
{
  return FReal->GetMops(id, mops);
}

HRESULT STDMETHODCALLTYPE TTypeInfoSpy::GetContainingTypeLib(ITypeLib** library, UINT* index)
{
  return FReal->GetContainingTypeLib(library, index);
}

void STDMETHODCALLTYPE TTypeInfoSpy::ReleaseTypeAttr(TYPEATTR* attr)
{
  // Decremented before passing on, matching the increment in GetTypeAttr.
  --FCounts->TypeAttrs;
  FReal->ReleaseTypeAttr(attr);
}

void STDMETHODCALLTYPE TTypeInfoSpy::ReleaseFuncDesc(FUNCDESC* desc)
{
  --FCounts->FuncDescs;
  FReal->ReleaseFuncDesc(desc);
}

void STDMETHODCALLTYPE TTypeInfoSpy::ReleaseVarDesc(VARDESC* desc)
{
  --FCounts->VarDescs;
  FReal->ReleaseVarDesc(desc);
}

}  // namespace control_host_test
