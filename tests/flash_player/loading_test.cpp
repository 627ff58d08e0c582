// Movies from streams and resources, and Flash Video through the loader movie, played by our Flash
// control, with the temporary files in the test's own folder.
#include "tests/flash_player/ImportPatch.h"
#include "tests/flash_player/MovieFixture.h"

#include <algorithm>

#include "flash_player/Qv_swfinfo.h"

using namespace flash_player_test;

namespace {

std::string Text(const swfwriter::Bytes& bytes)
{
  return std::string(bytes.begin(), bytes.end());
}

// A stream holding `bytes`, at its end, as a caller would leave it after writing.
void Fill(TMemoryStream& stream, const std::string& bytes)
{
  // WriteBuffer leaves the position at the end, so a player reading from the current position
  // would find nothing.
  stream.Clear();
  stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

// A path as a URL gives it, with forward slashes.
std::wstring Slashed(const AnsiString& path)
{
  std::wstring url(WideString(path).View());
  // Only backslashes change; %, #, &, spaces and every other character stay as given.
  std::replace(url.begin(), url.end(), L'\\', L'/');
  return url;
}

std::wstring Movie(TqvFlashPlayer* player)
{
  // The control's Movie property as text: a movie's file path, or for a video the loader's URL
  // with its query.
  return std::wstring(player->GetTextProperty<Qv_flashplayer::dispMovie>().View());
}

}  // namespace

// Videos by path ----------------------------------------------------------------------------------

using VideoTest = MovieTest;

TEST_F(VideoTest, TheLoaderStaysUntilTheControlHasLoadedIt)
{
  // Seeds the generator so that the loader's file is named 0.swf.
  NextRandomIs(0);
  TqvFlashPlayer* player = NewPlayer();
  player->LoadMovie(0, WideString(L"D:\\media\\clip.flv"));

  // The control reads its movie only after LoadMovie has returned.
  ASSERT_EQ(std::vector<std::string>{"0.swf"}, Files());
  // loader.swf is read from the current directory.
  EXPECT_EQ(FileBytes("loader.swf"), ReadFile("0.swf")) << "the loader the build made";
  TSWFHeader header;
  ASSERT_TRUE(GetSwfFileHeader(Folder() + "0.swf", header));
  EXPECT_EQ(272u, header.FileLength);

  // The control sets the URL's variables only on a movie it could read.
  WaitLoaded(player);
  // The backslashes of the path arrive as forward slashes.
  EXPECT_EQ(L"D:/media/clip.flv", Variable(player, L"fileName"));
  // After the control has read the loader, the file is deleted.
  EXPECT_TRUE(Files().empty()) << "the loader goes once the control has loaded it";
}

TEST_F(VideoTest, AVideoLoadedByPathPlays)
{
  // The name holds a space, & and #, inside a folder whose name holds more URL-special characters.
  WriteFile("clip & co #2.flv", VideoBytes);
  TqvFlashPlayer* player = NewPlayer();
  player->LoadMovie(0, WideString(Folder() + "clip & co #2.flv"));
  WaitLoaded(player);
  EXPECT_EQ(Slashed(Folder() + "clip & co #2.flv"), Variable(player, L"fileName"));
  // The centre turning VideoGrey shows the video is playing.
  EXPECT_TRUE(ShowsColor(player, VideoGrey));
}

TEST_F(VideoTest, TheVideoPathReachesTheLoaderIntact)
{
  // Spaces, & and =, #, % both bare and already escaped, + with a query, accented letters and a
  // file URL: only the backslashes may change.
  const struct {
    const wchar_t* Url;
    const wchar_t* FileName;
  } cases[] = {
    {L"D:\\media\\clip.flv", L"D:/media/clip.flv"},
    {L"D:\\a b\\c&d=e.flv", L"D:/a b/c&d=e.flv"},
    {L"D:\\x#y\\z.flv", L"D:/x#y/z.flv"},
    {L"D:\\50%25\\100%.flv", L"D:/50%25/100%.flv"},
    {L"D:\\a+b\\c.flv?q=1&r", L"D:/a+b/c.flv?q=1&r"},
    {L"C:\\Vid\u00e9os\\\u00e9t\u00e9.flv", L"C:/Vid\u00e9os/\u00e9t\u00e9.flv"},
    {L"file:///D:/media/clip.flv", L"file:///D:/media/clip.flv"},
  };
  TqvFlashPlayer* player = NewPlayer();
  // One player loads every case in turn; each loader must be deleted once loaded, so none remain
  // at the end.
  for (const auto& test : cases) {
    player->LoadMovie(0, WideString(test.Url));
    WaitLoaded(player);
    EXPECT_EQ(test.FileName, Variable(player, L"fileName")) << test.Url;
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(VideoTest, NoLoaderOutlivesItsPlayer)
{
  TqvFlashPlayer* player = NewPlayer();
  // A load the control refuses (it takes no negative layer) leaves no loader behind.
  EXPECT_THROW(player->LoadMovie(-1, WideString(L"D:\\media\\clip.flv")), EOleSysError);
  EXPECT_TRUE(Files().empty());
  // Nor does a player that goes before its control has read the loader.
  player->LoadMovie(0, WideString(L"D:\\media\\clip.flv"));
  // A second layer gets a loader of its own, so two exist while the control has read neither.
  player->LoadMovie(1, WideString(L"D:\\media\\other.flv"));
  EXPECT_EQ(2u, Files().size());
  // Deleting the player before any message runs removes both unread loaders.
  delete player;
  EXPECT_TRUE(Files().empty());
}

// Temporary files ---------------------------------------------------------------------------------

using TempFileTest = MovieTest;

TEST_F(TempFileTest, TheNumberStartsAtTheGeneratorsAndGoesUpPastNamesInUse)
{
  TqvFlashPlayer* player = NewPlayer();
  TMemoryStream stream;
  Fill(stream, Text(TaggedMovie("first")));
  // 412.swf is the first name tried.
  NextRandomIs(412);
  player->LoadMovieFromStream(0, stream);
  EXPECT_EQ(std::vector<std::string>{"412.swf"}, Files());

  // DoneFlash deletes 412.swf.
  player->DoneFlash();
  // 0 to 4 are taken by files of the test's own, so starting from 0 the search steps up one at a
  // time to 5.
  for (int n = 0; n < 5; ++n) WriteFile(std::to_string(n) + ".swf", "taken");
  NextRandomIs(0);
  player->LoadMovieFromStream(0, stream);
  EXPECT_EQ(Text(TaggedMovie("first")), ReadFile("5.swf"));
  // The five files the test wrote plus 5.swf.
  EXPECT_EQ(Files().size(), 6u);
}

namespace {

// Stands in for the system's existence test: the first time it is asked about the watched name, it
// answers as the system does and then makes the name appear, as another process could.
std::string WatchedName;
TImportPatch* AttributesPatch = nullptr;

DWORD WINAPI AnswerThenCreate(LPCSTR name)
{
  // The real answer is taken first, so it reflects the moment before the file appears.
  const auto original = reinterpret_cast<DWORD(WINAPI*)(LPCSTR)>(AttributesPatch->Original());
  const DWORD answer = original(name);
  // The name must match exactly, as a full path; clearing it first makes the file appear only
  // once.
  if (!WatchedName.empty() && name == WatchedName) {
    WatchedName.clear();
    // CREATE_NEW with no sharing, through CreateFileA, which this patch leaves alone.
    const HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, "theirs", 6, &written, nullptr);
    CloseHandle(file);
  }
  return answer;
}

}  // namespace

TEST_F(TempFileTest, AFileMadeAfterTheSearchIsLeftAlone)
{
  TqvFlashPlayer* player = NewPlayer();
  TMemoryStream stream;
  Fill(stream, Text(TaggedMovie("first")));
  NextRandomIs(0);
  {
    // Patched only within this block; the destructor puts the slot back before the test goes on.
    TImportPatch patch("kernel32.dll", "GetFileAttributesA",
                       reinterpret_cast<const void*>(&AnswerThenCreate));
    AttributesPatch = &patch;
    // The full path that the seed 0 leads the name search to.
    WatchedName = Folder() + "0.swf";
    player->LoadMovieFromStream(0, stream);
    AttributesPatch = nullptr;
  }
  // Fails if the player never asked about 0.swf through GetFileAttributesA, the only function
  // patched.
  ASSERT_TRUE(WatchedName.empty()) << "the name search never asked about 0.swf";
  EXPECT_EQ("theirs", ReadFile("0.swf"));
  // The file that appeared keeps its contents, and the player writes its movie to the next number
  // instead.
  EXPECT_EQ(Text(TaggedMovie("first")), ReadFile("1.swf"));
  WaitLoaded(player);
  EXPECT_EQ(L"first", Variable(player, L"which"));
  // Deleted here because TearDown would report 0.swf as a file the test did not write.
  DeleteFileA((Folder() + "0.swf").c_str());
}

// Streams -----------------------------------------------------------------------------------------

using StreamTest = MovieTest;

TEST_F(StreamTest, AnythingButAVideoGoesToOneSwfFile)
{
  const struct {
    const char* Kind;
    std::string Bytes;
    const wchar_t* Which;  // what the movie sets, when it plays
  } cases[] = {
    {"FWS", Text(TaggedMovie("plain")), L"plain"},
    {"CWS", Text(TaggedMovie("compressed", true)), L"compressed"},
    {"other", "no movie", L""},
    {"two bytes", "FL", L""},
  };
  for (const auto& test : cases) {
    TqvFlashPlayer* player = NewPlayer();
    TMemoryStream stream;
    Fill(stream, test.Bytes);
    // Every case draws 7, and each player is deleted at the end of its case, so 7.swf is free
    // again.
    NextRandomIs(7);
    player->LoadMovieFromStream(0, stream);
    EXPECT_EQ(std::vector<std::string>{"7.swf"}, Files()) << test.Kind;
    EXPECT_EQ(test.Bytes, ReadFile("7.swf")) << test.Kind;
    // For a movie, Movie is the file's path as written, with backslashes.
    EXPECT_EQ(std::wstring(WideString(Folder() + "7.swf").View()), Movie(player)) << test.Kind;
    WaitLoaded(player);
    // Bytes that are no movie load without setting `which`, so it reads empty.
    EXPECT_EQ(test.Which, Variable(player, L"which")) << test.Kind;
    delete player;
  }
}

TEST_F(StreamTest, AVideoPlaysThroughTheLoader)
{
  TqvFlashPlayer* player = NewPlayer();
  TMemoryStream stream;
  Fill(stream, VideoBytes);
  NextRandomIs(3);
  player->LoadMovieFromStream(0, stream);

  // The loader's number is drawn first; the video's is the generator's next.
  std::vector<std::string> files = Files();
  ASSERT_EQ(2u, files.size());
  // The seed fixes only the loader's number, so the video is found as the file that is not the
  // loader.
  const auto loader = std::find(files.begin(), files.end(), "3.swf");
  ASSERT_NE(files.end(), loader);
  EXPECT_EQ(FileBytes("loader.swf"), ReadFile("3.swf"));
  files.erase(loader);
  const std::string video = files[0];
  EXPECT_EQ(".flv", video.substr(video.size() - 4));
  EXPECT_EQ(VideoBytes, ReadFile(video));
  // The loader's URL, with forward slashes, carries the video's path in its fileName query.
  const std::wstring query = Slashed(Folder() + "3.swf") + L"?fileName=";
  EXPECT_EQ(query, Movie(player).substr(0, query.size()));

  WaitLoaded(player);
  EXPECT_EQ(Slashed(Folder() + video), Variable(player, L"fileName"));
  EXPECT_TRUE(ShowsColor(player, VideoGrey));
  // Both files stay while the video plays.
  EXPECT_EQ(2u, Files().size()) << "the files stay while the video plays";
}

TEST_F(StreamTest, AnEmptyStreamLoadsNothing)
{
  TqvFlashPlayer* player = NewPlayer();
  TMemoryStream stream;
  // An empty stream writes no file and leaves Movie empty.
  player->LoadMovieFromStream(0, stream);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(L"", Movie(player));

  Fill(stream, Text(TaggedMovie("first")));
  player->LoadMovieFromStream(0, stream);
  const std::vector<std::string> files = Files();
  // Clear empties the stream again; loading it must not delete the file of the movie playing.
  stream.Clear();
  player->LoadMovieFromStream(0, stream);
  EXPECT_EQ(files, Files()) << "the movie playing keeps its file";
  EXPECT_EQ(std::wstring(WideString(Folder() + files[0]).View()), Movie(player));
}

TEST_F(StreamTest, DoneFlashDeletesTheFilesOfTheLastMovie)
{
  const struct {
    std::string Bytes;
    size_t Files;
  } cases[] = {{Text(TaggedMovie("first")), 1}, {VideoBytes, 2}};
  TqvFlashPlayer* player = NewPlayer();
  for (const auto& test : cases) {
    TMemoryStream stream;
    Fill(stream, test.Bytes);
    player->LoadMovieFromStream(0, stream);
    EXPECT_EQ(test.Files, Files().size());
    player->DoneFlash();
    EXPECT_TRUE(Files().empty());
  }
  // A second DoneFlash, with nothing loaded since the last one, must not fail.
  player->DoneFlash();  // with nothing written, it only stops the movie
}

TEST_F(StreamTest, ANewMovieTakesThePlaceOfTheFilesBefore)
{
  TqvFlashPlayer* player = NewPlayer();
  TMemoryStream stream;
  // Videos and movies alternate, so each kind replaces the other.
  const std::string movies[] = {VideoBytes, Text(TaggedMovie("second")), VideoBytes,
                                Text(TaggedMovie("fourth"))};
  for (const std::string& movie : movies) {
    const std::vector<std::string> before = Files();
    Fill(stream, movie);
    player->LoadMovieFromStream(0, stream);
    for (const std::string& name : before)
      EXPECT_EQ("", ReadFile(name)) << name << " outlived its movie";
    EXPECT_EQ(movie == VideoBytes ? 2u : 1u, Files().size());
  }
  WaitLoaded(player);
  // Only the last movie is waited for, and it is the one that must play.
  EXPECT_EQ(L"fourth", Variable(player, L"which"));
}

TEST_F(StreamTest, AFailedInitFlashKeepsTheMoviePlaying)
{
  TqvFlashPlayer* player = NewPlayer();
  TMemoryStream stream;
  Fill(stream, Text(TaggedMovie("first")));
  player->LoadMovieFromStream(0, stream);
  const std::vector<std::string> files = Files();
  const std::wstring movie = Movie(player);

  // A temporary folder that does not exist: no file can be made.
  const AnsiString missing = Folder() + "missing";
  // With a folder that does not exist, no temporary file can be made.
  SetEnvironmentVariableA("TMP", missing.c_str());
  SetEnvironmentVariableA("TEMP", missing.c_str());
  EXPECT_FALSE(player->InitFlash(true));
  Fill(stream, Text(TaggedMovie("second")));
  // The second load fails as well; neither failure touches the first movie's file.
  player->LoadMovieFromStream(0, stream);
  // Back to the folder without its trailing backslash, as SetUp set it.
  const AnsiString folder = Folder().substr(0, Folder().size() - 1);
  SetEnvironmentVariableA("TMP", folder.c_str());
  SetEnvironmentVariableA("TEMP", folder.c_str());

  EXPECT_EQ(files, Files());
  EXPECT_EQ(movie, Movie(player));
  WaitLoaded(player);
  EXPECT_EQ(L"first", Variable(player, L"which"));
}

// Resources ---------------------------------------------------------------------------------------

using ResourceTest = MovieTest;

TEST_F(ResourceTest, AMovieEmbeddedInTheProgramPlays)
{
  TqvFlashPlayer* player = NewPlayer();
  // MOVIE is a resource linked into the test program.
  player->LoadMovieFromResource(0, WideString(L"MOVIE"));
  ASSERT_EQ(1u, Files().size());
  // Its bytes must equal fixtures/movie.swf as read from the current directory.
  EXPECT_EQ(FileBytes("fixtures/movie.swf"), ReadFile(Files()[0]));
  WaitLoaded(player);
  EXPECT_EQ(L"resource", Variable(player, L"which"));
}

TEST_F(ResourceTest, AMissingResourceRaises)
{
  TqvFlashPlayer* player = NewPlayer();
  // A missing name raises EResNotFound before any file is written.
  EXPECT_THROW(player->LoadMovieFromResource(0, WideString(L"NOSUCHMOVIE")), EResNotFound);
  EXPECT_TRUE(Files().empty());
}
