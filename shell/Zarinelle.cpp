// The process entry.
#include <windows.h>

#include "graphics/Qv_library.h"
#include "platform/Forms.h"
#include "shell/Program.h"

// The library is started before anything else and finalised last, after the application has been
// finalised.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
  QvLibraryInitialize();
  RunProgram();
  Application()->Finalize();
  QvLibraryFinalize();
  return 0;
}
