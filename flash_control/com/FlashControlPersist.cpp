// Persistence: the control's state in and out of a stream.
#include "flash_control/com/FlashControl.h"

#include <algorithm>

namespace flash_control {

namespace {

// Adapts a COM stream to the TByteSource that TControlState::Read consumes. It holds only a
// reference, so it must not outlive the stream; Load keeps it inside one call.
class TStreamSource final : public TByteSource {
public:
  explicit TStreamSource(IStream& stream) : FStream(stream) {}

  bool Read(void* buffer, size_t count) override
  {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count > 0) {
      ULONG done = 0;
      // Each IStream::Read takes a ULONG count, so a large request is split into pieces of at most
      // 1 GiB. For example, 3 GiB takes three calls.
      const auto piece = static_cast<ULONG>(std::min<size_t>(count, 1u << 30));
      // A failed read, or one that returns zero bytes before the request is met, ends with false.
      // A truncated stream is therefore reported instead of looping forever.
      if (FAILED(FStream.Read(bytes, piece, &done)) || done == 0) return false;
      bytes += done;
      count -= done;
    }
    return true;
  }

private:
  IStream& FStream;
};

}  // namespace

// The order matters. The control is reopened before the new state is stored and dirty is cleared.
// Then loop and background are pushed to the player, any zoom is dropped and everything is
// repainted. Only after that is a non-empty Movie slot loaded on layer 0.
void TFlashControl::ApplyState(const TControlState& state)
{
  // A new state starts a closed control again.
  Reopen();
  FState = state;
  FDirty = false;
  FPlayer->SetLoop(FState.Boolean(TStateSlot::Loop));
  ApplyBackgroundColor();
  FZoom.reset();
  Invalidate(nullptr);
  const std::u16string movie = FState.Text(TStateSlot::Movie);
  if (!movie.empty()) RequestLoad(0, movie);
}

// IPersist, IPersistStreamInit

HRESULT STDMETHODCALLTYPE TFlashControl::GetClassID(CLSID* clsid)
{
  if (!clsid) return E_POINTER;
  *clsid = CLSID_ShockwaveFlash;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TFlashControl::IsDirty()
{
  // S_OK means there are unsaved changes; S_FALSE means there are none.
  return FDirty ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TFlashControl::Load(LPSTREAM stream)
{
  return Entry([&]() -> HRESULT {
    if (!stream) return E_POINTER;
    TStreamSource source(*stream);
    const std::optional<TControlState> state = TControlState::Read(source);
    // A stream that TControlState::Read rejects gives E_FAIL, and the current state is left
    // untouched because ApplyState is never reached.
    if (!state) return E_FAIL;
    ApplyState(*state);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Save(LPSTREAM stream, BOOL clearDirty)
{
  return Entry([&]() -> HRESULT {
    if (!stream) return E_POINTER;
    const std::vector<uint8_t> bytes = FState.Write();
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    if (FAILED(hr)) return hr;
    // A short write counts as a full medium, and the dirty flag is kept.
    if (written != bytes.size()) return STG_E_MEDIUMFULL;
    if (clearDirty) FDirty = false;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetSizeMax(ULARGE_INTEGER* size)
{
  return Entry([&]() -> HRESULT {
    if (!size) return E_POINTER;
    // The size is that of a full serialization of the current state, which is exactly what Save
    // would write now.
    size->QuadPart = FState.Write().size();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::InitNew()
{
  return Entry([&]() -> HRESULT {
    // A default-constructed state goes through the same path as a loaded one.
    ApplyState(TControlState());
    return S_OK;
  });
}

}  // namespace flash_control
