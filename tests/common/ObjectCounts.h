// What the process holds of the system's objects, for the tests that check nothing leaks.
#pragma once

#include <windows.h>

#include <cstdint>

// The GDI objects this process holds. Not every system keeps the count that GetGuiResources reports
// (it answers 0 then), so every handle value is asked about instead: a handle without its
// generation bits names its slot.
inline int LiveGdiObjects()
{
  if (const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
    return int(reported);
  int count = 0;
  for (uintptr_t slot = 0; slot < 0x10000; ++slot)
    count += GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0;
  return count;
}

// The windows this process has made: top-level ones with their children, and message-only ones.
// (GetGuiResources counts USER objects, but not on every system either.)
inline int LiveWindows()
{
  struct TCounter {
    static BOOL CALLBACK Child(HWND, LPARAM count)
    {
      ++*reinterpret_cast<int*>(count);
      return TRUE;
    }
    static BOOL CALLBACK TopLevel(HWND window, LPARAM count)
    {
      DWORD process = 0;
      GetWindowThreadProcessId(window, &process);
      if (process != GetCurrentProcessId()) return TRUE;
      Child(window, count);
      EnumChildWindows(window, &Child, count);
      return TRUE;
    }
  };
  int count = 0;
  EnumWindows(&TCounter::TopLevel, reinterpret_cast<LPARAM>(&count));
  for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr));)
    TCounter::TopLevel(window, reinterpret_cast<LPARAM>(&count));
  return count;
}
