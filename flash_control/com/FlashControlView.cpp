// Drawing: the current frame into a device context, scaled and aligned into the object rectangle
// when in-place active windowless, otherwise into the given bounds.
#include "flash_control/com/FlashControl.h"

#include <algorithm>
#include <cmath>

#include "flash_control/com/DeviceTarget.h"
#include "platform/WinTypes.h"

namespace flash_control {

namespace {

// A rectangle's device coordinates, normalised: mapping modes may run y upwards.
RECT ToDevice(HDC dc, const RECT& logical)
{
  // LPtoDP maps both corners through the DC's mapping mode. The min/max then re-sorts them so that
  // left < right and top < bottom. For example, logical y 0..50 under a y-up mode may come out as
  // 50..0 and is put back as 0..50.
  POINT corners[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
  LPtoDP(dc, corners, 2);
  return {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

}  // namespace

void TFlashControl::ApplyBackgroundColor()
{
  // Text that does not parse counts as MovieBackground, which means no override. Any other value
  // is split as 0xRRGGBB with full alpha, so 0x336699 gives R 0x33, G 0x66, B 0x99.
  const int32_t color = ColorFromText(FState.Text(TStateSlot::BGColor)).value_or(MovieBackground);
  if (color == MovieBackground)
    FPlayer->SetBackgroundOverride(std::nullopt);
  else
    FPlayer->SetBackgroundOverride(
      swf::Rgba{uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 255});
}

HRESULT TFlashControl::DrawInto(HDC dc, const RECT& target, const RECT& bounds)
{
  // In device pixels first: under a mapping mode whose y (or x) runs the other way, logical
  // rectangles have their corners swapped and would not meet.
  const RECT deviceTarget = ToDevice(dc, target);
  const RECT deviceBounds = ToDevice(dc, bounds);
  RECT deviceArea;
  // No overlap between target and bounds leaves nothing to paint; this is still success.
  if (!IntersectRect(&deviceArea, &deviceTarget, &deviceBounds)) return S_OK;
  RECT clipBox;
  // NULLREGION means nothing is visible. ERROR means the clip box is ignored and the area stays as
  // computed.
  const int clip = GetClipBox(dc, &clipBox);
  if (clip == NULLREGION) return S_OK;
  if (clip != ERROR) {
    const RECT deviceClip = ToDevice(dc, clipBox);
    if (!IntersectRect(&deviceArea, &deviceArea, &deviceClip)) return S_OK;
  }

  const bool transparent =
    WindowModeFromText(FState.Text(TStateSlot::WMode)) == TWindowMode::Transparent;
  // The third argument is true unless the clip is a complex region. The wmode decides whether the
  // backdrop is transparent.
  TDeviceTarget pixels(dc, deviceArea, clip != COMPLEXREGION, transparent);
  if (!pixels.Valid()) return E_OUTOFMEMORY;
  // Rendered in the pixels' own coordinates, whose origin is the area's top-left corner.
  swf::StageTransform transform = StageTransform(ToTRect(deviceTarget));
  transform.OffsetX -= deviceArea.left;
  transform.OffsetY -= deviceArea.top;
  FPlayer->Render(pixels.Pixels(), transform,
                  Bounds(0, 0, pixels.Pixels().Width, pixels.Pixels().Height),
                  transparent ? swf::Backdrop::Transparent : swf::Backdrop::Opaque);
  // Commit comes only after Render has filled the pixels.
  pixels.Commit();
  return S_OK;
}

TStageView TFlashControl::CurrentView() const
{
  // A zoom, when set, replaces the whole-movie view. Without a movie the view is a default
  // TStageView.
  if (FZoom) return *FZoom;
  const std::optional<swf::MovieInfo> info = FPlayer->Info();
  return info ? TStageView{0, 0, double(info->Width), double(info->Height)} : TStageView{};
}

swf::StageTransform TFlashControl::StageTransform(const TRect& target) const
{
  // An unparsable scale falls back to ShowAll, and an unparsable alignment falls back to 0.
  const TScaleMode mode =
    ScaleModeFromText(FState.Text(TStateSlot::Scale)).value_or(TScaleMode::ShowAll);
  const unsigned align = AlignFromText(FState.Text(TStateSlot::SAlign)).value_or(0);
  return FitStage(CurrentView(), target, mode, align);
}

void TFlashControl::RepaintStage(const swf::Damage& damage)
{
  // No damage means no invalidation. Damage to everything invalidates the whole control without
  // mapping.
  if (damage.None()) return;
  if (damage.Everything) {
    Invalidate(nullptr);
    return;
  }
  // Out to whole pixels, and one more for the anti-aliased edges.
  const TRect frame = InputFrame();
  const swf::StageTransform t = StageTransform(frame);
  // The damaged stage rectangle goes through the same transform that drawing into InputFrame uses.
  // Min/max then handle negative scales.
  const double x0 = damage.Area.Left * t.ScaleX + t.OffsetX;
  const double x1 = damage.Area.Right * t.ScaleX + t.OffsetX;
  const double y0 = damage.Area.Top * t.ScaleY + t.OffsetY;
  const double y1 = damage.Area.Bottom * t.ScaleY + t.OffsetY;
  // The rectangle is rounded outward and widened by one pixel. For example, x0 10.3 and x1 20.6
  // give Left 9 and Right 22.
  TRect area{int32_t(std::floor(std::min(x0, x1))) - 1, int32_t(std::floor(std::min(y0, y1))) - 1,
             int32_t(std::ceil(std::max(x0, x1))) + 1, int32_t(std::ceil(std::max(y0, y1))) + 1};
  area = {std::max(area.Left, frame.Left), std::max(area.Top, frame.Top),
          std::min(area.Right, frame.Right), std::min(area.Bottom, frame.Bottom)};
  // Damage that lies wholly outside the frame clips to an empty area, and nothing is invalidated.
  if (area.Right > area.Left && area.Bottom > area.Top) Invalidate(&area);
}

// IViewObject, IViewObject2

HRESULT STDMETHODCALLTYPE TFlashControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC,
                                              HDC dc, LPCRECTL bounds, LPCRECTL,
                                              BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
{
  return Entry([&]() -> HRESULT {
    // Only content and transparent aspects are drawn; every other aspect is refused.
    if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_TRANSPARENT) return DV_E_DVASPECT;
    if (!dc) return E_INVALIDARG;
    const RECT given =
      bounds ? RECT{bounds->left, bounds->top, bounds->right, bounds->bottom} : FPosition;
    // Missing bounds are accepted only when windowless, where FPosition stands in for them.
    if (!bounds && FActivation != TActivation::Windowless) return E_INVALIDARG;
    // A windowless object draws at its object rectangle; the bounds only limit what is painted.
    const RECT target = FActivation == TActivation::Windowless ? FPosition : given;
    return DrawInto(dc, target, given);
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                                     LOGPALETTE** colors)
{
  // No palette is offered: the out pointer is cleared and S_FALSE is returned.
  if (!colors) return E_POINTER;
  *colors = nullptr;
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE TFlashControl::Freeze(DWORD, LONG, void*, DWORD* freeze)
{
  // The freeze cookie is zeroed even though freezing is not supported.
  if (freeze) *freeze = 0;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TFlashControl::Unfreeze(DWORD)
{
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TFlashControl::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink)
{
  return Entry([&]() -> HRESULT {
    // A new sink replaces the previous one. The aspects and flags are kept only so GetAdvise can
    // return them as given.
    FViewSink = sink;
    FViewSinkAspects = aspects;
    FViewSinkFlags = flags;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink)
{
  return Entry([&]() -> HRESULT {
    if (aspects) *aspects = FViewSinkAspects;
    if (flags) *flags = FViewSinkFlags;
    if (sink) FViewSink.CopyTo(sink);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TFlashControl::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*,
                                                   LPSIZEL size)
{
  // The lindex and target-device arguments are ignored; the two-argument GetExtent answers.
  return GetExtent(aspect, size);
}

}  // namespace flash_control
