// Running the thread's messages in tests, through the application object as the program does.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/Forms.h"

// Runs the thread's messages until `done` answers true; false after `timeout` milliseconds.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeout = 5000)
{
  const DWORD start = GetTickCount();
  for (;;) {
    Application()->ProcessMessages();
    if (done()) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout - elapsed, QS_ALLINPUT);
  }
}

// Runs the thread's messages for the given time.
inline void Pump(DWORD milliseconds)
{
  PumpUntil([] { return false; }, milliseconds);
}
