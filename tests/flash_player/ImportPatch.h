// Stands a function of the test's own in for one that the test program imports from a system
// library, through the program's import address table: every call the program's code makes to the
// system function, the library's included, reaches the stand-in until the patch goes.
#pragma once

#include <windows.h>

namespace flash_player_test {

class TImportPatch {
public:
  // Module is the library's name as the program imports it ("kernel32.dll", any case).
  TImportPatch(const char* Module, const char* Function, const void* StandIn);
  ~TImportPatch();
  TImportPatch(const TImportPatch&) = delete;
  TImportPatch& operator=(const TImportPatch&) = delete;

  // The system's function, for the stand-in to call.
  const void* Original() const { return FOriginal; }

private:
  static void Write(const void** Slot, const void* Value);

  const void** FSlot = nullptr;
  const void* FOriginal = nullptr;
};

}  // namespace flash_player_test
