// Fonts, pictures and enumerated properties: the host's platform objects bound to the control's
// font and picture properties, and the descriptors of the control's enumerated properties read
// from its type information.
#include "control_host/host/HostInternal.h"

#include <algorithm>
#include <cctype>

#include "platform/OleGraphics.h"

using namespace Qv_flashole_detail;

namespace {

// The position of DispID in a record's list, or -1.
int IndexOf(const DISPID* Ids, int32_t Count, DISPID DispID)
{
  // Linear scan in which the first matching entry wins; a Count of zero or less returns -1 without
  // reading Ids.
  for (int32_t i = 0; i < Count; ++i)
    if (Ids[i] == DispID) return int(i);
  return -1;
}

// Owns what ITypeInfo hands out, so every description is released on every path.
class TTypeAttr {
public:
  // The description is released through the same ITypeInfo that handed it out, so Info must
  // outlive this holder.
  explicit TTypeAttr(ITypeInfo* Info) : FInfo(Info) { OleCheck(Info->GetTypeAttr(&FAttr)); }
  ~TTypeAttr() { FInfo->ReleaseTypeAttr(FAttr); }
  // Copies are deleted so each description obtained is released exactly once.
  TTypeAttr(const TTypeAttr&) = delete;
  TTypeAttr& operator=(const TTypeAttr&) = delete;
  const TYPEATTR* operator->() const { return FAttr; }

private:
  ITypeInfo* FInfo;
  TYPEATTR* FAttr = nullptr;
};

// Holds the description of the variable at Index and releases it through Info when it goes out of
// scope.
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

// Holds the description of the function at Index and releases it through Info when it goes out of
// scope.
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

// Walks a control's type information for properties whose type is an enumeration.
class TEnumPropScanner {
public:
  explicit TEnumPropScanner(std::vector<TEnumPropDesc*>& Descs) : FDescs(Descs) {}

  // Base interfaces are scanned before the interface's own members, so inherited descriptors come
  // first in the list; the walk ends when it reaches IDispatch itself.
  void Scan(ITypeInfo* Info)
  {
    const TTypeAttr attr(Info);
    if (attr->guid == IID_IDispatch) return;
    // Only interfaces and dual types that are not marked non-extensible are taken to have a base
    // at implemented type 0.
    if ((attr->typekind == TKIND_INTERFACE || (attr->wTypeFlags & TYPEFLAG_FDUAL)) &&
        !(attr->wTypeFlags & TYPEFLAG_FNONEXTENSIBLE)) {
      HREFTYPE reference = 0;
      TComPtr<ITypeInfo> base;
      OleCheck(Info->GetRefTypeOfImplType(0, &reference));
      OleCheck(Info->GetRefTypeInfo(reference, base.GetAddressOf()));
      Scan(base.Get());
    }
    // Variables are dispinterface properties, and their declared type is examined directly.
    for (UINT i = 0; i < attr->cVars; ++i) {
      const TVarDesc variable(Info, i);
      Examine(Info, variable->memid, variable->elemdescVar.tdesc);
    }
    for (UINT i = 0; i < attr->cFuncs; ++i) {
      const TFuncDesc function(Info, i);
      // Members whose id already has a descriptor are skipped, so a get and put pair for one
      // property yields a single descriptor.
      if (Known(function->memid)) continue;
      // With no parameters, last is -1, and the put cases below ignore that function.
      const short last = short(function->cParams - 1);
      switch (function->invkind) {
      case INVOKE_PROPERTYGET: Examine(Info, function->memid, function->elemdescFunc.tdesc); break;
      case INVOKE_PROPERTYPUT:
        // In a property put, the value is the last parameter, so its type decides.
        if (last >= 0) Examine(Info, function->memid, function->lprgelemdescParam[last].tdesc);
        break;
      case INVOKE_PROPERTYPUTREF:
        // A putref's value is passed by pointer, so the type it points to decides.
        if (last >= 0 && function->lprgelemdescParam[last].tdesc.vt == VT_PTR)
          Examine(Info, function->memid, *function->lprgelemdescParam[last].tdesc.lptdesc);
        break;
      default: break;
      }
    }
  }

private:
  // Searches every descriptor found so far, including those from base interfaces.
  bool Known(MEMBERID Id) const
  {
    return std::any_of(FDescs.begin(), FDescs.end(),
                       [&](const TEnumPropDesc* desc) { return desc->GetPropId() == Id; });
  }

  // Only user-defined types that resolve directly to an enumeration count; the type of an alias is
  // not followed, so an alias to an enum is skipped.
  void Examine(ITypeInfo* Info, MEMBERID Id, const TYPEDESC& Type)
  {
    if (Type.vt != VT_USERDEFINED) return;
    TComPtr<ITypeInfo> referenced;
    OleCheck(Info->GetRefTypeInfo(Type.hreftype, referenced.GetAddressOf()));
    const TTypeAttr attr(referenced.Get());
    if (attr->typekind != TKIND_ENUM) return;
    // The enumeration's member count becomes the descriptor's value count; the raw pointer is
    // owned by the list and freed in DestroyEnumPropDescs.
    FDescs.push_back(new TEnumPropDesc(Id, attr->cVars, referenced.Get()));
  }

  // The caller's list, which is filled in place.
  std::vector<TEnumPropDesc*>& FDescs;
};

// A minus is accepted anywhere in the prefix, not only first.
bool IsNumberPrefixChar(char C)
{
  return C == '-' || (C >= '0' && C <= '9');
}

}  // namespace

// TEnumPropDesc -----------------------------------------------------------------------------------

TEnumPropDesc::TEnumPropDesc(DISPID DispID, int32_t ValueCount, ITypeInfo* TypeInfo)
  : FPropId(DispID), FValueTotal(ValueCount)
{
  // Each enumeration member gives one table entry: its name from the documentation and its
  // constant value as a 32-bit integer.
  for (int32_t i = 0; i < ValueCount; ++i) {
    const TVarDesc variable(TypeInfo, UINT(i));
    BSTR name = nullptr;
    OleCheck(TypeInfo->GetDocumentation(variable->memid, &name, nullptr, nullptr, nullptr));
    // The returned BSTR is attached, so the wide string takes ownership of it.
    AnsiString text = WideString::Attach(name).ToAnsi();
    // Leading underscores go, as long as more than one character remains.
    while (text.size() > 1 && text[0] == '_') text.erase(0, 1);
    OleVariant value;
    // Only a constant that carries a value is converted to VT_I4.
    if (variable->varkind == VAR_CONST && variable->lpvarValue)
      OleCheck(VariantChangeType(&value, variable->lpvarValue, 0, VT_I4));
    FValueTable.push_back({value.lVal, text});
  }
}

void TEnumPropDesc::GetStrings(const std::function<void(const AnsiString&)>& Proc) const
{
  // Entries are reported in table order, each as code and name, for example "2 - Medium".
  for (const TEnumValue& value : FValueTable) Proc(Format("%d - %s", value.Code, value.Text));
}

// The first entry with a matching code gives the "code - name" form, and a value with no entry
// comes back as its bare number, for example 7 gives "7".
AnsiString TEnumPropDesc::ValueToString(int32_t Value) const
{
  for (const TEnumValue& value : FValueTable)
    if (value.Code == Value) return Format("%d - %s", value.Code, value.Text);
  return IntToStr(Value);
}

// Accepts either form that ValueToString produces. For "2 - Medium", the prefix is "2" and the
// space ends it; if some entry has code 2, the result is 2. Otherwise the whole text is compared
// to names without regard to case, so "medium" matches but "2 - Medium" does not.
int32_t TEnumPropDesc::StringToValue(const AnsiString& Text) const
{
  size_t digits = 0;
  while (digits < Text.size() && IsNumberPrefixChar(Text[digits])) ++digits;
  if (digits > 0) {
    const int32_t number = StrToInt(std::string_view(Text).substr(0, digits));
    for (const TEnumValue& value : FValueTable)
      if (value.Code == number) return number;
  }
  for (const TEnumValue& value : FValueTable)
    if (SameText(value.Text, Text)) return value.Code;
  // The text is neither a known leading code nor a known name.
  throw EOleError(Format("'%s' is not a valid property value", Text));
}

// The class's descriptors -------------------------------------------------------------------------

TEnumPropDesc* TqvOleControl::GetEnumPropDesc(DISPID DispID)
{
  // The list is built on first request and kept in the class data; a DispID with no enumerated
  // type gives nullptr.
  if (!FClassData->EnumDescs) CreateEnumPropDescs();
  for (TEnumPropDesc* desc : *FClassData->EnumDescs)
    if (desc->GetPropId() == DispID) return desc;
  return nullptr;
}

void TqvOleControl::CreateEnumPropDescs()
{
  // The control is created first so FDispatchIntf can exist, and any earlier list is freed before
  // a new one replaces it.
  CreateControl();
  DestroyEnumPropDescs();
  FClassData->EnumDescs = new std::vector<TEnumPropDesc*>;
  try {
    if (!FDispatchIntf) throw EOleError("The control is not available");
    TComPtr<ITypeInfo> info;
    OleCheck(FDispatchIntf->GetTypeInfo(0, 0, info.GetAddressOf()));
    TEnumPropScanner(*FClassData->EnumDescs).Scan(info.Get());
  } catch (...) {
    // A partial list is freed and the pointer is left null, so the next GetEnumPropDesc tries
    // again.
    DestroyEnumPropDescs();
    throw;
  }
}

void TqvOleControl::DestroyEnumPropDescs()
{
  // Safe to call with no class data or no list; clearing the pointer makes repeated calls do
  // nothing.
  if (!FClassData || !FClassData->EnumDescs) return;
  for (TEnumPropDesc* desc : *FClassData->EnumDescs) delete desc;
  delete FClassData->EnumDescs;
  FClassData->EnumDescs = nullptr;
}

// Fonts -------------------------------------------------------------------------------------------

OleVariant FontAsOleVariant(TFont* Font)
{
  OleVariant result;
  result.vt = VT_DISPATCH;
  // Detach moves the font's reference into the variant, which then owns it.
  result.pdispVal = GetOleFont(Font).Detach();
  return result;
}

void BindFontToOleVariant(const VARIANT& Value, TFont* Font)
{
  // Both variant types keep their interface pointer in the same union slot, so punkVal serves
  // either.
  if (Value.vt != VT_DISPATCH && Value.vt != VT_UNKNOWN)
    throw EInvalidCast("Interface not supported");
  TComPtr<IFontDisp> font;
  IntfCast(Value.punkVal, IID_IFontDisp, reinterpret_cast<void**>(font.GetAddressOf()));
  SetOleFont(Font, font.Get());
}

void TextAsOleStrVariant(const AnsiString& Text, OleVariant& Result)
{
  // Clear releases the old contents before the BSTR is written over them.
  Result.Clear();
  Result.vt = VT_BSTR;
  Result.bstrVal = WideString(Text).Detach();
}

TFont* TqvOleControl::GetTFontProp(DISPID DispID)
{
  // A font property's position in FontPropIds is also its slot in FFontObjs.
  const int index = IndexOf(FClassData->FontPropIds, FClassData->FontPropCount, DispID);
  if (index < 0) return nullptr;
  TFont* font = FFontObjs[size_t(index)].get();
  // A font without an adapter is not yet bound, so it is fetched from the control once and reused
  // after that.
  if (!font->GetAdapter()) {
    TComPtr<IDispatch> property = GetIDispatchProp(DispID);
    TComPtr<IFontDisp> oleFont;
    IntfCast(property.Get(), IID_IFontDisp, reinterpret_cast<void**>(oleFont.GetAddressOf()));
    SetOleFont(font, oleFont.Get());
  }
  return font;
}

void TqvOleControl::SetTFontProp(DISPID DispID, TFont* Value)
{
  // While the control is unavailable, nothing is stored or written.
  if (FUnavailable) return;
  const int index = IndexOf(FClassData->FontPropIds, FClassData->FontPropCount, DispID);
  if (index < 0) return;
  TFont* font = FFontObjs[size_t(index)].get();
  font->Assign(Value);
  // Only a font with no adapter is written to the control as a new property value; with an
  // adapter, no property write happens here.
  if (!font->GetAdapter()) SetIDispatchProp(DispID, GetOleFont(font).Get());
}

// Pictures ----------------------------------------------------------------------------------------

TPicture* TqvOleControl::GetTPictureProp(DISPID DispID)
{
  // A picture property's position in PicturePropIds is also its slot in FPictureObjs.
  const int index = IndexOf(FClassData->PicturePropIds, FClassData->PicturePropCount, DispID);
  if (index < 0) return nullptr;
  TPicture* picture = FPictureObjs[size_t(index)].get();
  if (!HasOlePicture(picture)) {
    TComPtr<IDispatch> property = GetIDispatchProp(DispID);
    TComPtr<IPictureDisp> olePicture;
    IntfCast(property.Get(), IID_IPictureDisp, reinterpret_cast<void**>(olePicture.GetAddressOf()));
    // Taking over the control's picture is no change of the host's to write back.
    const bool busy = FPictureBusy;
    // With the flag set, SetTPictureProp returns at once, so a change notification raised while
    // binding is not written back.
    FPictureBusy = true;
    try {
      SetOlePicture(picture, olePicture.Get());
    } catch (...) {
      // The previous value is restored rather than false, so an outer caller's busy state
      // survives.
      FPictureBusy = busy;
      throw;
    }
    FPictureBusy = busy;
  }
  return picture;
}

void TqvOleControl::SetTPictureProp(DISPID DispID, TPicture* Value)
{
  // The busy guard stops re-entry; changes raised by Assign or by binding reach here and return.
  if (FUnavailable || FPictureBusy) return;
  const int index = IndexOf(FClassData->PicturePropIds, FClassData->PicturePropCount, DispID);
  if (index < 0) return;
  FPictureBusy = true;
  try {
    TPicture* picture = FPictureObjs[size_t(index)].get();
    // Assigning is skipped when Value is the host's own object, as it is when PictureChanged calls
    // in.
    if (Value != picture) picture->Assign(Value);
    SetIDispatchProp(DispID, GetOlePicture(picture).Get());
  } catch (...) {
    // Entry required the flag to be false, so false is restored.
    FPictureBusy = false;
    throw;
  }
  FPictureBusy = false;
}

void TqvOleControl::PictureChanged(TObject* Sender)
{
  // Only a change to one of the host's own pictures that already holds an OLE picture is pushed to
  // the control; the first matching slot ends the search.
  auto* changed = dynamic_cast<TPicture*>(Sender);
  if (!changed) return;
  for (size_t i = 0; i < FPictureObjs.size(); ++i) {
    if (FPictureObjs[i].get() != changed) continue;
    if (HasOlePicture(changed)) SetTPictureProp(FClassData->PicturePropIds[i], changed);
    return;
  }
}
