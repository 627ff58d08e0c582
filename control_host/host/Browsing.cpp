// What a designer asks of the control's properties: display strings and predefined values
// (IPerPropertyBrowsing), property pages, and the help context of a member from the class's type
// information.
#include "control_host/host/HostInternal.h"

#include <algorithm>

#include "platform/Lists.h"

using namespace Qv_flashole_detail;

namespace {

// The predefined strings and cookies a control hands out, freed with the holder.
class TPredefinedStrings {
public:
  TPredefinedStrings() = default;
  ~TPredefinedStrings()
  {
    // Each string is freed before the arrays; the arrays are freed even when empty or null.
    if (Strings.pElems)
      for (ULONG i = 0; i < Strings.cElems; ++i) CoTaskMemFree(Strings.pElems[i]);
    CoTaskMemFree(Strings.pElems);
    CoTaskMemFree(Cookies.pElems);
  }
  TPredefinedStrings(const TPredefinedStrings&) = delete;
  TPredefinedStrings& operator=(const TPredefinedStrings&) = delete;

  // Strings that have a cookie.
  ULONG Count() const
  {
    // If the two arrays differ in length, strings are paired with cookies only up to the shorter
    // one.
    if (!Strings.pElems || !Cookies.pElems) return 0;
    return std::min(Strings.cElems, Cookies.cElems);
  }

  CALPOLESTR Strings{};
  CADWORD Cookies{};
};

// Finds Name in the class's default and event interfaces: the interface and the member's id.
bool FindMember(ITypeInfo* ClassInfo, const AnsiString& Name, TComPtr<ITypeInfo>& Interface,
                MEMBERID& Id)
{
  const WideString name(Name);
  // GetIDsOfNames takes an array of names, here one name.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
  const TTypeAttr attr(ClassInfo);
  for (UINT i = 0; i < attr->cImplTypes; ++i) {
    INT flags = 0;
    OleCheck(ClassInfo->GetImplTypeFlags(i, &flags));
    // Only the default interface and event (source) interfaces are searched.
    if (!(flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))) continue;
    HREFTYPE reference = 0;
    TComPtr<ITypeInfo> info;
    OleCheck(ClassInfo->GetRefTypeOfImplType(i, &reference));
    OleCheck(ClassInfo->GetRefTypeInfo(reference, info.GetAddressOf()));
    MEMBERID id = MEMBERID_NIL;
    const HRESULT status = info->GetIDsOfNames(names, 1, &id);
    // An unknown name moves on to the next interface, and any other failure raises.
    if (status == DISP_E_UNKNOWNNAME) continue;
    OleCheck(status);
    // The first interface, in implementation order, that knows the name wins.
    Interface = std::move(info);
    Id = id;
    return true;
  }
  return false;
}

}  // namespace

// Display strings ---------------------------------------------------------------------------------

AnsiString TqvOleControl::GetPropDisplayString(DISPID DispID)
{
  CreateControl();
  if (FBrowsingIntf) {
    WideString text;
    // Only exactly S_OK counts; S_FALSE or a failure falls back to the property's string value.
    if (FBrowsingIntf->GetDisplayString(DispID, text.Out()) == S_OK) return text.ToAnsi();
  }
  return GetStringProp(DispID);
}

void TqvOleControl::GetPropDisplayStrings(DISPID DispID, TStringList& Strings)
{
  CreateControl();
  // Clearing first means every early return leaves an empty list.
  Strings.Clear();
  if (!FBrowsingIntf) return;
  TPredefinedStrings predefined;
  if (FBrowsingIntf->GetPredefinedStrings(DispID, &predefined.Strings, &predefined.Cookies) != S_OK)
    return;
  // Each cookie is kept as the string's object so SetPropDisplayString can turn it back into a
  // value.
  for (ULONG i = 0; i < predefined.Count(); ++i)
    Strings.AddObject(WideString(predefined.Strings.pElems[i]).ToAnsi(),
                      NumberAsObject(int32_t(predefined.Cookies.pElems[i])));
}

void TqvOleControl::SetPropDisplayString(DISPID DispID, const AnsiString& Value)
{
  TStringList predefined;
  GetPropDisplayStrings(DispID, predefined);
  // An empty list, including when there is no browsing interface, goes straight to the string
  // assignment, so FBrowsingIntf is used only after a match.
  for (int i = 0; i < predefined.Count(); ++i) {
    // Display strings are compared without regard to case, and the first match wins.
    if (!AnsiSameText(predefined[i], Value)) continue;
    OleVariant value;
    OleCheck(FBrowsingIntf->GetPredefinedValue(
      DispID, DWORD(ObjectAsNumber(predefined.GetObject(i))), value.Out()));
    SetProperty(DispID, value);
    return;
  }
  SetStringProp(DispID, Value);
}

bool TqvOleControl::IsCustomProperty(DISPID DispID)
{
  CreateControl();
  if (!FBrowsingIntf) return false;
  WideString text;
  // A property counts as custom when the control supplies its display string.
  return FBrowsingIntf->GetDisplayString(DispID, text.Out()) == S_OK;
}

bool TqvOleControl::IsPropPageProperty(DISPID DispID)
{
  CreateControl();
  if (!FBrowsingIntf) return false;
  CLSID page = CLSID_NULL;
  // Any success names the page; only a real page counts.
  return SUCCEEDED(FBrowsingIntf->MapPropertyToPage(DispID, &page)) && page != CLSID_NULL;
}

// Help --------------------------------------------------------------------------------------------

bool TqvOleControl::GetHelpContext(const AnsiString& Member, int32_t& HelpCtx,
                                   AnsiString& HelpFile)
{
  // Outputs are reset so that a false result leaves a zero context and an empty file.
  HelpCtx = 0;
  HelpFile.clear();
  CreateControl();
  if (!FObjectIntf) return false;
  TComPtr<IProvideClassInfo> provider;
  IntfCast(FObjectIntf.Get(), IID_IProvideClassInfo,
           reinterpret_cast<void**>(provider.GetAddressOf()));
  TComPtr<ITypeInfo> info;
  OleCheck(provider->GetClassInfo(info.GetAddressOf()));
  if (!info) OleError(E_NOINTERFACE);
  MEMBERID id = MEMBERID_NIL;
  // An empty Member keeps MEMBERID_NIL, so the documentation is that of the class itself.
  if (!Member.empty()) {
    // An event handler's name: "On" + event + "_".
    AnsiString name = Member;
    TComPtr<ITypeInfo> found;
    bool known = FindMember(info.Get(), name, found, id);
    // For "OnClick_", the full name fails, then "OnClick", then "Click"; the underscore is removed
    // before the "On" test, so "Click_" becomes "Click".
    if (!known && name.ends_with('_')) {
      name.pop_back();
      known = FindMember(info.Get(), name, found, id);
    }
    if (!known && name.starts_with("On")) {
      name.erase(0, 2);
      known = FindMember(info.Get(), name, found, id);
    }
    if (!known) return false;
    // The documentation is then read from the interface that declares the member.
    info = std::move(found);
  }
  WideString file;
  DWORD context = 0;
  OleCheck(info->GetDocumentation(id, nullptr, nullptr, &context, file.Out()));
  HelpCtx = int32_t(context);
  HelpFile = file.ToAnsi();
  return true;
}
