// Automation: IDispatch over the type library's dual interface, and IShockwaveFlash.
#include "flash_control/com/FlashControl.h"

#include "flash_control/com/Bstr.h"
#include "flash_control/com/TypeInfo.h"
#include "flash_control/com/Utf8.h"

using Microsoft::WRL::ComPtr;

namespace flash_control {

namespace {

constexpr LONG PlayerVersion = 0x00080000;

// The engine's name for a timeline given by a caller: the root when empty.
std::string Target(BSTR target)
{
  // Converts the caller's BSTR into the UTF-8 path that the engine's timeline lookups take. Every
  // method below that takes a target passes it through here, so the engine resolves all of them
  // the same way.
  return ToUtf8(FromBstr(target));
}

// Rejects a null out-pointer before writing anything. Any true value becomes VARIANT_TRUE, so
// callers never see 1 or some other non-zero value.
HRESULT ReturnBoolean(bool value, VARIANT_BOOL* result)
{
  if (!result) return E_POINTER;
  *result = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Applies the same null check to plain values. T is deduced from both arguments, so the literal's
// type must match the pointee exactly; 1u matches UINT, for example.
template <class T>
HRESULT ReturnValue(T value, T* result)
{
  if (!result) return E_POINTER;
  *result = value;
  return S_OK;
}

}  // namespace

// IDispatch

HRESULT STDMETHODCALLTYPE TFlashControl::GetTypeInfoCount(UINT* count)
{
  // There is one type info, for the dual interface. This is answered without Entry because it only
  // writes a constant, which matches the index 0 that GetTypeInfo accepts.
  return ReturnValue(1u, count);
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
  // *info is cleared before any check, so every failure path leaves the caller with a null
  // pointer.
  return Entry([&]() -> HRESULT {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    // The type info is loaded on the first request and cached in FTypeInfo. Later calls, including
    // the ones GetIDsOfNames and Invoke make, hand out further references to that same object.
    if (!FTypeInfo) {
      const HRESULT hr = LoadControlTypeInfo(IID_IShockwaveFlash, &FTypeInfo);
      if (FAILED(hr)) return hr;
    }
    return FTypeInfo.CopyTo(info);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count,
                                                       LCID locale, DISPID* ids)
{
  return Entry([&]() -> HRESULT {
    // The type library's lookup reads both arrays unchecked.
    if (!names || !ids) return E_POINTER;
    // Only IID_NULL is accepted; any other IID is rejected before the type library is consulted.
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    ComPtr<ITypeInfo> info;
    // Goes through the public GetTypeInfo, so the lazy load and cache live in one place. That
    // call's own Entry nests inside this one and adds only one more reference.
    const HRESULT hr = GetTypeInfo(0, locale, &info);
    if (FAILED(hr)) return hr;
    return info->GetIDsOfNames(names, count, ids);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                                DISPPARAMS* params, VARIANT* result,
                                                EXCEPINFO* exception, UINT* argumentError)
{
  return Entry([&]() -> HRESULT {
    // After the IID check, the argument block must exist, and each array must be present when its
    // count is non-zero. Named arguments may not outnumber cArgs, because they are counted within
    // it.
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // The type library's call reads the argument arrays unchecked.
    if (!params || (params->cArgs && !params->rgvarg) ||
        (params->cNamedArgs && !params->rgdispidNamedArgs) || params->cNamedArgs > params->cArgs)
      return E_INVALIDARG;
    ComPtr<ITypeInfo> info;
    const HRESULT hr = GetTypeInfo(0, locale, &info);
    if (FAILED(hr)) return hr;
    // The object pointer is cast to IShockwaveFlash* because the type info describes that
    // interface's vtable. Under multiple inheritance, the other bases of this class sit at other
    // addresses.
    return info->Invoke(static_cast<IShockwaveFlash*>(this), id, flags, params, result, exception,
                        argumentError);
  });
}

// Persisted properties

HRESULT TFlashControl::GetStateText(TStateSlot slot, BSTR* text) const
{
  return ReturnText(FState.Text(slot), text);
}

HRESULT TFlashControl::GetStateBoolean(TStateSlot slot, VARIANT_BOOL* value) const
{
  return ReturnBoolean(FState.Boolean(slot), value);
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_ReadyState(LONG* state)
{
  // Read straight from the field without Entry, since nothing here can call out or release the
  // control.
  return ReturnValue(FReadyState, state);
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_TotalFrames(LONG* frames)
{
  return Entry([&]() -> HRESULT {
    const std::optional<swf::MovieInfo> info = FPlayer->Info();
    // Without movie info the count is 0.
    return ReturnValue(LONG(info ? info->FrameCount : 0), frames);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_Playing(VARIANT_BOOL* playing)
{
  return Entry([&]() -> HRESULT {
    // Without a movie: whether the next movie starts playing.
    if (!FPlayer->HasMovie()) return GetStateBoolean(TStateSlot::Playing, playing);
    // Once a movie is loaded, the engine's answer wins over the stored slot. An empty answer
    // counts as not playing.
    return ReturnBoolean(FPlayer->IsPlaying().value_or(false), playing);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_Playing(VARIANT_BOOL playing)
{
  return Entry([&]() -> HRESULT {
    // Any non-zero VARIANT_BOOL counts as true, both here and in the slot below. The engine and
    // the persisted slot both change, so the choice also survives Save.
    if (playing)
      FPlayer->Play();
    else
      FPlayer->Stop();
    // The number is the DISPID that SetStateText sends with its change notification. Every setter
    // below passes its own.
    SetStateBoolean(TStateSlot::Playing, playing != VARIANT_FALSE, 125);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_Quality(int* quality)
{
  return Entry([&]() -> HRESULT {
    // Quality and Quality2 read and write the same text slot, so the two always agree. Text that
    // does not parse reads as 1.
    return ReturnValue(QualityFromText(FState.Text(TStateSlot::Quality2)).value_or(1), quality);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_Quality(int quality)
{
  return Entry([&]() -> HRESULT {
    // A number with no text form is refused here and leaves the slot untouched.
    const std::optional<std::u16string> text = QualityText(quality);
    if (!text) return E_INVALIDARG;
    SetStateText(TStateSlot::Quality2, *text, 105);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_ScaleMode(int* mode)
{
  return Entry([&]() -> HRESULT {
    // Scale text that does not parse reads as ShowAll. Scale and ScaleMode share this slot, so
    // each setter changes what the other getter reads.
    const TScaleMode scale =
      ScaleModeFromText(FState.Text(TStateSlot::Scale)).value_or(TScaleMode::ShowAll);
    return ReturnValue(int(scale), mode);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_ScaleMode(int mode)
{
  return Entry([&]() -> HRESULT {
    // Accepts ShowAll through NoScale inclusive, which is the range the cast to TScaleMode below
    // relies on.
    if (mode < int(TScaleMode::ShowAll) || mode > int(TScaleMode::NoScale)) return E_INVALIDARG;
    // Repaints only when SetStateText reports a real change, so setting the current mode again
    // costs nothing.
    if (SetStateText(TStateSlot::Scale, ScaleModeText(TScaleMode(mode)), 120)) Invalidate(nullptr);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_AlignMode(int* align)
{
  return Entry([&]() -> HRESULT {
    // SAlign text that does not parse reads as 0. AlignMode and SAlign share this slot.
    return ReturnValue(int(AlignFromText(FState.Text(TStateSlot::SAlign)).value_or(0)), align);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_AlignMode(int align)
{
  return Entry([&]() -> HRESULT {
    // A negative value is refused before the unsigned cast, where it would wrap to a very large
    // number. The values accepted run from 0 through AlignMask.
    if (align < 0 || unsigned(align) > AlignMask) return E_INVALIDARG;
    if (SetStateText(TStateSlot::SAlign, AlignText(unsigned(align)), 121)) Invalidate(nullptr);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_BackgroundColor(LONG* color)
{
  return Entry([&]() -> HRESULT {
    // Falls back to MovieBackground when the BGColor text does not parse as a colour.
    return ReturnValue(
      LONG(ColorFromText(FState.Text(TStateSlot::BGColor)).value_or(MovieBackground)), color);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_BackgroundColor(LONG color)
{
  return Entry([&]() -> HRESULT {
    const std::optional<std::u16string> text = ColorText(color);
    if (!text) return E_INVALIDARG;
    // On a change, the new colour reaches the stage through ApplyBackgroundColor before the
    // repaint is asked for, so the repaint draws with it.
    if (SetStateText(TStateSlot::BGColor, *text, 123)) {
      ApplyBackgroundColor();
      Invalidate(nullptr);
    }
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_Loop(VARIANT_BOOL* loop)
{
  return Entry([&]() -> HRESULT {
    return GetStateBoolean(TStateSlot::Loop, loop);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_Loop(VARIANT_BOOL loop)
{
  return Entry([&]() -> HRESULT {
    // The engine gets the loop flag at once, and the slot keeps it for Save.
    FPlayer->SetLoop(loop != VARIANT_FALSE);
    SetStateBoolean(TStateSlot::Loop, loop != VARIANT_FALSE, 106);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_Movie(BSTR* url)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::Movie, url);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_Movie(BSTR url)
{
  return Entry([&]() -> HRESULT {
    // The Movie slot is updated before the load is requested, so it holds the new text even if
    // RequestLoad fails. RequestLoad's result is what the caller receives.
    const std::u16string text = FromBstr(url);
    SetStateText(TStateSlot::Movie, text, 102);
    return RequestLoad(0, text);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_FrameNum(LONG* frame)
{
  return Entry([&]() -> HRESULT {
    // Alias of CurrentFrame; the inner call's Entry nests within this one.
    return CurrentFrame(frame);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_FrameNum(LONG frame)
{
  return Entry([&]() -> HRESULT {
    // Alias of GotoFrame, so the same range check and follow-up repaint apply.
    return GotoFrame(frame);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_WMode(BSTR* mode)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::WMode, mode);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_WMode(BSTR mode)
{
  return Entry([&]() -> HRESULT {
    const std::u16string text = FromBstr(mode);
    // Text that WindowModeFromText rejects is refused before it reaches the slot.
    if (!WindowModeFromText(text)) return E_INVALIDARG;
    if (SetStateText(TStateSlot::WMode, text, 133)) Invalidate(nullptr);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_SAlign(BSTR* align)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::SAlign, align);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_SAlign(BSTR align)
{
  return Entry([&]() -> HRESULT {
    const std::u16string text = FromBstr(align);
    // Same pattern as put_WMode, with the alignment parser. A change repaints the whole control.
    if (!AlignFromText(text)) return E_INVALIDARG;
    if (SetStateText(TStateSlot::SAlign, text, 134)) Invalidate(nullptr);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_Menu(VARIANT_BOOL* menu)
{
  return Entry([&]() -> HRESULT {
    return GetStateBoolean(TStateSlot::Menu, menu);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_Menu(VARIANT_BOOL menu)
{
  return Entry([&]() -> HRESULT {
    // Only the stored flag changes; no repaint follows.
    SetStateBoolean(TStateSlot::Menu, menu != VARIANT_FALSE, 135);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_Base(BSTR* base)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::Base, base);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_Base(BSTR base)
{
  return Entry([&]() -> HRESULT {
    // Base, SWRemote, FlashVars and AllowScriptAccess are stored as given, without validation, and
    // notify only when the text changes.
    SetStateText(TStateSlot::Base, FromBstr(base), 136);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_Scale(BSTR* scale)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::Scale, scale);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_Scale(BSTR scale)
{
  return Entry([&]() -> HRESULT {
    const std::u16string text = FromBstr(scale);
    // Text must parse as a scale mode; a change repaints.
    if (!ScaleModeFromText(text)) return E_INVALIDARG;
    if (SetStateText(TStateSlot::Scale, text, 137)) Invalidate(nullptr);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_DeviceFont(VARIANT_BOOL* deviceFont)
{
  return Entry([&]() -> HRESULT {
    return GetStateBoolean(TStateSlot::DeviceFont, deviceFont);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_DeviceFont(VARIANT_BOOL deviceFont)
{
  return Entry([&]() -> HRESULT {
    SetStateBoolean(TStateSlot::DeviceFont, deviceFont != VARIANT_FALSE, 138);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_EmbedMovie(VARIANT_BOOL* embed)
{
  return Entry([&]() -> HRESULT {
    return GetStateBoolean(TStateSlot::EmbedMovie, embed);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_EmbedMovie(VARIANT_BOOL embed)
{
  return Entry([&]() -> HRESULT {
    SetStateBoolean(TStateSlot::EmbedMovie, embed != VARIANT_FALSE, 139);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_BGColor(BSTR* color)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::BGColor, color);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_BGColor(BSTR color)
{
  return Entry([&]() -> HRESULT {
    const std::u16string text = FromBstr(color);
    // The text must parse as a colour. On a change, the engine and the repaint follow exactly as
    // in put_BackgroundColor, which shares this slot.
    if (!ColorFromText(text)) return E_INVALIDARG;
    if (SetStateText(TStateSlot::BGColor, text, 140)) {
      ApplyBackgroundColor();
      Invalidate(nullptr);
    }
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_Quality2(BSTR* quality)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::Quality2, quality);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_Quality2(BSTR quality)
{
  return Entry([&]() -> HRESULT {
    const std::u16string text = FromBstr(quality);
    // Validated by the quality parser. There is no repaint here, unlike the layout setters.
    if (!QualityFromText(text)) return E_INVALIDARG;
    SetStateText(TStateSlot::Quality2, text, 141);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_SWRemote(BSTR* remote)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::SWRemote, remote);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_SWRemote(BSTR remote)
{
  return Entry([&]() -> HRESULT {
    SetStateText(TStateSlot::SWRemote, FromBstr(remote), 159);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_FlashVars(BSTR* vars)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::FlashVars, vars);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_FlashVars(BSTR vars)
{
  return Entry([&]() -> HRESULT {
    SetStateText(TStateSlot::FlashVars, FromBstr(vars), 170);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_AllowScriptAccess(BSTR* access)
{
  return Entry([&]() -> HRESULT {
    return GetStateText(TStateSlot::AllowScriptAccess, access);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_AllowScriptAccess(BSTR access)
{
  return Entry([&]() -> HRESULT {
    SetStateText(TStateSlot::AllowScriptAccess, FromBstr(access), 171);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_SeamlessTabbing(VARIANT_BOOL* seamless)
{
  return Entry([&]() -> HRESULT {
    return GetStateBoolean(TStateSlot::SeamlessTabbing, seamless);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_SeamlessTabbing(VARIANT_BOOL seamless)
{
  return Entry([&]() -> HRESULT {
    SetStateBoolean(TStateSlot::SeamlessTabbing, seamless != VARIANT_FALSE, 192);
    return S_OK;
  });
}

// Properties held only while the control lives

HRESULT STDMETHODCALLTYPE TFlashControl::get_MovieData(BSTR* data)
{
  return Entry([&]() -> HRESULT {
    return ReturnText(FMovieData, data);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_MovieData(BSTR data)
{
  return Entry([&]() -> HRESULT {
    std::u16string text = FromBstr(data);
    // Equal text returns early, so PropertyChanged fires only on a real change, just as
    // SetStateText does for persisted slots.
    if (text == FMovieData) return S_OK;
    FMovieData = std::move(text);
    // MovieData is not kept in FState, so this notification is sent directly instead of through
    // SetStateText.
    PropertyChanged(190);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::get_InlineData(IUnknown** data)
{
  // Always answers a null pointer. T is named explicitly because nullptr alone would deduce
  // std::nullptr_t, which does not match IUnknown**.
  return ReturnValue<IUnknown*>(nullptr, data);
}

HRESULT STDMETHODCALLTYPE TFlashControl::put_InlineData(IUnknown*)
{
  return E_NOTIMPL;
}

// The view: zoom and pan

HRESULT STDMETHODCALLTYPE TFlashControl::SetZoomRect(LONG left, LONG top, LONG right, LONG bottom)
{
  return Entry([&]() -> HRESULT {
    // Twips of the stage.
    if (right <= left || bottom <= top) return E_INVALIDARG;
    // Each twip value is divided by 20. For example, (200, 100, 2200, 1100) gives a view at (10,
    // 5) that is 100 by 50. Empty or inverted rectangles are refused above.
    FZoom = TStageView{left / 20.0, top / 20.0, (right - left) / 20.0, (bottom - top) / 20.0};
    Invalidate(nullptr);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Zoom(int factor)
{
  return Entry([&]() -> HRESULT {
    if (factor < 0) return E_INVALIDARG;
    // Factor 0 drops the zoom and returns to the default view. Factors above 100 widen the view.
    if (factor == 0) {
      FZoom.reset();
    } else {
      // A factor of 50 shows half the width and height, around the same centre.
      const TStageView view = CurrentView();
      // The zoom is relative to the current view, so repeated calls compound. A 400 by 300 view at
      // (0, 0) with factor 50 becomes 200 by 150 at (100, 75); a second 50 gives 100 by 75 at
      // (150, 112.5).
      const double width = view.Width * factor / 100.0;
      const double height = view.Height * factor / 100.0;
      FZoom = TStageView{view.Left + (view.Width - width) / 2, view.Top + (view.Height - height) / 2,
                         width, height};
    }
    Invalidate(nullptr);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Pan(LONG x, LONG y, int mode)
{
  return Entry([&]() -> HRESULT {
    if (mode != 0 && mode != 1) return E_INVALIDARG;
    TStageView view = CurrentView();
    // Mode 0 moves by pixels of the control, mode 1 by percent of the visible width and height.
    const swf::StageTransform t = StageTransform(InputFrame());
    const double scaleX = t.ScaleX > 0 ? t.ScaleX : 1;
    const double scaleY = t.ScaleY > 0 ? t.ScaleY : 1;
    // In mode 0, x of 30 at scale 1.5 moves Left by 20. In mode 1, x of 10 on a 400-wide view
    // moves it by 40. Panning always sets FZoom, even starting from the default view.
    view.Left += mode == 0 ? x / scaleX : view.Width * x / 100.0;
    view.Top += mode == 0 ? y / scaleY : view.Height * y / 100.0;
    FZoom = view;
    Invalidate(nullptr);
    return S_OK;
  });
}

// Playback of the root timeline

HRESULT STDMETHODCALLTYPE TFlashControl::Play()
{
  return Entry([&]() -> HRESULT {
    // Play, Stop, TPlay and TStopPlay do not call AfterPlayerCall. Only the stepping and jumping
    // calls below repaint and fire commands right away.
    FPlayer->Play();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Stop()
{
  return Entry([&]() -> HRESULT {
    FPlayer->Stop();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::StopPlay()
{
  return Entry([&]() -> HRESULT {
    // Same as Stop; the nested Entry only adds one more reference.
    return Stop();
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Back()
{
  return Entry([&]() -> HRESULT {
    // The engine step may leave damage behind and may queue FSCommands through the host.
    // AfterPlayerCall handles both once the engine call has returned, so no event fires inside the
    // engine.
    FPlayer->Back();
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Forward()
{
  return Entry([&]() -> HRESULT {
    FPlayer->Forward();
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::Rewind()
{
  return Entry([&]() -> HRESULT {
    FPlayer->Rewind();
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GotoFrame(LONG frame)
{
  return Entry([&]() -> HRESULT {
    // Reuses TGotoFrame with a null target, so the bounds check and AfterPlayerCall apply here
    // too.
    return TGotoFrame(nullptr, frame);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::CurrentFrame(LONG* frame)
{
  return Entry([&]() -> HRESULT {
    if (!frame) return E_POINTER;
    *frame = LONG(FPlayer->CurrentFrame().value_or(0));
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::IsPlaying(VARIANT_BOOL* playing)
{
  return Entry([&]() -> HRESULT {
    return ReturnBoolean(FPlayer->IsPlaying().value_or(false), playing);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::PercentLoaded(LONG* percent)
{
  // Read from the field without Entry, like get_ReadyState.
  return ReturnValue(FPercentLoaded, percent);
}

HRESULT STDMETHODCALLTYPE TFlashControl::FrameLoaded(LONG frame, VARIANT_BOOL* loaded)
{
  return Entry([&]() -> HRESULT {
    const std::optional<swf::MovieInfo> info = FPlayer->Info();
    // Frames are counted from 0. With 3 frames loaded, frames 0 to 2 answer true; frame 3, a
    // negative frame or having no movie answers false.
    return ReturnBoolean(info && frame >= 0 && uint32_t(frame) < info->FramesLoaded, loaded);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::FlashVersion(LONG* version)
{
  return ReturnValue(PlayerVersion, version);
}

HRESULT STDMETHODCALLTYPE TFlashControl::LoadMovie(int layer, BSTR url)
{
  return Entry([&]() -> HRESULT {
    // The layer is passed through unchecked, and RequestLoad decides what to do with it.
    return RequestLoad(layer, FromBstr(url));
  });
}

// Timelines by target path

HRESULT STDMETHODCALLTYPE TFlashControl::TGotoFrame(BSTR target, LONG frame)
{
  return Entry([&]() -> HRESULT {
    const std::string path = Target(target);
    // TotalFrames is empty for a path that names no timeline, which fails just like an
    // out-of-range frame. With 10 frames, 0 to 9 are accepted.
    const std::optional<uint32_t> total = FPlayer->TotalFrames(path);
    if (!total || frame < 0 || uint32_t(frame) >= *total) return E_INVALIDARG;
    FPlayer->GotoFrame(path, uint32_t(frame));
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TGotoLabel(BSTR target, BSTR label)
{
  return Entry([&]() -> HRESULT {
    // The engine reports whether the jump happened. AfterPlayerCall runs only after a successful
    // jump.
    if (!FPlayer->GotoLabel(Target(target), ToUtf8(FromBstr(label)))) return E_INVALIDARG;
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TCurrentFrame(BSTR target, LONG* frame)
{
  return Entry([&]() -> HRESULT {
    if (!frame) return E_POINTER;
    // Empty when the path names no timeline, which the caller sees as E_INVALIDARG.
    const std::optional<uint32_t> current = FPlayer->CurrentFrame(Target(target));
    if (!current) return E_INVALIDARG;
    *frame = LONG(*current);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TCurrentLabel(BSTR target, BSTR* label)
{
  return Entry([&]() -> HRESULT {
    if (!label) return E_POINTER;
    *label = nullptr;
    // *label was cleared above, so both failure returns leave it null.
    const std::optional<std::string> current = FPlayer->CurrentLabel(Target(target));
    if (!current) return E_INVALIDARG;
    return ReturnText(FromUtf8(*current), label);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TPlay(BSTR target)
{
  return Entry([&]() -> HRESULT {
    return FPlayer->Play(Target(target)) ? S_OK : E_INVALIDARG;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TStopPlay(BSTR target)
{
  return Entry([&]() -> HRESULT {
    return FPlayer->Stop(Target(target)) ? S_OK : E_INVALIDARG;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TCallFrame(BSTR target, int frame)
{
  return Entry([&]() -> HRESULT {
    // A negative frame is refused before the unsigned cast, where -1 would wrap to 4294967295 and
    // reach the engine.
    if (frame < 0 || !FPlayer->CallFrame(Target(target), uint32_t(frame))) return E_INVALIDARG;
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TCallLabel(BSTR target, BSTR label)
{
  return Entry([&]() -> HRESULT {
    if (!FPlayer->CallLabel(Target(target), ToUtf8(FromBstr(label)))) return E_INVALIDARG;
    AfterPlayerCall();
    return S_OK;
  });
}

// Variables and properties

HRESULT STDMETHODCALLTYPE TFlashControl::SetVariable(BSTR name, BSTR value)
{
  return Entry([&]() -> HRESULT {
    // SysStringLen returns 0 for a null BSTR as well, so both null and empty names are refused.
    if (SysStringLen(name) == 0) return E_INVALIDARG;
    if (!FPlayer->SetVariable(ToUtf8(FromBstr(name)), ToUtf8(FromBstr(value)))) return E_INVALIDARG;
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetVariable(BSTR name, BSTR* value)
{
  return Entry([&]() -> HRESULT {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (SysStringLen(name) == 0) return E_INVALIDARG;
    const std::optional<std::string> text = FPlayer->GetVariable(ToUtf8(FromBstr(name)));
    // A variable the engine does not know yields S_OK with *value left null, not an error.
    return text ? ReturnText(FromUtf8(*text), value) : S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TSetProperty(BSTR target, int property, BSTR value)
{
  return Entry([&]() -> HRESULT {
    // The property number is passed through unchecked, and the value crosses as UTF-8 text. A
    // refusal by the engine becomes E_INVALIDARG, with no repaint.
    if (!FPlayer->SetProperty(Target(target), property, ToUtf8(FromBstr(value)))) return E_INVALIDARG;
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TGetProperty(BSTR target, int property, BSTR* value)
{
  return Entry([&]() -> HRESULT {
    if (!value) return E_POINTER;
    *value = nullptr;
    const std::optional<std::string> text = FPlayer->GetProperty(Target(target), property);
    if (!text) return E_INVALIDARG;
    return ReturnText(FromUtf8(*text), value);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TSetPropertyNum(BSTR target, int property, double value)
{
  return Entry([&]() -> HRESULT {
    // The numeric form of TSetProperty, with the same refusal handling and the same follow-up.
    if (!FPlayer->SetPropertyNumber(Target(target), property, value)) return E_INVALIDARG;
    AfterPlayerCall();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TGetPropertyNum(BSTR target, int property, double* value)
{
  return Entry([&]() -> HRESULT {
    if (!value) return E_POINTER;
    // *value is written only when the engine answers, so on failure the caller's variable is left
    // as it was.
    const std::optional<double> number = FPlayer->GetPropertyNumber(Target(target), property);
    if (!number) return E_INVALIDARG;
    *value = *number;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::TGetPropertyAsNumber(BSTR target, int property,
                                                              double* value)
{
  return Entry([&]() -> HRESULT {
    // Alias of TGetPropertyNum, with the same checks and results.
    return TGetPropertyNum(target, property, value);
  });
}

}  // namespace flash_control
