// The enumerators of the control's connection points and of their connections: a snapshot of
// counted items, handed out one reference per copy.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <utility>
#include <vector>

#include "flash_control/com/Barrier.h"
#include "flash_control/com/ComObject.h"

namespace flash_control {

// One connection as the enumerator keeps it: the sink counted.
struct TConnectionItem {
  Microsoft::WRL::ComPtr<IUnknown> Sink;
  DWORD Cookie;
};

// An item handed to the caller, with a reference of its own.
inline IConnectionPoint* HandOut(const Microsoft::WRL::ComPtr<IConnectionPoint>& point)
{
  point.Get()->AddRef();
  return point.Get();
}

inline CONNECTDATA HandOut(const TConnectionItem& connection)
{
  connection.Sink.Get()->AddRef();
  return {connection.Sink.Get(), connection.Cookie};
}

// `Item` is what Next hands out; `Held` is how the enumerator keeps it, releasing it by itself.
template <class IEnum, class Item, class Held>
class TEnumerator final : public TComObject<TEnumerator<IEnum, Item, Held>, IEnum> {
public:
  // `owner` is kept alive for the enumerator's lifetime.
  static HRESULT Create(std::vector<Held> items, IUnknown* owner, IEnum** result)
  {
    if (!result) return E_POINTER;
    *result = nullptr;
    *result = new TEnumerator(std::move(items), owner, 0);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* items, ULONG* fetched) override
  {
    if (!items || (!fetched && count != 1)) return E_POINTER;
    ULONG done = 0;
    for (; done < count && FPosition < FItems.size(); ++done) items[done] = HandOut(FItems[FPosition++]);
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
  {
    const size_t left = FItems.size() - FPosition;
    FPosition += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Reset() override
  {
    FPosition = 0;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Clone(IEnum** result) override
  {
    return Barrier([&]() -> HRESULT {
      if (!result) return E_POINTER;
      *result = nullptr;
      *result = new TEnumerator(FItems, FOwner.Get(), FPosition);
      return S_OK;
    });
  }

private:
  TEnumerator(std::vector<Held> items, IUnknown* owner, size_t position)
    : FItems(std::move(items)), FOwner(owner), FPosition(position)
  {
  }

  friend class TComObject<TEnumerator, IEnum>;

  std::vector<Held> FItems;
  Microsoft::WRL::ComPtr<IUnknown> FOwner;
  size_t FPosition;
};

}  // namespace flash_control
