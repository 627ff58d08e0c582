#include "tests/flash_player/ImportPatch.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace flash_player_test {

TImportPatch::TImportPatch(const char* Module, const char* Function, const void* StandIn)
{
  auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
    nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  const auto* library =
    reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
  for (; library->Name; ++library) {
    if (_stricmp(reinterpret_cast<const char*>(base + library->Name), Module) != 0) continue;
    // The names, and beside them the slots the loader filled with the addresses.
    const auto* names =
      reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slots = reinterpret_cast<const void**>(const_cast<BYTE*>(base) + library->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // Imports by ordinal carry no name to compare, so they are passed over, while their slot
      // still advances with them.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName =
        reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), Function) != 0) continue;
      FSlot = slots;
      FOriginal = *slots;
      Write(FSlot, StandIn);
      return;
    }
  }
  // Reached when no matching library imports Function by name; no slot has been touched.
  throw std::runtime_error(std::string("the program does not import ") + Function);
}

TImportPatch::~TImportPatch()
{
  Write(FSlot, FOriginal);
}

void TImportPatch::Write(const void** Slot, const void* Value)
{
  DWORD protection = 0;
  VirtualProtect(Slot, sizeof *Slot, PAGE_READWRITE, &protection);
  *Slot = Value;
  VirtualProtect(Slot, sizeof *Slot, protection, &protection);
}

}  // namespace flash_player_test
