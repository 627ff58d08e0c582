/*
 * Wraps Win32 file handles and module resources as streams. THandleStream maps reads, writes,
 * seeks and resizes onto an open handle; TFileStream opens or creates a named file to get that
 * handle and closes it on destruction. TResourceStream points its memory at a loaded resource and
 * refuses writes. The memory streams' saving and loading go through a TFileStream.
 */
#include "platform/FileStreams.h"

namespace {

DWORD ShareMode(uint32_t mode)
{
  // The share flags sit in bits 4 to 7 of the mode; any value there other than the three listed
  // shares nothing.
  switch (mode & 0xF0) {
  case fmShareDenyWrite: return FILE_SHARE_READ;
  case fmShareDenyRead: return FILE_SHARE_WRITE;
  case fmShareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  default: return 0;
  }
}

}  // namespace

// THandleStream -----------------------------------------------------------------------------------

int32_t THandleStream::Read(void* buffer, int32_t count)
{
  DWORD transferred = 0;
  // A count of zero or less, or a failed call, reads nothing and returns 0, the same result as at
  // end of file.
  if (count <= 0 || !ReadFile(FHandle, buffer, static_cast<DWORD>(count), &transferred, nullptr))
    return 0;
  return static_cast<int32_t>(transferred);
}

int32_t THandleStream::Write(const void* buffer, int32_t count)
{
  DWORD transferred = 0;
  if (count <= 0 || !WriteFile(FHandle, buffer, static_cast<DWORD>(count), &transferred, nullptr))
    return 0;
  return static_cast<int32_t>(transferred);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin)
{
  // Indexed by origin, so the enum's order must stay beginning, current, end.
  static constexpr DWORD Methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  // Returns -1 when the move fails, for instance when the resulting position would be negative.
  if (!SetFilePointerEx(FHandle, distance, &position, Methods[origin])) return -1;
  return position.QuadPart;
}

void THandleStream::SetSize(int64_t size)
{
  // Where the move fails, the end would be set at the old position and cut the file there.
  LARGE_INTEGER end;
  end.QuadPart = size;
  if (!SetFilePointerEx(FHandle, end, nullptr, FILE_BEGIN) || !SetEndOfFile(FHandle)) {
    const DWORD code = GetLastError();
    throw EOSError(SysErrorMessage(code), code);
  }
}

// TFileStream -------------------------------------------------------------------------------------

TFileStream::TFileStream(const AnsiString& fileName, uint32_t mode) : FFileName(fileName)
{
  // fmCreate lives in the high byte; creating always opens for reading and writing and truncates
  // an existing file.
  const bool create = (mode & 0xFF00) == fmCreate;
  // The low two bits pick the access: 0 read, 1 write, 2 both, and 3 asks for no access.
  static constexpr DWORD Access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE, 0};
  FHandle = CreateFileA(fileName.c_str(), create ? GENERIC_READ | GENERIC_WRITE : Access[mode & 3],
                        ShareMode(mode), nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (FHandle == INVALID_HANDLE_VALUE) {
    const AnsiString reason = SysErrorMessage(GetLastError());
    if (create) throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName, reason));
    throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName, reason));
  }
}

TFileStream::~TFileStream()
{
  CloseHandle(FHandle);
}

// TResourceStream ---------------------------------------------------------------------------------

TResourceStream::TResourceStream(HMODULE instance, const AnsiString& resName, const char* resType)
{
  Initialize(instance, resName.c_str(), resName, resType);
}

TResourceStream::TResourceStream(HMODULE instance, int resId, const char* resType)
{
  Initialize(instance, MAKEINTRESOURCEA(resId), IntToStr(resId), resType);
}

void TResourceStream::Initialize(HMODULE instance, const char* name, const AnsiString& displayName,
                                 const char* resType)
{
  HRSRC resource = FindResourceA(instance, name, resType);
  HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
  if (!data) throw EResNotFound(Format("Resource %s not found", displayName));
  // The memory stays valid only while the module is loaded, so the stream must not outlive it.
  SetPointer(LockResource(data), SizeofResource(instance, resource));
}

int32_t TResourceStream::Write(const void*, int32_t)
{
  throw EStreamError("Can't write to a read-only resource stream");
}

// The memory streams' file operations -------------------------------------------------------------

void TCustomMemoryStream::SaveToFile(const AnsiString& fileName) const
{
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

void TMemoryStream::LoadFromFile(const AnsiString& fileName)
{
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}
