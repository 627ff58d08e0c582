// Qv_stream: whole movies kept inside form data. TqvFlashList is a non-visual component that owns a
// collection of TqvFlashStream items, each holding one movie's bytes and its name; a Flash player
// bound to the list (its FlashList and FlashIndex) plays the item it selects. Pure: no Windows
// header.
//
// Each item stores its movie as the binary property "FlashStream", little-endian:
//   empty item:   0
//   with a movie: 2, name length (4 bytes), name, movie length (4 bytes), movie bytes
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Collections.h"
#include "platform/Components.h"
#include "platform/Streams.h"

class TqvFlashList;

class TqvFlashStream : public TCollectionItem {
  QV_CLASS(TqvFlashStream, TCollectionItem)
public:
  explicit TqvFlashStream(TCollection* collection);

  // The movie's bytes; the item owns the stream.
  TMemoryStream* GetMovieStream() const { return FMovieStream.get(); }
  const AnsiString& GetMovieName() const { return FMovieName; }
  void SetMovieName(const AnsiString& Value) { FMovieName = Value; }
  int32_t GetTag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }
  // The movie's name, or "(empty)" while the item holds no movie; writing it changes nothing.
  AnsiString GetFlashStore() const;
  void SetFlashStore(const AnsiString&) {}

  AnsiString GetDisplayName() const override { return FMovieName; }
  // From another item: its name, tag and movie bytes.
  void Assign(TPersistent* Source) override;

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  static void Publish(TPublisher<TqvFlashStream>& p);

  // The "FlashStream" property. A damaged item (a length the data does not hold) raises EReadError
  // and leaves the item as it was.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  std::unique_ptr<TMemoryStream> FMovieStream;
  int32_t FTag = 0;
  AnsiString FMovieName;
};

class TqvFlashCollection : public TCollection {
  QV_CLASS(TqvFlashCollection, TCollection)
public:
  explicit TqvFlashCollection(TqvFlashList* Owner);

  TqvFlashStream* Add();
  TqvFlashStream* GetItem(int Index) const;
  // Copies Value into the item at Index.
  void SetItem(int Index, TqvFlashStream* Value);
  // The list: form data names the collection as the list's property.
  TPersistent* GetOwner() override;

private:
  TqvFlashList* FOwner;
};

class TqvFlashList : public TComponent {
  QV_CLASS(TqvFlashList, TComponent)
public:
  explicit TqvFlashList(TComponent* AOwner);

  TqvFlashCollection* GetFlashs() const { return FFlashs.get(); }
  // Always "1.04"; writing it changes nothing.
  AnsiString GetVersion() const { return "1.04"; }
  void SetVersion(const AnsiString&) {}

private:
  static void Publish(TPublisher<TqvFlashList>& p);

  std::unique_ptr<TqvFlashCollection> FFlashs;
};
