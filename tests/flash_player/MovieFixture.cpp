/*
 * Builds the movie tests on PlayerTest. SetUp makes a folder inside the current directory whose
 * name holds URL-special characters, saves TMP and TEMP and points both at it, and saves the
 * generator's seed. TearDown destroys the players and requires every file still in the folder to
 * be one written through WriteFile. It then deletes them and the folder, and restores the seed and
 * the variables. The helpers list and read that folder, fix the generator's next draw, and pump
 * messages until the control reports a load or a colour.
 */
#include "tests/flash_player/MovieFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>


namespace flash_player_test {

namespace {

// Where the tests' temporary files go, beside the test program: the name holds a space and the
// characters that split or decode a URL query.
const char* const TestFolder = "temp #1 & 50% +x";

// Both variables the system's temporary folder comes from.
const char* const TempVariables[] = {"TMP", "TEMP"};

}  // namespace

// The length is given because the bytes hold zeros that would end a C string early.
const std::string VideoBytes("FLV\x01\x05\0\0\0\x09", 9);

swfwriter::Bytes TaggedMovie(const std::string& which, bool compressed)
{
  using namespace swfwriter;
  // The same size as MovieTest::NewPlayer's player.
  Movie movie({.version = 6, .frame = PxRect(0, 0, 110, 80), .compressed = compressed});
  movie.SetBackgroundColor(Rgb(0x336699));
  Actions script;
  // Once the frame has run, the player's root variable `which` reads back the tag given here.
  script.Push({"which", which}).SetVariable();
  movie.DoAction(script);
  movie.ShowFrame();
  return movie.Save();
}

void MovieTest::SetUp()
{
  PlayerTest::SetUp();
  char current[MAX_PATH];
  ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, current));
  const AnsiString folder = AnsiString(current) + "\\" + TestFolder;
  // The result is not checked, so a folder that already exists is simply reused.
  CreateDirectoryA(folder.c_str(), nullptr);
  FFolder = folder + "\\";
  for (const char* name : TempVariables) {
    char value[MAX_PATH * 2];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // GetEnvironmentVariableA returns 0 for an absent variable and the size it needs when the
    // buffer is too small, so only a length below the buffer's size means the value was read
    // whole.
    const bool present = length > 0 && length < sizeof value;
    FSaved.push_back({name, present, std::string(value, present ? length : 0)});
    // The variables get the folder without its trailing backslash; FFolder keeps one for joining
    // names.
    SetEnvironmentVariableA(name, folder.c_str());
  }
  FSavedSeed = RandSeed;
}

void MovieTest::TearDown()
{
  // The players go with the form.
  Application()->Finalize();
  // Finalize has destroyed the form, so the pointer to it is cleared.
  Form = nullptr;
  // A file that did not come from WriteFile was left by a player; every file is deleted either way
  // so the folder can be removed.
  for (const std::string& name : Files()) {
    EXPECT_TRUE(FOwnFiles.count(name)) << name << " outlived its player";
    DeleteFileA((FFolder + name).c_str());
  }
  RemoveDirectoryA(FFolder.c_str());

  // The seed comes back first, then each variable as saved: passing null deletes one that was
  // absent.
  RandSeed = FSavedSeed;
  for (const TSavedVariable& saved : FSaved)
    SetEnvironmentVariableA(saved.Name, saved.Present ? saved.Value.c_str() : nullptr);
  PlayerTest::TearDown();
}

TqvFlashPlayer* MovieTest::NewPlayer()
{
  TqvFlashPlayer* player = PlayerTest::NewPlayer();
  player->SetBounds(0, 0, 110, 80);
  return player;
}

void MovieTest::NextRandomIs(int32_t value)
{
  // The generator's next seed must lie in value's share of the 32-bit range; the seed before it
  // follows from the multiplier's inverse modulo 2^32.
  constexpr uint32_t Multiplier = 134775813u;
  uint32_t inverse = Multiplier;
  // Each Newton step doubles the correct low bits of the inverse, and an odd multiplier is its own
  // inverse modulo 8, so five steps go from 3 bits through 6, 12, 24 and 48, past the 32 needed.
  for (int i = 0; i < 5; ++i) inverse *= 2 - Multiplier * inverse;
  // The smallest seed whose share, seed times 1000 shifted right by 32, equals value: for 412,
  // 412·2^32/1000 is 1769526525.95, which rounds up to 1769526526, and 1769526526·1000 >> 32 gives
  // 412.
  const auto next = uint32_t(((uint64_t(value) << 32) + 999) / 1000);
  // Chosen so that seed·Multiplier + 1 equals next modulo 2^32; for value 0, next − 1 wraps to
  // 0xFFFFFFFF, and that times Multiplier's inverse, stepped once, comes back to 0.
  RandSeed = (next - 1) * inverse;
}

std::vector<std::string> MovieTest::Files() const
{
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((FFolder + "*").c_str(), &found);
  // A folder that does not exist gives an empty list.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Directories, "." and ".." among them, are skipped.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Sorted, so tests can compare the whole list with an expected vector.
  std::sort(names.begin(), names.end());
  return names;
}

std::string MovieTest::ReadFile(const std::string& name) const
{
  return FileBytes(FFolder + name);
}

void MovieTest::WriteFile(const std::string& name, const std::string& bytes)
{
  // The unnamed stream is flushed and closed at the end of the statement.
  std::ofstream(FFolder + name, std::ios::binary) << bytes;
  // Recorded so that TearDown accepts the file instead of reporting it as one a player left.
  FOwnFiles.insert(name);
}

void MovieTest::WaitLoaded(TqvFlashPlayer* player)
{
  const auto complete = [player] {
    // Starts at -1 so that a failed query never reads as complete.
    LONG state = -1;
    player->GetControlInterface()->get_ReadyState(&state);
    return state == 4;
  };
  ASSERT_TRUE(PumpUntil(complete)) << "the control never completed its load";
}

std::wstring MovieTest::Variable(TqvFlashPlayer* player, const wchar_t* name)
{
  return std::wstring(player->GetVariable(WideString(name)).View());
}

uint32_t MovieTest::CenterColor(TqvFlashPlayer* player)
{
  // The grabbed bitmap is owned here and freed on return; with no frame the colour is 0.
  const std::unique_ptr<TBitmap> frame(player->GrabCurrentFrame());
  if (!frame) return 0;
  // Reads the pixels as 32-bit values and drops the top byte: for a 110 by 80 player this is pixel
  // 55 of row 40.
  const auto* row = static_cast<const uint32_t*>(frame->GetScanLine(frame->GetHeight() / 2));
  return row[frame->GetWidth() / 2] & 0xFFFFFF;
}

::testing::AssertionResult MovieTest::ShowsColor(TqvFlashPlayer* player, uint32_t color)
{
  if (PumpUntil([&] { return CenterColor(player) == color; })) return ::testing::AssertionSuccess();
  // The centre is read once more, after the wait, to report what it shows, in hex.
  return ::testing::AssertionFailure() << std::hex << "the centre shows " << CenterColor(player);
}

}  // namespace flash_player_test
