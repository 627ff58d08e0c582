// Events: the sink the control fires into, the handler slots found by position, the typed hand-over
// of arguments, the old-layout delivery and the standard mouse and click events.
#include "control_host/host/HostInternal.h"

#include "platform/Forms.h"

using namespace Qv_flashole_detail;

// Arguments ---------------------------------------------------------------------------------------

TEventArguments::TEventArguments(DISPPARAMS& Params, bool OldLayout)
  : FParams(Params), FCount(int(Params.cArgs)), FOldLayout(OldLayout)
{
  // A null argument array counts as no arguments, even when cArgs is nonzero.
  if (!Params.rgvarg) FCount = 0;
  // The handler gets pointers into the copies: they must never move.
  if (OldLayout) FStrings.reserve(MaxOldStrings);
}

// The delivery methods below create the argument object on the stack, so this runs after the
// handler returns. Any text the handler changed through an AnsiString pointer is what the control
// gets back.
TEventArguments::~TEventArguments()
{
  // By-reference strings go back to the control, last to first.
  for (auto it = FStrings.rbegin(); it != FStrings.rend(); ++it) {
    // Only by-reference strings keep a WriteBack address. By-value copies simply go with the
    // vector.
    if (!it->WriteBack) continue;
    // The control's string is freed first. Then the handler's text, widened again, takes its place
    // in the caller's variable.
    SysFreeString(*it->WriteBack);
    *it->WriteBack = WideString(it->Text).Detach();
  }
}

// Copies argument Index as 8-bit text into FStrings and returns a pointer to that copy. It returns
// null once MaxOldStrings copies exist. The cap equals the reservation made in the constructor, so
// push_back never reallocates and earlier pointers stay valid.
AnsiString* TEventArguments::OldString(int Index)
{
  if (int(FStrings.size()) >= MaxOldStrings) return nullptr;
  VARIANTARG& argument = (*this)[Index];
  // For VT_BSTR|VT_BYREF the text is read through pbstrVal and its address is kept for write-back.
  // A by-value string keeps none.
  BSTR* reference = (argument.vt & VT_BYREF) ? argument.pbstrVal : nullptr;
  const BSTR text = reference ? *reference : argument.bstrVal;
  // The length comes from SysStringLen, so embedded nulls are kept, and a null BSTR has length 0.
  FStrings.push_back({WideString(std::wstring_view(text, SysStringLen(text))).ToAnsi(), reference});
  return &FStrings.back().Text;
}

// Sorts an argument into the forms the handler slots take: 4-byte float, 8-byte values (double,
// currency, date), old-layout text by value or by reference, addresses, and everything else as 32
// bits. Example: VT_BSTR|VT_BYREF gives OldTextRef in the old layout, but falls through to Bits32
// in the new one.
TArgumentForm Qv_flashole_detail::FormOf(const VARIANTARG& Argument, bool OldLayout)
{
  const VARTYPE tag = Argument.vt;
  if (tag == VT_R4) return TArgumentForm::Float32;
  if (tag == VT_R8 || tag == VT_CY || tag == VT_DATE) return TArgumentForm::Bits64;
  if (OldLayout && (tag & VT_TYPEMASK) == VT_BSTR)
    return (tag & VT_BYREF) ? TArgumentForm::OldTextRef : TArgumentForm::OldText;
  if (OldLayout && tag == VT_DISPATCH) return TArgumentForm::Address;
  // VT_ARRAY is tested as a bit, so arrays by value or by reference count as addresses. The
  // old-layout string test above runs first.
  if (tag & VT_ARRAY) return TArgumentForm::Address;
  return TArgumentForm::Bits32;
}

bool TOleArgument<float>::Take(TEventArguments& Args, int Index, TStorage& Value)
{
  // Each Take refuses an argument whose form does not match the handler's parameter type, leaving
  // Value as it was.
  if (FormOf(Args[Index], Args.OldLayout()) != TArgumentForm::Float32) return false;
  Value = Args[Index].fltVal;
  return true;
}

bool TOleArgument<VARIANT*>::Take(TEventArguments& Args, int Index, TStorage& Value)
{
  if (FormOf(Args[Index], Args.OldLayout()) != TArgumentForm::Address) return false;
  // Value points into the control's own argument array and is usable only during the call.
  Value = &Args[Index];
  return true;
}

bool TOleArgument<const WideString&>::Take(TEventArguments& Args, int Index, TStorage& Value)
{
  // Accepts only a by-value VT_BSTR in the new layout.
  if (Args.OldLayout() || Args[Index].vt != VT_BSTR) return false;
  // The control's own string, lent for the length of the call.
  Value.Text = WideString::Attach(Args[Index].bstrVal);
  return true;
}

bool TOleArgument<const char*>::Take(TEventArguments& Args, int Index, TStorage& Value)
{
  // Accepts only by-value text. Its copy stays in Args until the destructor, which writes nothing
  // back because no reference was kept.
  if (FormOf(Args[Index], Args.OldLayout()) != TArgumentForm::OldText) return false;
  AnsiString* text = Args.OldString(Index);
  // Null once the string cap is reached.
  if (!text) return false;
  Value = text->c_str();
  return true;
}

bool TOleArgument<AnsiString*>::Take(TEventArguments& Args, int Index, TStorage& Value)
{
  if (FormOf(Args[Index], Args.OldLayout()) != TArgumentForm::OldTextRef) return false;
  // The handler may change the text; the destructor then copies it into the control's BSTR.
  Value = Args.OldString(Index);
  return Value != nullptr;
}

// The sink ----------------------------------------------------------------------------------------

HRESULT TEventDispatch::QueryInterface(REFIID Iid, void** Object)
{
  if (!Object) return E_POINTER;
  // Answers IUnknown, IDispatch and the class's event interface, which the control needs in order
  // to accept this object on its event connection point.
  if (Iid == IID_IUnknown || Iid == IID_IDispatch ||
      (FHost->FClassData && Iid == FHost->FClassData->EventGuid)) {
    *Object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *Object = nullptr;
  return E_NOINTERFACE;
}

ULONG TEventDispatch::AddRef()
{
  // Counting goes to the host through its IOleClientSite base, so the sink lives as long as the
  // host. The host deletes it directly.
  return static_cast<IOleClientSite*>(FHost)->AddRef();
}

ULONG TEventDispatch::Release()
{
  return static_cast<IOleClientSite*>(FHost)->Release();
}

HRESULT TEventDispatch::GetTypeInfoCount(UINT* Count)
{
  // There is no type information, so the control calls Invoke by DISPID only.
  if (!Count) return E_POINTER;
  *Count = 0;
  return S_OK;
}

HRESULT TEventDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** Info)
{
  if (Info) *Info = nullptr;
  return E_NOTIMPL;
}

HRESULT TEventDispatch::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
  return E_NOTIMPL;
}

HRESULT TEventDispatch::Invoke(DISPID DispID, REFIID, LCID, WORD, DISPPARAMS* Params, VARIANT*,
                               EXCEPINFO*, UINT*)
{
  DISPPARAMS none{};
  // A call without parameters is handed on as an empty DISPPARAMS, so the handlers never test for
  // null.
  DISPPARAMS& params = Params ? *Params : none;
  ComBarrier([&] {
    // DISPID_MOUSEUP (-607) to DISPID_CLICK (-600) is one contiguous range of standard mouse, key
    // and click events, handled by StandardEvent. Every other DISPID goes to the handler slots.
    if (DispID >= DISPID_MOUSEUP && DispID <= DISPID_CLICK)
      FHost->StandardEvent(DispID, params);
    else
      FHost->InvokeEvent(DispID, params);
    return S_OK;
  });
  // The control gets S_OK whatever happened during delivery.
  return S_OK;
}

// Delivery ----------------------------------------------------------------------------------------

const TOleEventSlot* TqvOleControl::GetEventSlot(DISPID DispID)
{
  // Finds the event's position in EventIdTable by linear search. The slot at the same position is
  // its handler. Example: a DISPID found at index 2 gives first + 2.
  if (!FClassData) return nullptr;
  uint32_t index = 0;
  while (index < FClassData->EventTotal && FClassData->EventIdTable[index] != DispID) ++index;
  if (index == FClassData->EventTotal) return nullptr;

  const TOleEventSlot* first = nullptr;
  // From FirstHandlerLayout on, the class data may give the byte offset of the slot array inside
  // this object. A zero offset, or an older layout, uses DeclaredEventSlots.
  if (FClassData->LayoutVersion >= FirstHandlerLayout &&
      static_cast<const TControlData2*>(FClassData)->FirstHandlerPos != 0) {
    const uint32_t position = static_cast<const TControlData2*>(FClassData)->FirstHandlerPos;
    // The offset counts from this object's start, so the slots are fields of the concrete class.
    first = reinterpret_cast<const TOleEventSlot*>(reinterpret_cast<const char*>(this) + position);
  } else {
    first = DeclaredEventSlots();
  }
  return first ? first + index : nullptr;
}

TMethod TqvOleControl::GetEventMethod(DISPID DispID)
{
  const TOleEventSlot* slot = GetEventSlot(DispID);
  // An unknown DISPID gives an empty method.
  return slot ? slot->Handler : TMethod{};
}

void TqvOleControl::CallEventSlot(const TOleEventSlot& Slot, TEventArguments& Args)
{
  // A handler's exception is reported through the application and never crosses back to the
  // control.
  try {
    Slot.Invoke(this, Args);
  } catch (...) {
    Application()->HandleException(this);
  }
}

void TqvOleControl::InvokeEvent(DISPID DispID, DISPPARAMS& Params)
{
  // No events are delivered during destruction or without class data.
  if (ComponentState().Contains(csDestroying) || !FClassData) return;
  // Class data older than OldEventLayout takes the old argument layout.
  if (FClassData->LayoutVersion < OldEventLayout) {
    D2InvokeEvent(DispID, Params);
    return;
  }
  const TOleEventSlot* slot = GetEventSlot(DispID);
  // An event with no assigned handler is dropped before any argument copies are made.
  if (!slot || !slot->Assigned()) return;
  TEventArguments arguments(Params, false);
  CallEventSlot(*slot, arguments);
}

void TqvOleControl::D2InvokeEvent(DISPID DispID, DISPPARAMS& Params)
{
  const TOleEventSlot* slot = GetEventSlot(DispID);
  if (!slot || !slot->Assigned()) return;
  // The old layout takes at most 32 arguments; an event with more is not delivered, rather than
  // written past the argument tables.
  if (Params.cArgs > UINT(TEventArguments::MaxOldArguments)) return;
  // true selects the old-layout forms: strings become 8-bit copies with write-back.
  TEventArguments arguments(Params, true);
  CallEventSlot(*slot, arguments);
}

void TqvOleControl::StandardEvent(DISPID DispID, DISPPARAMS& Params)
{
  if (ComponentState().Contains(csDestroying)) return;
  if (DispID < DISPID_MOUSEUP || DispID > DISPID_CLICK) return;
  // rgvarg holds the arguments last to first. For a mouse event, index 3 is the button, 2 the
  // shift keys, 1 x and 0 y.
  auto argument = [&](UINT Index) -> VARIANTARG& { return Params.rgvarg[Index]; };
  auto integer = [&](UINT Index) {
    OleVariant value;
    // Converts a copy to VT_I4, following by-reference values. A failed conversion throws and is
    // caught below.
    OleCheck(VariantChangeType(&value, &argument(Index), 0, VT_I4));
    return int(value.lVal);
  };
  // A by-reference key argument goes back to the control unchanged.
  auto writeBack = [&](UINT Index, int Value) {
    VARIANTARG& key = argument(Index);
    // The value goes back in the width the control passed. Any other tag is left alone.
    if (key.vt == (VT_I2 | VT_BYREF)) *key.piVal = SHORT(Value);
    else if (key.vt == (VT_I4 | VT_BYREF)) *key.plVal = LONG(Value);
  };
  try {
    switch (DispID) {
    case DISPID_CLICK: Click(); break;
    case DISPID_DBLCLICK: DblClick(); break;
    case DISPID_KEYDOWN:
    case DISPID_KEYUP:
      // A graphic control has no key events of its own: the key is read, nothing fires.
      if (Params.cArgs >= 2) {
        // The key code is cut to 16 bits. The shift argument at index 0 is still converted, so a
        // bad value there also ends the event.
        const int key = WORD(integer(1));
        integer(0);
        writeBack(1, key);
      }
      break;
    case DISPID_KEYPRESS:
      // The character is converted and written back unchanged.
      if (Params.cArgs >= 1) writeBack(0, integer(0));
      break;
    case DISPID_MOUSEDOWN:
    case DISPID_MOUSEMOVE:
    case DISPID_MOUSEUP: {
      if (Params.cArgs < 4) break;
      // Indexed by the button bits masked to 0..7, with 1 left, 2 right and 4 middle. Combinations
      // pick the first of left, right and middle that is present, and 0 gives left.
      static const TMouseButton Buttons[] = {mbLeft, mbLeft,   mbRight, mbLeft,
                                             mbMiddle, mbLeft, mbRight, mbLeft};
      // Each table maps a 3-bit value to bits for TShiftState::FromBits, and the two results are
      // joined. Example: buttons 1 and keys 1 give 8 | 1 = 9.
      static const uint8_t ButtonShift[] = {0, 8, 16, 24, 32, 40, 48, 56};
      static const uint8_t KeyShift[] = {0, 1, 4, 5, 2, 3, 6, 7};
      // Masking to three bits keeps both indexes inside the tables.
      const int buttons = integer(3) & 7;
      const int keys = integer(2) & 7;
      const TShiftState shift = TShiftState::FromBits(ButtonShift[buttons] | KeyShift[keys]);
      const int x = integer(1);
      const int y = integer(0);
      if (DispID == DISPID_MOUSEDOWN)
        MouseDown(Buttons[buttons], shift, x, y);
      else if (DispID == DISPID_MOUSEMOVE)
        MouseMove(shift, x, y);
      else
        MouseUp(Buttons[buttons], shift, x, y);
      break;
    }
    }
  } catch (...) {
    Application()->HandleException(this);
  }
}
