// TqvFlashPlayer: movies from streams, resources and the movie list, Flash Video through the loader
// movie, and the temporary files they are played from.
#include "flash_player/Qv_flashplayer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "flash_player/player/LoaderMovie.h"
#include "platform/FileStreams.h"

using namespace Qv_flashplayer;

namespace {

// Temporary files ---------------------------------------------------------------------------------

// The system's temporary folder with a trailing backslash; empty when the system names none, which
// leaves the names relative to the current folder.
AnsiString TempFolder()
{
  char buffer[1000];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  AnsiString folder(buffer, length < sizeof buffer ? length : 0);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

// Writes the bytes to a new file of the temporary folder named by a number and Extension, and
// returns its name. The numbers start at one from the platform's generator and go up past every
// name in use. The file is created only where none exists, so that a file another process makes
// under the chosen name after the search is never truncated: the next number is taken instead. A
// file that cannot be written completely is deleted again, and the error raised.
AnsiString WriteTempFile(const char* Extension, std::span<const uint8_t> Bytes)
{
  const AnsiString folder = TempFolder();
  for (int64_t number = Random(1000);; ++number) {
    const AnsiString name = folder + IntToStr(number) + Extension;
    if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      throw EFCreateError(Format("Cannot create file \"%s\". %s", name, SysErrorMessage(error)));
    }
    try {
      THandleStream(file).WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
    } catch (...) {
      CloseHandle(file);
      DeleteFileA(name.c_str());
      throw;
    }
    CloseHandle(file);
    return name;
  }
}

std::span<const uint8_t> BytesOf(TMemoryStream& Stream)
{
  return {static_cast<const uint8_t*>(Stream.Memory()), size_t(Stream.GetSize())};
}

void DeleteIfNamed(const AnsiString& Name)
{
  if (!Name.empty()) DeleteFileA(Name.c_str());
}

// Video URLs --------------------------------------------------------------------------------------

// Characters that end or split the value of a query pair, or that decoding a query changes.
bool NeedsEscape(char16_t c)
{
  return std::u16string_view(u"%&#+?= ").find(c) != std::u16string_view::npos;
}

// What the control plays a video by: the loader's path, "?fileName=" and the video's path, both
// with forward slashes. The video's path is a query value, so the characters NeedsEscape names
// travel percent-encoded and reach the loader's `fileName` as they were.
WideString VideoUrl(std::u16string_view Loader, std::u16string_view Video)
{
  static constexpr char16_t Hex[] = u"0123456789ABCDEF";
  std::u16string url(Loader);
  std::replace(url.begin(), url.end(), u'\\', u'/');
  url += u"?fileName=";
  for (const char16_t c : Video) {
    if (c == u'\\') {
      url += u'/';
    } else if (NeedsEscape(c)) {
      url += u'%';
      url += Hex[c >> 4];
      url += Hex[c & 0xF];
    } else {
      url += c;
    }
  }
  return WideString(url);
}

// The ready state of a completed load.
constexpr LONG ReadyComplete = 4;

bool ReportsComplete(const DISPPARAMS& Params)
{
  if (Params.cArgs != 1) return false;
  OleVariant state;
  return SUCCEEDED(VariantChangeType(&state, &Params.rgvarg[0], 0, VT_I4)) &&
         state.lVal == ReadyComplete;
}

}  // namespace

// Loading -----------------------------------------------------------------------------------------

void TqvFlashPlayer::LoadVideo(int32_t layer, const WideString& url)
{
  const AnsiString loader = WriteTempFile(".swf", LoaderMovie());
  FPendingLoaders.push_back(loader);
  try {
    SafeCallCheck(Flash()->LoadMovie(layer, VideoUrl(AnsiToUtf16(loader), url.ToU16()).c_bstr()));
  } catch (...) {
    // The control will not read it.
    DeleteFileA(loader.c_str());
    std::erase(FPendingLoaders, loader);
    throw;
  }
}

bool TqvFlashPlayer::InitFlash(bool isVideo)
{
  AnsiString loader, movie;
  try {
    if (isVideo) loader = WriteTempFile(".swf", LoaderMovie());
    movie = WriteTempFile(isVideo ? ".flv" : ".swf", BytesOf(*FMovieBuffer));
    SetWideStringProp(dispMovie, isVideo ? VideoUrl(AnsiToUtf16(loader), AnsiToUtf16(movie))
                                         : WideString(movie));
  } catch (...) {
    // The control kept its movie, and with it the files it plays.
    DeleteIfNamed(loader);
    DeleteIfNamed(movie);
    return false;
  }
  // The control has let go of the files of the movie before. (A name may have come round again
  // when one of them was deleted behind the player's back.)
  for (const AnsiString& earlier : {FMovieFileName, FLoaderFileName})
    if (earlier != movie && earlier != loader) DeleteIfNamed(earlier);
  FMovieFileName = movie;
  FLoaderFileName = loader;
  return true;
}

void TqvFlashPlayer::LoadMovieFromStream(int32_t, TStream& stream)
{
  constexpr std::string_view Video = "FLV";
  char signature[Video.size()] = {};
  stream.SetPosition(0);
  const bool video = stream.Read(signature, int32_t(Video.size())) == int32_t(Video.size()) &&
                     std::string_view(signature, Video.size()) == Video;
  FMovieBuffer->LoadFromStream(stream);
  if (FMovieBuffer->GetSize() == 0) return;
  InitFlash(video);
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TqvFlashPlayer::LoadMovieFromResource(int32_t layer, const WideString& name)
{
  TResourceStream stream(GetModuleHandleA(nullptr), name.ToAnsi(), RT_RCDATA);
  LoadMovieFromStream(layer, stream);
}

// Temporary files ---------------------------------------------------------------------------------

void TqvFlashPlayer::DeleteTempFiles()
{
  DeleteIfNamed(FMovieFileName);
  DeleteIfNamed(FLoaderFileName);
  FMovieFileName.clear();
  FLoaderFileName.clear();
  DeletePendingLoaders();
}

void TqvFlashPlayer::DeletePendingLoaders()
{
  for (const AnsiString& loader : std::exchange(FPendingLoaders, {})) DeleteFileA(loader.c_str());
}

void TqvFlashPlayer::InvokeEvent(DISPID DispID, DISPPARAMS& Params)
{
  // Before the handler runs: a handler may load the next video.
  if (DispID == dispOnReadyStateChange && ReportsComplete(Params)) DeletePendingLoaders();
  inherited::InvokeEvent(DispID, Params);
}

// The movie list ----------------------------------------------------------------------------------

void TqvFlashPlayer::SetFlashList(TqvFlashList* Value)
{
  if (FFlashList) RemoveFreeNotification(FFlashList);
  FFlashList = Value;
  if (Value)
    FreeNotification(Value);
  else
    FFlashIndex = -1;
  SetFlashIndex(FFlashIndex);
}

void TqvFlashPlayer::SetFlashIndex(int32_t Value)
{
  FFlashIndex = Value;
  if (!FFlashList || Value < 0) return;
  const TqvFlashCollection& items = *FFlashList->GetFlashs();
  if (items.Count() == 0) return;
  FFlashIndex = std::min(Value, items.Count() - 1);
  LoadMovieFromStream(0, *items.GetItem(FFlashIndex)->GetMovieStream());
}

void TqvFlashPlayer::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  // A list that goes unbinds its players, which would otherwise keep a dangling reference.
  if (Operation == opRemove && AComponent == FFlashList) {
    FFlashList = nullptr;
    FFlashIndex = -1;
  }
}
