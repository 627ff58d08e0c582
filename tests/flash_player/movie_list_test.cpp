// The movie list in form data: the "FlashStream" item format, the list's and the items'
// properties, and players bound to a list, also through a form compiled from its text.
#include "tests/flash_player/MovieFixture.h"

#include <memory>
#include <string_view>

#include "flash_player/Qv_stream.h"
#include "platform/FormData.h"
#include "platform/FormResource.h"
#include "platform/FormText.h"

using namespace flash_player_test;

namespace {

TBytes BytesOf(std::string_view text)
{
  // A string_view built from a literal excludes the terminating zero, so "FLV" gives three bytes.
  return TBytes(text.begin(), text.end());
}

TBytes BytesOf(TMemoryStream& stream)
{
  // Copies the stream's whole memory, whatever its position.
  const auto* data = static_cast<const uint8_t*>(stream.Memory());
  return TBytes(data, data + stream.GetSize());
}

// An item of `list` holding a movie.
TqvFlashStream* AddMovie(TqvFlashList& list, const AnsiString& name, const TBytes& movie)
{
  TqvFlashStream* item = list.GetFlashs()->Add();
  item->SetMovieName(name);
  // Writes the movie's bytes into the item's own stream.
  item->GetMovieStream()->WriteBuffer(movie.data(), int32_t(movie.size()));
  return item;
}

// The value of "FlashStream" as the writer stores it for `item`.
TBytes Stored(TqvFlashStream& item)
{
  TMemoryStream stream;
  // Writes the item's properties alone, as a form would write them inside its collection.
  TWriter(stream).WriteProperties(&item);
  const TBytes data = BytesOf(stream);
  // The property's name with the bytes the writer puts before and after it.
  const TBytes name = BytesOf("\x0B" "FlashStream\x0A");
  const auto at = std::search(data.begin(), data.end(), name.begin(), name.end());
  // Empty when the name is missing or fewer than four bytes follow it.
  if (at == data.end() || data.end() - at < ptrdiff_t(name.size() + 4)) return {};
  const auto length = at + ptrdiff_t(name.size());
  // The value's length, four bytes little-endian: 05 00 00 00 gives 5.
  const int32_t count = length[0] | length[1] << 8 | length[2] << 16 | length[3] << 24;
  // The value's bytes follow its length.
  return TBytes(length + 4, length + 4 + count);
}

// Form data of a list named "List" whose items hold these "FlashStream" values.
void WriteListForm(TMemoryStream& stream, const std::vector<TBytes>& items)
{
  TWriter writer(stream);
  // Form data starts with the signature, then the component's class and name, then its properties.
  writer.WriteSignature();
  writer.WriteStr("TqvFlashList");
  writer.WriteStr("List");
  writer.WriteStr("Flashs");
  // Flashs is written as a collection, each item a property list holding only FlashStream as
  // binary data.
  writer.WriteValue(vaCollection);
  for (const TBytes& item : items) {
    writer.WriteListBegin();
    writer.WriteStr("FlashStream");
    writer.WriteBinary(item.data(), int32_t(item.size()));
    writer.WriteListEnd();
  }
  writer.WriteListEnd();  // the items
  writer.WriteListEnd();  // the list's properties
  writer.WriteListEnd();  // its components
  // Rewound so that ReadComponent reads from the start.
  stream.SetPosition(0);
}

void ExpectMovie(TqvFlashStream* item, const AnsiString& name, const TBytes& movie)
{
  EXPECT_EQ(name, item->GetMovieName());
  // Compares the item's whole stream, whatever its position.
  EXPECT_EQ(movie, BytesOf(*item->GetMovieStream()));
}

const TBytes Flv = BytesOf("FLV");
// "FLV" named "a", as stored.
const TBytes FlvNamedA = {0x02, 0x01, 0x00, 0x00, 0x00, 0x61, 0x03,
                          0x00, 0x00, 0x00, 0x46, 0x4C, 0x56};

}  // namespace

// Items -------------------------------------------------------------------------------------------

TEST(FlashStreamTest, ItemsStoreTheirMovieInTheirOwnFormat)
{
  // With no owner, the list is freed only when it goes out of scope.
  TqvFlashList list(nullptr);
  TqvFlashStream* empty = list.GetFlashs()->Add();
  // An item without a movie stores a single zero byte.
  EXPECT_EQ(TBytes{0x00}, Stored(*empty));
  empty->SetMovieName("named, but empty");
  // A name alone is not stored: without a movie the item still stores one zero byte.
  EXPECT_EQ(TBytes{0x00}, Stored(*empty));
  EXPECT_EQ(FlvNamedA, Stored(*AddMovie(list, "a", Flv)));
}

TEST(FlashStreamTest, StoredItemsReadBack)
{
  // Anything other than a named movie reads back as an item named "(empty)" with no movie, except
  // the case that stores an explicit blank name, which stays blank.
  const struct {
    const char* Case;
    TBytes Stored;
    AnsiString Name;
    TBytes Movie;
  } cases[] = {
    {"empty", {0x00}, "(empty)", {}},
    {"FLV named a", FlvNamedA, "a", Flv},
    {"no name, no movie", {0x02, 0, 0, 0, 0, 0, 0, 0, 0}, "", {}},
    {"neither empty nor a movie", {0x01, 0x05, 0x00}, "(empty)", {}},
    {"no bytes at all", {}, "(empty)", {}},
  };
  // Each case reads into a fresh list, from a form with one item.
  for (const auto& test : cases) {
    TqvFlashList list(nullptr);
    TMemoryStream form;
    WriteListForm(form, {test.Stored});
    ReadComponent(form, &list);
    ASSERT_EQ(1, list.GetFlashs()->Count()) << test.Case;
    ExpectMovie(list.GetFlashs()->GetItem(0), test.Name, test.Movie);
  }
}

TEST(FlashStreamTest, WhatTheWriterStoresReadsBack)
{
  TqvFlashList list(nullptr);
  // 70000 bytes; because 7 is odd, i·7 cut to a byte runs through all 256 values in every 256
  // bytes.
  TBytes large(70000);
  for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t(i * 7);
  // An item with a tag and no movie.
  list.GetFlashs()->Add()->SetTag(-3);
  // A 300-character name, the large movie and a tag near the top of int32.
  AddMovie(list, AnsiString(300, 'n'), large)->SetTag(2000000000);
  AddMovie(list, "", Flv);
  TMemoryStream form;
  WriteComponent(form, &list);

  TqvFlashList copy(nullptr);
  form.SetPosition(0);
  ReadComponent(form, &copy);
  ASSERT_EQ(3, copy.GetFlashs()->Count());
  // The item without a movie reads back named "(empty)", yet keeps its tag.
  ExpectMovie(copy.GetFlashs()->GetItem(0), "(empty)", {});
  ExpectMovie(copy.GetFlashs()->GetItem(1), AnsiString(300, 'n'), large);
  ExpectMovie(copy.GetFlashs()->GetItem(2), "", Flv);
  EXPECT_EQ(-3, copy.GetFlashs()->GetItem(0)->GetTag());
  EXPECT_EQ(2000000000, copy.GetFlashs()->GetItem(1)->GetTag());
}

TEST(FlashStreamTest, ADamagedItemRaisesAndChangesNothingElse)
{
  const struct {
    const char* Case;
    TBytes Stored;
  } cases[] = {
    {"no name length", {0x02}},
    {"half a name length", {0x02, 0x01, 0x00}},
    {"a name longer than the data", {0x02, 0x05, 0x00, 0x00, 0x00, 0x61}},
    {"a negative name length", {0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x61}},
    {"a name length of 2 GB", {0x02, 0xFF, 0xFF, 0xFF, 0x7F, 0x61}},
    {"no movie length", {0x02, 0x01, 0x00, 0x00, 0x00, 0x61}},
    {"half a movie length", {0x02, 0x01, 0x00, 0x00, 0x00, 0x61, 0x03, 0x00}},
    {"a movie longer than the data",
     {0x02, 0x01, 0x00, 0x00, 0x00, 0x61, 0x04, 0x00, 0x00, 0x00, 0x46, 0x4C, 0x56}},
    {"a movie of 4 GB", {0x02, 0x01, 0x00, 0x00, 0x00, 0x61, 0xFF, 0xFF, 0xFF, 0xFF, 0x46}},
  };
  for (const auto& test : cases) {
    TqvFlashList list(nullptr);
    TMemoryStream form;
    // A good item before the damaged one shows that what was already read stays.
    WriteListForm(form, {FlvNamedA, test.Stored});
    try {
      ReadComponent(form, &list);
      ADD_FAILURE() << test.Case << " was read";
    } catch (const EReadError& error) {
      // The message names the component, the collection index and the property that failed.
      EXPECT_EQ("Error reading List.Flashs[1].FlashStream: Stream read error", error.Message)
        << test.Case;
    }
    // Both items exist: the first intact, and the damaged second left empty under the placeholder
    // name.
    ASSERT_EQ(2, list.GetFlashs()->Count()) << test.Case;
    ExpectMovie(list.GetFlashs()->GetItem(0), "a", Flv);
    ExpectMovie(list.GetFlashs()->GetItem(1), "(empty)", {});
  }
}

TEST(FlashStreamTest, TheListAndItsItemsShowWhatTheyHold)
{
  TqvFlashList list(nullptr);
  list.SetVersion("2.00");
  // Setting Version does not change what it reads.
  EXPECT_EQ("1.04", list.GetVersion());
  TqvFlashStream* item = list.GetFlashs()->Add();
  item->SetMovieName("clip");
  EXPECT_EQ("(empty)", item->GetFlashStore()) << "no movie yet";
  EXPECT_EQ("clip", item->GetDisplayName());
  item->GetMovieStream()->WriteBuffer(Flv.data(), int32_t(Flv.size()));
  item->SetFlashStore("other");
  // Once the item holds a movie, FlashStore shows its name and ignores what is set.
  EXPECT_EQ("clip", item->GetFlashStore());
  EXPECT_EQ(list.GetFlashs(), item->GetOwner());
  EXPECT_EQ(&list, list.GetFlashs()->GetOwner());

  TMemoryStream form, text;
  WriteComponent(form, &list);
  form.SetPosition(0);
  ObjectBinaryToText(form, text);
  const std::string_view written(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
  // Version is not written to the form, while FlashStore is, as text.
  EXPECT_EQ(std::string_view::npos, written.find("Version")) << written;
  EXPECT_NE(std::string_view::npos, written.find("FlashStore = 'clip'")) << written;
}

TEST(FlashStreamTest, AssigningCopiesNameTagAndMovie)
{
  TqvFlashList list(nullptr), other(nullptr);
  TqvFlashStream* source = AddMovie(list, "a", Flv);
  source->SetTag(7);
  // A second, empty item, used below to overwrite copy.
  list.GetFlashs()->Add();

  TqvFlashStream* copy = other.GetFlashs()->Add();
  copy->Assign(source);
  ExpectMovie(copy, "a", Flv);
  EXPECT_EQ(7, copy->GetTag());
  // SetItem assigns the empty item over copy, which then holds no movie and the placeholder name.
  other.GetFlashs()->SetItem(0, list.GetFlashs()->GetItem(1));
  ExpectMovie(copy, "(empty)", {});

  // Assigning the collection gives other copies of list's two items.
  other.GetFlashs()->Assign(list.GetFlashs());
  ASSERT_EQ(2, other.GetFlashs()->Count());
  ExpectMovie(other.GetFlashs()->GetItem(0), "a", Flv);
  EXPECT_THROW(copy->Assign(&list), EConvertError);
}

// Players bound to a list -------------------------------------------------------------------------

namespace {

class MovieListTest : public MovieTest {
protected:
  void SetUp() override
  {
    MovieTest::SetUp();
    // Owned by the form, so it is destroyed with it at TearDown.
    List = new TqvFlashList(Form);
    for (const char* which : {"first", "second", "third"}) {
      const swfwriter::Bytes movie = TaggedMovie(which);
      // Three items named first, second and third, each a movie that sets `which` to its own name.
      AddMovie(*List, which, TBytes(movie.begin(), movie.end()));
    }
  }

  std::wstring Playing(TqvFlashPlayer* player)
  {
    // Waits for the load to complete before reading `which`.
    WaitLoaded(player);
    return Variable(player, L"which");
  }

  TqvFlashList* List = nullptr;
};

}  // namespace

TEST_F(MovieListTest, TheIndexChoosesTheItemThatPlays)
{
  TqvFlashPlayer* player = NewPlayer();
  player->SetFlashList(List);
  // Binding alone chooses no item, so no file is written.
  EXPECT_TRUE(Files().empty()) << "no item is chosen yet";

  player->SetFlashIndex(10);
  // An index past the end is clamped to the last item.
  EXPECT_EQ(2, player->GetFlashIndex()) << "past the end is the last item";
  EXPECT_EQ(L"third", Playing(player));

  const std::vector<std::string> files = Files();
  player->SetFlashIndex(-5);
  EXPECT_EQ(-5, player->GetFlashIndex());
  // A negative index is kept as set, but it loads nothing and leaves the files as they were.
  EXPECT_EQ(files, Files()) << "a negative index loads nothing";

  player->SetFlashIndex(0);
  EXPECT_EQ(L"first", Playing(player));
  player->SetFlashList(nullptr);
  EXPECT_EQ(-1, player->GetFlashIndex());
  // Unbinding resets the index to -1 and leaves the playing movie alone.
  EXPECT_EQ(L"first", Playing(player));
}

TEST_F(MovieListTest, TheIndexIsKeptUntilAListArrives)
{
  TqvFlashPlayer* player = NewPlayer();
  // Without a list the index is stored and nothing loads; when the list arrives, item 1 loads.
  player->SetFlashIndex(1);
  EXPECT_EQ(1, player->GetFlashIndex());
  EXPECT_TRUE(Files().empty());
  player->SetFlashList(List);
  EXPECT_EQ(L"second", Playing(player));
}

TEST_F(MovieListTest, AnEmptyItemOrListLoadsNothing)
{
  // A fourth item, at index 3, with no movie.
  List->GetFlashs()->Add();
  TqvFlashPlayer* player = NewPlayer();
  player->SetFlashList(List);
  player->SetFlashIndex(3);
  EXPECT_EQ(3, player->GetFlashIndex());
  // Choosing an empty item writes no file.
  EXPECT_TRUE(Files().empty());

  List->GetFlashs()->Clear();
  player->SetFlashIndex(4);
  // With no items, 4 is kept as set, not clamped as 10 was against a full list.
  EXPECT_EQ(4, player->GetFlashIndex());
  EXPECT_TRUE(Files().empty());
}

TEST_F(MovieListTest, AListThatGoesUnbindsItsPlayers)
{
  // With no owner, only the delete below frees it.
  auto* foreign = new TqvFlashList(nullptr);
  AddMovie(*foreign, "x", BytesOf("FLV"));
  TqvFlashPlayer* player = NewPlayer();
  player->SetFlashList(foreign);
  player->SetFlashIndex(0);
  delete foreign;
  EXPECT_EQ(nullptr, player->GetFlashList());
  EXPECT_EQ(-1, player->GetFlashIndex());
  // With no list bound, setting an index must not fail.
  player->SetFlashIndex(0);

  player->SetFlashList(List);
  // List is owned by the form; deleting it first must unbind the player all the same.
  delete List;
  EXPECT_EQ(nullptr, player->GetFlashList());
}

TEST_F(MovieListTest, AFormFromTextPlaysItsChosenItemAndWritesItBack)
{
  // Registered so that the reader can make both classes from their names in the form data.
  RegisterClass(TqvFlashList::StaticClass());
  RegisterClass(TqvFlashPlayer::StaticClass());
  auto* form = new TForm(Application());
  // Reads the form resource MOVIELIST into the new form; the checks below say what it must hold.
  ReadComponentRes("MOVIELIST", form);
  auto* list = dynamic_cast<TqvFlashList*>(form->FindComponent("Movies"));
  auto* player = dynamic_cast<TqvFlashPlayer*>(form->FindComponent("Player"));
  ASSERT_TRUE(list && player);
  EXPECT_EQ(list, player->GetFlashList());
  EXPECT_EQ(1, player->GetFlashIndex());
  EXPECT_EQ(L"second", Playing(player));
  ASSERT_EQ(3, list->GetFlashs()->Count());
  EXPECT_EQ("third", list->GetFlashs()->GetItem(2)->GetMovieName());
  EXPECT_EQ(3, list->GetFlashs()->GetItem(2)->GetTag());

  // Written again, as text, and compiled: the same form.
  TMemoryStream written, text, compiled;
  WriteComponent(written, form);
  written.SetPosition(0);
  ObjectBinaryToText(written, text);
  text.SetPosition(0);
  ObjectTextToBinary(text, compiled);
  // Binary to text and back again must give the same bytes.
  EXPECT_EQ(BytesOf(written), BytesOf(compiled));

  auto* again = new TForm(Application());
  compiled.SetPosition(0);
  // The compiled data is read into a second form, whose player must bind to that form's own
  // Movies.
  ReadComponent(compiled, again);
  auto* copy = dynamic_cast<TqvFlashPlayer*>(again->FindComponent("Player"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(again->FindComponent("Movies"), copy->GetFlashList());
  EXPECT_EQ(L"second", Playing(copy));
  // Each item's movie survives the round trip byte for byte.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(BytesOf(*list->GetFlashs()->GetItem(i)->GetMovieStream()),
              BytesOf(*copy->GetFlashList()->GetFlashs()->GetItem(i)->GetMovieStream()));
}
