// The control's persisted state in form data ("ControlData") and the memory block that carries it
// between form data and the control.
#include "control_host/host/HostInternal.h"

#include "platform/FormData.h"

using namespace Qv_flashole_detail;

namespace {

HGLOBAL AllocateStorage(SIZE_T Size)
{
  // GMEM_MOVEABLE, because the block backs an HGLOBAL stream that may grow it. A null result
  // becomes EOutOfMemory.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (!block) throw EOutOfMemory("Out of memory");
  return block;
}

}  // namespace

bool TqvOleControl::SuppressException(const Exception& E)
{
  // Only COM system errors at design time are suppressed, so a failing control does not stop the
  // designer from reading or writing the form.
  return dynamic_cast<const EOleSysError*>(&E) && ComponentState().Contains(csDesigning);
}

void TqvOleControl::DefineProperties(TFiler& Filer)
{
  try {
    inherited::DefineProperties(Filer);
    // The property is written only while a control object exists.
    Filer.DefineBinaryProperty(
      "ControlData", [this](TStream& stream) { ReadData(stream); },
      [this](TStream& stream) { WriteData(stream); }, FObjectIntf != nullptr);
  } catch (const Exception& error) {
    if (!SuppressException(error)) throw;
  }
}

void TqvOleControl::ReadData(TStream& Stream)
{
  DestroyStorage();
  try {
    // Takes every byte left in the stream. A size outside 0..INT32_MAX is a read error, and any
    // failure leaves no storage.
    const int64_t size = Stream.GetSize() - Stream.GetPosition();
    if (size < 0 || size > INT32_MAX) throw EReadError("Stream read error");
    FStorage = AllocateStorage(SIZE_T(size));
    if (size > 0) {
      void* bytes = GlobalLock(FStorage);
      if (!bytes) throw EOutOfMemory("Out of memory");
      try {
        Stream.ReadBuffer(bytes, int32_t(size));
      } catch (...) {
        GlobalUnlock(FStorage);
        throw;
      }
      GlobalUnlock(FStorage);
    }
  } catch (...) {
    // The form loads on without the stored state.
    DestroyStorage();
  }
}

void TqvOleControl::WriteData(TStream& Stream)
{
  // created records whether this call made the block, so only such a block is freed afterwards.
  const bool created = !FStorage;
  try {
    // Bytes read from form data go back unchanged; otherwise the control saves them now.
    if (created) CreateStorage();
    const SIZE_T size = GlobalSize(FStorage);
    if (size > 0) {
      void* bytes = GlobalLock(FStorage);
      if (!bytes) throw EOutOfMemory("Out of memory");
      try {
        Stream.WriteBuffer(bytes, int32_t(size));
      } catch (...) {
        GlobalUnlock(FStorage);
        throw;
      }
      GlobalUnlock(FStorage);
    }
    if (created) DestroyStorage();
  } catch (const Exception& error) {
    if (created) DestroyStorage();
    if (!SuppressException(error)) throw;
  }
}

void TqvOleControl::CreateStorage()
{
  DestroyStorage();
  // A zero-size movable block that the stream grows as the control saves. TRUE tells the control
  // to clear its dirty state.
  FStorage = AllocateStorage(0);
  try {
    TComPtr<IStream> stream;
    OleCheck(CreateStreamOnHGlobal(FStorage, FALSE, stream.GetAddressOf()));
    if (!FPersistIntf) throw EOleError("The control cannot save its state");
    OleCheck(FPersistIntf->Save(stream.Get(), TRUE));
  } catch (...) {
    DestroyStorage();
    throw;
  }
}

void TqvOleControl::DestroyStorage()
{
  if (FStorage) GlobalFree(FStorage);
  FStorage = nullptr;
}
