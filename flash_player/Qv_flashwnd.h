// Qv_flashwnd: the windowless control class between the OLE control host and the Flash player. It
// adds nothing of its own.
#pragma once

#include "control_host/Qv_flashole.h"

class TqvWndControl : public TqvOleControl {
  QV_CLASS(TqvWndControl, TqvOleControl)
public:
  explicit TqvWndControl(TComponent* AOwner) : TqvOleControl(AOwner) {}
};
