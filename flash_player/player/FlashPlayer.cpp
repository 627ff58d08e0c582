// TqvFlashPlayer: the control's identity and record, construction, the control interface, loading
// by path and the removal of temporary files.
#include "flash_player/Qv_flashplayer.h"

#include "platform/Forms.h"

using namespace Qv_flashplayer;

namespace {

// Entry i is the event whose handler lies i slots after FOnReadyStateChange, so this order must
// follow the order of the three handler fields that InitControlData checks; the 3 in the record
// below is this array's length.
const DISPID EventIds[] = {dispOnReadyStateChange, dispOnProgress, dispFSCommand};

// One record for every player.
TControlData2 FlashControlData = {
  {Qv_flashplayer::CLASS_ShockwaveFlash, Qv_flashplayer::DIID__IShockwaveFlashEvents, 3, EventIds,
   0, 401, 0, nullptr, 0, nullptr, 0, 0, nullptr},
  0};

}  // namespace

// The movie buffer exists before any load uses it. The host is initialized before the window mode
// is sent to the control, and that mode is set before CreateWnd activates the control.
TqvFlashPlayer::TqvFlashPlayer(TComponent* AOwner)
  : TqvWndControl(AOwner), FMovieBuffer(std::make_unique<TMemoryStream>())
{
  InitializeHost();
  SetWideStringProp(dispWMode, WideString(L"Transparent"));
  // The host has no window whose creation would activate the control: activate it now.
  CreateWnd();
}

TqvFlashPlayer::~TqvFlashPlayer()
{
  // A destructor is noexcept, so an exception escaping here would end the program. Stop inside
  // DoneFlash raises EOleError when the control's interface cannot be got and the player is not
  // marked unavailable.
  try {
    DoneFlash();
  } catch (...) {
    // A control that fails to stop leaves nothing more to do here.
  }
}

void TqvFlashPlayer::InitControlData()
{
  // The host finds slot i of an event at FirstHandlerPos + i slots: the three must be adjacent.
  const auto* first = static_cast<const TOleEventSlot*>(&FOnReadyStateChange);
  // If the three handler slots are out of order or not adjacent, the host would reach the wrong
  // handler. This check raises EAssertionFailed before the shared record is touched.
  if (static_cast<const TOleEventSlot*>(&FOnProgress) != first + 1 ||
      static_cast<const TOleEventSlot*>(&FOnFSCommand) != first + 2)
    throw EAssertionFailed("Assertion failure");
  // The offset is measured from the TqvOleControl part of the object, not from this. Every player
  // writes it into the one shared record before pointing FClassData at it.
  FlashControlData.FirstHandlerPos = uint32_t(reinterpret_cast<const char*>(first) -
                                              reinterpret_cast<const char*>(
                                                static_cast<const TqvOleControl*>(this)));
  FClassData = &FlashControlData;
}

void TqvFlashPlayer::Publish(TPublisher<TqvFlashPlayer>& p)
{
  // Of the non-event properties, only Visible is kept in form data, with true as its default. The
  // three event handlers below have no Stored(false) and follow the platform's default.
  p.Property("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
  // The control's own properties live in the control: never stored.
  p.Property("Playing", &TqvFlashPlayer::GetBooleanProperty<dispPlaying>,
             &TqvFlashPlayer::SetBooleanProperty<dispPlaying>).Stored(false);
  p.Property("Quality", &TqvFlashPlayer::GetIntegerProperty<dispQuality>,
             &TqvFlashPlayer::SetIntegerProperty<dispQuality>).Stored(false);
  p.Property("ScaleMode", &TqvFlashPlayer::GetIntegerProperty<dispScaleMode>,
             &TqvFlashPlayer::SetIntegerProperty<dispScaleMode>).Stored(false);
  p.Property("AlignMode", &TqvFlashPlayer::GetIntegerProperty<dispAlignMode>,
             &TqvFlashPlayer::SetIntegerProperty<dispAlignMode>).Stored(false);
  p.Property("BackgroundColor", &TqvFlashPlayer::GetIntegerProperty<dispBackgroundColor>,
             &TqvFlashPlayer::SetIntegerProperty<dispBackgroundColor>).Stored(false);
  p.Property("Loop", &TqvFlashPlayer::GetBooleanProperty<dispLoop>,
             &TqvFlashPlayer::SetBooleanProperty<dispLoop>).Stored(false);
  p.Property("Movie", &TqvFlashPlayer::GetTextProperty<dispMovie>,
             &TqvFlashPlayer::SetTextProperty<dispMovie>).Stored(false);
  p.Property("FrameNum", &TqvFlashPlayer::GetIntegerProperty<dispFrameNum>,
             &TqvFlashPlayer::SetIntegerProperty<dispFrameNum>).Stored(false);
  p.Property("SAlign", &TqvFlashPlayer::GetTextProperty<dispSAlign>,
             &TqvFlashPlayer::SetTextProperty<dispSAlign>).Stored(false);
  p.Property("Menu", &TqvFlashPlayer::GetBooleanProperty<dispMenu>,
             &TqvFlashPlayer::SetBooleanProperty<dispMenu>).Stored(false);
  p.Property("Base", &TqvFlashPlayer::GetTextProperty<dispBase>,
             &TqvFlashPlayer::SetTextProperty<dispBase>).Stored(false);
  p.Property("Scale", &TqvFlashPlayer::GetTextProperty<dispScale>,
             &TqvFlashPlayer::SetTextProperty<dispScale>).Stored(false);
  p.Property("DeviceFont", &TqvFlashPlayer::GetBooleanProperty<dispDeviceFont>,
             &TqvFlashPlayer::SetBooleanProperty<dispDeviceFont>).Stored(false);
  p.Property("EmbedMovie", &TqvFlashPlayer::GetBooleanProperty<dispEmbedMovie>,
             &TqvFlashPlayer::SetBooleanProperty<dispEmbedMovie>).Stored(false);
  p.Property("BGColor", &TqvFlashPlayer::GetTextProperty<dispBGColor>,
             &TqvFlashPlayer::SetTextProperty<dispBGColor>).Stored(false);
  p.Property("Quality2", &TqvFlashPlayer::GetTextProperty<dispQuality2>,
             &TqvFlashPlayer::SetTextProperty<dispQuality2>).Stored(false);
  p.Property("SWRemote", &TqvFlashPlayer::GetTextProperty<dispSWRemote>,
             &TqvFlashPlayer::SetTextProperty<dispSWRemote>).Stored(false);
  p.Property("FlashVars", &TqvFlashPlayer::GetTextProperty<dispFlashVars>,
             &TqvFlashPlayer::SetTextProperty<dispFlashVars>).Stored(false);
  p.Property("AllowScriptAccess", &TqvFlashPlayer::GetTextProperty<dispAllowScriptAccess>,
             &TqvFlashPlayer::SetTextProperty<dispAllowScriptAccess>).Stored(false);
  p.Property("MovieData", &TqvFlashPlayer::GetTextProperty<dispMovieData>,
             &TqvFlashPlayer::SetTextProperty<dispMovieData>).Stored(false);
  p.Property("SeamlessTabbing", &TqvFlashPlayer::GetBooleanProperty<dispSeamlessTabbing>,
             &TqvFlashPlayer::SetBooleanProperty<dispSeamlessTabbing>).Stored(false);
  p.Property("OnReadyStateChange", &TqvFlashPlayer::GetOnReadyStateChange,
             &TqvFlashPlayer::SetOnReadyStateChange);
  p.Property("OnProgress", &TqvFlashPlayer::GetOnProgress, &TqvFlashPlayer::SetOnProgress);
  p.Property("OnFSCommand", &TqvFlashPlayer::GetOnFSCommand, &TqvFlashPlayer::SetOnFSCommand);
}

// The control interface ---------------------------------------------------------------------------

void TqvFlashPlayer::CreateControl()
{
  // FIntf is got once and kept. Until a dispatch object is available it stays empty, and each
  // later call tries again.
  if (FIntf) return;
  // Taking the automation object first makes sure the control is complete.
  const OleVariant object = GetOleObject();
  if (object.vt != VT_DISPATCH || !object.pdispVal) return;
  IntfCast(object.pdispVal, Qv_flashplayer::IID_IShockwaveFlash,
           reinterpret_cast<void**>(FIntf.GetAddressOf()));
}

TComPtr<IShockwaveFlash> TqvFlashPlayer::GetControlInterface()
{
  CreateControl();
  return FIntf;
}

// GetControlInterface may return an empty pointer; this raises instead, so every caller either
// gets an interface or an exception.
TComPtr<IShockwaveFlash> TqvFlashPlayer::Flash()
{
  TComPtr<IShockwaveFlash> flash = GetControlInterface();
  if (!flash) throw EOleError("The Shockwave Flash control is not available");
  return flash;
}

// Loading -----------------------------------------------------------------------------------------

void TqvFlashPlayer::LoadMovie(int32_t layer, const WideString& url)
{
  // While the control is unavailable, the load is dropped silently, without raising.
  if (FUnavailable) return;
  SafeCallCheck(Flash()->LoadMovie(layer, url.c_bstr()));
  // The current position and size are applied again unchanged, as LoadMovieFromStream also does
  // after a load.
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TqvFlashPlayer::DoneFlash()
{
  // Stop comes first, so the control is halted before the files it plays from are deleted; it does
  // nothing while the control is unavailable.
  Stop();
  DeleteFileA(FMovieFileName.c_str());
  if (!FLoaderFileName.empty()) DeleteFileA(FLoaderFileName.c_str());
  // Clearing the names keeps InitFlash and DeleteTempFiles from deleting these paths again later,
  // when a new file may have taken the same name.
  FMovieFileName.clear();
  FLoaderFileName.clear();
}
