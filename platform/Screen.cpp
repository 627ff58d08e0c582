/*
 * Keeps the number-to-cursor table. The constructor loads the system cursors for the standard
 * numbers and reads the screen's pixels per inch once, SetCursors adds or replaces entries that
 * the screen then owns, and SetCursor shows a cursor at once. The only TScreen is the one Screen()
 * makes on its first call.
 */
#include "platform/Screen.h"

#include "platform/TypInfo.h"

namespace {

struct TStandardCursor {
  TCursor Index;
  const char* Name;
  LPCSTR Resource;  // the system's cursor, or null for none
};

const TStandardCursor StandardCursors[] = {
  {crDefault, "crDefault", IDC_ARROW},   {crNone, "crNone", nullptr},
  {crArrow, "crArrow", IDC_ARROW},       {crCross, "crCross", IDC_CROSS},
  {crIBeam, "crIBeam", IDC_IBEAM},       {crSizeNESW, "crSizeNESW", IDC_SIZENESW},
  {crSizeNS, "crSizeNS", IDC_SIZENS},    {crSizeNWSE, "crSizeNWSE", IDC_SIZENWSE},
  {crSizeWE, "crSizeWE", IDC_SIZEWE},    {crUpArrow, "crUpArrow", IDC_UPARROW},
  {crHourGlass, "crHourGlass", IDC_WAIT}, {crNo, "crNo", IDC_NO},
  {crAppStart, "crAppStart", IDC_APPSTARTING}, {crHelp, "crHelp", IDC_HELP},
  {crHandPoint, "crHandPoint", IDC_HAND}, {crSizeAll, "crSizeAll", IDC_SIZEALL},
};

}  // namespace

const TTypeInfo& CursorTypeInfo()
{
  static const TTypeInfo& info = []() -> const TTypeInfo& {
    // Function-local statics, built once on the first call, so whatever RegisterIntegerConsts
    // keeps of the names and type stays valid.
    static TIdentMapEntry names[std::size(StandardCursors)];
    for (size_t i = 0; i < std::size(StandardCursors); ++i)
      names[i] = {StandardCursors[i].Index, StandardCursors[i].Name};
    static const TTypeInfo type = TTypeInfo::Integer("TCursor", INT16_MIN, INT16_MAX);
    RegisterIntegerConsts(type, names);
    return type;
  }();
  return info;
}

TScreen::TScreen()
{
  const HDC dc = GetDC(nullptr);
  FPixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  // crNone gets a null handle, which hides the pointer when shown; system cursors are shared, so
  // only FOwnCursors are destroyed.
  for (const TStandardCursor& cursor : StandardCursors)
    FCursors[cursor.Index] = cursor.Resource ? LoadCursorA(nullptr, cursor.Resource) : nullptr;
}

TScreen::~TScreen()
{
  for (const auto& [index, handle] : FOwnCursors) DestroyCursor(handle);
}

int TScreen::GetWidth() const
{
  return GetSystemMetrics(SM_CXSCREEN);
}

int TScreen::GetHeight() const
{
  return GetSystemMetrics(SM_CYSCREEN);
}

HCURSOR TScreen::GetCursors(TCursor Index) const
{
  const auto found = FCursors.find(Index);
  // crArrow is set in the constructor and FCursors never erases an entry, so at does not throw.
  return found != FCursors.end() ? found->second : FCursors.at(crArrow);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle)
{
  if (const auto own = FOwnCursors.find(Index); own != FOwnCursors.end()) {
    // Giving the same handle again must not destroy a cursor still in use. Example: SetCursors(1,
    // h) then SetCursors(1, nullptr) destroys h and maps 1 to the arrow.
    if (own->second == Handle) return;
    DestroyCursor(own->second);
    FOwnCursors.erase(own);
  }
  if (Handle) FOwnCursors[Index] = Handle;
  FCursors[Index] = Handle ? Handle : GetCursors(crArrow);
}

void TScreen::SetCursor(TCursor Cursor)
{
  if (Cursor == FCursor) return;
  FCursor = Cursor;
  POINT pointer;
  // Show the new cursor at once; with crDefault the window under the pointer chooses again.
  if (Cursor != crDefault)
    ::SetCursor(GetCursors(Cursor));
  else if (GetCursorPos(&pointer))
    SetCursorPos(pointer.x, pointer.y);
}

TScreen* Screen()
{
  static TScreen screen;
  return &screen;
}
