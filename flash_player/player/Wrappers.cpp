// The method wrappers over IShockwaveFlash. Each gets the control's interface, calls the method of
// the same name with its arguments unchanged and raises the platform's OLE exception on failure.
// Those that change the movie do nothing while the control is unavailable.
#include "flash_player/Qv_flashplayer.h"

// Returning before Flash() means a movie-changing call made while unavailable raises nothing, not
// even the EOleError that Flash() gives when no interface can be got.
void TqvFlashPlayer::SetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->SetZoomRect(left, top, right, bottom));
}

void TqvFlashPlayer::Zoom(int32_t factor)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->Zoom(factor));
}

void TqvFlashPlayer::Pan(int32_t x, int32_t y, int32_t mode)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->Pan(x, y, mode));
}

void TqvFlashPlayer::Play()
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->Play());
}

void TqvFlashPlayer::Stop()
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->Stop());
}

void TqvFlashPlayer::Back()
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->Back());
}

void TqvFlashPlayer::Forward()
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->Forward());
}

void TqvFlashPlayer::Rewind()
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->Rewind());
}

void TqvFlashPlayer::StopPlay()
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->StopPlay());
}

void TqvFlashPlayer::GotoFrame(int32_t FrameNum)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->GotoFrame(FrameNum));
}

// Queries check no FUnavailable flag. With no interface, Flash() raises EOleError, and a failing
// call raises through SafeCallCheck, so the 0 preset here is returned only after a call that
// reported success.
int32_t TqvFlashPlayer::CurrentFrame()
{
  LONG frame = 0;
  SafeCallCheck(Flash()->CurrentFrame(&frame));
  // LONG is 32 bits on Windows, so returning it as int32_t keeps every value.
  return frame;
}

// The result is the control's own VARIANT_BOOL, VARIANT_TRUE (-1) or VARIANT_FALSE (0); test it
// against VARIANT_FALSE rather than comparing it with 1 or true.
VARIANT_BOOL TqvFlashPlayer::IsPlaying()
{
  VARIANT_BOOL playing = VARIANT_FALSE;
  SafeCallCheck(Flash()->IsPlaying(&playing));
  return playing;
}

int32_t TqvFlashPlayer::PercentLoaded()
{
  LONG percent = 0;
  SafeCallCheck(Flash()->PercentLoaded(&percent));
  return percent;
}

VARIANT_BOOL TqvFlashPlayer::FrameLoaded(int32_t FrameNum)
{
  VARIANT_BOOL loaded = VARIANT_FALSE;
  SafeCallCheck(Flash()->FrameLoaded(FrameNum, &loaded));
  return loaded;
}

int32_t TqvFlashPlayer::FlashVersion()
{
  LONG version = 0;
  SafeCallCheck(Flash()->FlashVersion(&version));
  return version;
}

// Targets and labels reach the control as BSTR arguments through c_bstr. The WideString parameters
// own them, and the control only reads them during the call.
void TqvFlashPlayer::TGotoFrame(const WideString& target, int32_t FrameNum)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->TGotoFrame(target.c_bstr(), FrameNum));
}

void TqvFlashPlayer::TGotoLabel(const WideString& target, const WideString& label)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->TGotoLabel(target.c_bstr(), label.c_bstr()));
}

int32_t TqvFlashPlayer::TCurrentFrame(const WideString& target)
{
  LONG frame = 0;
  SafeCallCheck(Flash()->TCurrentFrame(target.c_bstr(), &frame));
  return frame;
}

WideString TqvFlashPlayer::TCurrentLabel(const WideString& target)
{
  WideString label;
  // The string the control returns through the out parameter ends up in label, which goes back to
  // the caller; GetVariable and TGetProperty use the same pattern.
  SafeCallCheck(Flash()->TCurrentLabel(target.c_bstr(), label.Out()));
  return label;
}

void TqvFlashPlayer::TPlay(const WideString& target)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->TPlay(target.c_bstr()));
}

void TqvFlashPlayer::TStopPlay(const WideString& target)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->TStopPlay(target.c_bstr()));
}

void TqvFlashPlayer::SetVariable(const WideString& name, const WideString& value)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->SetVariable(name.c_bstr(), value.c_bstr()));
}

WideString TqvFlashPlayer::GetVariable(const WideString& name)
{
  WideString value;
  SafeCallCheck(Flash()->GetVariable(name.c_bstr(), value.Out()));
  return value;
}

void TqvFlashPlayer::TSetProperty(const WideString& target, int32_t property,
                                  const WideString& value)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->TSetProperty(target.c_bstr(), property, value.c_bstr()));
}

WideString TqvFlashPlayer::TGetProperty(const WideString& target, int32_t property)
{
  WideString value;
  SafeCallCheck(Flash()->TGetProperty(target.c_bstr(), property, value.Out()));
  return value;
}

void TqvFlashPlayer::TCallFrame(const WideString& target, int32_t FrameNum)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->TCallFrame(target.c_bstr(), FrameNum));
}

void TqvFlashPlayer::TCallLabel(const WideString& target, const WideString& label)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->TCallLabel(target.c_bstr(), label.c_bstr()));
}

// The numeric counterpart of TSetProperty: value goes to the control as a double instead of a
// string.
void TqvFlashPlayer::TSetPropertyNum(const WideString& target, int32_t property, double value)
{
  if (FUnavailable) return;
  SafeCallCheck(Flash()->TSetPropertyNum(target.c_bstr(), property, value));
}

double TqvFlashPlayer::TGetPropertyNum(const WideString& target, int32_t property)
{
  double value = 0;
  SafeCallCheck(Flash()->TGetPropertyNum(target.c_bstr(), property, &value));
  return value;
}

// TGetPropertyNum and TGetPropertyAsNumber call two separate control methods with the same
// arguments; each wrapper passes its call through without choosing between them.
double TqvFlashPlayer::TGetPropertyAsNumber(const WideString& target, int32_t property)
{
  double value = 0;
  SafeCallCheck(Flash()->TGetPropertyAsNumber(target.c_bstr(), property, &value));
  return value;
}

TComPtr<IUnknown> TqvFlashPlayer::Get_InlineData()
{
  TComPtr<IUnknown> data;
  // An out interface pointer comes back already counted, and data takes that reference over, since
  // GetAddressOf gives the control the slot to fill.
  SafeCallCheck(Flash()->get_InlineData(data.GetAddressOf()));
  return data;
}

void TqvFlashPlayer::Set_InlineData(IUnknown* ppIUnknown)
{
  // ppIUnknown is handed to the control as given; the wrapper neither adds nor releases a
  // reference to it.
  if (FUnavailable) return;
  SafeCallCheck(Flash()->put_InlineData(ppIUnknown));
}
