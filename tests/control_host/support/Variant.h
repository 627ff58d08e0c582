// An owned OLE variant for test code: script values, recorded arguments and event arguments.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <new>
#include <string>
#include <utility>

namespace control_host_test {

class TVariant {
public:
  TVariant() { VariantInit(&FValue); }
  // A copy of `value` (strings duplicated, interfaces counted, references copied as references).
  // A type that cannot be copied leaves the variant empty.
  explicit TVariant(const VARIANT& value) : TVariant()
  {
    if (VariantCopy(&FValue, const_cast<VARIANT*>(&value)) == E_OUTOFMEMORY)
      throw std::bad_alloc();
  }
  TVariant(int value) : TVariant() { Set(VT_I4).lVal = value; }
  TVariant(long value) : TVariant() { Set(VT_I4).lVal = value; }
  TVariant(double value) : TVariant() { Set(VT_R8).dblVal = value; }
  TVariant(bool value) : TVariant() { Set(VT_BOOL).boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
  // A VT_BSTR holding a new OLE string (a null string for nullptr).
  TVariant(const wchar_t* text) : TVariant()
  {
    BSTR copy = text ? SysAllocString(text) : nullptr;
    if (text && !copy) throw std::bad_alloc();
    Set(VT_BSTR).bstrVal = copy;
  }

  // Any other pointer would silently become a VT_BOOL; build such variants from a VARIANT.
  TVariant(const void*) = delete;

  // A by-reference argument: `type` | VT_BYREF pointing at storage the caller owns and reads back.
  static TVariant ByRef(VARTYPE type, void* storage)
  {
    TVariant reference;
    reference.Set(VARTYPE(type | VT_BYREF)).byref = storage;
    return reference;
  }

  TVariant(const TVariant& other) : TVariant(other.FValue) {}
  TVariant(TVariant&& other) noexcept : FValue(other.FValue) { VariantInit(&other.FValue); }
  TVariant& operator=(TVariant other) noexcept
  {
    std::swap(FValue, other.FValue);
    return *this;
  }
  ~TVariant() { VariantClear(&FValue); }

  const VARIANT& Get() const { return FValue; }
  VARTYPE Type() const { return FValue.vt; }
  // Empties the variant and hands it out as an [out] argument.
  VARIANT* Out()
  {
    VariantClear(&FValue);
    return &FValue;
  }
  // Copies the value into an [out] variant, which need not be initialised.
  HRESULT CopyTo(VARIANT* destination) const
  {
    VariantInit(destination);
    return VariantCopy(destination, const_cast<VARIANT*>(&FValue));
  }
  // The text of a VT_BSTR variant ("" for a null string).
  std::wstring Text() const
  {
    return FValue.vt == VT_BSTR && FValue.bstrVal ? std::wstring(FValue.bstrVal) : std::wstring();
  }

private:
  VARIANT& Set(VARTYPE type)
  {
    FValue.vt = type;
    return FValue;
  }

  VARIANT FValue;
};

}  // namespace control_host_test
