// The engine's JPEG decoder: the system's own, the Windows Imaging Component, found through COM when
// the first picture needs it (so the control also loads where it is missing, and draws no JPEG
// there). Lives on the control's thread.
#pragma once

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "flash_control/swf/JpegDecoder.h"

namespace flash_control {

class TJpegDecoder final : public swf::JpegDecoder {
public:
  bool Decode(std::span<const uint8_t> jpeg, int32_t width, int32_t height, std::span<uint8_t> pixels) noexcept override;

private:
  Microsoft::WRL::ComPtr<IWICImagingFactory> FFactory;
  bool FUnavailable = false;
};

}  // namespace flash_control
