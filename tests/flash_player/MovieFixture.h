// The base of the movie loading tests: a player test whose temporary folder is a folder of the
// test's own, whose name holds the characters that URLs treat specially, with the platform's
// generator under the test's control. At the end no file the players wrote may remain.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/flash_player/PlayerFixture.h"
#include "tools/swf/Movie.h"

namespace flash_player_test {

// A movie of 110 by 80 pixels whose frame sets the root variable `which` to `which`.
swfwriter::Bytes TaggedMovie(const std::string& which, bool compressed = false);

// The start of a Flash Video file, as far as our control looks at one.
extern const std::string VideoBytes;

// How our control draws a video playing, without alpha.
constexpr uint32_t VideoGrey = 0x808080;

class MovieTest : public PlayerTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A player of 110 by 80 pixels on the form, owned by it.
  TqvFlashPlayer* NewPlayer();
  // The platform's generator gives `value` at its next Random(1000).
  static void NextRandomIs(int32_t value);

  // The temporary folder, with its trailing backslash.
  const AnsiString& Folder() const { return FFolder; }
  // The names of the files in the temporary folder, sorted.
  std::vector<std::string> Files() const;
  std::string ReadFile(const std::string& name) const;
  // Writes a file of the test's own into the temporary folder; the end of the test removes it.
  void WriteFile(const std::string& name, const std::string& bytes);

  // Runs messages until the player's control has loaded what it was given.
  static void WaitLoaded(TqvFlashPlayer* player);
  static std::wstring Variable(TqvFlashPlayer* player, const wchar_t* name);
  // The colour at the centre of the player's frame, rendered now (0 when there is none).
  static uint32_t CenterColor(TqvFlashPlayer* player);
  // Runs messages until the centre of the frame shows `color`; false, with the colour it shows,
  // when it never does.
  static ::testing::AssertionResult ShowsColor(TqvFlashPlayer* player, uint32_t color);

private:
  struct TSavedVariable {
    const char* Name;
    bool Present;
    std::string Value;
  };

  AnsiString FFolder;
  std::set<std::string> FOwnFiles;
  std::vector<TSavedVariable> FSaved;
  uint32_t FSavedSeed = 0;
};

}  // namespace flash_player_test
