// The screen as the platform describes it to programs: its size and resolution, and the table of
// cursors that controls name by number.
#pragma once

#include <windows.h>
#undef RegisterClass  // the platform's own, see Classes.h

#include <map>

#include "platform/Classes.h"

// A cursor by the number the screen's table knows it by. The standard cursors are negative; 0 means
// "whatever the control under the pointer would show by default".
using TCursor = int16_t;

inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// The type of cursor properties in form data, with the names above as identifiers.
const TTypeInfo& CursorTypeInfo();

class TScreen : public TObject {
  QV_CLASS(TScreen, TObject)
public:
  TScreen();
  ~TScreen() override;

  // The primary display's size in pixels, asked of the system at each call.
  int GetWidth() const;
  int GetHeight() const;
  // Logical pixels per inch of the screen, read once when the screen object is made.
  int GetPixelsPerInch() const { return FPixelsPerInch; }

  // The cursor of a number: the standard cursors are the system's; a number without a cursor of
  // its own gives the arrow. The screen owns the cursors it is given.
  HCURSOR GetCursors(TCursor Index) const;
  void SetCursors(TCursor Index, HCURSOR Handle);

  // The cursor shown while it is not crDefault, whatever the control under the pointer asks for.
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Cursor);

private:
  int FPixelsPerInch;
  TCursor FCursor = crDefault;
  std::map<TCursor, HCURSOR> FCursors;
  // The cursors given to the screen, which it destroys.
  std::map<TCursor, HCURSOR> FOwnCursors;
};

// The process's screen object.
TScreen* Screen();
