// The system code page conversions and the locale's text comparison declared in SysUtils.h.
#include <windows.h>

#include "platform/SysUtils.h"

// The first call, without a buffer, returns the number of UTF-16 units needed and the second fills
// them; a failed conversion gives an empty string. wchar_t is 16 bits on Windows, which the cast
// relies on.
std::u16string AnsiToUtf16(std::string_view text)
{
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::u16string result(length > 0 ? length : 0, u'\0');
  auto* wide = reinterpret_cast<wchar_t*>(result.data());
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide, length);
  return result;
}

// The same two passes into the system ANSI code page; characters it cannot show become its default
// character.
AnsiString Utf16ToAnsi(std::u16string_view text)
{
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr);
  AnsiString result(length > 0 ? length : 0, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, size, result.data(), length, nullptr, nullptr);
  return result;
}

int AnsiCompareText(std::string_view a, std::string_view b)
{
  // The lengths are passed, so embedded nulls compare too; CSTR_* are 1, 2 and 3.
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.empty() ? "" : a.data(),
                        static_cast<int>(a.size()), b.empty() ? "" : b.data(),
                        static_cast<int>(b.size())) -
         CSTR_EQUAL;
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
  // Case-insensitive equality under the user's locale.
  return AnsiCompareText(a, b) == 0;
}
