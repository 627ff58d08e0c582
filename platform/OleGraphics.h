// The platform's OLE adapters: a TFont bound to an OLE font object (IFontDisp), so that a change
// on either side reaches the other, and a TPicture bound to an OLE picture object (IPictureDisp).
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#undef RegisterClass  // the platform's own, see Classes.h

#include "platform/ComObj.h"
#include "platform/Graphics.h"

// The OLE font bound to Font: the one it is bound to already, or a new one made from Font's
// attributes and bound from now on.
TComPtr<IFontDisp> GetOleFont(TFont* Font);
// Binds Font to OleFont: Font takes over its attributes now and follows it from now on, and the
// OLE font follows Font's changes.
void SetOleFont(TFont* Font, IFontDisp* OleFont);

// The OLE picture bound to Picture: the one it is bound to while the picture has not changed since,
// or a new one made from a copy of Picture's bitmap (none for an empty picture), bound from now on.
TComPtr<IPictureDisp> GetOlePicture(TPicture* Picture);
// Binds Picture to OlePicture: Picture takes a copy of its bitmap (or becomes empty).
void SetOlePicture(TPicture* Picture, IPictureDisp* OlePicture);
// Whether Picture is bound to an OLE picture.
bool HasOlePicture(TPicture* Picture);
