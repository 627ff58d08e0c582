// Qv_flashole: the OLE control host. TqvOleControl runs one ActiveX control inside a form without a
// window of its own: it is a graphic control of the form and, at the same time, the COM site of
// the control it hosts. The control runs windowless, draws into the host's off-screen buffers over
// a solid or see-through background, receives the mouse messages that reach the host, and fires its
// events into the host's event sink, which calls the concrete component's handlers by position.
//
// The host is abstract: a concrete class (the Flash player) supplies the control-data record that
// describes the control, and typed wrappers over its properties, methods and events.
//
// Lifetime and re-entrancy. The host is a component: its owner frees it. Its COM references are a
// plain counter (FComRefs) that never frees anything, so a control that keeps a reference to the
// site past the host's destruction holds a dangling pointer; the destructor therefore closes the
// control, disconnects both sinks and takes the client site away before the host goes. Every COM
// entry point of the site and of the event sink runs behind a barrier: no exception crosses it.
// The control calls the site back synchronously on the user-interface thread, often from inside a
// call the host made into the control (activation, a property access, a drawing call, a forwarded
// message); event handlers may call back into the host and the control, and may run modal loops.
// The busy flags (FColorBusy, FFontBusy, FEnabledBusy, FPictureBusy) stop re-entrant notification
// loops; FInBackground keeps Paint from re-entering while the parent paints the background.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#undef RegisterClass  // the platform's own, see Classes.h

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "graphics/Qv_bitmap.h"
#include "platform/ComObj.h"
#include "platform/Controls.h"
#include "platform/WideString.h"

class TqvOleControl;
class TEnumPropDesc;
class TMainMenu;

// Control data ------------------------------------------------------------------------------------

// FeatureBits: the standard properties a control has.
inline constexpr uint32_t cfBackColor = 0x01;  // DISPID -501
inline constexpr uint32_t cfForeColor = 0x02;  // DISPID -513
inline constexpr uint32_t cfFont = 0x04;       // DISPID -512
inline constexpr uint32_t cfEnabled = 0x08;    // DISPID -514
inline constexpr uint32_t cfCaption = 0x10;    // DISPID -518
inline constexpr uint32_t cfText = 0x20;       // DISPID -517

// SiteFlags: when a new control object is given its client site.
inline constexpr uint32_t sfSiteFirstAlways = 0x1;  // during construction, even unasked
inline constexpr uint32_t sfSiteFirstNever = 0x2;   // never during construction

// LayoutVersion: below this, events go the old way (D2InvokeEvent); from FirstHandlerLayout on the
// record is a TControlData2 and its FirstHandlerPos is used when not 0.
inline constexpr int32_t OldEventLayout = 300;
inline constexpr int32_t FirstHandlerLayout = 401;

// The static description of a control class, one record shared by all its instances.
struct TControlData {
  GUID ClassGuid;
  GUID EventGuid;
  uint32_t EventTotal;
  // Entry i is the DISPID of the event whose handler is slot i.
  const DISPID* EventIdTable;
  uint32_t FeatureBits;
  int32_t LayoutVersion;
  int32_t FontPropCount;
  const DISPID* FontPropIds;
  int32_t PicturePropCount;
  const DISPID* PicturePropIds;
  uint32_t SiteFlags;
  // Maintained by the host.
  int32_t LiveInstances;
  // Built on demand and shared by all instances; freed with the last one.
  std::vector<TEnumPropDesc*>* EnumDescs;
};

struct TControlData2 : TControlData {
  // Where the first event-handler slot lies in the concrete object: its distance in bytes from the
  // start of the host (TqvOleControl) part.
  uint32_t FirstHandlerPos;
};

// Events ------------------------------------------------------------------------------------------

// The arguments of an event as the control fired it, in declared order (DISPPARAMS lists them
// reversed). The old layout hands strings over as 8-bit text: the arguments keep those copies (at
// most MaxOldStrings), and write by-reference ones back as new OLE strings, last to first, when
// they are destroyed.
class TEventArguments {
public:
  static constexpr int MaxOldArguments = 32;
  static constexpr int MaxOldStrings = 32;

  TEventArguments(DISPPARAMS& Params, bool OldLayout);
  ~TEventArguments();
  TEventArguments(const TEventArguments&) = delete;
  TEventArguments& operator=(const TEventArguments&) = delete;

  int Count() const { return FCount; }
  bool OldLayout() const { return FOldLayout; }
  // The argument at a declared position.
  VARIANTARG& operator[](int Index) const { return FParams.rgvarg[FCount - 1 - Index]; }
  // Old layout: an 8-bit copy of the string argument at Index, or null when there is no room left
  // for another. A by-reference argument is written back when the arguments go.
  AnsiString* OldString(int Index);

private:
  DISPPARAMS& FParams;
  int FCount;
  bool FOldLayout;
  struct TOldString {
    AnsiString Text;
    BSTR* WriteBack;
  };
  std::vector<TOldString> FStrings;
};

// How a handler parameter of type P takes an event argument. The variant tag decides the form of
// the value (a 32-bit float for VT_R4; 64 bits for VT_R8, VT_CY and VT_DATE; the variant's own
// address for arrays; in the old layout 8-bit text for strings and the variant's address for
// VT_DISPATCH; otherwise the first 32 bits of the value) and P must be of that form, or the
// handler is not called: a typed slot never reinterprets a value it cannot take.
template <class P, class = void>
struct TOleArgument;

namespace Qv_flashole_detail {

enum class TArgumentForm { Bits32, Float32, Bits64, Address, OldText, OldTextRef };
TArgumentForm FormOf(const VARIANTARG& Argument, bool OldLayout);

// The holder of a borrowed OLE string: a WideString over the control's own string, given back
// without freeing it.
struct TBorrowedString {
  WideString Text;
  TBorrowedString() = default;
  TBorrowedString(const TBorrowedString&) = delete;
  ~TBorrowedString() { Text.Detach(); }
};

}  // namespace Qv_flashole_detail

template <>
struct TOleArgument<float> {
  using TStorage = float;
  static bool Take(TEventArguments& Args, int Index, TStorage& Value);
  static float Pass(TStorage& Value) { return Value; }
};

template <class P>
struct TOleArgument<P, std::enable_if_t<sizeof(P) == 8 && std::is_trivially_copyable_v<P>>> {
  using TStorage = P;
  static bool Take(TEventArguments& Args, int Index, TStorage& Value)
  {
    if (Qv_flashole_detail::FormOf(Args[Index], Args.OldLayout()) !=
        Qv_flashole_detail::TArgumentForm::Bits64)
      return false;
    std::memcpy(&Value, &Args[Index].llVal, sizeof Value);
    return true;
  }
  static P Pass(TStorage& Value) { return Value; }
};

template <>
struct TOleArgument<VARIANT*> {
  using TStorage = VARIANT*;
  static bool Take(TEventArguments& Args, int Index, TStorage& Value);
  static VARIANT* Pass(TStorage& Value) { return Value; }
};

template <>
struct TOleArgument<const WideString&> {
  using TStorage = Qv_flashole_detail::TBorrowedString;
  static bool Take(TEventArguments& Args, int Index, TStorage& Value);
  static const WideString& Pass(TStorage& Value) { return Value.Text; }
};

template <>
struct TOleArgument<const char*> {
  using TStorage = const char*;
  static bool Take(TEventArguments& Args, int Index, TStorage& Value);
  static const char* Pass(TStorage& Value) { return Value; }
};

template <>
struct TOleArgument<AnsiString*> {
  using TStorage = AnsiString*;
  static bool Take(TEventArguments& Args, int Index, TStorage& Value);
  static AnsiString* Pass(TStorage& Value) { return Value; }
};

// Everything else of at most 32 bits: integers, enumerations, 16-bit booleans, OLE strings,
// interfaces and by-reference pointers, taken from the first bits of the value. A pointer other
// than an OLE string or an interface needs a by-reference argument.
template <class P>
struct TOleArgument<P, std::enable_if_t<(sizeof(P) <= 4) && std::is_trivially_copyable_v<P> &&
                                        !std::is_same_v<P, float> && !std::is_same_v<P, VARIANT*> &&
                                        !std::is_same_v<P, const char*> &&
                                        !std::is_same_v<P, AnsiString*>>> {
  using TStorage = P;
  static bool Take(TEventArguments& Args, int Index, TStorage& Value)
  {
    const VARIANTARG& argument = Args[Index];
    if (Qv_flashole_detail::FormOf(argument, Args.OldLayout()) !=
        Qv_flashole_detail::TArgumentForm::Bits32)
      return false;
    const VARTYPE tag = argument.vt;
    if constexpr (std::is_same_v<P, BSTR>) {
      if (tag != VT_BSTR) return false;
    } else if constexpr (std::is_pointer_v<P> &&
                         std::is_base_of_v<IUnknown, std::remove_pointer_t<P>>) {
      if (tag != VT_UNKNOWN && tag != VT_DISPATCH) return false;
    } else if constexpr (std::is_pointer_v<P>) {
      if (!(tag & VT_BYREF)) return false;
    } else {
      if ((tag & VT_BYREF) || tag == VT_BSTR || tag == VT_UNKNOWN || tag == VT_DISPATCH)
        return false;
    }
    std::memcpy(&Value, &argument.lVal, sizeof Value);
    return true;
  }
  static P Pass(TStorage& Value) { return Value; }
};

// One event-handler slot: a handler (code and object) and the typed call that hands it an event's
// arguments. Slots of every event type have this one layout, so the host can find slot i of a
// concrete object by position. A code address below 0x10000 counts as no handler.
class TOleEventSlot {
public:
  TMethod Handler;

  bool Assigned() const { return reinterpret_cast<uintptr_t>(Handler.Code) >= 0x10000; }
  // Calls the handler with Sender and the arguments; false when the slot is unassigned or the
  // handler's parameters cannot take these arguments.
  bool Invoke(TObject* Sender, TEventArguments& Args) const
  {
    return Assigned() && FCall && FCall(Handler, Sender, Args);
  }

protected:
  using TCall = bool (*)(const TMethod&, TObject*, TEventArguments&);
  explicit TOleEventSlot(TCall Call) : FCall(Call) {}

private:
  TCall FCall;
};

// The slot of an event of type TEventType (a TEvent<void(TObject* Sender, A...)>), with typed
// access to its handler for the component's published event property.
template <class TEventType>
class TOleEvent;

template <class... A>
class TOleEvent<TEvent<void(TObject*, A...)>> : public TOleEventSlot {
public:
  using TEventType = TEvent<void(TObject*, A...)>;

  TOleEvent() : TOleEventSlot(&Call) {}
  TEventType Get() const { return TEventType::FromMethod(Handler); }
  void Set(const TEventType& Value) { Handler = Value.Method(); }

private:
  static bool Call(const TMethod& Method, TObject* Sender, TEventArguments& Args)
  {
    if (Args.Count() != int(sizeof...(A))) return false;
    return CallWith(Method, Sender, Args, std::index_sequence_for<A...>{});
  }
  template <size_t... I>
  static bool CallWith(const TMethod& Method, TObject* Sender, TEventArguments& Args,
                       std::index_sequence<I...>)
  {
    std::tuple<typename TOleArgument<A>::TStorage...> storage;
    if (!(TOleArgument<A>::Take(Args, int(I), std::get<I>(storage)) && ...)) return false;
    TEventType::FromMethod(Method)(Sender, TOleArgument<A>::Pass(std::get<I>(storage))...);
    return true;
  }
};

// The event sink the host connects to the control's event interface. Its references are the
// host's (the plain counter); it answers IUnknown, IDispatch and the control's event interface id.
class TEventDispatch : public IDispatch {
public:
  explicit TEventDispatch(TqvOleControl* Host) : FHost(Host) {}
  TEventDispatch(const TEventDispatch&) = delete;
  TEventDispatch& operator=(const TEventDispatch&) = delete;
  virtual ~TEventDispatch() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo** Info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Iid, LPOLESTR* Names, UINT Count, LCID Locale,
                                          DISPID* Ids) override;
  // Standard events (DISPIDs -607 to -600) go to the host's StandardEvent, all others to its
  // InvokeEvent; always S_OK.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID DispID, REFIID Iid, LCID Locale, WORD Flags,
                                   DISPPARAMS* Params, VARIANT* Result, EXCEPINFO* ExcepInfo,
                                   UINT* ArgErr) override;

private:
  TqvOleControl* FHost;
};

// Enumerated properties ---------------------------------------------------------------------------

struct TEnumValue {
  int32_t Code;
  AnsiString Text;
};
using TEnumValueList = std::vector<TEnumValue>;

// One enumerated property of the control: its values, read from the enumeration's type
// information, as "code - name" texts for a designer.
class TEnumPropDesc {
public:
  // Reads ValueCount constants of the enumeration's type information; failures raise.
  TEnumPropDesc(DISPID DispID, int32_t ValueCount, ITypeInfo* TypeInfo);
  virtual ~TEnumPropDesc() = default;

  DISPID GetPropId() const { return FPropId; }
  const TEnumValueList& Values() const { return FValueTable; }

  // "code - name" of every value, in order.
  void GetStrings(const std::function<void(const AnsiString&)>& Proc) const;
  // A number that is one of the codes, or a name (either case); anything else raises EOleError
  // "'text' is not a valid property value".
  int32_t StringToValue(const AnsiString& Text) const;
  // "code - name" of the first value with that code, or the plain number.
  AnsiString ValueToString(int32_t Value) const;

private:
  DISPID FPropId;
  int32_t FValueTotal;
  TEnumValueList FValueTable;
};

// The host ----------------------------------------------------------------------------------------

namespace Qv_flashole_detail {

// The site answers GetWindow differently by the interface it is reached through: the in-place
// site, the frame and the plain window report no window; the windowless site reports the parent's
// once per right-button press. These two views route GetWindow to the host's two answers.
class TInPlaceSiteView : public IOleInPlaceSite {
public:
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* Window) final { return GetSiteWindow(Window); }

protected:
  virtual HRESULT GetSiteWindow(HWND* Window) = 0;
};

class TWindowlessSiteView : public IOleInPlaceSiteWindowless {
public:
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* Window) final
  {
    return GetWindowlessSiteWindow(Window);
  }

protected:
  virtual HRESULT GetWindowlessSiteWindow(HWND* Window) = 0;
};

class TFrameView : public IOleInPlaceFrame {
public:
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* Window) final { return GetSiteWindow(Window); }

protected:
  virtual HRESULT GetSiteWindow(HWND* Window) = 0;
};

}  // namespace Qv_flashole_detail

class TqvOleControl : public TGraphicControl,
                      public IOleClientSite,
                      public IOleControlSite,
                      public Qv_flashole_detail::TInPlaceSiteView,
                      public Qv_flashole_detail::TWindowlessSiteView,
                      public Qv_flashole_detail::TFrameView,
                      public IDispatch,
                      public IPropertyNotifySink,
                      public IParseDisplayName {
  QV_CLASS(TqvOleControl, TGraphicControl)
public:
  // A concrete class's constructor calls InitializeHost first (see there).
  explicit TqvOleControl(TComponent* AOwner);
  ~TqvOleControl() override;

  // Lifecycle -----------------------------------------------------------------------------------

  // Creates the control object; any failure leaves the host unavailable, silently.
  void CreateInstance();
  // Completes the control: client site, stored or fresh state, interfaces, connections. Does
  // nothing when there is no control or it is complete already; a failure undoes it and raises.
  void CreateControl();
  // Activates the control in place (windowless when it can); does nothing when unavailable.
  void CreateWnd();
  // Closes (deactivates) the control.
  void DestroyWindowHandle();
  // Undoes CreateControl and frees the drawing buffers.
  void DestroyControl();
  void HookControlWndProc() {}
  void SetUIActive(bool) {}

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void SetName(const AnsiString& Value) override;
  void DefaultHandler(TMessage& Message) override;

  // The control's automation object in a variant (the control is completed first), or as an
  // interface.
  OleVariant GetOleObject();
  TComPtr<IDispatch> GetDefaultDispatch();
  // False when the control object could not be created.
  bool GetIsAvailable() const { return !FUnavailable; }

  // Events and properties -----------------------------------------------------------------------

  // The handler of an event, empty when the DISPID is not one of the record's.
  TMethod GetEventMethod(DISPID DispID);
  virtual void StandardEvent(DISPID DispID, DISPPARAMS& Params);
  virtual void InvokeEvent(DISPID DispID, DISPPARAMS& Params);
  void D2InvokeEvent(DISPID DispID, DISPPARAMS& Params);

  // Reads and writes a property of the control by DISPID. Failures raise EOleSysError, or
  // EOleException with the control's own description for DISP_E_EXCEPTION. Writes do nothing
  // while the host is unavailable.
  void GetProperty(DISPID DispID, OleVariant& Value);
  void SetProperty(DISPID DispID, const VARIANT& Value);

  // The typed accessors: each getter reads the property and takes the value of its type; each
  // setter writes a variant of the stated type.
  int32_t GetIntegerProp(DISPID DispID);
  void SetIntegerProp(DISPID DispID, int32_t Value);
  uint8_t GetByteProp(DISPID DispID);
  void SetByteProp(DISPID DispID, uint8_t Value);
  int8_t GetShortIntProp(DISPID DispID);
  void SetShortIntProp(DISPID DispID, int8_t Value);
  uint16_t GetWordProp(DISPID DispID);
  void SetWordProp(DISPID DispID, uint16_t Value);
  int16_t GetSmallintProp(DISPID DispID);
  void SetSmallintProp(DISPID DispID, int16_t Value);
  TColor GetColorProp(DISPID DispID) { return GetIntegerProp(DispID); }
  void SetColorProp(DISPID DispID, TColor Value) { SetIntegerProp(DispID, Value); }
  void _SetColorProp(DISPID DispID, TColor Value) { SetColorProp(DispID, Value); }
  TColor GetTColorProp(DISPID DispID) { return GetIntegerProp(DispID); }
  void SetTColorProp(DISPID DispID, TColor Value) { SetIntegerProp(DispID, Value); }
  void _SetTColorProp(DISPID DispID, TColor Value) { SetTColorProp(DispID, Value); }
  int32_t GetOleEnumProp(DISPID DispID) { return GetIntegerProp(DispID); }
  void SetOleEnumProp(DISPID DispID, int32_t Value) { SetIntegerProp(DispID, Value); }
  int32_t GetTOleEnumProp(DISPID DispID) { return GetIntegerProp(DispID); }
  void SetTOleEnumProp(DISPID DispID, int32_t Value) { SetIntegerProp(DispID, Value); }
  void _SetTOleEnumProp(DISPID DispID, int32_t Value) { SetTOleEnumProp(DispID, Value); }
  VARIANT_BOOL GetWordBoolProp(DISPID DispID);
  void SetWordBoolProp(DISPID DispID, VARIANT_BOOL Value);
  VARIANT_BOOL GetOleBoolProp(DISPID DispID) { return GetWordBoolProp(DispID); }
  void SetOleBoolProp(DISPID DispID, VARIANT_BOOL Value) { SetWordBoolProp(DispID, Value); }
  float GetSingleProp(DISPID DispID);
  void SetSingleProp(DISPID DispID, float Value);
  double GetDoubleProp(DISPID DispID);
  void SetDoubleProp(DISPID DispID, double Value);
  DATE GetTDateTimeProp(DISPID DispID);
  void SetTDateTimeProp(DISPID DispID, DATE Value);
  DATE GetOleDateProp(DISPID DispID) { return GetTDateTimeProp(DispID); }
  void SetOleDateProp(DISPID DispID, DATE Value) { SetTDateTimeProp(DispID, Value); }
  CY GetCurrencyProp(DISPID DispID);
  void SetCurrencyProp(DISPID DispID, CY Value);
  int64_t GetCompProp(DISPID DispID);
  void SetCompProp(DISPID DispID, int64_t Value);
  TComPtr<IDispatch> GetIDispatchProp(DISPID DispID);
  void SetIDispatchProp(DISPID DispID, IDispatch* Value);
  TComPtr<IUnknown> GetIUnknownProp(DISPID DispID);
  void SetIUnknownProp(DISPID DispID, IUnknown* Value);
  WideString GetWideStringProp(DISPID DispID);
  void SetWideStringProp(DISPID DispID, const WideString& Value);
  AnsiString GetStringProp(DISPID DispID);
  void SetStringProp(DISPID DispID, const AnsiString& Value);
  // The platform has one variant type, the OLE variant, so these are the OLE variant accessors.
  OleVariant GetVariantProp(DISPID DispID) { return GetOleVariantProp(DispID); }
  void SetVariantProp(DISPID DispID, const OleVariant& Value) { SetOleVariantProp(DispID, Value); }
  OleVariant GetOleVariantProp(DISPID DispID);
  void SetOleVariantProp(DISPID DispID, const VARIANT& Value);

  // Fonts and pictures: the host's font and picture objects, bound to the control's font and
  // picture properties both ways.
  TFont* GetTFontProp(DISPID DispID);
  void SetTFontProp(DISPID DispID, TFont* Value);
  void _SetTFontProp(DISPID DispID, TFont* Value) { SetTFontProp(DispID, Value); }
  TPicture* GetTPictureProp(DISPID DispID);
  void SetTPictureProp(DISPID DispID, TPicture* Value);
  void _SetTPictureProp(DISPID DispID, TPicture* Value) { SetTPictureProp(DispID, Value); }

  // Enumerated properties: the class's descriptors, built from the control's type information on
  // first demand and shared by all instances.
  TEnumPropDesc* GetEnumPropDesc(DISPID DispID);
  void CreateEnumPropDescs();
  void DestroyEnumPropDescs();

  // Persistence ---------------------------------------------------------------------------------

  // Saves the control's state into FStorage / frees FStorage.
  void CreateStorage();
  void DestroyStorage();

  // Drawing -------------------------------------------------------------------------------------

  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetDisableFlashPopup() const { return FDisableFlashPopup; }
  void SetDisableFlashPopup(bool Value) { FDisableFlashPopup = Value; }
  bool GetDisableFlashCursor() const { return FDisableFlashCursor; }
  void SetDisableFlashCursor(bool Value) { FDisableFlashCursor = Value; }
  // Always none: the control gets no window of the host's.
  HWND GetParentHandle() const { return nullptr; }

  // Draws the last composed frame at (0, 0) on Canvas.
  void GrabFrame(TCanvas* Canvas);
  // The last composed frame (the host keeps it); none before the first sizing.
  TqvBitmap* GrabCurrentFrame2() const { return FFrameBuffer; }
  // Renders the control now into a new 32-bit bitmap with the drawing's true alpha; the caller
  // owns it. None before the first sizing or without a view.
  TBitmap* GrabCurrentFrame();

  void WndProc(TMessage& Message) override;

  TNotifyEvent OnPaint;

  // COM: IUnknown -------------------------------------------------------------------------------

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD Assign, DWORD Which, IMoniker** Moniker) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** Container) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override;
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL Show) override;
  // Sizes the host to the control's own extent.
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;

  // IOleControlSite
  HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override;
  HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL Lock) override;
  HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** Dispatch) override;
  HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* Himetric, POINTF* Container,
                                            DWORD Flags) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* Message, DWORD Modifiers) override;
  HRESULT STDMETHODCALLTYPE OnFocus(BOOL GotFocus) override;
  HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override;

  // IOleWindow (every view)
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL EnterMode) override;

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override;
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Doc,
                                             LPRECT PosRect, LPRECT ClipRect,
                                             LPOLEINPLACEFRAMEINFO FrameInfo) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE Extent) override;
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL Undoable) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT PosRect) override;

  // IOleInPlaceSiteEx, IOleInPlaceSiteWindowless
  HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL* NoRedraw, DWORD Flags) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL NoRedraw) override;
  HRESULT STDMETHODCALLTYPE RequestUIActivate() override;
  HRESULT STDMETHODCALLTYPE CanWindowlessActivate() override;
  HRESULT STDMETHODCALLTYPE GetCapture() override;
  HRESULT STDMETHODCALLTYPE SetCapture(BOOL Capture) override;
  HRESULT STDMETHODCALLTYPE GetFocus() override;
  HRESULT STDMETHODCALLTYPE SetFocus(BOOL Focus) override;
  HRESULT STDMETHODCALLTYPE GetDC(LPCRECT Rect, DWORD Flags, HDC* DC) override;
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC DC) override;
  HRESULT STDMETHODCALLTYPE InvalidateRect(LPCRECT Rect, BOOL Erase) override;
  HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN Region, BOOL Erase) override;
  HRESULT STDMETHODCALLTYPE ScrollRect(INT DX, INT DY, LPCRECT Scroll, LPCRECT Clip) override;
  HRESULT STDMETHODCALLTYPE AdjustRect(LPRECT Rect) override;
  HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam,
                                               LRESULT* Result) override;

  // IOleInPlaceUIWindow, IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT Border) override;
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS Widths) override;
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS Widths) override;
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* ActiveObject,
                                            LPCOLESTR ObjName) override;
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU Shared, LPOLEMENUGROUPWIDTHS Widths) override;
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU Shared, HOLEMENU MenuDescriptor,
                                    HWND ActiveObjectWindow) override;
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU Shared) override;
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR Text) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL Enable) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG Message, WORD Id) override;

  // IDispatch: the ambient properties
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo** Info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Iid, LPOLESTR* Names, UINT Count, LCID Locale,
                                          DISPID* Ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID DispID, REFIID Iid, LCID Locale, WORD Flags,
                                   DISPPARAMS* Params, VARIANT* Result, EXCEPINFO* ExcepInfo,
                                   UINT* ArgErr) override;

  // IPropertyNotifySink: the control announces a change of its property / asks to change it.
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID DispID) override;
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID DispID) override;

  // IParseDisplayName
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx* BindContext, LPOLESTR DisplayName,
                                             ULONG* Eaten, IMoniker** Moniker) override;

protected:
  // The host's construction up to a created control: the record (InitControlData), the font and
  // picture objects, the event sink, the control object, its status bits, the early client site,
  // its persistence interface, invisibility and natural size. It needs the concrete class's
  // overrides, which C++ does not reach from the host's own constructor, so the concrete class's
  // constructor calls it first. Failures raise.
  void InitializeHost();

  // Called when Transparent changes.
  virtual void TransparentChanged() = 0;
  // Points FClassData at the concrete class's record.
  virtual void InitControlData() = 0;
  // Called once with the control object after creation.
  virtual void InitControlInterface(IUnknown* Obj);
  // Whether an exception during form streaming is swallowed: an OLE error in design mode.
  virtual bool SuppressException(const Exception& E);
  // The first event-handler slot the concrete class declares, for records that give no
  // FirstHandlerPos; none by default.
  virtual TOleEventSlot* DeclaredEventSlots() { return nullptr; }
  // A picture object changed: its property is written when it is bound to an OLE picture.
  void PictureChanged(TObject* Sender);

  void DefineProperties(TFiler& Filer) override;
  void Loaded() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

  // The control's state as "ControlData" in form data.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  // Rebuilds the background under the control in FBackBuffer.
  void PaintBackground();

  TControlData* FClassData = nullptr;
  int32_t FComRefs = 0;
  TEventDispatch* FEventSink = nullptr;
  HGLOBAL FStorage = nullptr;
  TComPtr<IOleObject> FObjectIntf;
  TComPtr<IPersistStreamInit> FPersistIntf;
  TComPtr<IDispatch> FDispatchIntf;
  TComPtr<IPerPropertyBrowsing> FBrowsingIntf;
  TComPtr<IViewObject> FViewIntf;
  DWORD FPropCookie = 0;
  DWORD FEventCookie = 0;
  DWORD FMiscBits = 0;
  // One object per font / picture property of the control, in the order of the record's lists.
  std::vector<std::unique_ptr<TFont>> FFontObjs;
  std::vector<std::unique_ptr<TPicture>> FPictureObjs;
  bool FPictureBusy = false;
  bool FColorBusy = false;
  bool FFontBusy = false;
  bool FEnabledBusy = false;
  bool FTransparent = true;
  bool FDisableFlashPopup = false;
  bool FDisableFlashCursor = false;
  TqvBitmap* FBackBuffer = nullptr;
  TqvBitmap* FMixBuffer = nullptr;
  TqvBitmap* FFrameBuffer = nullptr;
  const RECT* FDirtyRect = nullptr;
  bool FFirstPaint = false;
  TComPtr<IOleControl> FControlIntf;
  TComPtr<IOleWindow> FWindowIntf;
  TComPtr<IOleInPlaceObject> FInPlaceIntf;
  TComPtr<IOleInPlaceActiveObject> FActiveIntf;
  bool FUnavailable = false;
  bool FInBackground = false;
  bool FCaptured = false;
  bool FPopupPending = false;
  bool FResized = false;
  TComPtr<IOleInPlaceObjectWindowless> FWindowlessIntf;

private:
  friend class TEventDispatch;
  static void Publish(TPublisher<TqvOleControl>& p);

  HRESULT GetSiteWindow(HWND* Window) override;
  HRESULT GetWindowlessSiteWindow(HWND* Window) override;

  // The handler slot of an event, or null.
  const TOleEventSlot* GetEventSlot(DISPID DispID);
  // Calls a handler; an exception it raises goes to the application's handler.
  void CallEventSlot(const TOleEventSlot& Slot, TEventArguments& Args);
  // Gives the control its client site when it has none.
  void EnsureClientSite();
  // Takes the in-place interfaces from the control; the windowless ones too when asked.
  void TakeInPlaceInterfaces(bool Windowless);
  bool HasPaintableParent();
  // The menu bar the control shares, or none.
  TMainMenu* GetMainMenu() const;
  // The drawing part of resizing.
  void ResizeBuffers(int Width, int Height);
  void InvokeProperty(DISPID DispID, WORD Flags, DISPPARAMS& Params, VARIANT* Result);
};

// A variant holding the platform's OLE font for Font.
OleVariant FontAsOleVariant(TFont* Font);
// Binds Font to the OLE font held by Value (an IFontDisp).
void BindFontToOleVariant(const VARIANT& Value, TFont* Font);
// Clears Result and makes it a VT_BSTR holding a new OLE string made from Text.
void TextAsOleStrVariant(const AnsiString& Text, OleVariant& Result);
