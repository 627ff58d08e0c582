/*
 * Decodes one JPEG stream into a caller's BGRA buffer with the Windows Imaging Component. The
 * factory is created on the first call and kept. If it cannot be created, the decoder is marked
 * unavailable and every later call returns false at once. Each call builds a memory stream, a JPEG
 * decoder, frame 0 and a converter to 32-bit BGRA inside Barrier, stopping at the first failed
 * step.
 */
#include "flash_control/com/JpegDecoder.h"

#include "flash_control/com/Barrier.h"

using Microsoft::WRL::ComPtr;

namespace flash_control {

bool TJpegDecoder::Decode(std::span<const uint8_t> jpeg, int32_t width, int32_t height, std::span<uint8_t> pixels) noexcept
{
  // The buffer must hold exactly width × height × 4 bytes, so 2×3 pixels needs 24. The stream size
  // must fit the DWORD that InitializeFromMemory takes.
  if (FUnavailable || width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height) * 4 ||
      jpeg.size() > MAXDWORD)
    return false;
  const HRESULT hr = Barrier([&]() -> HRESULT {
    if (!FFactory) {
      const HRESULT created = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_PPV_ARGS(&FFactory));
      if (FAILED(created)) {
        FUnavailable = true;
        return created;
      }
    }
    ComPtr<IWICStream> stream;
    HRESULT result = FFactory->CreateStream(&stream);
    if (SUCCEEDED(result))
      result = stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data()), DWORD(jpeg.size()));
    // The JPEG decoder itself, so nothing but a JPEG stream is ever decoded.
    ComPtr<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(result))
      result = FFactory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, &decoder);
    if (SUCCEEDED(result))
      result = decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand);
    ComPtr<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(result))
      result = decoder->GetFrame(0, &frame);
    UINT frameWidth = 0, frameHeight = 0;
    if (SUCCEEDED(result))
      result = frame->GetSize(&frameWidth, &frameHeight);
    // A frame whose size differs from the one asked for fails before any pixels are copied.
    if (SUCCEEDED(result) && (frameWidth != UINT(width) || frameHeight != UINT(height)))
      result = E_FAIL;
    ComPtr<IWICFormatConverter> converter;
    if (SUCCEEDED(result))
      result = FFactory->CreateFormatConverter(&converter);
    if (SUCCEEDED(result))
      result = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom);
    if (SUCCEEDED(result))
      result = converter->CopyPixels(nullptr, UINT(width) * 4, UINT(pixels.size()), pixels.data());
    return result;
  });
  return SUCCEEDED(hr);
}

}  // namespace flash_control
