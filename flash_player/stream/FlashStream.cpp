// Qv_stream: the movie list, its collection and its items. Pure: no Windows header.
#include "flash_player/Qv_stream.h"

#include "platform/FormData.h"

namespace {

// The first byte of a "FlashStream" value.
constexpr uint8_t EmptyItem = 0;
// The only kind ReadData accepts; any other first byte, EmptyItem included, leaves the item as it
// was.
constexpr uint8_t MovieItem = 2;

// Raises the platform's read error unless Stream still holds Count bytes: lengths come from the
// data, so nothing is allocated or read on their word alone.
void CheckAvailable(TStream& Stream, int64_t Count)
{
  // Count < 0 catches a length read as a uint32 and cast to int32, so 0xFFFFFFFF arrives as -1.
  // Comparing against size minus position, rather than adding Count to the position, keeps the sum
  // from overflowing.
  if (Count < 0 || Count > Stream.GetSize() - Stream.GetPosition())
    throw EReadError("Stream read error");
}

uint32_t ReadUInt32(TStream& Stream)
{
  CheckAvailable(Stream, 4);
  uint8_t bytes[4];
  Stream.ReadBuffer(bytes, sizeof bytes);
  // Little-endian: bytes 01 02 00 00 give 513. The top byte is widened before its shift so that a
  // value of 0x80 or more does not shift into an int's sign bit.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
}

void WriteUInt32(TStream& Stream, uint32_t Value)
{
  const uint8_t bytes[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16),
                            uint8_t(Value >> 24)};
  Stream.WriteBuffer(bytes, sizeof bytes);
}

}  // namespace

// TqvFlashStream ----------------------------------------------------------------------------------

TqvFlashStream::TqvFlashStream(TCollection* collection)
  : TCollectionItem(collection), FMovieStream(std::make_unique<TMemoryStream>()),
    FMovieName("(empty)")
{
}

void TqvFlashStream::Publish(TPublisher<TqvFlashStream>& p)
{
  p.Property("FlashStore", &TqvFlashStream::GetFlashStore, &TqvFlashStream::SetFlashStore);
  p.Property("Tag", &TqvFlashStream::GetTag, &TqvFlashStream::SetTag);
}

AnsiString TqvFlashStream::GetFlashStore() const
{
  // The stored name shows only while a movie is held; an empty stream shows the placeholder
  // whatever FMovieName holds.
  return FMovieStream->GetSize() > 0 ? FMovieName : AnsiString("(empty)");
}

void TqvFlashStream::Assign(TPersistent* Source)
{
  auto* source = dynamic_cast<TqvFlashStream*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Assigning an item to itself stops here rather than loading its stream from itself.
  if (source == this) return;
  FMovieName = source->FMovieName;
  FTag = source->FTag;
  FMovieStream->LoadFromStream(*source->FMovieStream);
}

void TqvFlashStream::DefineProperties(TFiler& Filer)
{
  inherited::DefineProperties(Filer);
  // The true argument marks the data as present for every item, so even an empty item writes its
  // one EmptyItem byte.
  Filer.DefineBinaryProperty(
    "FlashStream", [this](TStream& Stream) { ReadData(Stream); },
    [this](TStream& Stream) { WriteData(Stream); }, true);
}

void TqvFlashStream::ReadData(TStream& Stream)
{
  uint8_t kind = EmptyItem;
  // An empty stream or an unknown first byte returns before anything further is read.
  if (Stream.Read(&kind, 1) != 1 || kind != MovieItem) return;
  const auto nameLength = int32_t(ReadUInt32(Stream));
  // A negative or too large name length raises before the string is allocated.
  CheckAvailable(Stream, nameLength);
  AnsiString name(size_t(nameLength), '\0');
  Stream.ReadBuffer(name.data(), nameLength);
  const uint32_t movieLength = ReadUInt32(Stream);
  CheckAvailable(Stream, movieLength);
  // Everything is known to be there: only now does the item change.
  FMovieStream->SetSize(movieLength);
  FMovieStream->SetPosition(0);
  Stream.ReadBuffer(FMovieStream->Memory(), int32_t(movieLength));
  FMovieName = std::move(name);
}

void TqvFlashStream::WriteData(TStream& Stream)
{
  const int64_t size = FMovieStream->GetSize();
  if (size <= 0) {
    Stream.WriteBuffer(&EmptyItem, 1);
    return;
  }
  // Layout: kind byte, name length, name, movie length, movie. A 5-byte name and a 100-byte movie
  // take 1 + 4 + 5 + 4 + 100 = 114 bytes.
  Stream.WriteBuffer(&MovieItem, 1);
  WriteUInt32(Stream, uint32_t(FMovieName.size()));
  Stream.WriteBuffer(FMovieName.data(), int32_t(FMovieName.size()));
  WriteUInt32(Stream, uint32_t(size));
  Stream.WriteBuffer(FMovieStream->Memory(), int32_t(size));
}

// TqvFlashCollection ------------------------------------------------------------------------------

TqvFlashCollection::TqvFlashCollection(TqvFlashList* Owner)
  : TCollection(TqvFlashStream::StaticClass()), FOwner(Owner)
{
}

TqvFlashStream* TqvFlashCollection::Add()
{
  // The cast holds because the constructor names TqvFlashStream as the item class.
  return static_cast<TqvFlashStream*>(TCollection::Add());
}

TqvFlashStream* TqvFlashCollection::GetItem(int Index) const
{
  return static_cast<TqvFlashStream*>(TCollection::GetItem(Index));
}

void TqvFlashCollection::SetItem(int Index, TqvFlashStream* Value)
{
  TCollection::SetItem(Index, Value);
}

TPersistent* TqvFlashCollection::GetOwner()
{
  // The list passed at construction; the list owns this collection through FFlashs, not the other
  // way round.
  return FOwner;
}

// TqvFlashList ------------------------------------------------------------------------------------

TqvFlashList::TqvFlashList(TComponent* AOwner)
  : TComponent(AOwner), FFlashs(std::make_unique<TqvFlashCollection>(this))
{
}

void TqvFlashList::Publish(TPublisher<TqvFlashList>& p)
{
  p.Property("Flashs", &TqvFlashList::GetFlashs);
  // Version is published but, with Stored(false), never written into form data.
  p.Property("Version", &TqvFlashList::GetVersion, &TqvFlashList::SetVersion).Stored(false);
}
