// Helpers shared by the host's sources.
#pragma once

#include "control_host/Qv_flashole.h"

namespace Qv_flashole_detail {

// Replaces Field with Object's interface Iid (empty when it has none) and returns the status.
template <class I>
HRESULT QueryInto(IUnknown* Object, REFIID Iid, TComPtr<I>& Field)
{
  Field.Reset();
  if (!Object) return E_NOINTERFACE;
  return Object->QueryInterface(Iid, reinterpret_cast<void**>(Field.GetAddressOf()));
}

// Owns what ITypeInfo hands out, so every description is released on every path.
class TTypeAttr {
public:
  explicit TTypeAttr(ITypeInfo* Info) : FInfo(Info) { OleCheck(Info->GetTypeAttr(&FAttr)); }
  ~TTypeAttr() { FInfo->ReleaseTypeAttr(FAttr); }
  TTypeAttr(const TTypeAttr&) = delete;
  TTypeAttr& operator=(const TTypeAttr&) = delete;
  const TYPEATTR* operator->() const { return FAttr; }

private:
  ITypeInfo* FInfo;
  TYPEATTR* FAttr = nullptr;
};

class TVarDesc {
public:
  TVarDesc(ITypeInfo* Info, UINT Index) : FInfo(Info) { OleCheck(Info->GetVarDesc(Index, &FDesc)); }
  ~TVarDesc() { FInfo->ReleaseVarDesc(FDesc); }
  TVarDesc(const TVarDesc&) = delete;
  TVarDesc& operator=(const TVarDesc&) = delete;
  const VARDESC* operator->() const { return FDesc; }

private:
  ITypeInfo* FInfo;
  VARDESC* FDesc = nullptr;
};

class TFuncDesc {
public:
  TFuncDesc(ITypeInfo* Info, UINT Index) : FInfo(Info)
  {
    OleCheck(Info->GetFuncDesc(Index, &FDesc));
  }
  ~TFuncDesc() { FInfo->ReleaseFuncDesc(FDesc); }
  TFuncDesc(const TFuncDesc&) = delete;
  TFuncDesc& operator=(const TFuncDesc&) = delete;
  const FUNCDESC* operator->() const { return FDesc; }

private:
  ITypeInfo* FInfo;
  FUNCDESC* FDesc = nullptr;
};

// Standard DISPIDs the host names.
inline constexpr DISPID DispIdBackColor = -501;
inline constexpr DISPID DispIdFont = -512;
inline constexpr DISPID DispIdForeColor = -513;
inline constexpr DISPID DispIdEnabled = -514;
inline constexpr DISPID DispIdText = -517;
inline constexpr DISPID DispIdCaption = -518;
inline constexpr DISPID DispIdAmbientDisplayName = -702;

}  // namespace Qv_flashole_detail
