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

// Standard DISPIDs the host names.
inline constexpr DISPID DispIdBackColor = -501;
inline constexpr DISPID DispIdFont = -512;
inline constexpr DISPID DispIdForeColor = -513;
inline constexpr DISPID DispIdEnabled = -514;
inline constexpr DISPID DispIdText = -517;
inline constexpr DISPID DispIdCaption = -518;
inline constexpr DISPID DispIdAmbientDisplayName = -702;

}  // namespace Qv_flashole_detail
