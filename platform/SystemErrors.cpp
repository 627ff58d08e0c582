/*
 * Asks the system for an error code's text in a buffer that FormatMessageA allocates, trims its
 * line break, and frees the buffer with LocalFree.
 */
#include "platform/SysUtils.h"

#include <windows.h>

AnsiString SysErrorMessage(unsigned long code)
{
  char* text = nullptr;
  const DWORD length = FormatMessageA(
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
    nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  AnsiString message =
    length ? Trim(std::string_view(text, length)) : Format("System error %u", code);
  LocalFree(text);
  return message;
}
