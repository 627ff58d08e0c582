// What the scripted control hands out of its type information, counted: every ITypeInfo it gives
// (and every one reached from it through GetRefTypeInfo) is a spy over the real type information
// of its type library, which counts the references on it and the type attributes, function and
// variable descriptions it lends until they are released.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <memory>

namespace control_host_test {

// What is out and not yet given back, all 0 when the caller released everything; and a failure
// the spies answer, so a test can break a walk half-way.
struct THandedOut {
  LONG TypeInfos = 0;  // references on spies
  LONG TypeAttrs = 0;
  LONG FuncDescs = 0;
  LONG VarDescs = 0;
  LONG VerbEnumerators = 0;  // references on verb enumerators
  LONG TypeInfosMade = 0;    // spies made so far, a sign the caller walked the information
  // When a failure: what ITypeInfo::GetDocumentation answers instead of the documentation.
  HRESULT DocumentationResult = S_OK;
};

class TTypeInfoSpy final : public ITypeInfo {
public:
  // A spy over `real`, with one reference for the caller, counted in `counts`.
  static ITypeInfo* Make(ITypeInfo* real, std::shared_ptr<THandedOut> counts);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attr) override;
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** comp) override;
  HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** desc) override;
  HRESULT STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** desc) override;
  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT max, UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* flags) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(PVOID instance, MEMBERID id, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;
  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* context,
                                             BSTR* file) override;
  HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR* dll, BSTR* name,
                                        WORD* ordinal) override;
  HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE type, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID id, INVOKEKIND kind, PVOID* address) override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, PVOID* object) override;
  HRESULT STDMETHODCALLTYPE GetMops(MEMBERID id, BSTR* mops) override;
  HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** library, UINT* index) override;
  void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attr) override;
  void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* desc) override;
  void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* desc) override;

private:
  TTypeInfoSpy(ITypeInfo* real, std::shared_ptr<THandedOut> counts);

  LONG FRefs = 1;
  Microsoft::WRL::ComPtr<ITypeInfo> FReal;
  std::shared_ptr<THandedOut> FCounts;
};

}  // namespace control_host_test
