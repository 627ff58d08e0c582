// Qv_flashplayer: TqvFlashPlayer, the Shockwave Flash control bound to the OLE control host. The
// player creates, initialises and activates its control in its constructor: windowless, in the
// window mode "Transparent", drawing into the host's buffers. Its properties are the control's,
// reached by DISPID; its methods are thin wrappers over the control's IShockwaveFlash; its three
// events arrive through the host's event sink.
//
// A player whose control cannot be created (no Shockwave Flash control on the machine) is still
// constructed; it stays unavailable for its whole life, and then its property writes, its guarded
// method wrappers and LoadMovie do nothing, while the value-returning wrappers raise EOleError.
#pragma once

#include <windows.h>
#include <dispex.h>
#include <servprov.h>
#undef RegisterClass  // the platform's own, see Classes.h

#include "flash_control/ShockwaveFlash.h"
#include "flash_player/Qv_flashwnd.h"
#include "platform/Streams.h"

namespace Qv_flashplayer {

// The type library's identifiers.
extern const GUID LIBID_ShockwaveFlashObjects;
extern const IID IID_IShockwaveFlash;
extern const IID DIID__IShockwaveFlashEvents;
extern const CLSID CLASS_ShockwaveFlash;
extern const CLSID CLASS_FlashProp;
extern const IID IID_IFlashFactory;
extern const IID IID_IDispatchEx;
extern const IID IID_IFlashObjectInterface;
extern const IID IID_IServiceProvider;
extern const CLSID CLASS_FlashObjectInterface;

// The type library's interfaces. IShockwaveFlash and its event interface are those of the control's
// own type library; the player calls only IShockwaveFlash.
using ::IShockwaveFlash;
using ::_IShockwaveFlashEvents;
// The dispatch-only view of IShockwaveFlash.
using IShockwaveFlashDisp = IDispatch;
using ::IDispatchEx;
using ::IServiceProvider;

struct IFlashFactory : IUnknown {};
struct IFlashObjectInterface : IDispatchEx {};

// The control's properties, by DISPID.
enum : DISPID {
  dispMovie = 102,
  dispQuality = 105,
  dispLoop = 106,
  dispFrameNum = 107,
  dispScaleMode = 120,
  dispAlignMode = 121,
  dispBackgroundColor = 123,
  dispPlaying = 125,
  dispWMode = 133,
  dispSAlign = 134,
  dispMenu = 135,
  dispBase = 136,
  dispScale = 137,
  dispDeviceFont = 138,
  dispEmbedMovie = 139,
  dispBGColor = 140,
  dispQuality2 = 141,
  dispSWRemote = 159,
  dispFlashVars = 170,
  dispAllowScriptAccess = 171,
  dispMovieData = 190,
  dispSeamlessTabbing = 192,
};

// The control's events, by DISPID.
enum : DISPID {
  dispOnReadyStateChange = -609,
  dispOnProgress = 1958,
  dispFSCommand = 150,
};

}  // namespace Qv_flashplayer

using TqvFlashPlayerOnReadyStateChange = TEvent<void(TObject* ASender, int32_t newState)>;
using TqvFlashPlayerOnProgress = TEvent<void(TObject* ASender, int32_t percentDone)>;
using TqvFlashPlayerFSCommand =
  TEvent<void(TObject* ASender, const WideString& command, const WideString& args)>;

class TqvFlashPlayer : public TqvWndControl {
  QV_CLASS(TqvFlashPlayer, TqvWndControl)
public:
  explicit TqvFlashPlayer(TComponent* AOwner);
  ~TqvFlashPlayer() override;

  // The control's IShockwaveFlash, taken on first use and kept.
  void CreateControl();
  TComPtr<Qv_flashplayer::IShockwaveFlash> GetControlInterface();
  bool GetIsFlashAvailable() const { return !FUnavailable; }

  // Loads a movie by path or URL into a layer, then hands the control its rectangle again.
  void LoadMovie(int32_t layer, const WideString& url);
  // Stops the movie and deletes the temporary files the player wrote.
  void DoneFlash();

  // Method wrappers. Those that change the movie do nothing while the control is unavailable.
  void SetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Zoom(int32_t factor);
  void Pan(int32_t x, int32_t y, int32_t mode);
  void Play();
  void Stop();
  void Back();
  void Forward();
  void Rewind();
  void StopPlay();
  void GotoFrame(int32_t FrameNum);
  int32_t CurrentFrame();
  VARIANT_BOOL IsPlaying();
  int32_t PercentLoaded();
  VARIANT_BOOL FrameLoaded(int32_t FrameNum);
  int32_t FlashVersion();
  void TGotoFrame(const WideString& target, int32_t FrameNum);
  void TGotoLabel(const WideString& target, const WideString& label);
  int32_t TCurrentFrame(const WideString& target);
  WideString TCurrentLabel(const WideString& target);
  void TPlay(const WideString& target);
  void TStopPlay(const WideString& target);
  void SetVariable(const WideString& name, const WideString& value);
  WideString GetVariable(const WideString& name);
  void TSetProperty(const WideString& target, int32_t property, const WideString& value);
  WideString TGetProperty(const WideString& target, int32_t property);
  void TCallFrame(const WideString& target, int32_t FrameNum);
  void TCallLabel(const WideString& target, const WideString& label);
  void TSetPropertyNum(const WideString& target, int32_t property, double value);
  double TGetPropertyNum(const WideString& target, int32_t property);
  double TGetPropertyAsNumber(const WideString& target, int32_t property);
  TComPtr<IUnknown> Get_InlineData();
  void Set_InlineData(IUnknown* ppIUnknown);

  // The control's properties, through the host's typed accessors by DISPID.
  template <DISPID Id>
  VARIANT_BOOL GetBooleanProperty() { return GetWordBoolProp(Id); }
  template <DISPID Id>
  void SetBooleanProperty(VARIANT_BOOL Value) { SetWordBoolProp(Id, Value); }
  template <DISPID Id>
  int32_t GetIntegerProperty() { return GetIntegerProp(Id); }
  template <DISPID Id>
  void SetIntegerProperty(int32_t Value) { SetIntegerProp(Id, Value); }
  template <DISPID Id>
  WideString GetTextProperty() { return GetWideStringProp(Id); }
  template <DISPID Id>
  void SetTextProperty(WideString Value) { SetWideStringProp(Id, Value); }

  TqvFlashPlayerOnReadyStateChange GetOnReadyStateChange() const
  {
    return FOnReadyStateChange.Get();
  }
  void SetOnReadyStateChange(TqvFlashPlayerOnReadyStateChange Value)
  {
    FOnReadyStateChange.Set(Value);
  }
  TqvFlashPlayerOnProgress GetOnProgress() const { return FOnProgress.Get(); }
  void SetOnProgress(TqvFlashPlayerOnProgress Value) { FOnProgress.Set(Value); }
  TqvFlashPlayerFSCommand GetOnFSCommand() const { return FOnFSCommand.Get(); }
  void SetOnFSCommand(TqvFlashPlayerFSCommand Value) { FOnFSCommand.Set(Value); }

protected:
  void InitControlData() override;
  void TransparentChanged() override {}

private:
  static void Publish(TPublisher<TqvFlashPlayer>& p);
  // The control's interface for a wrapper call; raises EOleError when there is no control.
  TComPtr<Qv_flashplayer::IShockwaveFlash> Flash();

  // The event-handler slots, next to each other in the order of the record's event DISPIDs.
  TOleEvent<TqvFlashPlayerOnReadyStateChange> FOnReadyStateChange;
  TOleEvent<TqvFlashPlayerOnProgress> FOnProgress;
  TOleEvent<TqvFlashPlayerFSCommand> FOnFSCommand;
  TComPtr<Qv_flashplayer::IShockwaveFlash> FIntf;
  // A movie handed over as a stream, and the temporary files written for it.
  std::unique_ptr<TMemoryStream> FMovieBuffer;
  AnsiString FMovieFileName;
  AnsiString FLoaderFileName;
};

// Creator classes for the type library's other classes.
class CoFlashProp {
public:
  static TComPtr<IUnknown> Create();
  static TComPtr<IUnknown> CreateRemote(const AnsiString& MachineName);
};

class CoFlashObjectInterface {
public:
  static TComPtr<Qv_flashplayer::IFlashObjectInterface> Create();
  static TComPtr<Qv_flashplayer::IFlashObjectInterface> CreateRemote(const AnsiString& MachineName);
};
