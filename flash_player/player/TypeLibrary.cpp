// The type library's identifiers and the creator classes of its other classes.
#include "flash_player/Qv_flashplayer.h"

namespace Qv_flashplayer {

namespace {

// Builds a GUID whose last three fields are shared by most identifiers here, so only the first
// field differs between them.
constexpr GUID FlashGuid(uint32_t First)
{
  return {First, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

}  // namespace

// The identifiers built by FlashGuid differ only in their first field; the three written out whole
// follow a different pattern.
const GUID LIBID_ShockwaveFlashObjects = FlashGuid(0xD27CDB6B);
const IID IID_IShockwaveFlash = FlashGuid(0xD27CDB6C);
const IID DIID__IShockwaveFlashEvents = FlashGuid(0xD27CDB6D);
const CLSID CLASS_ShockwaveFlash = FlashGuid(0xD27CDB6E);
const CLSID CLASS_FlashProp = {
  0x1171A62F, 0x05D2, 0x11D1, {0x83, 0xFC, 0x00, 0xA0, 0xC9, 0x08, 0x9C, 0x5A}};
const IID IID_IFlashFactory = FlashGuid(0xD27CDB70);
const IID IID_IDispatchEx = {
  0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};
const IID IID_IFlashObjectInterface = FlashGuid(0xD27CDB72);
const IID IID_IServiceProvider = {
  0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
const CLSID CLASS_FlashObjectInterface = FlashGuid(0xD27CDB71);

}  // namespace Qv_flashplayer

namespace {

// An object of Class, on this machine or the named one, asked for Iid.
template <class I>
TComPtr<I> CreateObject(const CLSID& Class, REFIID Iid, const AnsiString* MachineName)
{
  TComPtr<I> result;
  // A null MachineName creates the object locally, in process or in a local server; a name goes
  // through CoCreateInstanceEx with a remote server only. OleCheck raises on a failing HRESULT.
  if (!MachineName) {
    OleCheck(CoCreateInstance(Class, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, Iid,
                              reinterpret_cast<void**>(result.GetAddressOf())));
    return result;
  }
  // The wide copy of the name must outlive the call, since server only points at its buffer.
  WideString machine(*MachineName);
  COSERVERINFO server{};
  server.pwszName = machine.c_bstr();
  MULTI_QI query{&Iid, nullptr, S_OK};
  OleCheck(CoCreateInstanceEx(Class, nullptr, CLSCTX_REMOTE_SERVER, &server, 1, &query));
  // Both the call's own result and query.hr, the result for the one interface asked for, are
  // checked before the pointer is used.
  OleCheck(query.hr);
  // The interface the call returned is counted once; the result takes that reference over.
  *result.GetAddressOf() = static_cast<I*>(query.pItf);
  return result;
}

}  // namespace

TComPtr<IUnknown> CoFlashProp::Create()
{
  // The property object is asked only for IUnknown.
  return CreateObject<IUnknown>(Qv_flashplayer::CLASS_FlashProp, IID_IUnknown, nullptr);
}

TComPtr<IUnknown> CoFlashProp::CreateRemote(const AnsiString& MachineName)
{
  return CreateObject<IUnknown>(Qv_flashplayer::CLASS_FlashProp, IID_IUnknown, &MachineName);
}

TComPtr<Qv_flashplayer::IFlashObjectInterface> CoFlashObjectInterface::Create()
{
  // Asked directly for IFlashObjectInterface, so the result needs no further query.
  return CreateObject<Qv_flashplayer::IFlashObjectInterface>(
    Qv_flashplayer::CLASS_FlashObjectInterface, Qv_flashplayer::IID_IFlashObjectInterface,
    nullptr);
}

TComPtr<Qv_flashplayer::IFlashObjectInterface> CoFlashObjectInterface::CreateRemote(
  const AnsiString& MachineName)
{
  return CreateObject<Qv_flashplayer::IFlashObjectInterface>(
    Qv_flashplayer::CLASS_FlashObjectInterface, Qv_flashplayer::IID_IFlashObjectInterface,
    &MachineName);
}
